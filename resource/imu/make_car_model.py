#!/usr/bin/env python3
"""Writes car.obj, the vehicle model of the IMU view: a race car of boxes, wedges and wheels.

The car is 2.1 units long, its front towards +z, its wheels standing on y = 0. Each part is a
convex solid; every face is written counter-clockwise seen from outside, and every vertex carries
its part's colour ("v x y z r g b"). Run it from this folder after a change.
"""
import math

BODY = (0.80, 0.12, 0.10)
DARK = (0.10, 0.10, 0.11)
GLASS = (0.16, 0.22, 0.30)
TYRE = (0.05, 0.05, 0.05)
RIM = (0.55, 0.55, 0.58)
LIGHT = (1.00, 0.85, 0.30)

vertices = []
faces = []


def solid(points, face_lists, color):
    """Adds a convex solid: points (x, y, z) and faces as lists of indices into points."""
    base = len(vertices)
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    cz = sum(p[2] for p in points) / len(points)
    for p in points:
        vertices.append((p, color))
    for face in face_lists:
        a, b, c = (points[i] for i in face[:3])
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        fx = sum(points[i][0] for i in face) / len(face)
        fy = sum(points[i][1] for i in face) / len(face)
        fz = sum(points[i][2] for i in face) / len(face)
        outward = n[0] * (fx - cx) + n[1] * (fy - cy) + n[2] * (fz - cz)
        ordered = list(face) if outward >= 0 else list(reversed(face))
        faces.append([base + i + 1 for i in ordered])


def hexahedron(bottom, top, color):
    """Bottom and top quads, each as four (x, y, z) corners in the same turning order."""
    solid(bottom + top, [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]], color)


def box(x0, x1, y0, y1, z0, z1, color):
    hexahedron([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
               [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)], color)


def wheel(x0, x1, cy, cz, radius, color, sides=12):
    ring = [(cy + radius * math.cos(2 * math.pi * i / sides), cz + radius * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]
    points = [(x0, y, z) for y, z in ring] + [(x1, y, z) for y, z in ring]
    face_lists = [list(range(sides)), list(range(sides, 2 * sides))]
    face_lists += [[i, (i + 1) % sides, sides + (i + 1) % sides, sides + i] for i in range(sides)]
    solid(points, face_lists, color)


# Floor pan and side pods.
box(-0.46, 0.46, 0.10, 0.30, -0.95, 0.80, BODY)
# Nose: a wedge that narrows and drops towards the front.
hexahedron([(-0.40, 0.10, 0.80), (0.40, 0.10, 0.80), (0.20, 0.10, 1.10), (-0.20, 0.10, 1.10)],
           [(-0.40, 0.30, 0.80), (0.40, 0.30, 0.80), (0.20, 0.18, 1.10), (-0.20, 0.18, 1.10)], BODY)
# Front splitter.
box(-0.50, 0.50, 0.06, 0.10, 0.85, 1.12, DARK)
# Cabin with a sloped windscreen and rear window.
hexahedron([(-0.36, 0.30, -0.50), (0.36, 0.30, -0.50), (0.36, 0.30, 0.45), (-0.36, 0.30, 0.45)],
           [(-0.30, 0.56, -0.30), (0.30, 0.56, -0.30), (0.30, 0.56, 0.15), (-0.30, 0.56, 0.15)], GLASS)
# Roof.
box(-0.29, 0.29, 0.56, 0.59, -0.28, 0.13, BODY)
# Rear deck.
box(-0.44, 0.44, 0.30, 0.36, -0.95, -0.50, BODY)
# Rear wing on two posts.
box(-0.20, -0.16, 0.36, 0.62, -0.90, -0.84, DARK)
box(0.16, 0.20, 0.36, 0.62, -0.90, -0.84, DARK)
box(-0.52, 0.52, 0.62, 0.66, -1.00, -0.80, DARK)
# Tail lights.
box(-0.40, -0.24, 0.22, 0.28, -0.96, -0.95, LIGHT)
box(0.24, 0.40, 0.22, 0.28, -0.96, -0.95, LIGHT)
# Wheels and their hubs.
for side in (-1, 1):
    for cz in (-0.62, 0.62):
        outer = side * 0.54
        inner = side * 0.40
        wheel(min(inner, outer), max(inner, outer), 0.17, cz, 0.17, TYRE)
        hub = side * 0.545
        wheel(min(outer, hub), max(outer, hub), 0.17, cz, 0.09, RIM, sides=8)

with open("car.obj", "w") as out:
    out.write("# Brimla race car, written by make_car_model.py\n")
    out.write("o car\n")
    for (x, y, z), (r, g, b) in vertices:
        out.write(f"v {x:.4f} {y:.4f} {z:.4f} {r:.3f} {g:.3f} {b:.3f}\n")
    for face in faces:
        out.write("f " + " ".join(str(i) for i in face) + "\n")
