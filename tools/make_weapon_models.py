#!/usr/bin/env python3
"""Writes the demo's weapon models (text X files) into content/models: a rifle whose scope lens is
the "SCOPE.bmp" material, and a launcher tube.

usage: make_weapon_models.py [OUTPUT_FOLDER]   (default: content/models beside this tool)
"""
import math
import os
import sys

from make_demo_models import HERE, frame, material, mesh


def block(centre, half, mat):
    """A box of 24 vertices and 6 quads around centre with half-sizes half, all of material mat."""
    cx, cy, cz = centre
    hx, hy, hz = half
    sides = [((0, 0, -1), (1, 0, 0), (0, 1, 0)), ((0, 0, 1), (-1, 0, 0), (0, 1, 0)),
             ((-1, 0, 0), (0, 0, -1), (0, 1, 0)), ((1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1))]
    pos, nrm, uv, faces = [], [], [], []
    for n, right, up in sides:
        for (su, sv, u, v) in ((-1, 1, 0, 0), (1, 1, 1, 0), (1, -1, 1, 1), (-1, -1, 0, 1)):
            pos.append(tuple(c + h * (n[i] + su * right[i] + sv * up[i])
                             for i, (c, h) in enumerate(zip((cx, cy, cz), (hx, hy, hz)))))
            nrm.append(n)
            uv.append((u, v))
        faces.append([len(pos) - 4, len(pos) - 3, len(pos) - 2, len(pos) - 1])
    return pos, nrm, uv, faces, [mat] * 6


def tube(z0, z1, radius, sides, mat, y=0.0):
    """An open tube along +z from z0 to z1, its quads facing out."""
    pos, nrm, uv, faces = [], [], [], []
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        n = (math.cos(a), math.sin(a), 0.0)
        for z, v in ((z0, 1.0), (z1, 0.0)):
            pos.append((n[0] * radius, y + n[1] * radius, z))
            nrm.append(n)
            uv.append((k / sides, v))
    for k in range(sides):
        b = 2 * k
        faces.append([b, b + 2, b + 3, b + 1])
    return pos, nrm, uv, faces, [mat] * sides


def disc(z, radius, sides, mat, y=0.0):
    """A disc facing the eye (-z) at depth z: the lens the scope view is drawn on."""
    pos, nrm, uv = [(0.0, y, z)], [(0.0, 0.0, -1.0)], [(0.5, 0.5)]
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides
        pos.append((math.cos(a) * radius, y + math.sin(a) * radius, z))
        nrm.append((0.0, 0.0, -1.0))
        uv.append((0.5 + math.cos(a) / 2, 0.5 - math.sin(a) / 2))
    faces = [[0, k + 2, k + 1] for k in range(sides)]
    return pos, nrm, uv, faces, [mat] * sides


def join(parts):
    pos, nrm, uv, faces, mats = [], [], [], [], []
    for p, n, u, f, m in parts:
        base = len(pos)
        pos += p
        nrm += n
        uv += u
        faces += [[base + i for i in face] for face in f]
        mats += m
    return pos, nrm, uv, faces, mats


def rifle():
    pos, nrm, uv, faces, mats = join([
        block((0.0, 0.0, 0.0), (0.6, 0.8, 4.0), 0),      # stock and body
        tube(4.0, 12.0, 0.25, 8, 0),                      # barrel
        tube(-1.5, 2.5, 0.45, 10, 0, y=1.4),              # scope tube
        disc(-1.5, 0.45, 10, 1, y=1.4),                   # lens, nearest the eye
    ])
    return frame("Rifle", mesh("Rifle", pos, faces, nrm, uv, mats,
                               [material("gunmetal.bmp"), material("SCOPE.bmp", power=32.0)]))


def launcher():
    pos, nrm, uv, faces, mats = join([
        tube(-3.0, 9.0, 1.2, 12, 0),                      # tube
        block((0.0, -1.6, 1.0), (0.3, 1.0, 0.5), 0),      # grip
    ])
    return frame("Launcher", mesh("Launcher", pos, faces, nrm, uv, mats,
                                  [material("gunmetal.bmp", (0.6, 0.7, 0.5, 1.0))]))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "content", "models")
    os.makedirs(out, exist_ok=True)
    for name, text in {"rifle.x": rifle(), "launcher.x": launcher()}.items():
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
