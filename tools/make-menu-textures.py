#!/usr/bin/env python3
"""Writes the demo menu's images into content/textures/ (32-bit PNG with alpha).

The files are committed; run this only to change them: python3 tools/make-menu-textures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def smooth_edge(distance):
    """Coverage of a pixel whose centre lies distance pixels inside an edge."""
    return max(0.0, min(1.0, distance + 0.5))


def banner(x, y):
    """A wide bar for the title: a blue gradient with a light rim."""
    w, h = 256, 64
    edge = min(x, y, w - 1 - x, h - 1 - y)
    t = y / (h - 1)
    if edge < 3:
        return (200, 220, 255, 255)
    return (20 + 40 * t, 50 + 60 * t, 120 + 100 * (1 - t), 255)


def square_button(x, y):
    """A green panel with a darker frame."""
    w, h = 128, 48
    edge = min(x, y, w - 1 - x, h - 1 - y)
    if edge < 4:
        return (20, 90, 30, 255)
    return (60, 170 + 40 * (1 - y / h), 70, 255)


def round_button(x, y):
    """A red disc with a soft edge and a light ring; transparent outside."""
    size = 64
    c = (size - 1) / 2
    r = math.hypot(x - c, y - c)
    cover = smooth_edge(size / 2 - 1 - r)
    ring = 1.0 if 22 <= r <= 26 else 0.0
    return (200 + 55 * ring, 40 + 180 * ring, 40 + 180 * ring, 255 * cover)


def cursor(x, y):
    """An arrow pointing up-left, hot spot at the top-left corner; white with a black outline."""
    size = 32
    inside = x <= y and y < 24 and x < size / 2 and (y < 17 or x >= (y - 17) * 2)
    if not inside:
        return (0, 0, 0, 0)
    outline = x == 0 or x == y or y == 23 or (y >= 17 and x == (y - 17) * 2)
    return (0, 0, 0, 255) if outline else (255, 255, 255, 255)


def scope_view(x, y):
    """The scope while zoomed, drawn at twice the screen's height over the scope view: a round lens
    of half the image's side, clear but for a thin reticle and a dark rim, and black around it, so
    the one image hides the rest of any screen up to twice as wide as it is high."""
    size = 1024
    c = (size - 1) / 2
    lens = size / 4
    r = math.hypot(x - c, y - c)
    outside = 1.0 - smooth_edge(lens - r)
    rim = max(0.0, min(1.0, (r - lens * 0.9) / (lens * 0.1))) ** 2 * 0.6
    dx, dy = abs(x - c), abs(y - c)
    # Fine hairs through the middle, thick posts from the rim inwards, a gap round the centre.
    hair = (dx < 1.0 or dy < 1.0) and 6 < max(dx, dy)
    post = (dx < 3.0 or dy < 3.0) and max(dx, dy) > lens * 0.55
    reticle = 1.0 if hair or post else 0.0
    return (0, 0, 0, 255 * max(outside, rim, reticle))


def main():
    os.makedirs(OUT, exist_ok=True)
    png("menu_banner.png", 256, 64, banner)
    png("menu_button.png", 128, 48, square_button)
    png("menu_round.png", 64, 64, round_button)
    png("menu_cursor.png", 32, 32, cursor)
    png("scope_view.png", 1024, 1024, scope_view)


if __name__ == "__main__":
    main()
