#!/usr/bin/python3
"""Writes the built-in primitives library: OBJ models of a cube, a sphere, a
cylinder, a cone, a plane and a simple figure, each with a ".png" preview
drawn from its own triangles. Standard library only, so the output is the
same wherever it runs.

    scripts/make-primitives.py [FOLDER]   (default: resources/Primitives)
"""
import math
import os
import struct
import sys
import zlib


def box(cx, cy, cz, sx, sy, sz):
    """Eight corners and twelve triangles of an axis-aligned box."""
    v = []
    for x in (-1, 1):
        for y in (-1, 1):
            for z in (-1, 1):
                v.append((cx + x * sx / 2, cy + y * sy / 2, cz + z * sz / 2))
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    faces = []
    for a, b, c, d in quads:
        faces.append((a, b, c))
        faces.append((a, c, d))
    return v, faces


def lathe(profile, segments):
    """A solid of revolution around Y from (radius, height) points, with
    caps where the profile ends at a non-zero radius."""
    v, faces = [], []
    rings = []
    for r, y in profile:
        if r == 0:
            rings.append([len(v)])
            v.append((0.0, y, 0.0))
            continue
        ring = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            ring.append(len(v))
            v.append((r * math.cos(a), y, -r * math.sin(a)))
        rings.append(ring)
    for lower, upper in zip(rings, rings[1:]):
        for i in range(segments):
            j = (i + 1) % segments
            if len(lower) == 1:
                faces.append((lower[0], upper[i], upper[j]))
            elif len(upper) == 1:
                faces.append((lower[i], lower[j], upper[0]))
            else:
                faces.append((lower[i], lower[j], upper[j]))
                faces.append((lower[i], upper[j], upper[i]))
    for ring, top in ((rings[0], False), (rings[-1], True)):
        if len(ring) == 1:
            continue
        centre = len(v)
        v.append((0.0, profile[0][1] if not top else profile[-1][1], 0.0))
        for i in range(segments):
            j = (i + 1) % segments
            faces.append((centre, ring[i], ring[j]) if top else (centre, ring[j], ring[i]))
    return v, faces


def sphere(radius, rings, segments):
    profile = [(0, -radius)]
    for k in range(1, rings):
        a = -math.pi / 2 + math.pi * k / rings
        profile.append((radius * math.cos(a), radius * math.sin(a)))
    profile.append((0, radius))
    return lathe(profile, segments)


def merge(*parts):
    v, faces = [], []
    for pv, pf in parts:
        base = len(v)
        v.extend(pv)
        faces.extend(tuple(i + base for i in f) for f in pf)
    return v, faces


def moved(part, dx, dy, dz):
    pv, pf = part
    return [(x + dx, y + dy, z + dz) for x, y, z in pv], pf


def figure():
    """A lay figure standing on the ground, 1.8 units tall."""
    head = moved(sphere(0.12, 8, 12), 0, 1.66, 0)
    torso = box(0, 1.2, 0, 0.42, 0.6, 0.22)
    hips = box(0, 0.85, 0, 0.36, 0.14, 0.2)
    legs = [box(x, 0.42, 0, 0.14, 0.76, 0.16) for x in (-0.1, 0.1)]
    arms = [box(x, 1.14, 0, 0.11, 0.68, 0.12) for x in (-0.28, 0.28)]
    neck = box(0, 1.53, 0, 0.08, 0.08, 0.08)
    return merge(head, torso, hips, neck, *legs, *arms)


MODELS = {
    "Cube": lambda: box(0, 0.5, 0, 1, 1, 1),
    "Sphere": lambda: moved(sphere(0.5, 16, 24), 0, 0.5, 0),
    "Cylinder": lambda: lathe([(0.5, 0.0), (0.5, 1.0)], 24),
    "Cone": lambda: lathe([(0.5, 0.0), (0, 1.0)], 24),
    "Plane": lambda: ([(-1, 0, -1), (1, 0, -1), (1, 0, 1), (-1, 0, 1)], [(0, 2, 1), (0, 3, 2)]),
    "Figure": figure,
}


def write_obj(path, name, model):
    v, faces = model
    with open(path, "w", newline="\n") as f:
        f.write("# %s, one of the built-in primitives\n" % name)
        f.write("o %s\n" % name)
        for x, y, z in v:
            f.write("v %.6f %.6f %.6f\n" % (x, y, z))
        for a, b, c in faces:
            f.write("f %d %d %d\n" % (a + 1, b + 1, c + 1))


def render(model, width, height):
    """Flat-shaded triangles seen from the front, a little from above and
    the right, with a depth buffer, on a dark grey ground."""
    v, faces = model
    yaw, pitch = math.radians(35), math.radians(25)

    def view(p):
        x, y, z = p
        x, z = x * math.cos(yaw) - z * math.sin(yaw), x * math.sin(yaw) + z * math.cos(yaw)
        y, z = y * math.cos(pitch) - z * math.sin(pitch), y * math.sin(pitch) + z * math.cos(pitch)
        return x, y, z

    pts = [view(p) for p in v]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1.0
    scale = 0.8 * min(width, height) / span
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    screen = [((x - cx) * scale + width / 2, height / 2 - (y - cy) * scale, z) for x, y, z in pts]
    light = (-0.4, 0.7, 0.6)
    ln = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ln for c in light)
    pixels = bytearray()
    for _ in range(width * height):
        pixels += bytes((70, 70, 70, 255))
    depth = [float("inf")] * (width * height)
    for a, b, c in faces:
        pa, pb, pc = pts[a], pts[b], pts[c]
        u = [pb[i] - pa[i] for i in range(3)]
        w = [pc[i] - pa[i] for i in range(3)]
        n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
        nl = math.sqrt(sum(k * k for k in n)) or 1.0
        n = tuple(k / nl for k in n)
        shade = 0.35 + 0.65 * abs(sum(n[i] * light[i] for i in range(3)))
        colour = (int(230 * shade), int(200 * shade), int(150 * shade))
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = screen[a], screen[b], screen[c]
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            continue
        for py in range(max(0, int(min(y0, y1, y2))), min(height, int(max(y0, y1, y2)) + 1)):
            for px in range(max(0, int(min(x0, x1, x2))), min(width, int(max(x0, x1, x2)) + 1)):
                sx, sy = px + 0.5, py + 0.5
                l1 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area
                l2 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area
                l3 = 1 - l1 - l2
                if l1 < 0 or l2 < 0 or l3 < 0:
                    continue
                z = l1 * z0 + l2 * z1 + l3 * z2
                i = py * width + px
                if z < depth[i]:
                    depth[i] = z
                    pixels[i * 4:i * 4 + 3] = bytes(colour)
    return pixels


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Primitives")
    os.makedirs(folder, exist_ok=True)
    for name, make in MODELS.items():
        model = make()
        write_obj(os.path.join(folder, name + ".obj"), name, model)
        write_png(os.path.join(folder, name + ".png"), 160, 120, render(model, 160, 120))
    print("wrote %d primitives to %s" % (len(MODELS), os.path.normpath(folder)))


if __name__ == "__main__":
    main()
