#!/usr/bin/env python3
"""Writes the demo's walker: content/models/walker.x and content/textures/walker.bmp with its
cloth mask walker_lightmap.bmp, content/models/walker_wave.x, a file of the one set "wave"
that a pawn list lends a walker with ANIM#, and content/models/player.x, the player's body seen in
the view from behind: the walker grown to the player's height (its root frame scales it by 1.3, so
it stands 32.5 tall, the first-person eye at 32 sits at its eyes).

The walker is one skinned mesh on nine bones (hips, spine, head, two arms, two thighs, two shins)
whose joints blend the two bones they join, with the animation sets "walk" (a one-second stride)
and "idle" (two seconds of breathing and looking about). It faces +z, stands on y = 0 and is 25
units tall. The texture is an atlas: head, arms, torso and legs from top to bottom; the mask is
white where the engine tints the cloth.

The files are committed; run this only to change them: python3 tools/make_walker.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "content", "models")
TEXTURES = os.path.join(HERE, "..", "content", "textures")
TICKS = 4800
SIDES = 8

# name, parent, bind position relative to the parent
BONES = [
    ("Hips", None, (0.0, 12.0, 0.0)),
    ("Spine", "Hips", (0.0, 2.0, 0.0)),
    ("Head", "Spine", (0.0, 7.0, 0.0)),
    ("ArmL", "Spine", (4.5, 6.0, 0.0)),
    ("ArmR", "Spine", (-4.5, 6.0, 0.0)),
    ("ThighL", "Hips", (2.0, 0.0, 0.0)),
    ("ShinL", "ThighL", (0.0, -6.0, 0.0)),
    ("ThighR", "Hips", (-2.0, 0.0, 0.0)),
    ("ShinR", "ThighR", (0.0, -6.0, 0.0)),
]
PARENT = {name: parent for name, parent, _ in BONES}
LOCAL = {name: offset for name, _, offset in BONES}


def bind_position(bone):
    x, y, z = LOCAL[bone]
    parent = PARENT[bone]
    if parent is None:
        return (x, y, z)
    px, py, pz = bind_position(parent)
    return (x + px, y + py, z + pz)


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.faces = [], [], [], []
        self.weights = {name: [] for name, _, _ in BONES}  # bone -> [(vertex, weight)]

    def vertex(self, position, normal, uv, influences):
        index = len(self.positions)
        self.positions.append(position)
        self.normals.append(normal)
        self.uvs.append(uv)
        for bone, weight in influences:
            self.weights[bone].append((index, weight))
        return index

    def tube(self, centre_x, centre_z, rings, radius_x, radius_z, v_range):
        """Rings from bottom to top: (y, influences); closed at both ends."""
        v0, v1 = v_range
        y_low, y_high = rings[0][0], rings[-1][0]
        first = []
        for y, influences in rings:
            v = v1 - (y - y_low) / (y_high - y_low) * (v1 - v0)
            ring = []
            for k in range(SIDES + 1):
                a = 2 * math.pi * k / SIDES
                nx, nz = math.cos(a) * radius_z, math.sin(a) * radius_x
                length = math.hypot(nx, nz)
                ring.append(self.vertex((centre_x + math.cos(a) * radius_x, y, centre_z + math.sin(a) * radius_z),
                                        (nx / length, 0.0, nz / length), (k / SIDES, v), influences))
            first.append(ring)
        for low, high in zip(first, first[1:]):
            for k in range(SIDES):
                self.faces.append([low[k], high[k], high[k + 1], low[k + 1]])
        for (y, influences), up in ((rings[0], -1.0), (rings[-1], 1.0)):
            centre = self.vertex((centre_x, y, centre_z), (0.0, up, 0.0), (0.5, (v0 + v1) / 2), influences)
            cap = [self.vertex((centre_x + math.cos(2 * math.pi * k / SIDES) * radius_x, y,
                                centre_z + math.sin(2 * math.pi * k / SIDES) * radius_z),
                               (0.0, up, 0.0), (k / SIDES, (v0 + v1) / 2), influences) for k in range(SIDES + 1)]
            for k in range(SIDES):
                self.faces.append([centre, cap[k + 1], cap[k]] if up > 0 else [centre, cap[k], cap[k + 1]])


def body():
    m = Mesh()
    half = lambda a, b: [(a, 0.5), (b, 0.5)]
    # Torso and head.
    m.tube(0, 0, [(11.0, [("Hips", 1.0)]), (13.0, half("Hips", "Spine")), (16.5, [("Spine", 1.0)]),
                  (20.0, [("Spine", 1.0)])], 3.2, 2.0, (0.5, 0.75))
    m.tube(0, 0, [(20.5, half("Spine", "Head")), (22.5, [("Head", 1.0)]), (25.0, [("Head", 1.0)])],
           1.9, 1.9, (0.0, 0.25))
    # Arms hang from the shoulders; legs run from the hips through the knees to the feet.
    for side, arm, thigh, shin in ((1, "ArmL", "ThighL", "ShinL"), (-1, "ArmR", "ThighR", "ShinR")):
        m.tube(4.5 * side, 0, [(11.5, [(arm, 1.0)]), (16.0, [(arm, 1.0)]), (19.5, half("Spine", arm))],
               0.9, 0.9, (0.25, 0.5))
        m.tube(2.0 * side, 0, [(0.0, [(shin, 1.0)]), (3.0, [(shin, 1.0)]), (6.0, half(thigh, shin)),
                               (9.0, [(thigh, 1.0)]), (11.5, half("Hips", thigh))], 1.3, 1.5, (0.75, 1.0))
    return m


def numbers(values):
    return ",".join(f"{v:.6f}" for v in values)


PLAYER_SCALE = 1.3


def x_file(m, scale=1.0):
    out = ["xof 0303txt 0032", "// Made by tools/make_walker.py.", "AnimTicksPerSecond { %d; }" % TICKS]

    def frame(bone, indent):
        x, y, z = LOCAL[bone]
        pad = " " * indent
        lines = [f"{pad}Frame {bone} {{",
                 f"{pad} FrameTransformMatrix {{ 1,0,0,0, 0,1,0,0, 0,0,1,0, {x:g},{y:g},{z:g},1;; }}"]
        for child, parent, _ in BONES:
            if parent == bone:
                lines += frame(child, indent + 1)
        return lines + [f"{pad}}}"]

    out.append("Frame Walker {")
    out.append(f" FrameTransformMatrix {{ {scale:g},0,0,0, 0,{scale:g},0,0, 0,0,{scale:g},0, 0,0,0,1;; }}")
    out += frame("Hips", 1)
    out.append(" Mesh WalkerBody {")
    out.append(f"  {len(m.positions)};")
    out.append(",\n".join("  " + ";".join(f"{c:.4f}" for c in p) + ";" for p in m.positions) + ";")
    faces = ",\n".join(f"  {len(f)};" + ",".join(map(str, f)) + ";" for f in m.faces) + ";"
    out.append(f"  {len(m.faces)};")
    out.append(faces)
    out.append("  MeshNormals {")
    out.append(f"   {len(m.normals)};")
    out.append(",\n".join("   " + ";".join(f"{c:.4f}" for c in n) + ";" for n in m.normals) + ";")
    out.append(f"   {len(m.faces)};")
    out.append(faces)
    out.append("  }")
    out.append("  MeshTextureCoords {")
    out.append(f"   {len(m.uvs)};")
    out.append(",\n".join("   " + ";".join(f"{c:.4f}" for c in uv) + ";" for uv in m.uvs) + ";")
    out.append("  }")
    out.append("  MeshMaterialList {")
    out.append(f"   1;\n   {len(m.faces)};\n   " + ",".join("0" for _ in m.faces) + ";;")
    out.append("   Material { 1.000;1.000;1.000;1.000;; 8.000; 0.200;0.200;0.200;; 0.000;0.000;0.000;;")
    out.append('    TextureFilename { "walker.bmp"; }')
    out.append("   }")
    out.append("  }")
    out.append(f"  XSkinMeshHeader {{ 2; 6; {len(BONES)}; }}")
    for bone, _, _ in BONES:
        pairs = m.weights[bone]
        bx, by, bz = bind_position(bone)
        out.append("  SkinWeights {")
        out.append(f'   "{bone}";')
        out.append(f"   {len(pairs)};")
        out.append("   " + ",".join(str(v) for v, _ in pairs) + ";")
        out.append("   " + numbers(w for _, w in pairs) + ";")
        out.append(f"   1,0,0,0, 0,1,0,0, 0,0,1,0, {-bx:g},{-by:g},{-bz:g},1;;")
        out.append("  }")
    out.append(" }")
    out.append("}")
    out += animation_set("walk", 1.0, walk_pose)
    out += animation_set("idle", 2.0, idle_pose)
    return "\n".join(out) + "\n"


def turn(axis, degrees):
    """Quaternion w, x, y, z of a turn about a unit axis."""
    half = math.radians(degrees) / 2
    return (math.cos(half),) + tuple(c * math.sin(half) for c in axis)


def walk_pose(t):
    """Turns (degrees about x, y, z axes) and the hips' height at t in 0..1 of the stride."""
    swing = math.sin(2 * math.pi * t)
    return {
        "ThighL": ((1, 0, 0), -28 * swing),
        "ThighR": ((1, 0, 0), 28 * swing),
        "ShinL": ((1, 0, 0), 35 * max(0.0, math.sin(2 * math.pi * t + 1.2))),
        "ShinR": ((1, 0, 0), 35 * max(0.0, -math.sin(2 * math.pi * t + 1.2))),
        "ArmL": ((1, 0, 0), 22 * swing),
        "ArmR": ((1, 0, 0), -22 * swing),
        "Spine": ((0, 1, 0), 6 * swing),
    }, 12.0 - 0.35 * abs(math.cos(2 * math.pi * t))


def idle_pose(t):
    breath = math.sin(2 * math.pi * t)
    return {
        "Spine": ((1, 0, 0), 2.5 * breath),
        "Head": ((0, 1, 0), 18 * math.sin(2 * math.pi * t + 0.7)),
        "ArmL": ((0, 0, 1), 4 + 2 * breath),
        "ArmR": ((0, 0, 1), -4 - 2 * breath),
    }, 12.0 + 0.1 * breath


def wave_pose(t):
    """The right arm raised high, waving about its own length; the left hangs still."""
    swing = math.sin(2 * math.pi * t)
    return {
        "ArmR": ((0, 0, 1), -150 - 25 * swing),
        "Head": ((0, 1, 0), -15),
        "Spine": ((0, 0, 1), 3 * swing),
    }, 12.0


def animation_set(name, seconds, pose):
    keys = 8
    times = [round(seconds * TICKS * i / keys) for i in range(keys + 1)]
    poses = [pose(i / keys) for i in range(keys + 1)]
    lines = [f"AnimationSet {name} {{"]
    for bone in poses[0][0]:
        rotations = ",\n".join(f"   {tick};4;{numbers(turn(*p[0][bone]))};;" for tick, p in zip(times, poses))
        # The bone's place under its parent goes with each set: a set lent to another model's
        # pawn from a file without frames would otherwise move the bone to its parent's origin.
        place = ",\n".join(f"   {tick};3;{numbers(LOCAL[bone])};;" for tick in (times[0], times[-1]))
        lines += [" Animation {", f"  {{{bone}}}", "  AnimationKey {", "   0;", f"   {len(times)};",
                  rotations + ";", "  }", "  AnimationKey {", "   2;", "   2;", place + ";", "  }", " }"]
    heights = ",\n".join(f"   {tick};3;0.000000,{p[1]:.6f},0.000000;;" for tick, p in zip(times, poses))
    lines += [" Animation {", "  {Hips}", "  AnimationKey {", "   2;", f"   {len(times)};", heights + ";", "  }", " }"]
    return lines + ["}"]


# ---- textures ---------------------------------------------------------------------------------------

SIZE = 64


def clamp(v):
    return max(0, min(255, int(v)))


def walker_texel(x, y):
    """Colour and height of the atlas: head, arms (skin) on top, torso and legs (cloth) below."""
    u = x / SIZE
    if y < 16:  # head: skin, with eyes and a mouth on the front (u around 0.25 faces +z)
        r, g, b = 224, 180, 150
        if y in (6, 7) and (abs(u - 0.19) < 0.03 or abs(u - 0.31) < 0.03):
            r, g, b = 40, 30, 30
        if y == 11 and abs(u - 0.25) < 0.06:
            r, g, b = 150, 80, 80
        return r, g, b, 128
    if y < 32:  # arms: skin
        return 214, 172, 142, 128
    # cloth: light so that the tint shows, with seams every eighth of the way round
    seam = x % 8 == 0 or y in (32, 47, 48)
    shade = 0.78 if seam else 0.9 + 0.05 * math.sin(y * 1.3)
    return 235 * shade, 232 * shade, 225 * shade, 90 if seam else 160


def cloth_mask(x, y):
    return (255, 255, 255) if y >= 32 else (0, 0, 0)


def bmp32(pixel):
    """A bottom-up 32-bit BMP with a BITMAPV4 header carrying the alpha mask (a height field)."""
    rows = []
    for y in range(SIZE - 1, -1, -1):
        rows.append(b"".join(bytes((clamp(b), clamp(g), clamp(r), clamp(a))) for r, g, b, a in
                             (pixel(x, y) for x in range(SIZE))))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 108, SIZE, SIZE, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info += struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + pixels


def bmp24(pixel):
    rows = []
    for y in range(SIZE - 1, -1, -1):
        rows.append(b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(SIZE))))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + info + pixels


def main():
    os.makedirs(MODELS, exist_ok=True)
    os.makedirs(TEXTURES, exist_ok=True)
    with open(os.path.join(MODELS, "walker.x"), "w", newline="\n") as f:
        f.write(x_file(body()))
    with open(os.path.join(MODELS, "player.x"), "w", newline="\n") as f:
        f.write(x_file(body(), PLAYER_SCALE))
    with open(os.path.join(MODELS, "walker_wave.x"), "w", newline="\n") as f:
        head = ["xof 0303txt 0032", "// Made by tools/make_walker.py.", "AnimTicksPerSecond { %d; }" % TICKS]
        f.write("\n".join(head + animation_set("wave", 1.2, wave_pose)) + "\n")
    with open(os.path.join(TEXTURES, "walker.bmp"), "wb") as f:
        f.write(bmp32(walker_texel))
    with open(os.path.join(TEXTURES, "walker_lightmap.bmp"), "wb") as f:
        f.write(bmp24(cloth_mask))


if __name__ == "__main__":
    main()
