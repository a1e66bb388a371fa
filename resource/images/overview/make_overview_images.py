#!/usr/bin/env python3
"""Draws the pictures of the car overview into this folder. It needs nothing but the standard
library; run it from anywhere:

    python3 make_overview_images.py            # every picture
    python3 make_overview_images.py tire.png   # one of them

tire.png is a mask: opaque where the tyre hides the heat bands drawn under it (around the tyre,
its rim and the tread grooves) and transparent where they show. Every other picture is a white
shape on a transparent background, with a few parts less opaque for shading; the overview tints
them (grey while a sensor is off, its heat colour otherwise).

Shapes are described in picture fractions (x to the right, y downward, 0..1 on both axes) as
functions answering the coverage 0..1 of a point; each pixel takes the mean of SS x SS samples.
"""
import math
import os
import struct
import sys
import zlib

SS = 3  # samples per pixel and axis


# --- primitives: each answers whether the point (x, y) lies inside ---

def rounded_rect(x0, y0, x1, y1, r, aspect=1.0):
    """A rectangle with round corners of radius r (a fraction of the width; aspect = height / width
    of the picture, so corners stay round on a tall picture)."""

    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        ry = r / aspect
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + ry), y1 - ry)
        return ((x - cx) / r) ** 2 + ((y - cy) / ry) ** 2 <= 1.0 if r > 0 else True

    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    """Even-odd fill of a closed polygon."""

    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# --- the pictures: (width, height, layers); each layer (shape, alpha), the last hit wins ---

def tire():
    w, h = 128, 256
    aspect = h / w
    body = rounded_rect(0.04, 0.02, 0.96, 0.98, 0.26, aspect)
    inner = rounded_rect(0.10, 0.05, 0.90, 0.95, 0.20, aspect)
    grooves = []
    for i in range(1, 12):
        y = 0.05 + 0.9 * i / 12
        grooves.append(polygon([(0.10, y - 0.006), (0.90, y - 0.018), (0.90, y - 0.006), (0.10, y + 0.006)]))
    outside = lambda x, y: not body(x, y)
    rim = minus(body, inner)
    return w, h, [(outside, 1.0), (rim, 1.0), (union(*grooves), 0.55)]


def car_shadow():
    w, h = 256, 384
    aspect = h / w
    tub = rounded_rect(0.30, 0.10, 0.70, 0.92, 0.12, aspect)
    nose = polygon([(0.38, 0.02), (0.62, 0.02), (0.70, 0.30), (0.30, 0.30)])
    front_wing = rounded_rect(0.08, 0.03, 0.92, 0.10, 0.03, aspect)
    rear_wing = rounded_rect(0.12, 0.90, 0.88, 0.98, 0.03, aspect)
    pods = rounded_rect(0.22, 0.42, 0.78, 0.78, 0.08, aspect)
    wheels = [rounded_rect(x0, y0, x0 + 0.16, y0 + 0.17, 0.05, aspect)
              for x0 in (0.03, 0.81) for y0 in (0.13, 0.72)]
    arms = [polygon([(0.19, y - 0.01), (0.30, y - 0.01), (0.30, y + 0.01), (0.19, y + 0.01)]) for y in (0.22, 0.80)]
    arms += [polygon([(0.70, y - 0.01), (0.81, y - 0.01), (0.81, y + 0.01), (0.70, y + 0.01)]) for y in (0.22, 0.80)]
    cockpit = ellipse(0.5, 0.40, 0.11, 0.07)
    return w, h, [(union(tub, nose, front_wing, rear_wing, pods, *wheels, *arms), 1.0), (cockpit, 0.6)]


def v_engine():
    w, h = 256, 256
    block = rounded_rect(0.14, 0.08, 0.86, 0.92, 0.10)
    bell = polygon([(0.26, 0.92), (0.74, 0.92), (0.66, 0.99), (0.34, 0.99)])
    cylinders = [ellipse(cx, 0.20 + 0.2 * i, 0.075, 0.075) for cx in (0.27, 0.73) for i in range(4)]
    valley = rounded_rect(0.44, 0.12, 0.56, 0.88, 0.04)
    return w, h, [(union(block, bell), 1.0), (union(*cylinders), 0.72), (valley, 0.85)]


def front_rear_transmission():
    w, h = 256, 256
    bell = polygon([(0.18, 0.08), (0.82, 0.08), (0.68, 0.36), (0.32, 0.36)])
    case = rounded_rect(0.30, 0.34, 0.70, 0.80, 0.06)
    tail = rounded_rect(0.42, 0.78, 0.58, 0.96, 0.04)
    ribs = [rounded_rect(0.30, y, 0.70, y + 0.025, 0.0) for y in (0.44, 0.56, 0.68)]
    return w, h, [(union(bell, case, tail), 1.0), (union(*ribs), 0.7)]


def front_rear_differential():
    w, h = 256, 256
    housing = ellipse(0.5, 0.52, 0.24, 0.24)
    axles = rounded_rect(0.02, 0.46, 0.98, 0.58, 0.03)
    flanges = union(rounded_rect(0.02, 0.40, 0.07, 0.64, 0.01), rounded_rect(0.93, 0.40, 0.98, 0.64, 0.01))
    pinion = rounded_rect(0.44, 0.06, 0.56, 0.32, 0.03)
    cover = ellipse(0.5, 0.52, 0.15, 0.15)
    return w, h, [(union(housing, axles, flanges, pinion), 1.0), (cover, 0.75)]


def fuel_cell():
    w, h = 256, 128
    aspect = h / w
    tank = rounded_rect(0.04, 0.14, 0.96, 0.94, 0.08, aspect)
    cap = rounded_rect(0.74, 0.02, 0.88, 0.18, 0.03, aspect)
    seam = rounded_rect(0.04, 0.52, 0.96, 0.56, 0.0, aspect)
    return w, h, [(union(tank, cap), 1.0), (seam, 0.7)]


def heart():
    w, h = 256, 256

    def inside(x, y):
        # The classic heart curve, scaled into the picture with its point at the bottom.
        u = (x - 0.5) / 0.418
        v = (0.54 - y) / 0.418
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0

    return w, h, [(inside, 1.0)]


def helmet():
    w, h = 256, 256
    shell = ellipse(0.5, 0.5, 0.40, 0.46)
    visor = minus(ellipse(0.5, 0.30, 0.34, 0.20), ellipse(0.5, 0.44, 0.40, 0.20))
    stripe = rounded_rect(0.46, 0.30, 0.54, 0.94, 0.03)
    return w, h, [(shell, 1.0), (visor, 0.55), (minus(stripe, visor), 0.8)]


def blank_circle():
    return 128, 128, [(ellipse(0.5, 0.5, 0.48, 0.48), 1.0)]


PICTURES = {
    "tire.png": tire,
    "car_shadow.png": car_shadow,
    "v_engine.png": v_engine,
    "front_rear_transmission.png": front_rear_transmission,
    "front_rear_differential.png": front_rear_differential,
    "fuel_cell.png": fuel_cell,
    "heart.png": heart,
    "helmet.png": helmet,
    "blank_circle.png": blank_circle,
}


def render(w, h, layers):
    rows = []
    offsets = [(i + 0.5) / SS for i in range(SS)]
    for py in range(h):
        row = bytearray([0])  # filter: none
        for px in range(w):
            total = 0.0
            for oy in offsets:
                y = (py + oy) / h
                for ox in offsets:
                    x = (px + ox) / w
                    a = 0.0
                    for shape, alpha in layers:
                        if shape(x, y):
                            a = alpha
                    total += a
            row += bytes([255, 255, 255, int(round(255 * total / (SS * SS)))])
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
    names = argv[1:] or list(PICTURES)
    unknown = [n for n in names if n not in PICTURES]
    if unknown:
        sys.exit("unknown picture %s; one of %s" % (", ".join(unknown), ", ".join(PICTURES)))
    folder = os.path.dirname(os.path.abspath(__file__))
    for name in names:
        w, h, layers = PICTURES[name]()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, render(w, h, layers)))


if __name__ == "__main__":
    main(sys.argv)
