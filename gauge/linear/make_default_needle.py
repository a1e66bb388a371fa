#!/usr/bin/env python3
"""Draws default_needle.png: a white marker that points down at the bar below it, a triangle
whose top edge spans the picture and whose tip touches the middle of its bottom edge. The gauge
tints it with the needle colour and stretches it over the needle's rectangle. Run it from this
folder to regenerate the file; it needs nothing but the standard library."""
import struct
import zlib

W, H = 64, 56
SS = 4  # supersampling per axis


def inside(x, y):
    t = y / H  # 0 at the top edge, 1 at the tip
    half = (1.0 - t) * W / 2
    return abs(x - W / 2) <= half


rows = []
for py in range(H):
    row = bytearray([0])  # filter: none
    for px in range(W):
        hits = sum(inside(px + (i + 0.5) / SS, py + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
        alpha = round(255 * hits / (SS * SS))
        row += bytes([255, 255, 255, alpha])
    rows.append(bytes(row))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
png += chunk(b"IEND", b"")
with open("default_needle.png", "wb") as f:
    f.write(png)
