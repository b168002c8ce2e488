#!/usr/bin/env python3
# Writes landscape.png, the picture example's 160 x 96 picture, with nothing
# but Python's zlib and struct: a sky over a meadow, the sun in the upper
# right, a lake in the lower left. Each region is one flat colour, so a check
# of the running example can read a pixel inside one and know which it is:
#   sky    (120, 180, 230)  the upper part, above the meadow's edge (y < 56)
#   sun    (250, 210,  60)  a disc of radius 14 about (124, 26)
#   meadow ( 80, 160,  70)  the lower part, around the lake
#   lake   ( 40,  80, 160)  an ellipse about (44, 76), half-axes 28 and 10
# The file is checked in; run this only to make it again.
import pathlib
import struct
import zlib

WIDTH, HEIGHT = 160, 96
SKY, SUN, MEADOW, LAKE = (120, 180, 230), (250, 210, 60), (80, 160, 70), (40, 80, 160)


def colour(x, y):
    if (x - 124) ** 2 + (y - 26) ** 2 <= 14 ** 2:
        return SUN
    if y < 56:
        return SKY
    if ((x - 44) / 28) ** 2 + ((y - 76) / 10) ** 2 <= 1:
        return LAKE
    return MEADOW


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\0" + bytes(c for x in range(WIDTH) for c in colour(x, y)) for y in range(HEIGHT))
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9))
       + chunk(b"IEND", b""))
pathlib.Path(__file__).with_name("landscape.png").write_bytes(png)
