#!/usr/bin/env python3
"""Writes a sample skin (an 8-bit PCX drawn against a given 768-byte palette) and a small MD2 model
whose texture-coordinate triangles outline the skin's parts, each part a curved patch of a simple
figure that walks through eight frames. Used by screenshots.sh.

usage: make_sample_skin.py PALETTE OUT.pcx OUT.md2
"""
import math
import struct
import sys

from PIL import Image, ImageDraw

W, H = 296, 182

# Parts of the skin: (left, top, right, bottom, base colour, shade colour).
PARTS = [
    (4, 4, 140, 92, (150, 104, 64), (70, 44, 24)),      # torso front
    (148, 4, 292, 92, (120, 84, 52), (56, 36, 20)),     # torso back
    (4, 100, 70, 178, (60, 84, 40), (24, 36, 16)),      # left leg
    (76, 100, 142, 178, (60, 84, 40), (24, 36, 16)),    # right leg
    (150, 100, 212, 178, (170, 124, 88), (80, 52, 32)),  # arms
    (220, 100, 292, 150, (190, 150, 110), (96, 64, 40)),  # face
    (220, 154, 292, 178, (90, 90, 100), (40, 40, 48)),    # belt and boots
]


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def draw_skin():
    img = Image.new("RGB", (W, H), (12, 12, 12))
    px = img.load()
    for (l, t, r, b, base, shade) in PARTS:
        cx, cy = (l + r) / 2, (t + b) / 2
        rx, ry = (r - l) / 2, (b - t) / 2
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                d = math.hypot((x - cx) / rx, (y - cy) / ry) / 1.42
                stripe = 0.12 if ((x + y) // 6) % 2 == 0 else 0.0
                px[x, y] = blend(base, shade, min(1.0, d + stripe))
    d = ImageDraw.Draw(img)
    # Seams, a belt buckle, eyes and a chest emblem.
    for (l, t, r, b, _base, shade) in PARTS:
        d.rectangle([l, t, r, b], outline=blend(shade, (0, 0, 0), 0.5))
    d.ellipse([238, 112, 250, 122], fill=(230, 230, 230))
    d.ellipse([262, 112, 274, 122], fill=(230, 230, 230))
    d.ellipse([242, 115, 247, 120], fill=(30, 60, 160))
    d.ellipse([266, 115, 271, 120], fill=(30, 60, 160))
    d.rectangle([248, 136, 264, 140], fill=(120, 40, 30))
    d.rectangle([246, 158, 266, 170], fill=(200, 170, 40))
    d.polygon([(72, 24), (100, 48), (72, 72), (44, 48)], fill=(180, 30, 30), outline=(240, 200, 60))
    return img


def quantize(img, palette_bytes):
    pal = Image.new("P", (1, 1))
    pal.putpalette(list(palette_bytes))
    return img.quantize(palette=pal, dither=Image.Dither.NONE)


# Where each part sits on the figure (model axes: x forward, y to the figure's left, z up): the
# patch's skin columns run along y from y0 to y1, its rows down z from z0 to z1, at depth x, bulging
# forward by bulge; swing is how far the part swings with the walk (legs and arms, opposite ways).
PLACES = [
    (-10, 10, 30, 2, 6, 3, 0),     # torso front
    (10, -10, 30, 2, -6, -3, 0),   # torso back
    (-9, -3, 2, -30, 2, 2, 1),     # left leg
    (3, 9, 2, -30, 2, 2, -1),      # right leg
    (11, 16, 29, 4, 2, 2, 1),      # arm
    (-6, 6, 46, 32, 5, 3, 0),      # face
    (6, -6, 46, 32, -5, -3, 0),    # back of the head
]
FRAMES = 8


def write_md2(path):
    st, tris = [], []
    # Each part is covered by a grid of triangles (two per cell), as a model's UV islands would be.
    cols, rows = 4, 3
    for (l, t, r, b, _base, _shade) in PARTS:
        first = len(st)
        for j in range(rows + 1):
            for i in range(cols + 1):
                st.append((l + (r - l) * i // cols, t + (b - t) * j // rows))
        for j in range(rows):
            for i in range(cols):
                a = first + j * (cols + 1) + i
                tris.append((a, a + 1, a + cols + 1))
                tris.append((a + 1, a + cols + 2, a + cols + 1))
    # One vertex per texture coordinate; its place follows its part's patch and the walk.
    frames = []
    for f in range(FRAMES):
        phase = math.sin(2 * math.pi * f / FRAMES)
        points = []
        for p, (y0, y1, z0, z1, x, bulge, swing) in enumerate(PLACES):
            for j in range(rows + 1):
                for i in range(cols + 1):
                    y = y0 + (y1 - y0) * i / cols
                    z = z0 + (z1 - z0) * j / rows
                    px = x + bulge * math.sin(math.pi * i / cols)
                    if swing and z < 30:
                        pivot = 2 if abs(z1) > 20 else 29
                        px += swing * phase * (pivot - z) * 0.45
                    points.append((px, y, z))
        frames.append(points)
    ofs_st = 68
    ofs_tris = ofs_st + 4 * len(st)
    ofs_frames = ofs_tris + 12 * len(tris)
    frame_size = 40 + 4 * len(st)
    end = ofs_frames + frame_size * FRAMES
    header = struct.pack("<4s16i", b"IDP2", 8, W, H, frame_size, 0, len(st), len(st), len(tris), 0, FRAMES,
                         0, ofs_st, ofs_tris, ofs_frames, end, end)
    body = b"".join(struct.pack("<hh", s, t) for s, t in st)
    body += b"".join(struct.pack("<6h", a, b, c, a, b, c) for a, b, c in tris)
    for f, points in enumerate(frames):
        lo = [min(p[k] for p in points) for k in range(3)]
        hi = [max(p[k] for p in points) for k in range(3)]
        scale = [max(hi[k] - lo[k], 1e-3) / 255 for k in range(3)]
        body += struct.pack("<6f", *scale, *lo) + (b"walk%d" % (f + 1)).ljust(16, b"\0")
        for p in points:
            body += bytes(int(round((p[k] - lo[k]) / scale[k])) for k in range(3)) + b"\0"
    with open(path, "wb") as f:
        f.write(header + body)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        palette = f.read(768)
    if len(palette) != 768:
        sys.exit("the palette must hold 768 bytes")
    quantize(draw_skin(), palette).save(sys.argv[2], format="PCX")
    write_md2(sys.argv[3])


if __name__ == "__main__":
    main()
