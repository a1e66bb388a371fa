#!/usr/bin/env python3
"""Draws the track map's icons, white so that the map tints them by multiplying with a colour:
startfinish_64px.png (a chequered flag square: white and black checks inside a white border) and
sector_64px.png (a white disc with a dark rim, on which the map writes the sector number in black).
Run it from this folder to regenerate the files; it needs nothing but the standard library."""
import math
import struct
import zlib

N = 64
SS = 4


def png(name, pixel):
    rows = []
    for py in range(N):
        row = bytearray([0])
        for px in range(N):
            acc = [0.0, 0.0, 0.0, 0.0]
            for i in range(SS):
                for j in range(SS):
                    r, g, b, a = pixel(px + (i + 0.5) / SS, py + (j + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (SS * SS)
            rgb = [round(c / acc[3]) if acc[3] else 0 for c in acc[:3]]
            row += bytes(rgb + [round(255 * a)])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(name, "wb") as f:
        f.write(data)


def startfinish(x, y):
    border = 6
    if x < border or y < border or x >= N - border or y >= N - border:
        return (255, 255, 255, 1.0)
    cell = (N - 2 * border) / 4
    cx = int((x - border) // cell)
    cy = int((y - border) // cell)
    return (255, 255, 255, 1.0) if (cx + cy) % 2 == 0 else (20, 20, 20, 1.0)


def sector(x, y):
    d = math.hypot(x - N / 2, y - N / 2)
    if d > N / 2:
        return (0, 0, 0, 0.0)
    if d > N / 2 - 5:
        return (60, 60, 60, 1.0)
    return (255, 255, 255, 1.0)


png("startfinish_64px.png", startfinish)
png("sector_64px.png", sector)
