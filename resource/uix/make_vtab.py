#!/usr/bin/env python3
"""Writes vtab.png: the vertical tab behind a grouped row's buttons.

A white tab, square on its left edge and rounded on the right, with a soft edge; the
application tints it. Run from this folder: python3 make_vtab.py
"""
import struct
import zlib

W, H, R = 48, 240, 20  # size and corner radius in pixels


def alpha(x, y):
    # Distance outside the rounded right edge, antialiased over one pixel.
    cx = W - R
    if x + 0.5 <= cx:
        return 1.0
    for cy in (R, H - R):
        if (y + 0.5 < R and cy == R) or (y + 0.5 > H - R and cy == H - R):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            return max(0.0, min(1.0, R - d + 0.5))
    return max(0.0, min(1.0, W - (x + 0.5) + 0.5))


rows = b"".join(
    b"\x00" + b"".join(struct.pack("BBBB", 255, 255, 255, int(round(alpha(x, y) * 255))) for x in range(W))
    for y in range(H)
)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open("vtab.png", "wb") as f:
    f.write(png)
