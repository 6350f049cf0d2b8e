#!/usr/bin/env python3
"""Writes the demo's particle textures into content/textures/: smoke.bmp, spark.bmp and the frames
explosion0.bmp to explosion7.bmp of the animated explosion.

32x32 32-bit BMPs whose alpha channel fades each puff out towards its rim (the particle effect
multiplies by it). The files are committed; run this only to change them:
python3 tools/make_particle_textures.py
"""
import math
import os

from bmp32 import bmp

SIZE = 32
FRAMES = 8
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def radius(x, y):
    """Distance from the centre, 0 there and 1 at the middle of an edge."""
    c = (SIZE - 1) / 2
    return math.hypot(x - c, y - c) / c


def lumps(x, y, seed):
    """A fixed ripple so puffs are not plain discs."""
    return 0.5 + 0.25 * math.sin(0.7 * x + seed) * math.cos(0.9 * y + 2 * seed)


def smoke(x, y):
    r = radius(x, y)
    fade = max(0.0, 1.0 - r) ** 1.5 * (0.7 + 0.6 * lumps(x, y, 1.0))
    grey = 150 + 60 * lumps(x, y, 3.0)
    return grey, grey, grey * 0.95, 255 * min(1.0, fade)


def spark(x, y):
    r = radius(x, y)
    core = max(0.0, 1.0 - r * 2.5)
    glow = max(0.0, 1.0 - r) ** 3
    return 255, 200 + 55 * core, 80 + 175 * core, 255 * min(1.0, core + glow)


def explosion(frame):
    """Frame 0 a small white-hot core, growing into an orange ball and ending as dark smoke."""
    t = frame / (FRAMES - 1)

    def pixel(x, y):
        r = radius(x, y) / (0.35 + 0.65 * t)
        fade = max(0.0, 1.0 - r) ** (1.0 + t) * (0.8 + 0.4 * lumps(x, y, frame))
        heat = max(0.0, 1.0 - t * 1.4 - r * 0.5)
        red = 255 * (1.0 - 0.6 * t * t)
        green = 80 + 175 * heat
        blue = 30 + 200 * heat * heat
        return red, green, blue, 255 * min(1.0, fade)

    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    images = [("smoke", smoke), ("spark", spark)]
    images += [("explosion%d" % k, explosion(k)) for k in range(FRAMES)]
    for name, pixel in images:
        with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
            f.write(bmp(pixel, SIZE))


if __name__ == "__main__":
    main()
