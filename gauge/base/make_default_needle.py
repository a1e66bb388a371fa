#!/usr/bin/env python3
"""Draws a gauge kind's default_needle.png: a white shape, symmetric about the picture's middle
column, whose width runs straight from its top edge to its bottom edge. The gauge tints it with
the needle colour. It needs nothing but the standard library:

    make_default_needle.py analog   # a needle that points up, its foot on the bottom edge and its
                                    # tip on the top edge (gauge/analog/default_needle.png)
    make_default_needle.py linear   # a marker that points down at the bar below it, a triangle
                                    # whose top edge spans the picture and whose tip touches the
                                    # middle of its bottom edge (gauge/linear/default_needle.png)

An optional second argument names another file to write."""
import os
import struct
import sys
import zlib

# Per kind: the picture's size and the shape's widths at the top and the bottom edge, fractions
# of the width.
KINDS = {
    "analog": dict(w=64, h=330, top=0.06, bottom=0.62),
    "linear": dict(w=64, h=56, top=1.0, bottom=0.0),
}
SS = 4  # supersampling per axis


def draw(w, h, top, bottom):
    def inside(x, y):
        t = y / h  # 0 at the top edge, 1 at the bottom edge
        half = (top + (bottom - top) * t) * w / 2
        return abs(x - w / 2) <= half

    rows = []
    for py in range(h):
        row = bytearray([0])  # filter: none
        for px in range(w):
            hits = sum(inside(px + (i + 0.5) / SS, py + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
            alpha = round(255 * hits / (SS * SS))
            row += bytes([255, 255, 255, alpha])
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, rows):
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    data += chunk(b"IEND", b"")
    return data


def main(argv):
    if len(argv) not in (2, 3) or argv[1] not in KINDS:
        sys.exit("usage: make_default_needle.py {%s} [OUT]" % "|".join(KINDS))
    kind = KINDS[argv[1]]
    out = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", argv[1],
                                                      "default_needle.png")
    with open(out, "wb") as f:
        f.write(png(kind["w"], kind["h"], draw(**kind)))


if __name__ == "__main__":
    main(sys.argv)
