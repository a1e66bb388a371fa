#!/usr/bin/env python3
"""Draws generic_trackmap.png: a generic race track outline in white on transparent, the
picture the track map shows while it knows no track (it is tinted faint when shown)."""
import math
import struct
import zlib

SIZE = 256
WIDTH = 7.0  # stroke width in pixels


def outline(t):
    # A closed loop with a hairpin and a kink, in [-1, 1].
    r = 0.78 + 0.14 * math.sin(3 * t) + 0.06 * math.cos(5 * t + 0.6)
    return r * math.cos(t), 0.72 * r * math.sin(t) + 0.08 * math.sin(2 * t)


def main():
    alpha = [[0.0] * SIZE for _ in range(SIZE)]
    steps = 2000
    for i in range(steps):
        x, y = outline(2 * math.pi * i / steps)
        cx, cy = (x + 1) * 0.5 * (SIZE - 24) + 12, (1 - (y + 1) * 0.5) * (SIZE - 24) + 12
        for py in range(int(cy - WIDTH), int(cy + WIDTH) + 1):
            for px in range(int(cx - WIDTH), int(cx + WIDTH) + 1):
                if 0 <= px < SIZE and 0 <= py < SIZE:
                    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
                    a = min(1.0, max(0.0, WIDTH / 2 + 0.5 - d))
                    alpha[py][px] = max(alpha[py][px], a)
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", 255, 255, 255, int(a * 255)) for a in row)
                    for row in alpha)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(__file__.rsplit("/", 1)[0] + "/generic_trackmap.png" if "/" in __file__ else "generic_trackmap.png",
              "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
