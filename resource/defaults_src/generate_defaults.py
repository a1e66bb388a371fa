#!/usr/bin/env python3
"""Draws the application's installed default data.

Writes, relative to the resource folder:
  defaults_src/tracks/<id>.json     track records packed into default_tracks.zip
  defaults_src/mappings/<id>.json   system presets packed into default_mappings.zip,
  defaults_src/mappings/<id>.png    with their preview pictures
  flags/<code>.png, flags/blank.png country flags of the track rows
  settings/geo_regions.json         regions of the track picker

Everything is drawn here from simple shapes; run it again after changing a table
below. Only the standard library is used.
"""

import base64
import json
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCE = os.path.dirname(HERE)
SERVICE = "https://brimla.com"
EARTH_RADIUS_M = 6371000.0
METRES_PER_MILE = 1609.344


def write_json(path, obj):
    # The application's writing form: sorted keys, indent 2, ASCII escapes, no line end.
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii") as f:
        f.write(json.dumps(obj, sort_keys=True, indent=2, separators=(",", ": "), ensure_ascii=True))


# --- pictures -----------------------------------------------------------------

def png_bytes(width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [tuple(colour)] * (width * height)

    def fill(self, inside, colour):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.px[y * self.w + x] = tuple(colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        self.fill(lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        def near(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2
        self.fill(near, colour)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png_bytes(self.w, self.h, self.px))

    def png(self):
        return png_bytes(self.w, self.h, self.px)


def hexc(text, alpha=255):
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


FW, FH = 90, 60


def stripes_h(cols, weights=None):
    c = Canvas(FW, FH)
    weights = weights or [1] * len(cols)
    total, y = sum(weights), 0.0
    for col, wgt in zip(cols, weights):
        h = FH * wgt / total
        c.rect(0, y, FW, y + h, hexc(col))
        y += h
    return c


def stripes_v(cols):
    c = Canvas(FW, FH)
    for i, col in enumerate(cols):
        c.rect(FW * i / len(cols), 0, FW * (i + 1) / len(cols), FH, hexc(col))
    return c


def nordic_cross(field, cross):
    c = Canvas(FW, FH, hexc(field))
    c.rect(25, 0, 37, FH, hexc(cross))
    c.rect(0, 24, FW, 36, hexc(cross))
    return c


def southern_cross(c, x0, y0, scale, colour):
    for dx, dy, r in ((0, -12, 3), (10, -2, 2.6), (-9, 1, 2.6), (1, 13, 3.2)):
        c.circle(x0 + dx * scale, y0 + dy * scale, r * scale, colour)


def union_canton(c, w, h):
    c.rect(0, 0, w, h, hexc("1f3f8f"))
    c.line(0, 0, w, h, h * 0.22, hexc("ffffff"))
    c.line(0, h, w, 0, h * 0.22, hexc("ffffff"))
    c.line(0, 0, w, h, h * 0.08, hexc("c8102e"))
    c.line(0, h, w, 0, h * 0.08, hexc("c8102e"))
    c.rect(w * 0.42, 0, w * 0.58, h, hexc("ffffff"))
    c.rect(0, h * 0.38, w, h * 0.62, hexc("ffffff"))
    c.rect(w * 0.46, 0, w * 0.54, h, hexc("c8102e"))
    c.rect(0, h * 0.44, w, h * 0.56, hexc("c8102e"))


def draw_flags():
    flags = {}
    flags["de"] = stripes_h(["000000", "dd0000", "ffce00"])
    flags["it"] = stripes_v(["009246", "ffffff", "ce2b37"])
    flags["fr"] = stripes_v(["0055a4", "ffffff", "ef4135"])
    flags["be"] = stripes_v(["000000", "fdda24", "ef3340"])
    flags["nl"] = stripes_h(["ae1c28", "ffffff", "21468b"])
    flags["at"] = stripes_h(["c8102e", "ffffff", "c8102e"])
    flags["es"] = stripes_h(["aa151b", "f1bf00", "aa151b"], [1, 2, 1])
    flags["mx"] = stripes_v(["006847", "ffffff", "ce1126"])
    flags["mx"].circle(45, 30, 7, hexc("8c6a2f"))
    flags["se"] = nordic_cross("006aa7", "fecc00")

    jp = Canvas(FW, FH, hexc("ffffff"))
    jp.circle(45, 30, 18, hexc("bc002d"))
    flags["jp"] = jp

    us = Canvas(FW, FH)
    for i in range(13):
        us.rect(0, FH * i / 13, FW, FH * (i + 1) / 13, hexc("b22234" if i % 2 == 0 else "ffffff"))
    us.rect(0, 0, 38, FH * 7 / 13, hexc("3c3b6e"))
    for row in range(5):
        for col in range(6):
            us.circle(4 + col * 6, 4 + row * 6.2, 1.3, hexc("ffffff"))
    flags["us"] = us

    gb = Canvas(FW, FH)
    union_canton(gb, FW, FH)
    flags["gb"] = gb

    au = Canvas(FW, FH, hexc("012169"))
    union_canton(au, 45, 30)
    au.circle(22, 46, 6, hexc("ffffff"))
    southern_cross(au, 68, 30, 1.3, hexc("ffffff"))
    flags["au"] = au

    nz = Canvas(FW, FH, hexc("012169"))
    union_canton(nz, 45, 30)
    southern_cross(nz, 68, 30, 1.3, hexc("ffffff"))
    southern_cross(nz, 68, 30, 0.8, hexc("c8102e"))
    flags["nz"] = nz

    br = Canvas(FW, FH, hexc("009c3b"))
    br.polygon([(45, 6), (84, 30), (45, 54), (6, 30)], hexc("ffdf00"))
    br.circle(45, 30, 13, hexc("002776"))
    br.line(33, 27, 57, 33, 2.5, hexc("ffffff"))
    flags["br"] = br

    za = Canvas(FW, FH)
    za.rect(0, 0, FW, 30, hexc("e03c31"))
    za.rect(0, 30, FW, FH, hexc("001489"))
    za.polygon([(0, 0), (40, 30), (0, 60)], hexc("ffffff"))
    za.rect(30, 21, FW, 39, hexc("ffffff"))
    za.polygon([(0, 6), (32, 30), (0, 54)], hexc("007749"))
    za.rect(30, 24, FW, 36, hexc("007749"))
    za.polygon([(0, 12), (24, 30), (0, 48)], hexc("ffb81c"))
    za.polygon([(0, 16), (19, 30), (0, 44)], hexc("000000"))
    flags["za"] = za

    ca = Canvas(FW, FH, hexc("ffffff"))
    ca.rect(0, 0, 22, FH, hexc("d52b1e"))
    ca.rect(68, 0, FW, FH, hexc("d52b1e"))
    ca.polygon([(45, 14), (52, 28), (60, 24), (56, 40), (47, 38), (47, 46), (43, 46), (43, 38), (34, 40),
                (30, 24), (38, 28)], hexc("d52b1e"))
    flags["ca"] = ca

    blank = Canvas(FW, FH, hexc("3a3a3a"))
    blank.rect(2, 2, FW - 2, FH - 2, hexc("5a5a5a"))
    flags["blank"] = blank

    for code, canvas in flags.items():
        canvas.save(os.path.join(RESOURCE, "flags", code + ".png"))


# --- regions ------------------------------------------------------------------

REGIONS = [
    ("All", []),
    ("Africa", [[37.5, -20], [37.5, 10], [33.5, 12.5], [31.5, 32], [29.5, 34.9], [12.5, 43.5], [12, 52],
                [-35, 52], [-36, 15], [-36, -20]]),
    ("Asia", [[29.5, 34.9], [33, 35.5], [36, 26], [41, 26.5], [41.3, 29.5], [41.2, 41.5], [44, 40], [47, 50],
              [51, 58], [68, 66], [78, 66], [78, 180], [60, 180], [40, 150], [20, 150], [0, 141], [-11, 141],
              [-11, 95], [10, 70], [12, 52], [12.5, 43.5]]),
    ("Europe", [[36, -32], [36, -5.5], [37.5, 0], [38, 10.5], [35, 12], [34.5, 25], [35.5, 28], [41, 26.5],
                [41.3, 29.5], [41.2, 41.5], [44, 40], [47, 50], [51, 58], [68, 66], [72, 66], [72, -32]]),
    ("North America", [[84, -170], [84, -10], [60, -40], [47, -50], [25, -75], [18, -60], [8, -77], [7, -83],
                       [15, -95], [20, -106], [32, -118], [50, -130], [55, -170]]),
    ("Oceania", [[-9, 110], [-9, 141], [0, 141], [0, 180], [-50, 180], [-50, 110]]),
    ("South America", [[12.5, -82], [12.5, -60], [5, -50], [-5, -34], [-23, -40], [-40, -60], [-56, -64],
                       [-56, -76], [-40, -76], [-18, -72], [-5, -82]]),
]


def write_regions():
    write_json(os.path.join(RESOURCE, "settings", "geo_regions.json"),
               {"regions": [{"name": n, "points": p} for n, p in REGIONS]})


# --- tracks -------------------------------------------------------------------

# name, configuration, country, latitude, longitude, miles, kind, seed, created.
# Ids are the row numbers from 1. The first track lies under the laps that the dev
# service's car simulator drives (its loop around 45.5946, -122.6944).
TRACKS = [
    ("Columbia Bend Raceway", "", "US", 45.5946, -122.6944, 0.0, "simulator", 10, "2015-05-04T16:00:00Z"),
    ("Ashcombe Park Circuit", "", "GB", 52.0712, -1.0158, 2.9, "circuit", 11, "2016-03-14T09:12:40Z"),
    ("Hollowmere Raceway", "National", "GB", 53.4391, -2.8703, 1.6, "circuit", 12, "2017-06-02T15:40:00Z"),
    ("Hollowmere Raceway", "International", "GB", 53.4417, -2.8655, 2.4, "circuit", 13, "2017-06-02T15:45:10Z"),
    ("Eifelring Nord", "", "DE", 50.3312, 6.9461, 3.2, "circuit", 14, "2015-09-21T08:00:00Z"),
    ("Autodromo Valle Ardente", "", "IT", 44.3441, 11.7152, 3.0, "circuit", 15, "2018-04-09T11:30:00Z"),
    ("Circuit des Gen\u00eats", "Club", "FR", 46.8622, 3.1641, 2.4, "circuit", 16, "2019-05-01T10:00:00Z"),
    ("Circuito Sierra Alta", "", "ES", 41.5702, 2.2611, 2.9, "circuit", 17, "2016-11-30T17:05:00Z"),
    ("Norrvik Motorbana", "", "SE", 58.4105, 13.1172, 1.5, "circuit", 18, "2020-02-17T07:45:00Z"),
    ("Dunecrest Motorsport Park", "", "NL", 52.3891, 4.5417, 2.6, "circuit", 19, "2017-08-08T12:00:00Z"),
    ("Cedar Hollow Speedway", "Road Course", "US", 35.3521, -80.6823, 1.8, "circuit", 20, "2018-07-19T19:20:00Z"),
    ("Pine Bluff Hill Climb", "", "US", 38.8409, -105.0423, 5.2, "stage", 21, "2019-08-25T06:30:00Z"),
    ("Wattle Creek Raceway", "", "AU", -37.9177, 145.2301, 2.1, "circuit", 22, "2016-01-26T03:00:00Z"),
    ("Tarawera Park Raceway", "", "NZ", -38.1123, 176.3317, 1.9, "circuit", 23, "2021-03-03T01:15:00Z"),
    ("Fujimi Speed Circuit", "", "JP", 35.3712, 138.9268, 2.8, "circuit", 24, "2018-10-10T02:00:00Z"),
    ("Aut\u00f3dromo Serra Verde", "", "BR", -23.7014, -46.6982, 2.7, "circuit", 25, "2017-11-12T14:00:00Z"),
    ("Kloofrand Circuit", "", "ZA", -26.0011, 28.0692, 2.6, "circuit", 26, "2019-02-02T09:00:00Z"),
    ("Maple Run Motorsport Park", "", "CA", 44.0521, -78.6744, 2.4, "circuit", 27, "2020-06-21T16:00:00Z"),
    ("Hochalm Bergrennen", "", "AT", 47.3166, 12.8071, 3.5, "stage", 28, "2021-07-11T05:50:00Z"),
]


def to_geo(lat0, lon0, x, y):
    lat = lat0 + math.degrees(y / EARTH_RADIUS_M)
    lon = lon0 + math.degrees(x / (EARTH_RADIUS_M * math.cos(math.radians(lat0))))
    return [round(lat, 6), round(lon, 6)]


def path_length(pts, closed):
    total = 0.0
    n = len(pts)
    for i in range(n if closed else n - 1):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        total += math.hypot(x1 - x0, y1 - y0)
    return total


def resample(pts, count, closed):
    # Points at equal spacing along the path.
    ring = pts + [pts[0]] if closed else pts
    seg = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(ring, ring[1:])]
    total = sum(seg)
    out, i, acc = [], 0, 0.0
    for k in range(count if closed else count + 1):
        d = total * k / count
        while i < len(seg) - 1 and acc + seg[i] < d:
            acc += seg[i]
            i += 1
        t = 0.0 if seg[i] == 0 else (d - acc) / seg[i]
        a, b = ring[i], ring[i + 1]
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def circuit_shape(rng, metres):
    # Straights joined by corners: a rough polygon of corners (some pulled in for
    # hairpins and chicanes), its corners cut round a few times.
    corners = rng.randint(7, 11)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(corners))
    stretch = rng.uniform(1.4, 2.4)
    turn = rng.uniform(0, math.pi)
    poly = []
    for a in angles:
        r = rng.uniform(0.45, 1.0) if rng.random() < 0.35 else rng.uniform(0.85, 1.0)
        x, y = r * math.cos(a) * stretch, r * math.sin(a)
        poly.append((x * math.cos(turn) - y * math.sin(turn), x * math.sin(turn) + y * math.cos(turn)))
    for _ in range(3):
        cut = []
        for i, a in enumerate(poly):
            b = poly[(i + 1) % len(poly)]
            cut.append((0.8 * a[0] + 0.2 * b[0], 0.8 * a[1] + 0.2 * b[1]))
            cut.append((0.2 * a[0] + 0.8 * b[0], 0.2 * a[1] + 0.8 * b[1]))
        poly = cut
    pts = resample(poly, 240, True)
    scale = metres / path_length(pts, True)
    return [(x * scale, y * scale) for x, y in pts], True


def stage_shape(rng, metres):
    # A winding road up a hill: heading drifts, with hairpins now and then.
    pts = [(0.0, 0.0)]
    heading = rng.uniform(0, 2 * math.pi)
    step = metres / 300
    for i in range(300):
        heading += 0.08 * math.sin(i / 9.0) + rng.uniform(-0.05, 0.05)
        if i % 60 == 30:
            heading += math.pi * 0.8 * (1 if (i // 60) % 2 else -1)
        x, y = pts[-1]
        pts.append((x + step * math.cos(heading), y + step * math.sin(heading)))
    return pts, False


def simulator_shape(rng, metres):
    # The loop of the dev service's car simulator, every tenth of its points.
    pts = []
    for i in range(0, 2400, 10):
        a = 2 * math.pi * i / 2400
        r = 430.0 * (1.0 + 0.28 * math.cos(2 * a) + 0.12 * math.sin(3 * a) + 0.05 * math.cos(7 * a))
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts, True


def simulator_geo(lat0, lon0, x, y):
    # The simulator's own conversion of metres to degrees.
    return [round(lat0 + y / 111320.0, 6), round(lon0 + x / (111320.0 * math.cos(math.radians(lat0))), 6)]


SHAPES = {"circuit": circuit_shape, "stage": stage_shape, "simulator": simulator_shape}


def make_track(number, row):
    name, configuration, country, lat0, lon0, miles, kind, seed, created = row
    rng = random.Random(seed)
    local, closed = SHAPES[kind](rng, miles * METRES_PER_MILE)
    # The outline starts at the start/finish line.
    convert = simulator_geo if kind == "simulator" else to_geo
    outline = [convert(lat0, lon0, x, y) for x, y in local]
    length = round(path_length(local, closed) / METRES_PER_MILE, 2)
    n = len(outline)
    tid = str(number)
    created_t = created
    # Updated some months later, at a fixed offset per track.
    y, rest = int(created[:4]), created[4:]
    updated = str(min(y + 1 + seed % 3, 2024)) + rest
    record = {
        "id": tid,
        "URI": SERVICE + "/api/v1/venues/" + tid,
        "name": name,
        "configuration": configuration,
        "created": created_t,
        "updated": updated,
        "length": length,
        "country_code": country,
        "custom": False,
        "start_finish": outline[0],
        "track_map_array": outline,
    }
    if closed:
        record["sector_points"] = [outline[n // 3], outline[2 * n // 3]]
    else:
        record["finish"] = outline[-1]
        record["sector_points"] = [outline[n // 4], outline[n // 2], outline[3 * n // 4]]
    return record


def write_tracks():
    folder = os.path.join(HERE, "tracks")
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        if f.endswith(".json"):
            os.remove(os.path.join(folder, f))
    for number, row in enumerate(TRACKS, start=1):
        rec = make_track(number, row)
        write_json(os.path.join(folder, rec["id"] + ".json"), rec)


# --- presets ------------------------------------------------------------------

BLACK, WHITE, RED = [0.0, 0.0, 0.0, 1.0], [1.0, 1.0, 1.0, 1.0], [1.0, 0.0, 0.0, 1.0]


def needle_image():
    c = Canvas(16, 128)
    c.polygon([(8, 0), (13, 118), (8, 128), (3, 118)], (255, 255, 255, 255))
    return c.png()


def twice_base64(data):
    return base64.b64encode(base64.b64encode(data)).decode("ascii")


def analog_look():
    return {
        "angle_start": -135, "angle_end": 135, "extra_angle": 6,
        "major_ticks_value_interval": 1000, "minor_ticks_count": 4,
        "background_color": [0.08, 0.08, 0.1, 1.0], "label_markers_color": WHITE,
        "major_ticks_color": WHITE, "minor_ticks_color": [0.7, 0.7, 0.7, 1.0], "needle_color": RED,
        "needle_encoded_image": twice_base64(needle_image()), "value_markers_encoded_font": "",
        "background_encoded_image": "",
        "assets_md5_hash": {"background": "", "needle": "", "mask": "", "font": ""},
        "label_markers_offset_pct": 0.17, "label_markers_font_size_pct": 0.08,
        "major_ticks_offset_pct": 0.01, "major_ticks_height_pct": 0.1, "major_ticks_width_pct": 0.08,
        "minor_ticks_offset_pct": 0.01, "minor_ticks_height_pct": 0.05, "minor_ticks_width_pct": 0.015,
        "needle_size_pct": [0.08, 0.5], "needle_offset_pct": -0.12,
        "show_label_markers": True, "show_major_ticks": True, "show_minor_ticks": True,
        "channel_value_multiplier": 1000, "show_central_value_label": True,
        "show_central_channel_name": True, "show_central_channel_unit": True,
        "central_markers_color": [WHITE, [0.7, 0.7, 0.7, 1.0]],
        "central_markers_offsets_pct": [[0.5, 0.3], [0.5, 0.2]],
        "central_markers_font_size_pct": [0.12, 0.06], "show_needle": True,
        "show_sweep_line_drawing": True,
        "sweep_line_properties": [[1.0, 1.0, 1.0, 0.15], [1.0, 0.2, 0.1, 1.0], True, 0.04, 0.0],
        "channel_alert_element": "needle",
    }


def digital_look():
    return {
        "corner_radius_pct": 0.3, "outline_thickness_pct": 0.05,
        "background_color": [0.1, 0.12, 0.16, 1.0], "outline_color": [0.2, 0.6, 1.0, 1.0],
        "channel_alert_element": "background", "channel_name_position": "top",
        "channel_unit_position": "bottom",
        "channel_labels_colors": [WHITE, [0.6, 0.8, 1.0, 1.0], [0.7, 0.7, 0.7, 1.0]],
        "background_encoded_image": "", "assets_md5_hash": {"background": "", "font": ""},
        "show_channel_name": True, "show_channel_unit": True, "show_outline": True,
        "channel_labels_font_size_pct": [0.3, 0.1, 0.08], "gauge_grouping_layout": [2, 2],
    }


def linear_look():
    return {
        "needle_encoded_image": "", "background_encoded_image": "", "mask_encoded_image": "",
        "show_needle": False, "show_sweep_line_drawing": True, "show_central_value_label": True,
        "show_central_channel_name": True, "show_central_channel_unit": True,
        "show_label_markers": True, "show_major_ticks": True, "show_minor_ticks": True,
        "show_channel_name": True, "show_channel_unit": True, "channel_alert_element": "sweep",
        "orientation": "horizontal", "movement_direction": "left-to-right",
        "channel_value_multiplier": 1, "major_ticks_value_interval": 20,
        "label_markers_font_name": "resource/fonts/VLQ_regular.ttf",
        "sweep_line_properties": [[0.1, 0.9, 0.3, 1.0], [1.0, 0.8, 0.0, 1.0], True, 0.3, 0.4],
        "minor_ticks_count": 3, "gauge_grouping_layout": [2, 2],
        "major_ticks_offset_pct": 0.18, "major_ticks_length_pct": 0.22, "major_ticks_thickness_pct": 0.05,
        "minor_ticks_offset_pct": 0.22, "minor_ticks_length_pct": 0.18, "minor_ticks_thickness_pct": 0.02,
        "needle_size_pct": [0.19, 0.17], "needle_offset_pct": 0.63,
        "central_markers_font_size_pct": [0.17, 0.1], "label_markers_offset_pct": 0.0,
        "label_markers_font_size_pct": 0.14, "central_markers_offsets_pct": [[1.0, 1.0], [0.0, 1.0]],
        "background_color": [0.12, 0.12, 0.12, 1.0], "label_markers_color": WHITE,
        "major_ticks_color": WHITE, "minor_ticks_color": [0.7, 0.7, 0.7, 1.0], "needle_color": BLACK,
        "central_markers_color": [WHITE, WHITE],
    }


def gauge(kind, channel):
    return {"Gauge Type": {"gauge": kind}, "Channel": {"channel": channel}}


def dash_page():
    def cell(kind, channel, height):
        g = gauge(kind, channel)
        g["Splitter height"] = height
        return {"config": g}
    return {
        "locked": False, "dash_type": "flowgauge", "dash_name": "Track Day",
        "dash_aspect_ratio": "16:9",
        "gauges": [
            [cell("Analog", "RPM", 260), cell("Digital", "Speed", 260), cell("Bargraph", "TPS", 260)],
            [cell("Digital", "LapTime", 180), cell("Digital", "WaterTemp", 180)],
        ],
    }


def preview(kind):
    c = Canvas(320, 180, hexc("202024"))
    if kind == "brimla_dash":
        for (x0, y0, x1, y1), col in (((8, 8, 108, 110), "30343c"), ((112, 8, 212, 110), "30343c"),
                                      ((216, 8, 312, 110), "30343c"), ((8, 114, 160, 172), "30343c"),
                                      ((164, 114, 312, 172), "30343c")):
            c.rect(x0, y0, x1, y1, hexc(col))
        c.circle(58, 59, 44, hexc("d0d0d0"), 40)
        c.line(58, 59, 84, 32, 3, hexc("e03020"))
        c.rect(230, 40, 298, 80, hexc("30c050"))
        c.rect(130, 50, 195, 70, hexc("ffffff"))
    elif kind == "analog_gauge":
        c.circle(160, 90, 80, hexc("141418"))
        c.circle(160, 90, 76, hexc("404048"), 70)
        for i in range(9):
            a = math.radians(-225 + i * 270 / 8)
            c.line(160 + 62 * math.cos(a), 90 + 62 * math.sin(a), 160 + 74 * math.cos(a),
                   90 + 74 * math.sin(a), 3, hexc("ffffff"))
        c.line(160, 90, 160 + 60 * math.cos(math.radians(-60)), 90 + 60 * math.sin(math.radians(-60)), 4,
               hexc("ff2010"))
        c.circle(160, 90, 6, hexc("ffffff"))
    elif kind == "digital_gauge":
        for i, (x0, y0) in enumerate(((10, 10), (164, 10), (10, 94), (164, 94))):
            c.rect(x0, y0, x0 + 146, y0 + 76, hexc("3399ff"))
            c.rect(x0 + 4, y0 + 4, x0 + 142, y0 + 72, hexc("1a1f29"))
            c.rect(x0 + 30, y0 + 30, x0 + 116, y0 + 50, hexc("ffffff"))
    else:
        for i in range(4):
            y0 = 14 + i * 42
            c.rect(14, y0, 306, y0 + 32, hexc("1e1e1e"))
            c.rect(14, y0, 14 + 70 * (i + 1), y0 + 32, hexc("1ae64d"))
    return c


PRESETS = [
    (1001, "brimla_dash", 8, "Track Day Dashboard", dash_page,
     "Rev counter, speed, throttle, lap time and water temperature on one page."),
    (1002, "analog_gauge", 11, "Night Rev Counter", analog_look,
     "Dark dial with a red needle, scaled in thousands."),
    (1003, "digital_gauge", 12, "Blue Outline Readout", digital_look,
     "Digital read-out with blue outlines, name on top."),
    (1004, "linear_gauge", 13, "Green Throttle Bar", linear_look,
     "Horizontal bar with a green sweep for pedal and throttle channels."),
]


def write_presets():
    folder = os.path.join(HERE, "mappings")
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))
    for pid, kind, type_id, name, content, notes in PRESETS:
        write_json(os.path.join(folder, "%d.json" % pid), {
            "id": pid,
            "URI": SERVICE + "/api/v1/mappings/%d" % pid,
            "name": name,
            "notes": notes,
            "created": "2020-09-01T12:00:00Z",
            "updated": "2021-01-15T08:30:00Z",
            "more_info_url": "",
            "image_url": SERVICE + "/images/mappings/%d.png" % pid,
            "mapping": content(),
            "mapping_type_id": type_id,
            "mapping_type": kind,
        })
        preview(kind).save(os.path.join(folder, "%d.png" % pid))


if __name__ == "__main__":
    write_regions()
    write_tracks()
    draw_flags()
    write_presets()
