#!/usr/bin/env python3
"""Writes the fixtures of the file icon tests that ImageMagick does not make, into a folder:

    alpha.ico     48 x 48, 32 bits with alpha: opaque green above, a red band of alpha 128 across
                  the middle (rows 16 to 31), opaque blue below, and a fully transparent 12 x 12
                  top-left corner; its mask marks only that corner
    mask24.ico    48 x 48, 24 bits with an AND mask: an opaque orange square (8..39 both ways)
                  on a transparent field
    bomb.png      a grey PNG of 8000 x 6251 pixels, just over 50 million: 48 kB of data that
                  decode to 200 MB
    wide.png      a red PNG 100,000 pixels wide and 1 high (wider than ImageMagick's policy
                  lets it make)

Standard library only; the output is reproducible:

    python3 make_icon_fixtures.py OUTPUT_FOLDER
"""

import os
import struct
import sys
import zlib

SIZE = 48


def alpha_pixel(x, y):
    if x < 12 and y < 12:
        return (0, 0, 0, 0)
    if y < 16:
        return (0, 160, 0, 255)
    if y < 32:
        return (255, 0, 0, 128)
    return (0, 0, 255, 255)


def mask_pixel(x, y):
    if 8 <= x < 40 and 8 <= y < 40:
        return (255, 128, 0, 255)
    return (0, 0, 0, 0)


def icon(pixel, bits):
    """One ICO file holding one 48 x 48 picture of the given bit depth (24 or 32)."""
    xor = bytearray()
    for y in reversed(range(SIZE)):  # rows bottom-up
        row = bytearray()
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a)) if bits == 32 else bytes((b, g, r))
        row += b"\0" * (-len(row) % 4)
        xor += row
    mask = bytearray()
    for y in reversed(range(SIZE)):
        row = bytearray(SIZE // 8)
        for x in range(SIZE):
            if pixel(x, y)[3] == 0:  # 1: the screen shows through
                row[x // 8] |= 0x80 >> (x % 8)
        row += b"\0" * (-len(row) % 4)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 0, 0, 1, bits, len(image), 6 + 16)
    return directory + image


def png(width, height, colour_type, row):
    """A PNG of identical rows (`row`: the bytes of one row, without its filter byte)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(b"\0" + row) for _ in range(height)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def bomb(width=8000, height=6251):
    return png(width, height, 0, b"\0" * width)  # 8-bit grey, black


def wide(width=100000):
    return png(width, 1, 2, b"\xff\0\0" * width)  # 8-bit RGB, red


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("alpha.ico", icon(alpha_pixel, 32)), ("mask24.ico", icon(mask_pixel, 24)),
                       ("bomb.png", bomb()), ("wide.png", wide())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
