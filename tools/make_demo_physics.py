#!/usr/bin/env python3
"""Writes content/data/demo_physics.txt: the demo's crates, resting from the first frame in a stack
ahead of the start, and the fixed boxes they stand and land on.

The physics has no terrain, so fixed boxes ("BODY#") stand in for the ground where the crates can
be: a floor of square tiles, one crate and a gap wide, each tile's top at the mean ground height
under it. The stack's bottom crates stand on three tiles in a row and the fourth crate on the
middle one, so each rests on one flat top; a crate thrown by the blast lands on the ground it is
seen on. Heights come from the demo's height map (tools/make_world_content.py) read
as the terrain reads it (the demo terrain list: SCALE# 0.5, SPACING# 8); run this again when the
generator's terrain changes there.

The file is committed; run this only to change it: python3 tools/make_demo_physics.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_world_content import height_rows  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "data", "demo_physics.txt")
SCALE, SPACING = 0.5, 8.0  # content/data/demo_terrain.txt
CRATE = 20.0               # the side of crate.x
TILE = CRATE + 2.0         # crates side by side keep a gap, so none starts in contact
STACK = (2890.0, 4060.0)   # the middle crate of the stack's bottom row, on a tile's middle
# The floor's tiles by column (x) and row (z) from the stack's middle tile, as far as the blast
# throws the crates, but none as far as the shelter's crates at z 4140 (beyond them the crates
# would fall through the ground).
FLOOR_COLUMNS = range(-6, 7)
FLOOR_ROWS = range(-6, 4)
THICKNESS = 20.0           # of every fixed box; its top is what counts


class Ground:
    """The terrain's height at a world point, from the samples by the terrain's own triangles."""

    def __init__(self, rows):
        self.rows = rows

    def sample(self, r, c):
        return self.rows[r][c] * SCALE if 0 <= r <= 896 and 0 <= c <= 896 else 0.0

    def height(self, x, z):
        u, v = x / SPACING, z / SPACING
        c, r = int(u // 1), int(v // 1)
        tx, tz = u - c, v - r
        h00, h01 = self.sample(r, c), self.sample(r, c + 1)
        h10, h11 = self.sample(r + 1, c), self.sample(r + 1, c + 1)
        if 1 - tx > tz:
            return h00 + tx * (h01 - h00) + tz * (h10 - h00)
        return h11 + (1 - tx) * (h10 - h11) + (1 - tz) * (h01 - h11)

    def mean(self, cx, cz, width, depth, steps=6):
        heights = [self.height(cx + width * (i / steps - 0.5), cz + depth * (j / steps - 0.5))
                   for i in range(steps + 1) for j in range(steps + 1)]
        return sum(heights) / len(heights)


def body(x, top, z):
    return f"BODY# {x:g} {top - THICKNESS / 2:.1f} {z:g} {TILE:g} {THICKNESS:g} {TILE:g}"


def main():
    ground = Ground(height_rows())
    sx, sz = STACK
    tops = {}
    for row in FLOOR_ROWS:
        for column in FLOOR_COLUMNS:
            x, z = sx + column * TILE, sz + row * TILE
            tops[column, row] = (x, z, round(ground.mean(x, z, TILE, TILE), 1))
    crates = [(sx + column * TILE, tops[column, 0][2] + CRATE / 2) for column in (-1, 0, 1)]
    crates.append((sx, tops[0, 0][2] + CRATE * 1.5))

    lines = [
        "Crates resting in a stack 160 ahead of the start: the game script's blast key sets off an",
        "explosion under them that throws them, and shots knock them about; walking into one stops the",
        "player and leaves the crate standing.",
        "Made by tools/make_demo_physics.py from the demo's height map.",
        "",
        "Model, mass, place, yaw, hit particle, hit sound: three crates in a row, each on a tile of the",
        "floor, and one on top of the middle one.",
    ]
    lines += [f"OBJECT# crate.x 2 {x:g} {y:.1f} {sz:g} 0 hitsparks NULL" for x, y in crates]
    lines += ["", "The floor where the crates stand and land: tiles whose tops follow the ground (place, size)."]
    lines += [body(x, top, z) for x, z, top in tops.values()]
    with open(OUT, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
