#!/usr/bin/env python3
"""Writes uix/popup/dialog_glow.png: the soft shadow around the modal dialog, as a nine-patch.

The shadow is a rectangular glow of radius 10, spread 0.05, corner radius 20 and colour
black at 0.8, drawn 30 px beyond each side of the dialog. Its strength at a point is the
product of two ramps, one per axis, each a smoothstep over the 49.025 px nearest that edge,
then squared after a linear step over [0.025, 0.975]. Each ramp depends only on the distance
to its own edge, so 50 px corners plus one texel of full strength between them give the
whole shadow at any dialog size: the dialog shows the corners as they are and stretches
the one-texel strips between them along its sides.

Usage: scripts/make_dialog_glow.py [output.png]   (standard library only)
"""
import os
import struct
import sys
import zlib

GLOW_RADIUS = 10.0
SPREAD = 0.05
CORNER_RADIUS = GLOW_RADIUS + 10.0
ALPHA = 0.8
RAMP = (1.0 - SPREAD) ** 2 * GLOW_RADIUS + 2.0 * CORNER_RADIUS  # 49.025 px
BORDER = 50  # whole texels covering the ramp
SIZE = 2 * BORDER + 1


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def linearstep(e0, e1, x):
    return min(max((x - e0) / (e1 - e0), 0.0), 1.0)


def ramp(texel):
    # Distance of the texel's centre from the nearest outer edge, in pixels.
    distance = min(texel, SIZE - 1 - texel) + 0.5
    return 1.0 if texel == BORDER else smoothstep(0.0, RAMP, distance)


def alpha(x, y):
    strength = linearstep(SPREAD / 2.0, 1.0 - SPREAD / 2.0, ramp(x) * ramp(y))
    return round(255.0 * ALPHA * strength * strength)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "uix", "popup", "dialog_glow.png")
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [0, 0, 0, alpha(x, y)]
        rows.append(row)
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
