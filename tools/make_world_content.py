#!/usr/bin/env python3
"""Writes the demo world's images into a textures folder; the build runs it into the program folder.

usage: make_world_content.py OUTPUT_FOLDER

- demo_height.png: a 1024 x 1024 grey height map of rolling hills, a ridge of high ground and a
  river valley that widens into a lake, its bed below the water line (byte 40: with the terrain
  list's SCALE# 0.5 the water stands at "WaterHeight" 20) and its banks steep where they cross it,
  the land beside the water at least 4 above it.
- sky_top.bmp, sky_negx.bmp, sky_posx.bmp, sky_posz.bmp, sky_negz.bmp, sky_bottom.bmp: the sky
  box's faces in "SKYBOX#" order, each texel coloured by its direction from the first-person eye
  (which the drawn cube surrounds 2 below its centre), so the sky's bands keep their height above
  the horizon across the faces' edges; a sun stands where the level's SUN# puts the light.
- ground_grass.bmp, ground_dirt.bmp, ground_snow.bmp, ground_rock.bmp: the terrain's layers A (low
  ground), B (middle), C (high ground) and D (steep slopes), 256 x 256 with a height field in
  alpha for their normal maps.
- caustic.bmp: the light network under the water, 128 x 128.
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_demo_textures import Noise, bmp, clamp, value_noise  # noqa: E402

HEIGHT_SIDE = 1024
SKY_SIDE = 256
LAYER_SIDE = 256
CAUSTIC_SIDE = 128

# The level's SUN# offset (120, 300, 160): the light stands above and ahead of the player.
SUN = (120.0, 300.0, 160.0)


def lattice_noise(seed, cells, side):
    """Rows of smooth noise in 0..1 over side x side texels that tile with period side."""
    noise = Noise(seed)
    lattice = [[noise.next() for _ in range(cells)] for _ in range(cells)]
    scale = cells / side
    xs = []
    for x in range(side):
        f = x * scale
        i = int(f)
        t = f - i
        xs.append((i % cells, (i + 1) % cells, t * t * (3 - 2 * t)))
    for y in range(side):
        f = y * scale
        j = int(f)
        t = f - j
        ty = t * t * (3 - 2 * t)
        top, bottom = lattice[j % cells], lattice[(j + 1) % cells]
        yield [(top[a] * (1 - tx) + top[b] * tx) * (1 - ty) + (bottom[a] * (1 - tx) + bottom[b] * tx) * ty
               for a, b, tx in xs]


# The shore: heights near the water line are pressed into a steep bank, so the surface meets the
# ground along one clean line instead of lying on it over a wide, nearly flat band. Ground below
# BANK_FOOT becomes the flat bed, well below the water line (byte 40); BANK_FOOT..BANK_TOP rise to
# SHORE over a few texels; SHORE..KEEP is land at least 4 above the water; from KEEP up the
# heights are as the hills and the valley made them.
BED, BANK_FOOT, BANK_TOP, SHORE, KEEP = 20, 37, 42, 48, 60


def shore(height):
    if height >= KEEP:
        return height
    if height >= BANK_TOP:
        return SHORE + (height - BANK_TOP) * (KEEP - SHORE) / (KEEP - BANK_TOP)
    t = min(1.0, max(0.0, (height - BANK_FOOT) / (BANK_TOP - BANK_FOOT)))
    return BED + (SHORE - BED) * t * t * (3 - 2 * t)


def height_rows():
    """The height map's rows of bytes: hills from four octaves, a ridge across the north, and a
    winding valley with a lake."""
    octaves = [(lattice_noise(11 + k, 4 << k, HEIGHT_SIDE), 0.5 ** k) for k in range(4)]
    total = sum(weight for _, weight in octaves)
    rows = []
    for y in range(HEIGHT_SIDE):
        layers = [(next(rows_of), weight) for rows_of, weight in octaves]
        river_x = 450 + 120 * math.sin(y / 150.0)
        ridge = math.exp(-((y - 170) / 80.0) ** 2)
        row = bytearray(HEIGHT_SIDE)
        for x in range(HEIGHT_SIDE):
            hills = sum(values[x] * weight for values, weight in layers) / total
            h = 30 + 190 * hills * hills + 80 * ridge
            # The valley: a bed below the water line, its banks rising over 90 texels; the lake
            # is a round widening of it.
            lake = math.hypot(x - 470, y - 560) / 170.0
            river = abs(x - river_x) / 90.0
            bank = river * lake / (river + lake) * 2 if river + lake > 0 else 0.0
            if bank < 1.0:
                s = bank * bank * (3 - 2 * bank)
                h = 12 + (h - 12) * s
            row[x] = clamp(shore(h))
        rows.append(bytes(row))
    return rows


def height_map():
    return png_grey(HEIGHT_SIDE, HEIGHT_SIDE, height_rows())


def png_grey(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# The drawn cube (before its scale): four corners a face, texture (0,0), (1,0), (0,1), (1,1), in the
# drawing order +x, -x, +y, -y, +z, -z.
CUBE = [
    [(1, 1, 1), (1, 1, -1), (1, -1, 1)],
    [(-1, 1, -1), (-1, 1, 1), (-1, -1, -1)],
    [(-1, 1, -1), (1, 1, -1), (-1, 1, 1)],
    [(-1, -1, 1), (1, -1, 1), (-1, -1, -1)],
    [(-1, 1, 1), (1, 1, 1), (-1, -1, 1)],
    [(-1, -1, -1), (1, -1, -1), (-1, 1, -1)],
]
# The drawn cube stands 2 above the first-person eye at a scale of 10: the eye sees it from 0.2
# below its centre. Directions taken from there keep the sky's bands at one height above the horizon
# across the corners; taken from the centre, they bent into a V at each. (The look-at view, whose
# cube is centred on its eye, sees the offset as a slight bend high above its horizon.)
EYE = (0.0, -0.2, 0.0)
# "SKYBOX#" order: top, -x, +x, +z, -z, bottom.
SKY_FILES = [("sky_top.bmp", 2), ("sky_negx.bmp", 1), ("sky_posx.bmp", 0), ("sky_posz.bmp", 4),
             ("sky_negz.bmp", 5), ("sky_bottom.bmp", 3)]


def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def sky_colour(d):
    """Deep blue overhead, pale at the horizon and below it (the fog colour, where the far ground
    fades), and the sun."""
    sun = normalise(SUN)
    up = d[1]
    if up >= 0:
        t = up ** 0.5
        colour = [210 - 150 * t, 225 - 110 * t, 240 - 30 * t]
    else:
        t = min(1.0, -up * 3)
        colour = [210 - 25 * t, 225 - 25 * t, 240 - 25 * t]
    glow = max(0.0, sum(a * b for a, b in zip(d, sun)))
    halo = glow ** 64 * 120 + (255 if glow > 0.9995 else 0)
    return [c + halo for c in colour]


def sky_face(face):
    v0, v1, v2 = CUBE[face]
    du = [b - a for a, b in zip(v0, v1)]
    dv = [b - a for a, b in zip(v0, v2)]

    def pixel(x, y):
        u, v = (x + 0.5) / SKY_SIDE, (y + 0.5) / SKY_SIDE
        d = normalise([v0[i] + u * du[i] + v * dv[i] - EYE[i] for i in range(3)])
        r, g, b = sky_colour(d)
        return r, g, b, 255
    return bmp(pixel, SKY_SIDE, SKY_SIDE)


def layer(seed, base, spread, coarse_cells, fine_cells):
    coarse = value_noise(seed, coarse_cells, LAYER_SIDE)
    fine = value_noise(seed + 1, fine_cells, LAYER_SIDE)

    def pixel(x, y):
        v = 0.6 * coarse(x, y) + 0.4 * fine(x, y)
        return tuple(c + s * v for c, s in zip(base, spread)) + (255 * v,)
    return bmp(pixel, LAYER_SIDE, LAYER_SIDE)


def caustic():
    def pixel(x, y):
        a = 2 * math.pi * x / CAUSTIC_SIDE
        b = 2 * math.pi * y / CAUSTIC_SIDE
        v = abs(math.sin(3 * a + math.sin(2 * b))) * abs(math.sin(3 * b + math.sin(2 * a)))
        light = (1 - v) ** 6
        return 40 + 215 * light, 60 + 195 * light, 70 + 185 * light, 255 * light
    return bmp(pixel, CAUSTIC_SIDE, CAUSTIC_SIDE)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {"demo_height.png": height_map, "caustic.bmp": caustic,
             "ground_grass.bmp": lambda: layer(21, (60, 100, 35), (40, 60, 25), 8, 32),
             "ground_dirt.bmp": lambda: layer(23, (105, 80, 50), (50, 40, 25), 8, 32),
             "ground_snow.bmp": lambda: layer(25, (215, 220, 228), (35, 30, 25), 4, 16),
             "ground_rock.bmp": lambda: layer(27, (95, 92, 88), (80, 76, 72), 4, 32)}
    for name, face in SKY_FILES:
        files[name] = lambda face=face: sky_face(face)
    for name, make in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
