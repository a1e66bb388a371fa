#!/usr/bin/env python3
"""Draws the list and spinner images: a looping ring of fading dots (loading.gif) and a
downward arrow (arrow_down.png). Pure Python; run it from this folder to regenerate."""
import math
import struct
import zlib


def lzw(indices, min_code_size=8):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    size = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    w = b""
    for i in indices:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            next_code = end + 1
            size = min_code_size + 1
        w = bytes([i])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def spinner_frames(size=150, frames=12, dots=12):
    """Palette index 0 is transparent; 1..255 are white-to-grey shades."""
    result = []
    ring, dot = size * 0.36, size * 0.075
    for f in range(frames):
        px = bytearray(size * size)
        for d in range(dots):
            angle = 2 * math.pi * d / dots - math.pi / 2
            cx, cy = size / 2 + ring * math.cos(angle), size / 2 + ring * math.sin(angle)
            age = (f - d) % dots  # the head dot is brightest, the tail fades
            shade = max(1, 255 - age * 20)
            for y in range(int(cy - dot - 1), int(cy + dot + 2)):
                for x in range(int(cx - dot - 1), int(cx + dot + 2)):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= dot * dot:
                        px[y * size + x] = shade
        result.append(bytes(px))
    return result


def write_gif(path, size=150, frames=12, fps=30):
    palette = bytearray([0, 0, 0])
    for i in range(1, 256):
        v = 90 + (i * 165) // 255
        palette += bytes([v, v, v])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0xF7, 0, 0)
    out += palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    delay = max(2, round(100 / fps))
    for px in spinner_frames(size, frames):
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, delay, 0, 0)  # dispose to background, index 0 clear
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        out += b"\x08" + sub_blocks(lzw(px))
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def write_png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes(pixel(x + 0.5, y + 0.5))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def arrow(x, y, size=100):
    u, v = x / size, y / size
    shaft = 0.42 <= u <= 0.58 and 0.12 <= v <= 0.6
    head = v >= 0.5 and v <= 0.88 and abs(u - 0.5) <= (0.88 - v) * 0.85
    return (230, 230, 230, 255) if shaft or head else (0, 0, 0, 0)


if __name__ == "__main__":
    write_gif("loading.gif")
    write_png("../container/arrow_down.png", 100, arrow)
