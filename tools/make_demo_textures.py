#!/usr/bin/env python3
"""Writes the demo's textures into content/textures/: crate, rock, bark, leaves and water, the
lamp's glass, the weapons' gunmetal, the grass blades and floor grass of the foliage, and the lightmaps of the world objects' materials (crate, rock, bark, leaves, lamp, gunmetal).

64x64 32-bit BMPs; the alpha channel holds a height field, from which the engine computes each
texture's normal map. A lightmap multiplies the light by 1.5 times its colour: grey 170 leaves it as
it is, darker texels shade it. The files are committed; run this only to change them:
python3 tools/make_demo_textures.py
"""
import math
import os
import struct

SIZE = 64
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


class Noise:
    """A fixed pseudo-random sequence, so the files come out the same every time."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def value_noise(seed, cells, size=SIZE):
    """Smooth noise in 0..1 that tiles across the image, from a cells x cells lattice."""
    noise = Noise(seed)
    lattice = [[noise.next() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = lattice[y0][x0] * (1 - tx) + lattice[y0][x1] * tx
        bottom = lattice[y1][x0] * (1 - tx) + lattice[y1][x1] * tx
        return top * (1 - ty) + bottom * ty

    return at


def clamp(v):
    return max(0, min(255, int(v)))


def crate(x, y):
    grain = value_noise(1, 16)(x, y * 0.25)
    edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y) < 4 or abs(x - y) < 3
    plank = (y // 16) % 2
    shade = 0.55 + 0.3 * grain + 0.1 * plank + (0.15 if edge else 0.0)
    height = 255 if edge else 150 + 60 * grain
    return 190 * shade, 140 * shade, 80 * shade, height


def rock(x, y):
    coarse, fine = value_noise(2, 4)(x, y), value_noise(3, 16)(x, y)
    v = 0.6 * coarse + 0.4 * fine
    grey = 80 + 110 * v
    return grey, grey * 0.97, grey * 0.92, 255 * v


def bark(x, y):
    ridges = 0.5 + 0.5 * math.sin(2 * math.pi * (x / 8 + 0.6 * value_noise(4, 8)(x, y)))
    v = 0.5 * ridges + 0.5 * value_noise(5, 16)(x, y)
    return 70 + 60 * v, 45 + 40 * v, 25 + 25 * v, 255 * ridges


def leaves(x, y):
    v = value_noise(6, 8)(x, y)
    vein = 0.15 if abs((x % 16) - 8) < 1 else 0.0
    return 40 + 60 * v, 100 + 100 * v + 60 * vein, 30 + 40 * v, 255 * v


def water(x, y):
    wave = 0.5 + 0.25 * math.sin(2 * math.pi * (x + y) / 32) + 0.25 * value_noise(7, 8)(x, y)
    return 30 + 40 * wave, 70 + 60 * wave, 120 + 80 * wave, 255 * wave


def lamp(x, y):
    """Warm glass panes in a dark frame: the lamp's head, whose material gives off light."""
    frame = min(x, y, SIZE - 1 - x, SIZE - 1 - y) < 3 or abs(x - SIZE // 2) < 2
    if frame:
        return 60, 55, 50, 255
    v = value_noise(14, 8)(x, y)
    return 235 + 20 * v, 190 + 30 * v, 110 + 30 * v, 120


def gunmetal(x, y):
    v = value_noise(8, 16)(x, y)
    seam = 0.2 if y % 16 == 0 else 0.0
    grey = 50 + 40 * v - 30 * seam
    return grey, grey * 1.02, grey * 1.08, 200 + 40 * v - 120 * seam


def grass_blade(x, y):
    """Five tapering blades rooted along the bottom edge (v = 1 is the root); alpha cuts them out."""
    for root, lean, width in ((10, 6, 5), (22, -4, 6), (33, 3, 7), (44, -7, 5), (54, 2, 6)):
        rise = (SIZE - 1 - y) / (SIZE - 1)
        top = 0.75 + 0.25 * ((root * 7) % 5) / 4
        centre = root + lean * rise * rise
        half = width * (1 - rise / top) / 2
        if rise <= top and abs(x - centre) <= half:
            v = value_noise(11, 8)(x, y)
            return 50 + 40 * v, 120 + 70 * rise + 30 * v, 30 + 20 * v, 255
    return 60, 110, 40, 0


def floor_grass(x, y):
    """Tileable ground cover; the alpha marks the tufts that the upper layers keep."""
    v = 0.6 * value_noise(12, 16)(x, y) + 0.4 * value_noise(13, 32)(x, y)
    return 45 + 45 * v, 95 + 80 * v, 30 + 30 * v, 255 if v > 0.45 else 0


NEUTRAL_LIGHT = 170  # x 1.5 gives the light unchanged


def crate_lightmap(x, y):
    """Each face a little darker towards its rim, where a crate's corners gather less light."""
    rim = min(x, y, SIZE - 1 - x, SIZE - 1 - y) / (SIZE / 2)
    v = NEUTRAL_LIGHT * (0.8 + 0.2 * math.sqrt(rim))
    return v, v, v, 255


def mottled_lightmap(seed):
    """Soft patches of shade, for surfaces lit unevenly by their surroundings."""
    def pixel(x, y):
        v = NEUTRAL_LIGHT * (0.85 + 0.15 * value_noise(seed, 4)(x, y))
        return v, v, v, 255
    return pixel


def bmp(pixel, width=SIZE, height=SIZE):
    """A bottom-up 32-bit BMP with a BITMAPV4 header carrying the alpha mask."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r), clamp(a)))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 108, width, height, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info += struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)  # sRGB; end points and gamma unused
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, pixel in (("crate", crate), ("rock", rock), ("bark", bark), ("leaves", leaves), ("water", water),
                        ("lamp", lamp), ("gunmetal", gunmetal), ("grass_blade", grass_blade), ("floor_grass", floor_grass)):
        with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
            f.write(bmp(pixel))
    lightmaps = (("crate", crate_lightmap), ("rock", mottled_lightmap(8)), ("bark", mottled_lightmap(9)),
                 ("leaves", mottled_lightmap(10)), ("lamp", mottled_lightmap(15)), ("gunmetal", mottled_lightmap(16)))
    for name, pixel in lightmaps:
        with open(os.path.join(OUT, name + "_lightmap.bmp"), "wb") as f:
            f.write(bmp(pixel))


if __name__ == "__main__":
    main()
