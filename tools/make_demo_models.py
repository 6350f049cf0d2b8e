#!/usr/bin/env python3
"""Writes the demo's models (text X files) and the crate's collision file into content/models.

usage: make_demo_models.py [OUTPUT_FOLDER]   (default: content/models beside this tool)
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def material(texture, colour=(1.0, 1.0, 1.0, 1.0), power=8.0, emissive=(0.0, 0.0, 0.0)):
    tex = f'\n   TextureFilename {{ "{texture}"; }}' if texture else ""
    r, g, b, a = colour
    er, eg, eb = emissive
    return (f"  Material {{\n   {r:.3f};{g:.3f};{b:.3f};{a:.3f};;\n   {power:.3f};\n"
            f"   0.200;0.200;0.200;;\n   {er:.3f};{eg:.3f};{eb:.3f};;{tex}\n  }}\n")


def mesh(name, positions, faces, normals, uvs, face_materials, materials):
    """positions/normals/uvs: one per vertex; faces: corner lists (clockwise seen from outside)."""
    def vec(values, n):
        return ",\n".join("  " + ";".join(f"{c:.5f}" for c in v[:n]) + ";" for v in values) + ";\n"
    def polys(fs):
        return ",\n".join(f"  {len(f)};" + ",".join(map(str, f)) + ";" for f in fs) + ";\n"
    out = f"Mesh {name} {{\n  {len(positions)};\n" + vec(positions, 3)
    out += f"  {len(faces)};\n" + polys(faces)
    out += f" MeshNormals {{\n  {len(normals)};\n" + vec(normals, 3) + f"  {len(faces)};\n" + polys(faces) + " }\n"
    out += f" MeshTextureCoords {{\n  {len(uvs)};\n" + vec(uvs, 2) + " }\n"
    out += (f" MeshMaterialList {{\n  {len(materials)};\n  {len(faces)};\n  "
            + ",".join(map(str, face_materials)) + ";;\n" + "".join(materials) + " }\n}\n")
    return out


def frame(name, body):
    return (f"xof 0303txt 0032\n// Made by tools/make_demo_models.py.\nFrame {name} {{\n"
            " FrameTransformMatrix {\n  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;\n }\n"
            + body + "}\n")


def box(half):
    """24 vertices (4 per side) and 6 quads, clockwise from outside."""
    sides = [((0, 0, -1), (1, 0, 0)), ((0, 0, 1), (-1, 0, 0)), ((-1, 0, 0), (0, 0, -1)),
             ((1, 0, 0), (0, 0, 1)), ((0, 1, 0), (1, 0, 0)), ((0, -1, 0), (1, 0, 0))]
    pos, nrm, uv, faces = [], [], [], []
    for n, right in sides:
        up = (n[1] * right[2] - n[2] * right[1], n[2] * right[0] - n[0] * right[2], n[0] * right[1] - n[1] * right[0])
        up = tuple(-c for c in up)
        base = len(pos)
        for (su, sv, u, v) in ((-1, 1, 0, 0), (1, 1, 1, 0), (1, -1, 1, 1), (-1, -1, 0, 1)):
            pos.append(tuple(half * (n[i] + su * right[i] + sv * up[i]) for i in range(3)))
            nrm.append(n)
            uv.append((u, v))
        faces.append([base, base + 1, base + 2, base + 3])
    return pos, nrm, uv, faces


def crate():
    pos, nrm, uv, faces = box(10.0)
    body = mesh("Crate", pos, faces, nrm, uv, [0] * 6, [material("crate.bmp")])
    tris = []
    for f in faces:
        tris.append([pos[f[0]], pos[f[1]], pos[f[2]]])
        tris.append([pos[f[0]], pos[f[2]], pos[f[3]]])
    col = "".join(" ".join(f"{c:g}" for p in t for c in p) + "\n" for t in tris)
    return frame("Crate", body), col


def lamp():
    """A post (y = 0 to 40) under a glass head (y = 40 to 50) whose material gives off warm light,
    so the engine's glow shows around it."""
    pos, nrm, uv, faces, mats = [], [], [], [], []
    for half, centre, material_index in (((1.5, 20.0, 1.5), 20.0, 0), ((5.0, 5.0, 5.0), 45.0, 1)):
        p, n, u, f = box(1.0)
        base = len(pos)
        pos += [(v[0] * half[0], v[1] * half[1] + centre, v[2] * half[2]) for v in p]
        nrm += n
        uv += u
        faces += [[base + i for i in face] for face in f]
        mats += [material_index] * len(f)
    return frame("Lamp", mesh("Lamp", pos, faces, nrm, uv, mats,
                              [material("gunmetal.bmp"), material("lamp.bmp", emissive=(1.0, 0.75, 0.4))]))


def rock():
    slices, stacks = 10, 6
    pos, nrm, uv = [], [], []
    for s in range(stacks + 1):
        phi = math.pi * s / stacks
        for k in range(slices + 1):
            theta = 2 * math.pi * k / slices
            bump = 1.0 + 0.18 * math.sin(3 * theta + s) * math.sin(phi) * (0 < s < stacks and k < slices)
            n = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
            pos.append((n[0] * 12 * bump, n[1] * 8 * bump + 6, n[2] * 12 * bump))
            nrm.append(n)
            uv.append((k / slices * 2, s / stacks))
    faces = []
    for s in range(stacks):
        for k in range(slices):
            a, b = s * (slices + 1) + k, (s + 1) * (slices + 1) + k
            if s == 0:
                faces.append([a, b + 1, b])  # the top ring's corners a and a + 1 are the pole
            elif s == stacks - 1:
                faces.append([a, a + 1, b + 1])  # and so are the bottom ring's b and b + 1
            else:
                faces.append([a, a + 1, b + 1, b])
    return frame("Rock", mesh("Rock", pos, faces, nrm, uv, [0] * len(faces), [material("rock.bmp", power=2.0)]))


def tree_mesh(name, sides, turn, underside):
    """A trunk (an open prism from y = 0 to 30) under a crown (a cone from y = 20 to 70, closed
    below when underside): bark is material 0, leaves material 1."""
    pos, nrm, uv, faces, mats = [], [], [], [], []
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides + turn
        n = (math.cos(a), 0.0, math.sin(a))
        for y, v in ((0.0, 1.0), (30.0, 0.0)):
            pos.append((n[0] * 2.5, y, n[2] * 2.5))
            nrm.append(n)
            uv.append((k / sides, v))
    for k in range(sides):
        b, t = 2 * k, 2 * k + 1
        faces.append([b, t, t + 2, b + 2])
        mats.append(0)
    tip = len(pos)
    pos.append((0.0, 70.0, 0.0)); nrm.append((0.0, 1.0, 0.0)); uv.append((0.5, 0.0))
    ring = len(pos)
    for k in range(sides + 1):
        a = 2 * math.pi * k / sides + turn
        pos.append((math.cos(a) * 18, 20.0, math.sin(a) * 18))
        nrm.append((math.cos(a) * 0.94, 0.34, math.sin(a) * 0.94))
        uv.append((k / sides, 1.0))
    for k in range(sides):
        faces.append([tip, ring + k + 1, ring + k])
        mats.append(1)
    if underside:
        centre = len(pos)
        pos.append((0.0, 20.0, 0.0)); nrm.append((0.0, -1.0, 0.0)); uv.append((0.5, 0.5))
        under = len(pos)
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides + turn
            pos.append((math.cos(a) * 18, 20.0, math.sin(a) * 18)); nrm.append((0.0, -1.0, 0.0))
            uv.append((0.5 + math.cos(a) / 2, 0.5 + math.sin(a) / 2))
        for k in range(sides):
            faces.append([centre, under + k, under + k + 1])
            mats.append(1)
    return frame(name, mesh(name, pos, faces, nrm, uv, mats,
                            [material("bark.bmp"), material("leaves.bmp", (0.8, 1.0, 0.8, 1.0))]))


def tree():
    return tree_mesh("Tree", 8, 0.0, True)


def tree_far():
    """The tree seen from afar: four sides instead of eight, no crown underside, its materials in
    the same order; a fifth of the triangles."""
    return tree_mesh("TreeFar", 4, math.pi / 4, False)


def water():
    # One tile of the water grid at "WATER#" tile scale 2 (tiles 128 apart), half a unit wider on
    # each side, so neighbouring tiles overlap and no crack opens between them.
    n, size = 8, 129.0
    pos, nrm, uv, faces = [], [], [], []
    for z in range(n + 1):
        for x in range(n + 1):
            pos.append((size * (x / n - 0.5), 0.0, size * (z / n - 0.5)))
            nrm.append((0.0, 1.0, 0.0))
            uv.append((x / n, 1.0 - z / n))
    for z in range(n):
        for x in range(n):
            a = z * (n + 1) + x
            faces.append([a, a + n + 1, a + n + 2, a + 1])
    return frame("Water", mesh("WaterTile", pos, faces, nrm, uv, [0] * len(faces),
                               [material("water.bmp", (0.6, 0.8, 1.0, 0.7), 32.0)]))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "content", "models")
    os.makedirs(out, exist_ok=True)
    crate_x, crate_col = crate()
    files = {"crate.x": crate_x, "crate.col": crate_col, "rock.x": rock(), "lamp.x": lamp(), "tree.x": tree(),
             "tree_far.x": tree_far(), "water.x": water()}
    for name, text in files.items():
        with open(os.path.join(out, name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
