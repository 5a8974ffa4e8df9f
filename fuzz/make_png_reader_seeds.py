#!/usr/bin/env python3
"""Writes the seed corpus of png_reader_fuzz (fuzz/corpus/png_reader_fuzz): three tiny 8-bit
RGBA PNGs with real CRCs, between them every filter type, split pixel data and each kind of
ancillary chunk the reader passes over. Run by hand; its output is committed."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "png_reader_fuzz")


def chunk(kind, data=b""):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def rows(width, height, filters):
    plain = [bytes((x * 37 + y * 11 + k * 71) % 256 for x in range(width) for k in range(4))
             for y in range(height)]
    out = b""
    for y, row in enumerate(plain):
        kind = filters[y % len(filters)]
        up = plain[y - 1] if y else bytes(len(row))
        line = bytearray()
        for i, v in enumerate(row):
            a = row[i - 4] if i >= 4 else 0
            b = up[i]
            c = up[i - 4] if i >= 4 else 0
            guess = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            line.append((v - guess) % 256)
        out += bytes([kind]) + bytes(line)
    return out


def png(width, height, filters, before=b"", after=b"", pieces=1):
    data = zlib.compress(rows(width, height, filters), 9)
    step = (len(data) + pieces - 1) // pieces
    idat = b"".join(chunk(b"IDAT", data[i:i + step]) for i in range(0, len(data), step))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + before + idat + after +
            chunk(b"IEND"))


SEEDS = {
    "one_pixel_phys.png": png(1, 1, [0], before=chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1))),
    "filters_two_idat.png": png(5, 5, [0, 1, 2, 3, 4], pieces=2,
                                before=chunk(b"sRGB", b"\0") + chunk(b"gAMA", struct.pack(">I", 45455)),
                                after=chunk(b"tEXt", b"Software\0voru")),
    "paeth_texts.png": png(4, 3, [4], before=chunk(b"bKGD", bytes(6)) + chunk(b"tIME", bytes(7)),
                           after=chunk(b"iTXt", b"Title\0\0\0\0\0x")),
}

os.makedirs(HERE, exist_ok=True)
for name, content in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(content)
