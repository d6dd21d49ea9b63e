#!/usr/bin/env python3
"""Draws the desktop icon: a DTU box with its antenna and status lights.

Writes resources/icons/<id>.svg and one PNG per hicolor size under resources/icons/<size>/.
Run from the repository root: python3 tools/icon/make_icon.py
"""
import os
import struct
import sys
import zlib

ICON_ID = "org.dtu6350.DtuConfig"
SIZES = (16, 24, 32, 48, 64, 128, 256)
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BLUE = (43, 87, 154)
DARK = (60, 64, 72)
FACE = (232, 240, 251)
GREEN = (76, 175, 80)
AMBER = (255, 179, 0)

# Shapes on a 256-unit canvas, bottom first: (kind, geometry, colour).
SHAPES = [
    ("rect", (176, 28, 192, 112, 4), DARK),          # antenna rod
    ("circle", (184, 28, 14), DARK),                 # antenna tip
    ("rect", (28, 100, 228, 220, 28), BLUE),         # body
    ("rect", (52, 124, 204, 166, 10), FACE),         # face
    ("rect", (66, 136, 150, 144, 2), BLUE),          # a line of text on the face
    ("rect", (66, 150, 120, 156, 2), BLUE),
    ("circle", (76, 192, 11), GREEN),                # status lights
    ("circle", (112, 192, 11), GREEN),
    ("circle", (148, 192, 11), AMBER),
]


def inside(kind, g, x, y):
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    x0, y0, x1, y1, r = g
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    for kind, g, c in reversed(SHAPES):
        if inside(kind, g, x, y):
            return c
    return None


def render(size, samples=4):
    scale = 256.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    if c:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = samples * samples
            row += bytes((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(bytes(row))
    return png(size, rows)


def png(size, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, g, c in SHAPES:
        fill = "#%02x%02x%02x" % c
        if kind == "circle":
            out.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (g + (fill,)))
        else:
            x0, y0, x1, y1, r = g
            out.append('  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s"/>'
                       % (x0, y0, x1 - x0, y1 - y0, r, fill))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    base = os.path.join(ROOT, "resources", "icons")
    os.makedirs(base, exist_ok=True)
    with open(os.path.join(base, ICON_ID + ".svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(base, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, ICON_ID + ".png"), "wb") as f:
            f.write(render(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
