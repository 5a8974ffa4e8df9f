#!/usr/bin/env python3
"""Writes src/data/pinyin_table.cpp: the initials of the pinyin readings of the GBK characters,
for finding items by typing.

The first level of GB2312 (rows 16 to 55, 3,755 characters) is ordered by reading, so the
program finds those initials from the code ranges alone (kLevelOneStarts in pinyin.cpp); this
script checks those ranges against the data and fails when they disagree. For every other GBK
character, and for the other readings of first-level characters that have more than one, the
table holds what the ranges cannot tell: a byte per double-byte code (lead 0x81..0xFE, trail
0x40..0xFE) that picks a set of initials (a bit per letter, bit 0 'a') from a small palette.

The readings come from the Unicode Character Database's Unihan_Readings.txt, as Debian's
package unicode-data ships it (Unicode License, a free licence): kMandarin, kHanyuPinlu,
kXHC1983 and kTGHZ2013 (the readings of modern dictionaries); kHanyuPinyin only for characters
that have none of those. Every reading's initial counts. GBK codes map to characters through
Python's gbk codec (code page 936).

The script runs by hand once, and its output is committed; with the same data it writes the
same bytes:

    python3 res/pinyin/make_pinyin.py [output, default src/data/pinyin_table.cpp]
                                      [--unihan path, default the package's file]
"""

import bz2
import os
import sys
import unicodedata

UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"
MODERN = ("kMandarin", "kHanyuPinlu", "kXHC1983", "kTGHZ2013")

# The first code of each initial's range in the first level, in order (as in pinyin.cpp).
LEVEL_ONE_STARTS = [
    (0xB0A1, "a"), (0xB0C5, "b"), (0xB2C1, "c"), (0xB4EE, "d"), (0xB6EA, "e"), (0xB7A2, "f"),
    (0xB8C1, "g"), (0xB9FE, "h"), (0xBBF7, "j"), (0xBFA6, "k"), (0xC0AC, "l"), (0xC2E8, "m"),
    (0xC4C3, "n"), (0xC5B6, "o"), (0xC5BE, "p"), (0xC6DA, "q"), (0xC8BB, "r"), (0xC8F6, "s"),
    (0xCBFA, "t"), (0xCDDA, "w"), (0xCEF4, "x"), (0xD1B9, "y"), (0xD4D1, "z"),
]
LEVEL_ONE_END = 0xD7F9  # the last first-level character


def initial_of(syllable):
    letter = unicodedata.normalize("NFD", syllable)[0].lower()
    return letter if "a" <= letter <= "z" else None


def syllables(key, value):
    """The syllables of one field's value."""
    out = []
    for part in value.split():
        if key == "kHanyuPinlu":  # "lè(283)"
            part = part.split("(")[0]
        elif key in ("kXHC1983", "kTGHZ2013", "kHanyuPinyin"):  # "0683.040:lè" or "a:x,y"
            part = part.split(":", 1)[-1]
        out.extend(p for p in part.split(",") if p)
    return out


def read_initials(path):
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") as data:
        for line in data:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t", 2)
            if key in MODERN or key == "kHanyuPinyin":
                fields.setdefault(int(code[2:], 16), {})[key] = value
    initials = {}
    for code, found in fields.items():
        keys = [k for k in MODERN if k in found] or (["kHanyuPinyin"] if "kHanyuPinyin" in found else [])
        letters = set()
        for key in keys:
            for s in syllables(key, found[key]):
                letter = initial_of(s)
                if letter:
                    letters.add(letter)
        if letters:
            initials[code] = letters
    return initials


def level_one_letter(code):
    if not (LEVEL_ONE_STARTS[0][0] <= code <= LEVEL_ONE_END) or (code & 0xFF) < 0xA1 or (code & 0xFF) > 0xFE:
        return None
    letter = None
    for start, l in LEVEL_ONE_STARTS:
        if code >= start:
            letter = l
    return letter


def mask(letters):
    return sum(1 << (ord(l) - ord("a")) for l in letters)


def main():
    args = sys.argv[1:]
    unihan = UNIHAN
    if "--unihan" in args:
        i = args.index("--unihan")
        unihan = args[i + 1]
        del args[i : i + 2]
    here = os.path.dirname(os.path.abspath(__file__))
    output = args[0] if args else os.path.join(here, "..", "..", "src", "data", "pinyin_table.cpp")
    initials = read_initials(unihan)

    palette = [0]
    index = []
    disagree = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            letters = set()
            code = lead << 8 | trail
            if trail != 0x7F:
                try:
                    ch = bytes([lead, trail]).decode("gbk")
                except UnicodeDecodeError:
                    ch = None
                if ch is not None and len(ch) == 1:
                    letters = set(initials.get(ord(ch), ()))
            ranged = level_one_letter(code)
            if ranged is not None:
                if letters and ranged not in letters:
                    disagree.append("%04X %s" % (code, ch))
                letters.discard(ranged)
            m = mask(letters)
            if m not in palette:
                palette.append(m)
            index.append(palette.index(m))
    # A handful of first-level characters sit in the range of a reading the data no longer
    # gives them; more than that means the ranges are wrong.
    if len(disagree) > 8:
        sys.exit("the first level's ranges disagree with the data: " + ", ".join(disagree))
    if len(palette) > 256:
        sys.exit("more than 256 sets of initials")

    lines = [
        "// Written by res/pinyin/make_pinyin.py from the Unicode Character Database's Unihan",
        "// readings (Unicode License); do not edit. The initials of the GBK characters' readings",
        "// that the first level's code ranges do not give (pinyin.cpp reads it).",
        '#include "data/pinyin_table.h"',
        "",
        "namespace voru::pinyin_table {",
        "",
        "// Sets of initials, a bit per letter (bit 0 'a').",
        "const std::uint32_t kMasks[%d] = {" % len(palette),
    ]
    for i in range(0, len(palette), 8):
        lines.append("    " + " ".join("0x%07X," % m for m in palette[i : i + 8]))
    lines.append("};")
    lines.append("")
    lines.append("// One entry of kMasks per code: lead 0x81..0xFE, trail 0x40..0xFE.")
    lines.append("const std::uint8_t kIndex[%d] = {" % len(index))
    for i in range(0, len(index), 24):
        lines.append("    " + "".join("%d," % v for v in index[i : i + 24]))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace voru::pinyin_table")
    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d codes, %d sets of initials, %d first-level characters outside their range: %s"
          % (os.path.relpath(output), len(index), len(palette), len(disagree), " ".join(disagree)))


if __name__ == "__main__":
    main()
