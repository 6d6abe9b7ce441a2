#!/usr/bin/env python3
"""Writes the game's models (models/*.glb, glTF 2.0 binary), the surface textures
they and the buildings use (textures/*.png), the model gallery scene
(scenes/ModelGallery.json), the prize wheel's sprites (sprites/wheel.png,
sprites/disc.png) and the effects' sprites (textures/fx_atlas.png,
textures/bullet_mark.png), into the content folder or the folder given.

Usage: python3 tools/gen_models.py [OUT_DIR]   (default: content/)

Everything is built from a few parametric pieces (tapered tubes, rounded boxes,
spheres) in the game's own space (left-handed, y up, +z forward, metres) and
mirrored on x into glTF's right-handed space when written; the loader mirrors
it back. Characters are skinned to a 15-bone skeleton, each piece bound to the
bone it rides on, and carry the clips the animators name. The output is the
same to the byte on every run. Run it after changing a model; the output is
checked in (tools/check_generated.py compares it).
"""
import json
import math
import os
import random
import struct
import sys
import zlib

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

if len(sys.argv) > 2 or any(a.startswith("-") for a in sys.argv[1:]):
    sys.exit("usage: gen_models.py [OUT_DIR] (see --help)")

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ROOT = sys.argv[1] if len(sys.argv) > 1 else CONTENT  # the folder everything is written below
MODELS = os.path.join(ROOT, "models")
TEXTURES = os.path.join(ROOT, "textures")


# ---------------------------------------------------------------- small maths
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    l = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / l, a[1] / l, a[2] / l)


def quat(axis, deg):
    """Rotation of `deg` degrees about `axis` as (x, y, z, w) (v' = q v q*)."""
    a = norm(axis)
    h = math.radians(deg) * 0.5
    s = math.sin(h)
    return (a[0] * s, a[1] * s, a[2] * s, math.cos(h))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def euler(x=0.0, y=0.0, z=0.0):
    """Degrees about x, then y, then z (each about the parent's axes)."""
    return qmul(quat((0, 0, 1), z), qmul(quat((0, 1, 0), y), quat((1, 0, 0), x)))


# ---------------------------------------------------------------- meshes
class Mesh:
    """Triangles grouped by material; each vertex rides on one joint. `detail`
    below 1 builds the same pieces with fewer sides (the far version of a model)."""

    detail = 1.0

    def __init__(self):
        self.parts = {}  # material -> (verts, indices); verts are (pos, normal, uv, joint)

    def part(self, material):
        return self.parts.setdefault(material, ([], []))

    def tri_count(self):
        return sum(len(i) // 3 for _, i in self.parts.values())

    def quad_strip(self, material, rings, joint=0, uv_scale=(1.0, 1.0), smooth=True):
        """Joins rings of equal length into a closed tube; rings go along the tube."""
        verts, idx = self.part(material)
        n = len(rings[0])
        centre = [mul(sum_pts(r), 1.0 / n) for r in rings]
        base = len(verts)
        for ri, ring in enumerate(rings):
            for k in range(n + 1):
                p = ring[k % n]
                nr = norm(sub(p, centre[ri]))
                verts.append((p, nr, (k / n * uv_scale[0], ri / max(1, len(rings) - 1) * uv_scale[1]), joint))
        for ri in range(len(rings) - 1):
            for k in range(n):
                a = base + ri * (n + 1) + k
                b = a + 1
                c = a + (n + 1)
                d = c + 1
                self._tri(idx, verts, a, c, b)
                self._tri(idx, verts, b, c, d)

    def cap(self, material, ring, joint=0, outward=(0, 1, 0)):
        verts, idx = self.part(material)
        c = mul(sum_pts(ring), 1.0 / len(ring))
        base = len(verts)
        verts.append((c, norm(outward), (0.5, 0.5), joint))
        for p in ring:
            d = sub(p, c)
            verts.append((p, norm(outward), (0.5 + d[0] * 2, 0.5 + d[2] * 2), joint))
        n = len(ring)
        for k in range(n):
            self._tri(idx, verts, base, base + 1 + k, base + 1 + (k + 1) % n, outward)

    def _tri(self, idx, verts, a, b, c, outward=None):
        # Our winding: cross(b - a, c - a) points out of the surface.
        pa, pb, pc = verts[a][0], verts[b][0], verts[c][0]
        n = cross(sub(pb, pa), sub(pc, pa))
        want = outward if outward is not None else add(add(verts[a][1], verts[b][1]), verts[c][1])
        if dot(n, want) < 0:
            b, c = c, b
        idx.extend((a, b, c))

    def box(self, material, centre, size, joint=0, rot=None, bevel=0.0):
        """A box (optionally with bevelled edges: 26 faces instead of 6)."""
        verts, idx = self.part(material)
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
                 ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
        b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9) if Mesh.detail >= 1 else 0.0
        for n, u, v in faces:
            # face centre, in-plane axes and their half extents
            ext = (hx, hy, hz)
            d = abs(dot(n, ext))
            eu = abs(dot(u, ext)) - b
            ev = abs(dot(v, ext)) - b
            corners = []
            for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = add(add(mul(n, d), mul(u, su * eu)), mul(v, sv * ev))
                corners.append(p)
            self._face(material, centre, corners, n, joint, rot, (eu * 2, ev * 2))
        if b > 0:
            # bevel strips between neighbouring faces, and corner triangles
            for sx in (-1, 1):
                for sy in (-1, 1):
                    for sz in (-1, 1):
                        px = (sx * hx, sy * (hy - b), sz * (hz - b))
                        py = (sx * (hx - b), sy * hy, sz * (hz - b))
                        pz = (sx * (hx - b), sy * (hy - b), sz * hz)
                        self._face(material, centre, [px, py, pz], norm((sx, sy, sz)), joint, rot, (b, b))
            for axis in range(3):
                for s1 in (-1, 1):
                    for s2 in (-1, 1):
                        e = [hx, hy, hz]
                        o = [i for i in range(3) if i != axis]
                        quad = []
                        for along in (-1, 1):
                            for which in (0, 1):
                                p = [0, 0, 0]
                                p[axis] = along * (e[axis] - b)
                                p[o[0]] = s1 * (e[o[0]] - (b if which else 0))
                                p[o[1]] = s2 * (e[o[1]] - (0 if which else b))
                                quad.append(tuple(p))
                        nn = [0, 0, 0]
                        nn[o[0]] = s1
                        nn[o[1]] = s2
                        self._face(material, centre, [quad[0], quad[1], quad[3], quad[2]], norm(tuple(nn)),
                                   joint, rot, (b, size[axis]))

    def _face(self, material, centre, corners, n, joint, rot, uvsize):
        verts, idx = self.part(material)
        if rot:
            corners = [qrot(rot, c) for c in corners]
            n = qrot(rot, n)
        base = len(verts)
        uvs = [(0, 0), (uvsize[0], 0), (uvsize[0], uvsize[1]), (0, uvsize[1])]
        for k, c in enumerate(corners):
            verts.append((add(centre, c), n, uvs[k], joint))
        for k in range(1, len(corners) - 1):
            self._tri(idx, verts, base, base + k, base + k + 1, n)

    def tube(self, material, a, b, ra, rb, joint=0, sides=12, rings=3, caps=True, bulge=0.0, squash=(1.0, 1.0)):
        """A tapered tube from a to b (radii ra, rb), optionally bulging in the middle."""
        sides = max(4, int(round(sides * Mesh.detail)))
        rings = max(2, int(round(rings * Mesh.detail))) if bulge else min(rings, max(2, int(round(rings * Mesh.detail))))
        axis = norm(sub(b, a))
        ref = (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)
        u = norm(cross(axis, ref))
        v = cross(axis, u)
        ring_list = []
        for i in range(rings):
            t = i / (rings - 1)
            c = add(a, mul(sub(b, a), t))
            r = ra + (rb - ra) * t + bulge * math.sin(math.pi * t)
            ring = []
            for k in range(sides):
                ang = 2 * math.pi * k / sides
                ring.append(add(c, add(mul(u, math.cos(ang) * r * squash[0]), mul(v, math.sin(ang) * r * squash[1]))))
            ring_list.append(ring)
        self.quad_strip(material, ring_list, joint)
        if caps:
            self.cap(material, ring_list[0], joint, mul(axis, -1))
            self.cap(material, ring_list[-1], joint, axis)

    def sphere(self, material, centre, radius, joint=0, slices=14, stacks=9, scale=(1, 1, 1), top_only=False,
               cut=0.0):
        """A sphere (or its upper part: `top_only` keeps latitudes above `cut` of the radius)."""
        slices = max(5, int(round(slices * Mesh.detail)))
        stacks = max(3, int(round(stacks * Mesh.detail)))
        rings = []
        lo = math.asin(max(-1.0, min(1.0, cut))) if top_only else -math.pi / 2
        for i in range(1, stacks):
            lat = lo + (math.pi / 2 - lo) * i / stacks if top_only else -math.pi / 2 + math.pi * i / stacks
            ring = []
            for k in range(slices):
                ang = 2 * math.pi * k / slices
                ring.append(add(centre, (math.cos(lat) * math.cos(ang) * radius * scale[0],
                                         math.sin(lat) * radius * scale[1],
                                         math.cos(lat) * math.sin(ang) * radius * scale[2])))
            rings.append(ring)
        if top_only:
            first = []
            for k in range(slices):
                ang = 2 * math.pi * k / slices
                first.append(add(centre, (math.cos(lo) * math.cos(ang) * radius * scale[0], math.sin(lo) * radius * scale[1],
                                          math.cos(lo) * math.sin(ang) * radius * scale[2])))
            rings.insert(0, first)
        verts, idx = self.part(material)
        self.quad_strip(material, rings, joint)
        # poles: the caps point away from the centre
        top = add(centre, (0, radius * scale[1], 0))
        self._pole(material, rings[-1], top, joint, (0, 1, 0))
        if not top_only:
            self._pole(material, rings[0], add(centre, (0, -radius * scale[1], 0)), joint, (0, -1, 0))
        else:
            self.cap(material, rings[0], joint, (0, -1, 0))
        # smooth normals from the centre
        verts, _ = self.part(material)

    def _pole(self, material, ring, tip, joint, outward):
        verts, idx = self.part(material)
        base = len(verts)
        verts.append((tip, norm(outward), (0.5, 1.0), joint))
        for p in ring:
            verts.append((p, norm(sub(p, sub(tip, mul(outward, 0.01)))), (0.5, 0.9), joint))
        n = len(ring)
        for k in range(n):
            self._tri(idx, verts, base, base + 1 + k, base + 1 + (k + 1) % n, outward)

    def transform(self, fn):
        """Moves every vertex through fn(pos, normal) -> (pos, normal)."""
        for m, (verts, idx) in self.parts.items():
            for i, (p, n, uv, j) in enumerate(verts):
                p2, n2 = fn(p, n)
                verts[i] = (p2, n2, uv, j)

    def merge(self, other, fn=None):
        for m, (verts, idx) in other.parts.items():
            mv, mi = self.part(m)
            base = len(mv)
            for (p, n, uv, j) in verts:
                if fn:
                    p, n = fn(p, n)
                mv.append((p, n, uv, j))
            mi.extend(i + base for i in idx)


def sum_pts(pts):
    s = (0.0, 0.0, 0.0)
    for p in pts:
        s = add(s, p)
    return s


def qrot(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = mul(cross(u, v), 2)
    return add(add(v, mul(t, w)), cross(u, t))


# ---------------------------------------------------------------- glTF writer
class Gltf:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "tools/gen_models.py"}, "scene": 0,
                    "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [], "accessors": [],
                    "bufferViews": [], "buffers": [{"byteLength": 0}]}
        self.bin = bytearray()
        self.material_index = {}

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, fmt, comps, values, kind, ctype=5126, target=None, minmax=False, normalized=False):
        flat = [c for v in values for c in (v if isinstance(v, (tuple, list)) else (v,))]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": ctype, "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            acc["min"] = [min(v[i] for v in values) for i in range(comps)]
            acc["max"] = [max(v[i] for v in values) for i in range(comps)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def material(self, name, colour, texture=None):
        if name in self.material_index:
            return self.material_index[name]
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour), "metallicFactor": 0.0,
                                                     "roughnessFactor": 0.9}}
        if texture:
            self.doc.setdefault("images", []).append({"uri": "../textures/%s.png" % texture})
            self.doc.setdefault("textures", []).append({"source": len(self.doc["images"]) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.doc["textures"]) - 1}
        self.doc["materials"].append(m)
        self.material_index[name] = len(self.doc["materials"]) - 1
        return self.material_index[name]

    def mesh(self, name, mesh, materials, skinned=False):
        prims = []
        for mname, (verts, idx) in mesh.parts.items():
            if not idx:
                continue
            colour, tex = materials[mname]
            # Mirror x into glTF's right-handed space; mirroring reverses the winding.
            pos = [(-p[0], p[1], p[2]) for p, _, _, _ in verts]
            nrm = [(-n[0], n[1], n[2]) for _, n, _, _ in verts]
            uv = [(t[0], t[1]) for _, _, t, _ in verts]
            tris = []
            for i in range(0, len(idx), 3):
                tris.extend((idx[i], idx[i + 2], idx[i + 1]))
            attrs = {"POSITION": self.accessor("f", 3, pos, "VEC3", target=34962, minmax=True),
                     "NORMAL": self.accessor("f", 3, nrm, "VEC3", target=34962),
                     "TEXCOORD_0": self.accessor("f", 2, uv, "VEC2", target=34962)}
            if skinned:
                attrs["JOINTS_0"] = self.accessor("B", 4, [(j, 0, 0, 0) for _, _, _, j in verts], "VEC4", ctype=5121,
                                                  target=34962)
                attrs["WEIGHTS_0"] = self.accessor("f", 4, [(1.0, 0.0, 0.0, 0.0)] * len(verts), "VEC4", target=34962)
            prims.append({"attributes": attrs,
                          "indices": self.accessor("I", 1, tris, "SCALAR", ctype=5125, target=34963),
                          "material": self.material(mname, colour, tex)})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def node(self, node, root=False):
        self.doc["nodes"].append(node)
        i = len(self.doc["nodes"]) - 1
        if root:
            self.doc["scenes"][0]["nodes"].append(i)
        return i

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"][0]["byteLength"] = len(self.bin)
        for k in [k for k, v in self.doc.items() if v == []]:
            del self.doc[k]
        js = json.dumps(self.doc, separators=(",", ":"), sort_keys=True).encode()
        while len(js) % 4:
            js += b" "
        out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(self.bin))
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        with open(path, "wb") as f:
            f.write(out)


def mirror_q(q):
    return (q[0], -q[1], -q[2], q[3])


# ---------------------------------------------------------------- skeleton
# name, parent, rest position in the model (metres; the model's origin is the
# body's centre, 0.9 m above the feet, as the characters' capsules stand).
G = -0.9
BONES = [
    ("Hips", None, (0, 0.98 + G, 0)),
    ("Chest", "Hips", (0, 1.22 + G, 0)),
    ("Head", "Chest", (0, 1.52 + G, 0)),
    ("UpperArm.L", "Chest", (-0.21, 1.44 + G, 0)),
    ("ForeArm.L", "UpperArm.L", (-0.23, 1.17 + G, 0)),
    ("Hand.L", "ForeArm.L", (-0.24, 0.93 + G, 0)),
    ("UpperArm.R", "Chest", (0.21, 1.44 + G, 0)),
    ("ForeArm.R", "UpperArm.R", (0.23, 1.17 + G, 0)),
    ("Hand.R", "ForeArm.R", (0.24, 0.93 + G, 0)),
    ("Thigh.L", "Hips", (-0.1, 0.94 + G, 0)),
    ("Shin.L", "Thigh.L", (-0.1, 0.5 + G, 0)),
    ("Foot.L", "Shin.L", (-0.1, 0.09 + G, 0)),
    ("Thigh.R", "Hips", (0.1, 0.94 + G, 0)),
    ("Shin.R", "Thigh.R", (0.1, 0.5 + G, 0)),
    ("Foot.R", "Shin.R", (0.1, 0.09 + G, 0)),
]
BONE = {name: i for i, (name, _, _) in enumerate(BONES)}


def bone_pos(name):
    return BONES[BONE[name]][2]


def humanoid(look):
    """The body, dressed by `look`: a dict of which gear it wears."""
    m = Mesh()
    P = bone_pos
    up = lambda p, dy: (p[0], p[1] + dy, p[2])  # noqa: E731
    # legs: trousers, knee pads, boots
    for s in ("L", "R"):
        hip, knee, ankle = P("Thigh." + s), P("Shin." + s), P("Foot." + s)
        m.tube("uniform", hip, knee, 0.085, 0.065, BONE["Thigh." + s], sides=12, rings=4, bulge=0.012)
        m.tube("uniform", knee, up(ankle, 0.06), 0.063, 0.05, BONE["Shin." + s], sides=12, rings=4, bulge=0.01)
        if look.get("kneepads") and Mesh.detail >= 1:
            m.box("vest", add(knee, (0, 0.0, 0.055)), (0.1, 0.11, 0.04), BONE["Shin." + s], bevel=0.012)
        boot = look.get("boots", "boots")
        m.tube(boot, up(ankle, 0.1), ankle, 0.058, 0.06, BONE["Foot." + s], sides=12, rings=2)
        m.box(boot, add(ankle, (0, -0.05, 0.05)), (0.11, 0.08, 0.26), BONE["Foot." + s], bevel=0.02)
    # pelvis and belt
    hips = P("Hips")
    m.tube("uniform", up(hips, -0.1), up(hips, 0.12), 0.16, 0.15, BONE["Hips"], sides=14, rings=3,
           squash=(1.0, 0.72))
    m.tube("belt", up(hips, 0.08), up(hips, 0.14), 0.162, 0.162, BONE["Hips"], sides=14, rings=2, squash=(1.0, 0.74))
    # torso
    chest = P("Chest")
    m.tube("uniform", up(chest, -0.12), up(chest, 0.24), 0.15, 0.19, BONE["Chest"], sides=14, rings=4, bulge=0.015,
           squash=(1.0, 0.66))
    m.sphere("uniform", up(chest, 0.2), 0.2, BONE["Chest"], slices=14, stacks=6, scale=(1.0, 0.35, 0.62),
             top_only=True)
    if look.get("vest"):
        m.box("vest", add(chest, (0, 0.06, 0.02)), (0.36, 0.34, 0.27), BONE["Chest"], bevel=0.03)
        for x in ((-0.09, 0.0, 0.09) if Mesh.detail >= 1 else ()):  # magazine pouches
            m.box("vest", add(chest, (x, -0.02, 0.16)), (0.075, 0.11, 0.05), BONE["Chest"], bevel=0.01)
        m.box("belt", add(chest, (0, 0.19, 0.1)), (0.3, 0.03, 0.09), BONE["Chest"], bevel=0.008)
    if look.get("scarf"):
        m.tube("vest", up(chest, 0.24), up(chest, 0.3), 0.12, 0.09, BONE["Chest"], sides=12, rings=2)
    # arms: sleeves, gloves or bare hands
    for s in ("L", "R"):
        sh, el, wr = P("UpperArm." + s), P("ForeArm." + s), P("Hand." + s)
        m.sphere("uniform", sh, 0.075, BONE["UpperArm." + s], slices=10, stacks=6)
        m.tube("uniform", sh, el, 0.062, 0.05, BONE["UpperArm." + s], sides=10, rings=3, bulge=0.008)
        sleeve = look.get("sleeves", "uniform")
        m.tube(sleeve, el, up(wr, 0.03), 0.05, 0.04, BONE["ForeArm." + s], sides=10, rings=3)
        hand = look.get("hands", "skin")
        m.box(hand, up(wr, -0.05), (0.05, 0.1, 0.085), BONE["Hand." + s], bevel=0.015)
        if Mesh.detail >= 1:  # thumb
            m.tube(hand, add(wr, (0, -0.02, 0.04)), add(wr, (0, -0.07, 0.06)), 0.014, 0.012, BONE["Hand." + s],
                   sides=6, rings=2)
    # neck and head
    head = P("Head")
    m.tube("skin", up(head, -0.02), up(head, 0.08), 0.055, 0.05, BONE["Head"], sides=10, rings=2)
    hc = up(head, 0.17)
    m.sphere("skin", hc, 0.105, BONE["Head"], slices=16, stacks=12, scale=(0.9, 1.1, 1.0))
    m.box("skin", add(hc, (0, -0.01, 0.1)), (0.03, 0.045, 0.03), BONE["Head"], bevel=0.01)  # nose
    for x in ((-0.095, 0.095) if Mesh.detail >= 1 else ()):  # ears
        m.box("skin", add(hc, (x, 0, -0.005)), (0.02, 0.05, 0.035), BONE["Head"], bevel=0.008)
    for x in (-0.036, 0.036):  # eyes
        m.box("eyes", add(hc, (x, 0.02, 0.097)), (0.026, 0.012, 0.01), BONE["Head"])
    if look.get("helmet"):
        m.sphere("helmet", up(hc, 0.02), 0.128, BONE["Head"], slices=16, stacks=7, scale=(1.0, 0.95, 1.08),
                 top_only=True, cut=-0.15)
        m.tube("helmet", add(hc, (0, 0.0, 0)), add(hc, (0, 0.012, 0)), 0.14, 0.14, BONE["Head"], sides=16, rings=2,
               caps=False, squash=(1.0, 1.1))
        if Mesh.detail >= 1:
            m.box("vest", add(hc, (0, 0.11, 0.1)), (0.05, 0.035, 0.03), BONE["Head"], bevel=0.006)  # mount
    if look.get("balaclava"):
        m.sphere("balaclava", up(hc, 0.01), 0.112, BONE["Head"], slices=16, stacks=8, scale=(0.92, 1.1, 1.02),
                 top_only=True, cut=0.25)
    if look.get("cap"):
        m.sphere("uniform", up(hc, 0.04), 0.108, BONE["Head"], slices=14, stacks=5, scale=(0.95, 0.9, 1.0),
                 top_only=True, cut=0.2)
    if look.get("hair"):
        m.sphere("hair", up(hc, 0.02), 0.11, BONE["Head"], slices=14, stacks=6, scale=(0.93, 1.08, 1.03),
                 top_only=True, cut=0.3)
    return m


# ---------------------------------------------------------------- clips
def rest_local(i):
    name, parent, pos = BONES[i]
    if parent is None:
        return pos
    return sub(pos, BONES[BONE[parent]][2])


# Signs: about x, negative swings a limb forward (+z); about z, positive swings a
# hanging limb towards +x (the body's right).
HOLD = {  # arms holding a rifle at the hip, pointing forward
    "UpperArm.R": euler(x=-20, z=-4), "ForeArm.R": euler(x=-70), "Hand.R": euler(x=10),
    "UpperArm.L": euler(x=-45, y=30, z=18), "ForeArm.L": euler(x=-45), "Hand.L": euler(x=0),
}
AIM = {  # rifle up at the shoulder
    "UpperArm.R": euler(x=-60, z=-25), "ForeArm.R": euler(x=-70, y=-30), "Hand.R": euler(x=5),
    "UpperArm.L": euler(x=-75, y=35, z=15), "ForeArm.L": euler(x=-20), "Head": euler(x=5),
    "Chest": euler(y=-10),
}


def pose(*layers):
    out = {}
    for layer in layers:
        out.update(layer)
    return out


def walk_keys(length, swing, knee, bob, lean, arms):
    keys = []
    for i in range(9):
        t = i / 8.0
        ph = 2 * math.pi * t
        s = math.sin(ph)
        p = {
            "Thigh.L": euler(x=-swing * s), "Thigh.R": euler(x=swing * s),
            "Shin.L": euler(x=knee * max(0.0, math.sin(ph + 1.4))),
            "Shin.R": euler(x=knee * max(0.0, math.sin(ph + 1.4 + math.pi))),
            "Foot.L": euler(x=-0.3 * swing * s), "Foot.R": euler(x=0.3 * swing * s),
            "Chest": euler(x=lean, y=4 * s),
        }
        p.update(arms)
        keys.append((t * length, p, {"Hips": (0, bone_pos("Hips")[1] + bob * abs(math.cos(ph)) - bob, 0)}))
    return keys


def clip_keys():
    hy = bone_pos("Hips")[1]
    C = {}
    C["idle"] = [(t, pose(HOLD, {"Chest": euler(x=2 * math.sin(t * math.pi))}), {"Hips": (0, hy - 0.005 * math.sin(t * math.pi), 0)})
                 for t in (0.0, 0.5, 1.0, 1.5, 2.0)]
    C["walk"] = walk_keys(1.0, 28, 45, 0.03, 4, HOLD)
    C["run"] = walk_keys(0.66, 45, 80, 0.06, 14, HOLD)
    crouch = {"Thigh.L": euler(x=-80), "Thigh.R": euler(x=-35), "Shin.L": euler(x=85), "Shin.R": euler(x=110),
              "Foot.L": euler(x=-5), "Foot.R": euler(x=-70), "Chest": euler(x=12)}
    C["crouch"] = [(0.0, pose(AIM, crouch), {"Hips": (0, hy - 0.42, 0)}), (1.0, pose(AIM, crouch), {"Hips": (0, hy - 0.42, 0)})]
    C["aim"] = [(0.0, AIM, {"Hips": (0, hy, 0)}), (1.0, AIM, {"Hips": (0, hy, 0)})]
    kick = pose(AIM, {"UpperArm.R": euler(x=-70, z=-25), "ForeArm.R": euler(x=-60, y=-30), "Chest": euler(x=-6, y=-10),
                      "Head": euler(x=-2)})
    C["fire"] = [(0.0, AIM, {}), (0.05, kick, {}), (0.2, AIM, {})]
    low = pose(HOLD, {"UpperArm.L": euler(x=-30, z=20), "ForeArm.L": euler(x=-100, y=-30), "Head": euler(x=25)})
    C["reload"] = [(0.0, HOLD, {}), (0.3, low, {}), (0.6, pose(HOLD, {"ForeArm.L": euler(x=-20, y=25), "Head": euler(x=20)}), {}),
                   (0.9, low, {}), (1.2, HOLD, {})]
    hit = pose(HOLD, {"Chest": euler(x=-18, z=8), "Head": euler(x=-20), "UpperArm.L": euler(x=-20, z=-40)})
    C["hit"] = [(0.0, HOLD, {}), (0.08, hit, {}), (0.4, HOLD, {})]
    fall = {"Chest": euler(x=-20), "Head": euler(x=-30), "UpperArm.L": euler(x=-150, z=-30),
            "UpperArm.R": euler(x=-150, z=30), "ForeArm.L": euler(x=-20), "ForeArm.R": euler(x=-20),
            "Thigh.L": euler(x=-20), "Thigh.R": euler(x=-5), "Shin.L": euler(x=30), "Shin.R": euler(x=10)}
    knees = {"Thigh.L": euler(x=-60), "Thigh.R": euler(x=-60), "Shin.L": euler(x=100), "Shin.R": euler(x=100),
             "Chest": euler(x=25), "Head": euler(x=20), "UpperArm.L": euler(x=-20, z=-10),
             "UpperArm.R": euler(x=-20, z=10)}
    C["die"] = [(0.0, HOLD, {"Hips": (0, hy, 0)}), (0.35, knees, {"Hips": (0, hy - 0.45, 0)}),
                (0.9, fall, {"Hips": (0, -0.78, -0.6)}), (1.2, fall, {"Hips": (0, -0.8, -0.65)})]
    C["die_rot"] = [(0.0, euler(), None), (0.35, euler(x=8), None), (0.9, euler(x=-88), None), (1.2, euler(x=-90), None)]
    tied = {"UpperArm.L": euler(x=30, z=12), "UpperArm.R": euler(x=30, z=-12), "ForeArm.L": euler(x=45, z=30),
            "ForeArm.R": euler(x=45, z=-30), "Thigh.L": euler(x=-85), "Thigh.R": euler(x=-85),
            "Shin.L": euler(x=150), "Shin.R": euler(x=150), "Foot.L": euler(x=40), "Foot.R": euler(x=40),
            "Head": euler(x=18)}
    tied2 = pose(tied, {"Chest": euler(x=6, y=8), "Head": euler(x=25, y=-15)})
    C["TiedUp"] = [(0.0, tied, {"Hips": (0, hy - 0.55, 0)}), (1.5, tied2, {"Hips": (0, hy - 0.56, 0)}),
                   (3.0, tied, {"Hips": (0, hy - 0.55, 0)})]
    return C


def write_character(name, look, materials, clips, detail=1.0):
    g = Gltf()
    Mesh.detail = detail
    mesh = humanoid(look)
    Mesh.detail = 1.0
    joints = []
    for i, (bname, parent, _) in enumerate(BONES):
        t = rest_local(i)
        joints.append(g.node({"name": bname, "translation": [-t[0], t[1], t[2]]}))
    for i, (bname, parent, _) in enumerate(BONES):
        if parent is not None:
            g.doc["nodes"][joints[BONE[parent]]].setdefault("children", []).append(joints[i])
    # Inverse bind matrices: the rest pose has no rotation, so each is a translation.
    ibm = []
    for (_, _, p) in BONES:
        ibm.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], -p[1], -p[2], 1))
    skin = {"joints": joints, "skeleton": joints[0],
            "inverseBindMatrices": g.accessor("f", 16, ibm, "MAT4")}
    g.doc["skins"] = [skin]
    mi = g.mesh(name, mesh, materials, skinned=True)
    root = g.node({"name": name, "children": [joints[0]]}, root=True)
    g.node({"name": name + "_mesh", "mesh": mi, "skin": 0}, root=True)
    del root
    anims = []
    keys = clip_keys()
    for cname in clips:
        frames = keys[cname]
        channels, samplers = [], []
        times = [f[0] for f in frames]
        tacc = g.accessor("f", 1, times, "SCALAR", minmax=False)
        g.doc["accessors"][tacc]["min"] = [min(times)]
        g.doc["accessors"][tacc]["max"] = [max(times)]
        # every bone gets a rotation track so clips blend from a full pose
        for bi, (bname, _, _) in enumerate(BONES):
            rots = []
            for _, p, _ in frames:
                rots.append(mirror_q(p.get(bname, (0, 0, 0, 1))))
            if bname == "Hips" and cname == "die":
                rots = [mirror_q(r) for _, r, _ in keys["die_rot"]]
            samplers.append({"input": tacc, "output": g.accessor("f", 4, rots, "VEC4"), "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": joints[bi], "path": "rotation"}})
        hips = []
        last = rest_local(0)
        for _, _, tr in frames:
            last = tr.get("Hips", last) if tr else last
            hips.append((-last[0], last[1], last[2]))
        samplers.append({"input": tacc, "output": g.accessor("f", 3, hips, "VEC3"), "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": joints[0], "path": "translation"}})
        anims.append({"name": cname, "channels": channels, "samplers": samplers})
    g.doc["animations"] = anims
    g.write(os.path.join(MODELS, name + ".glb"))
    return mesh.tri_count()


# ---------------------------------------------------------------- weapons
def rifle(m, length, barrel_r, stock, mag, sight, wood, extra=None):
    """A long gun along +z from the grip at the origin."""
    body = "wood" if wood else "polymer"
    m.box("gunmetal", (0, 0.03, 0.08), (0.045, 0.07, 0.34 * length), bevel=0.008)  # receiver
    m.tube("gunmetal", (0, 0.045, 0.22 * length), (0, 0.045, 0.62 * length), barrel_r, barrel_r, sides=10, rings=2)
    m.box(body, (0, 0.02, 0.3 * length), (0.05, 0.05, 0.16 * length), bevel=0.01)  # handguard
    m.box(body, (0, -0.045, -0.01), (0.035, 0.09, 0.045), rot=euler(x=-15), bevel=0.008)  # grip
    if stock:
        m.box(body, (0, 0.0, -0.2 * length), (0.04, 0.075, 0.22 * length), rot=euler(x=6), bevel=0.012)
        m.box("polymer", (0, -0.01, -0.31 * length), (0.045, 0.1, 0.02), bevel=0.005)
    if mag == "curved":
        for k in range(4):
            m.box("gunmetal", (0, -0.05 - 0.035 * k, 0.1 + 0.012 * k * k), (0.03, 0.04, 0.06), rot=euler(x=12 * k),
                  bevel=0.004)
    elif mag == "straight":
        m.box("gunmetal", (0, -0.08, 0.09), (0.03, 0.14, 0.05), rot=euler(x=8), bevel=0.004)
    elif mag == "tube":
        m.tube("gunmetal", (0, 0.01, 0.2 * length), (0, 0.01, 0.55 * length), 0.017, 0.017, sides=8, rings=2)
    if sight == "scope":
        m.tube("gunmetal", (0, 0.1, -0.02), (0, 0.1, 0.22), 0.024, 0.024, sides=12, rings=2)
        m.tube("gunmetal", (0, 0.1, 0.2), (0, 0.1, 0.26), 0.024, 0.032, sides=12, rings=2)
        m.tube("lens", (0, 0.1, 0.259), (0, 0.1, 0.262), 0.03, 0.03, sides=12, rings=2)
        m.box("gunmetal", (0, 0.075, 0.1), (0.02, 0.03, 0.05))
    else:
        m.box("gunmetal", (0, 0.075, 0.55 * length), (0.01, 0.03, 0.012))
        m.box("gunmetal", (0, 0.075, 0.0), (0.03, 0.02, 0.02))
    m.box("gunmetal", (0, -0.025, 0.05), (0.01, 0.03, 0.05))  # trigger guard
    if extra:
        extra(m)


def weapon(kind):
    m = Mesh()
    if kind == "pistol":
        m.box("gunmetal", (0, 0.03, 0.04), (0.032, 0.04, 0.19), bevel=0.006)  # slide
        m.box("polymer", (0, 0.0, 0.03), (0.03, 0.025, 0.16), bevel=0.005)
        m.box("polymer", (0, -0.055, -0.02), (0.03, 0.1, 0.045), rot=euler(x=-12), bevel=0.008)
        m.tube("gunmetal", (0, 0.03, 0.13), (0, 0.03, 0.14), 0.008, 0.008, sides=8, rings=2)
        m.box("gunmetal", (0, -0.015, 0.04), (0.008, 0.025, 0.04))
        m.box("gunmetal", (0, 0.057, 0.12), (0.006, 0.012, 0.008))
    elif kind == "ak":
        rifle(m, 1.1, 0.011, True, "curved", "iron", True,
              lambda m: m.tube("gunmetal", (0, 0.075, 0.3), (0, 0.075, 0.5), 0.012, 0.012, sides=8, rings=2))
    elif kind == "mp5":
        rifle(m, 0.85, 0.014, True, "straight", "iron", False,
              lambda m: m.tube("gunmetal", (0, 0.08, -0.02), (0, 0.08, 0.04), 0.012, 0.012, sides=8, rings=2))
    elif kind == "shotgun":
        rifle(m, 1.2, 0.016, True, "tube", "iron", True)
        m.box("wood", (0, 0.0, 0.4), (0.05, 0.045, 0.13), bevel=0.012)  # pump
    elif kind == "sniper":
        rifle(m, 1.5, 0.012, True, "straight", "scope", False,
              lambda m: [m.tube("gunmetal", (s * 0.02, -0.02, 0.8), (s * 0.06, -0.22, 0.85), 0.006, 0.006, sides=6,
                                rings=2) for s in (-1, 1)])
    elif kind == "grenade":
        m.sphere("olive", (0, 0, 0), 0.045, slices=12, stacks=8, scale=(1, 1.2, 1))
        m.tube("gunmetal", (0, 0.05, 0), (0, 0.075, 0), 0.016, 0.014, sides=8, rings=2)
        m.box("gunmetal", (0.0, 0.055, 0.025), (0.012, 0.01, 0.06), rot=euler(x=-30))
        m.tube("gunmetal", (-0.02, 0.07, 0), (-0.035, 0.07, 0), 0.01, 0.01, sides=8, rings=2)
    elif kind == "flashbang":
        m.tube("olive", (0, -0.06, 0), (0, 0.05, 0), 0.03, 0.03, sides=12, rings=2)
        for y in (-0.03, 0.0, 0.03):
            m.tube("gunmetal", (0, y, 0), (0, y + 0.008, 0), 0.032, 0.032, sides=12, rings=2)
        m.tube("gunmetal", (0, 0.05, 0), (0, 0.075, 0), 0.016, 0.014, sides=8, rings=2)
        m.box("gunmetal", (0.0, 0.055, 0.025), (0.012, 0.01, 0.06), rot=euler(x=-30))
    return m


def view_model(kind, muzzle_z):
    """The gun held in two gloved hands and sleeves, as the player sees it.

    The player's weapon object sits in front of the eye (0.22 right, 0.2 down,
    0.45 ahead) with its muzzle point `muzzle_z` ahead of it: the gun is scaled
    about the eye to put its muzzle there, so it looks full size but stays clear
    of walls, and the arms reach back towards the eye."""
    gun = weapon(kind)
    m = Mesh()
    m.merge(gun)
    small = kind in ("pistol", "grenade", "flashbang")
    grip = (0.0, -0.03, 0.0)
    fore = (0.0, 0.0, 0.16 if small else 0.3)
    m.tube("sleeve", add(grip, (0.07, -0.14, -0.34)), add(grip, (0.0, -0.03, -0.05)), 0.05, 0.042, sides=10, rings=3)
    m.box("glove", add(grip, (0.0, -0.02, -0.02)), (0.055, 0.08, 0.09), bevel=0.015)
    if not small or kind == "pistol":
        m.tube("sleeve", add(fore, (-0.2, -0.16, -0.28)), add(fore, (-0.02, -0.05, -0.03)), 0.05, 0.042, sides=10,
               rings=3)
        m.box("glove", add(fore, (-0.005, -0.035, 0.0)), (0.06, 0.06, 0.09), rot=euler(z=-20), bevel=0.015)
    tip = max(p[2] for verts, _ in gun.parts.values() for p, _, _, _ in verts)
    barrel_y = 0.045 if not small else 0.03
    # Full size, the grip would sit at `hold` from the eye; scaled about the eye, the muzzle lands at the object's.
    eye = (-0.22, 0.2, -0.45)
    hold = (0.3, -0.22 - barrel_y, 0.3)
    f = (muzzle_z - eye[2]) / (hold[2] + tip)
    m.transform(lambda p, n: (add(mul(add(p, hold), f), eye), n))
    return m


WEAPON_MATS = {"gunmetal": ((0.16, 0.17, 0.18, 1), "metal"), "polymer": ((0.1, 0.1, 0.1, 1), None),
               "wood": ((0.55, 0.36, 0.2, 1), "wood"), "lens": ((0.2, 0.4, 0.7, 1), None),
               "olive": ((0.3, 0.36, 0.2, 1), None), "sleeve": ((0.33, 0.37, 0.26, 1), "camo"),
               "glove": ((0.12, 0.11, 0.1, 1), None)}


def write_static(name, mesh, materials):
    g = Gltf()
    mi = g.mesh(name, mesh, materials)
    g.node({"name": name, "mesh": mi}, root=True)
    g.write(os.path.join(MODELS, name + ".glb"))
    return mesh.tri_count()


# ---------------------------------------------------------------- props and building pieces
def prop(kind):
    m = Mesh()
    if kind == "crate":  # unit crate: 1 m, centred
        m.box("wood", (0, 0, 0), (0.96, 0.96, 0.96))
        for a in range(3):
            for s1 in (-1, 1):
                for s2 in (-1, 1):
                    size = [0.08, 0.08, 0.08]
                    size[a] = 1.0
                    c = [0, 0, 0]
                    o = [i for i in range(3) if i != a]
                    c[o[0]] = s1 * 0.46
                    c[o[1]] = s2 * 0.46
                    m.box("plank", tuple(c), tuple(size))
        for s in (-1, 1):
            m.box("plank", (0, 0, s * 0.485), (1.15, 0.08, 0.03), rot=euler(z=45))
    elif kind == "barrel":  # fills the unit cylinder (1 m across, 2 m tall) that it replaces
        m.tube("barrel", (0, -1.0, 0), (0, 1.0, 0), 0.48, 0.48, sides=20, rings=5, bulge=0.03)
        for y in (-0.6, 0.0, 0.6):
            m.tube("gunmetal", (0, y - 0.035, 0), (0, y + 0.035, 0), 0.5, 0.5, sides=20, rings=2, caps=False)
        m.tube("gunmetal", (0, 0.98, 0), (0, 1.0, 0), 0.44, 0.44, sides=20, rings=2)
    elif kind == "window":  # 1.2 x 1.3, set into a wall face (+z out)
        m.box("glass", (0, 0, -0.02), (1.1, 1.2, 0.04))
        for x in (-0.6, 0.6):
            m.box("trim", (x, 0, 0.0), (0.1, 1.4, 0.14))
        m.box("trim", (0, 0.65, 0), (1.3, 0.1, 0.14))
        m.box("trim", (0, -0.67, 0.04), (1.4, 0.08, 0.22))
        m.box("trim", (0, 0, 0.0), (0.05, 1.2, 0.08))
        m.box("trim", (0, 0.1, 0.0), (1.1, 0.05, 0.08))
    elif kind == "door":  # 1 x 2 x 0.1
        m.box("wood", (0, 0, 0), (1.0, 2.0, 0.08), bevel=0.01)
        for y in (-0.5, 0.45):
            m.box("plank", (0, y, 0.045), (0.8, 0.7, 0.02), bevel=0.01)
        m.tube("gunmetal", (0.38, 0, 0.05), (0.38, 0, 0.1), 0.025, 0.025, sides=8, rings=2)
    elif kind == "terminal":  # a desk console 1 x 1.2 x 0.6
        m.box("panel", (0, -0.2, 0), (1.0, 0.8, 0.6), bevel=0.02)
        m.box("panel", (0, 0.35, -0.1), (0.9, 0.55, 0.08), rot=euler(x=-10), bevel=0.02)
        m.box("screen", (0, 0.36, -0.055), (0.78, 0.45, 0.01), rot=euler(x=-10))
        m.box("gunmetal", (0, 0.21, 0.12), (0.7, 0.03, 0.25), rot=euler(x=12))
    elif kind == "camera":
        m.box("panel", (0, 0, 0), (0.16, 0.14, 0.34), bevel=0.02)
        m.tube("screen", (0, 0, 0.17), (0, 0, 0.2), 0.045, 0.045, sides=10, rings=2)
        m.tube("gunmetal", (0, 0.07, -0.05), (0, 0.25, -0.12), 0.02, 0.02, sides=8, rings=2)
    elif kind == "pipe":  # 1 m along z
        m.tube("gunmetal", (0, 0, -0.5), (0, 0, 0.5), 0.1, 0.1, sides=14, rings=2)
        for z in (-0.45, 0.45):
            m.tube("gunmetal", (0, 0, z - 0.03), (0, 0, z + 0.03), 0.13, 0.13, sides=14, rings=2)
    elif kind == "bomb":
        for x in (-0.12, 0.0, 0.12):
            m.tube("olive", (x, 0, -0.2), (x, 0, 0.2), 0.055, 0.055, sides=12, rings=2)
        m.box("panel", (0, 0.08, 0), (0.3, 0.06, 0.2), bevel=0.01)
        m.box("screen", (0, 0.112, 0), (0.16, 0.01, 0.08))
        m.tube("wire", (-0.1, 0.1, 0.08), (0.12, 0.06, 0.2), 0.008, 0.008, sides=6, rings=2)
    elif kind == "mine":  # 0.35 across, 0.08 tall, centred: a pressure mine lying flat
        m.tube("olive", (0, -0.04, 0), (0, 0.02, 0), 0.175, 0.16, sides=16, rings=2)
        m.tube("gunmetal", (0, 0.02, 0), (0, 0.04, 0), 0.08, 0.07, sides=12, rings=2)
        for k in range(3):
            a = math.radians(120 * k)
            x, z = 0.05 * math.cos(a), 0.05 * math.sin(a)
            m.tube("gunmetal", (x, 0.035, z), (x, 0.06, z), 0.006, 0.006, sides=6, rings=2)
    elif kind == "medkit":  # 0.4 x 0.25 x 0.15, centred; the cross on both faces
        m.box("white", (0, 0, 0), (0.4, 0.25, 0.15), bevel=0.015)
        for zs in (-1, 1):
            m.box("red", (0, 0, zs * 0.076), (0.16, 0.05, 0.006))
            m.box("red", (0, 0, zs * 0.076), (0.05, 0.16, 0.006))
        m.box("gunmetal", (0, 0.135, 0), (0.14, 0.02, 0.03))
    elif kind == "ammo_box":  # 0.4 x 0.22 x 0.2, centred: a metal box with its lid and handle
        m.box("olive", (0, -0.015, 0), (0.4, 0.19, 0.2), bevel=0.01)
        m.box("olive", (0, 0.09, 0), (0.41, 0.03, 0.21), bevel=0.005)
        m.box("gunmetal", (0, 0.11, 0), (0.16, 0.015, 0.03))
        m.box("wire", (0, 0.0, 0.101), (0.2, 0.04, 0.004))
    elif kind == "rope":  # 1 m along y
        m.tube("rope", (0, -0.5, 0), (0, 0.5, 0), 0.025, 0.025, sides=8, rings=6)
    elif kind == "ladder":  # 0.6 wide, 3 m tall
        for x in (-0.28, 0.28):
            m.box("gunmetal", (x, 0, 0), (0.05, 3.0, 0.05))
        for k in range(10):
            m.tube("gunmetal", (-0.28, -1.35 + 0.3 * k, 0), (0.28, -1.35 + 0.3 * k, 0), 0.018, 0.018, sides=6,
                   rings=2)
    elif kind == "security_machine":
        m.box("panel", (0, 0, 0), (0.8, 1.6, 0.6), bevel=0.03)
        m.box("screen", (0, 0.4, 0.305), (0.5, 0.35, 0.01))
        for k in range(3):
            m.box("gunmetal", (-0.2 + 0.2 * k, -0.1, 0.31), (0.1, 0.1, 0.02))
    elif kind == "wall_window":  # building piece: 4 m wide, 3 m tall, 0.3 thick, a window and trim
        m.box("brick", (0, -0.95, 0), (4.0, 1.1, 0.3))
        m.box("brick", (0, 1.2, 0), (4.0, 0.6, 0.3))
        m.box("brick", (-1.45, 0.25, 0), (1.1, 1.3, 0.3))
        m.box("brick", (1.45, 0.25, 0), (1.1, 1.3, 0.3))
        m.box("glass", (0, 0.25, 0), (1.8, 1.3, 0.04))
        m.box("trim", (0, -0.38, 0.05), (2.0, 0.08, 0.42))
        m.box("trim", (0, 0.92, 0.0), (2.0, 0.06, 0.34))
        m.box("trim", (0, 1.46, 0.0), (4.04, 0.1, 0.36))
        m.box("trim", (0, 0.25, 0), (0.06, 1.3, 0.1))
    elif kind == "wall_door":  # building piece: 4 m wide, 3 m tall, a doorway with its frame
        m.box("brick", (0, 1.2, 0), (4.0, 0.6, 0.3))
        m.box("brick", (-1.35, -0.3, 0), (1.3, 2.4, 0.3))
        m.box("brick", (1.35, -0.3, 0), (1.3, 2.4, 0.3))
        for x in (-0.67, 0.67):
            m.box("trim", (x, -0.3, 0.0), (0.08, 2.4, 0.38))
        m.box("trim", (0, 0.9, 0), (1.42, 0.1, 0.38))
        m.box("trim", (0, 1.46, 0.0), (4.04, 0.1, 0.36))
    elif kind == "wall":
        m.box("brick", (0, 0, 0), (4.0, 3.0, 0.3))
        m.box("trim", (0, 1.46, 0.0), (4.04, 0.1, 0.36))
        m.box("trim", (0, -1.45, 0.0), (4.02, 0.12, 0.34))
    elif kind == "stairs":  # 1.2 wide, rising 2 m over 3 m along +z
        for k in range(10):
            m.box("concrete", (0, -0.9 + 0.2 * k, -1.35 + 0.3 * k), (1.2, 0.2, 0.3), bevel=0.01)
    return m


PROP_MATS = {"wood": ((0.62, 0.45, 0.27, 1), "wood"), "plank": ((0.47, 0.32, 0.18, 1), "wood"),
             "barrel": ((0.55, 0.12, 0.1, 1), "metal"), "gunmetal": ((0.3, 0.31, 0.33, 1), "metal"),
             "panel": ((0.42, 0.45, 0.48, 1), "metal"), "screen": ((0.15, 0.7, 0.45, 1), None),
             "olive": ((0.3, 0.36, 0.2, 1), None), "wire": ((0.8, 0.1, 0.1, 1), None),
             "rope": ((0.72, 0.6, 0.4, 1), None), "brick": ((0.85, 0.8, 0.76, 1), "brick"),
             "trim": ((0.8, 0.78, 0.72, 1), "concrete"), "glass": ((0.35, 0.5, 0.6, 1), None),
             "concrete": ((0.8, 0.8, 0.8, 1), "concrete"), "white": ((0.9, 0.9, 0.88, 1), None),
             "red": ((0.8, 0.08, 0.08, 1), None)}


# ---------------------------------------------------------------- textures
def write_png(path, w, h, pixels, channels=3):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(pixels[y * w * channels:(y + 1) * w * channels])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2 if channels == 3 else 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def value_noise(size, cells, seed):
    r = random.Random(seed)
    grid = [[r.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[iy % cells][ix % cells]
        b = grid[iy % cells][(ix + 1) % cells]
        c = grid[(iy + 1) % cells][ix % cells]
        d = grid[(iy + 1) % cells][(ix + 1) % cells]
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty
    return at


def texture(kind, size=128):
    n1 = value_noise(size, 8, zlib.crc32(kind.encode()) & 0xFFFF)
    n2 = value_noise(size, 32, (zlib.crc32(kind.encode()) >> 8) & 0xFFFF)
    r = random.Random(kind)
    px = bytearray()
    for y in range(size):
        for x in range(size):
            g = 0.65 * n1(x, y) + 0.35 * n2(x, y)
            grain = r.random()
            if kind == "concrete":
                v = 0.62 + 0.25 * g + 0.06 * grain
                c = (v, v, v * 0.97)
            elif kind == "brick":
                row = y // 16
                off = 16 if row % 2 else 0
                mortar = y % 16 < 2 or (x + off) % 32 < 2
                shade = 0.8 + 0.2 * ((row * 7 + (x + off) // 32 * 13) % 5) / 4
                if mortar:
                    c = (0.78 + 0.1 * g, 0.76 + 0.1 * g, 0.7 + 0.1 * g)
                else:
                    c = ((0.62 + 0.2 * g) * shade, (0.3 + 0.12 * g) * shade, (0.22 + 0.08 * g) * shade)
            elif kind == "metal":
                streak = value_noise(size, 64, 7)(x * 0.1, y) if False else n2(x // 8, y)
                v = 0.7 + 0.15 * streak + 0.05 * grain
                c = (v, v * 1.01, v * 1.03)
            elif kind == "wood":
                ring = math.sin((x + 12 * n1(x, y)) * 0.35) * 0.5 + 0.5
                v = 0.75 + 0.2 * ring + 0.05 * grain
                plank = 0.85 if (y // 32) % 2 else 1.0
                c = (v * plank, v * 0.86 * plank, v * 0.7 * plank)
            elif kind == "ground":
                v = 0.55 + 0.35 * g + 0.1 * grain
                c = (v * 0.74, v * 0.66, v * 0.5)
            elif kind == "camo":
                a = n1(x, y)
                b = value_noise(size, 6, 99)(x, y)
                if a > 0.62:
                    c = (0.22, 0.2, 0.15)
                elif b > 0.55:
                    c = (0.42, 0.45, 0.3)
                else:
                    c = (0.6, 0.62, 0.45)
                c = tuple(v * (0.92 + 0.08 * grain) for v in c)
            elif kind == "desert":
                a = n1(x, y)
                c = (0.85, 0.75, 0.58) if a < 0.55 else (0.68, 0.55, 0.4)
                c = tuple(v * (0.92 + 0.08 * grain) for v in c)
            elif kind == "skin":
                v = 0.94 + 0.06 * g
                c = (v, v * 0.97, v * 0.95)
            elif kind == "fabric":
                weave = 0.9 + 0.1 * ((x + y) % 4 < 2)
                v = (0.8 + 0.2 * g) * weave
                c = (v, v, v)
            px.extend(max(0, min(255, int(v * 255))) for v in c)
    write_png(os.path.join(TEXTURES, kind + ".png"), size, size, px)


# ---------------------------------------------------------------- sprites
def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


# The prize wheel's sectors, anticlockwise from the top as the menu lays out their labels.
WHEEL_SECTORS = ["#922B21", "#1F618D", "#B7950B", "#6C3483", "#117A65", "#A04000", "#2E4053", "#196F3D"]


def sprites():
    """sprites/wheel.png (the daily prize wheel: eight sectors, rim and studs) and sprites/disc.png."""
    n = 256
    px = bytearray()
    for y in range(n):
        for x in range(n):
            dx, dy = (x + 0.5) / n * 2 - 1, 1 - (y + 0.5) / n * 2
            r = math.hypot(dx, dy)
            a = 0.0 if r > 1 else min(1.0, (1 - r) * n / 2)  # smooth outer edge
            ang = math.degrees(math.atan2(dy, dx))  # 0 = right, anticlockwise
            k = int(((ang - 90 + 22.5) % 360) // 45)  # sector 0 is centred at the top
            c = hex_rgb(WHEEL_SECTORS[k])
            edge = abs(((ang - 90 + 22.5) % 45) - 22.5)  # degrees from a sector's middle
            if edge > 21.3 and r < 0.9:
                c = (0.95, 0.9, 0.75)  # divider lines
            shade = 0.82 + 0.18 * (1 - r)
            c = tuple(v * shade for v in c)
            if r > 0.9:
                c = (0.85, 0.68, 0.2)  # gold rim
                for sk in range(16):  # studs
                    sa = math.radians(sk * 22.5 + 11.25)
                    if math.hypot(dx - 0.95 * math.cos(sa), dy - 0.95 * math.sin(sa)) < 0.03:
                        c = (1.0, 0.97, 0.85)
            px.extend(max(0, min(255, int(v * 255))) for v in c)
            px.append(int(a * 255))
    write_png(os.path.join(ROOT, "sprites", "wheel.png"), n, n, px, channels=4)
    n = 64
    px = bytearray()
    for y in range(n):
        for x in range(n):
            r = math.hypot((x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1)
            a = 0.0 if r > 1 else min(1.0, (1 - r) * n / 2)
            px.extend((255, 255, 255, int(a * 255)))
    write_png(os.path.join(ROOT, "sprites", "disc.png"), n, n, px, channels=4)


# ---------------------------------------------------------------- effect sprites
# The cells of textures/fx_atlas.png, left to right, top row first; the desktop's
# effect looks (desktop/effects.json) name them by number. One texture for every
# particle keeps all of them in two draws.
FX_CELLS = ["smoke", "fire", "flash", "spark", "blood", "water", "dust", "ember"]
FX_CELL = 64


def fx_cell(kind, n):
    """One white cell (colour comes from the look) with its shape in the alpha."""
    seed = zlib.crc32(kind.encode()) & 0xFFFF
    big, fine = value_noise(n, 4, seed), value_noise(n, 12, seed + 1)
    out = []
    for y in range(n):
        for x in range(n):
            dx, dy = (x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1
            r = math.hypot(dx, dy)
            ang = math.atan2(dy, dx)
            g = 0.6 * big(x, y) + 0.4 * fine(x, y)
            lum = 1.0
            if kind == "smoke":  # a lumpy puff, denser towards the middle
                edge = 0.62 + 0.38 * g
                a = max(0.0, 1 - r / edge) ** 1.2 * (0.55 + 0.45 * g)
                lum = 0.8 + 0.2 * g
            elif kind == "fire":  # tongues of flame around a hot core
                edge = 0.55 + 0.45 * g
                a = max(0.0, 1 - r / edge) ** 0.8
                lum = 0.75 + 0.25 * max(0.0, 1 - r * 1.4)
            elif kind == "flash":  # a star of five spikes with a white core
                spikes = 0.25 + 0.75 * abs(math.cos(ang * 2.5)) ** 6
                a = max(max(0.0, 1 - r * 2.4), max(0.0, 1 - r / spikes) ** 2)
            elif kind == "spark":  # a bright point with a glow
                a = max(0.0, 1 - r) ** 3
            elif kind == "blood":  # a splash of droplets
                edge = 0.35 + 0.65 * fine(x, y) * big(x, y) * 1.6
                a = 1.0 if r < edge * 0.9 else max(0.0, 1 - (r - edge * 0.9) * 8)
                a *= 1.0 if r < 0.95 else 0.0
                lum = 0.75 + 0.25 * g
            elif kind == "water":  # a stream of drops, longer than wide
                a = max(0.0, 1 - math.hypot(dx * 2.2, dy * 0.9)) ** 0.9 * (0.6 + 0.4 * fine(x, y))
                lum = 0.85 + 0.15 * (1 - abs(dx))
            elif kind == "dust":  # a thin, even cloud
                a = max(0.0, 1 - r) ** 1.6 * (0.7 + 0.3 * g)
            else:  # ember: a hot dot
                a = max(0.0, 1 - r * 1.6) ** 1.5
            if r > 0.97:  # nothing at the cell's edge, so smaller mipmaps do not bleed
                a = 0.0
            v = max(0, min(255, int(lum * 255)))
            out.append((v, v, v, max(0, min(255, int(a * 255)))))
    return out


def fx_sprites():
    """textures/fx_atlas.png (the effect cells) and textures/bullet_mark.png."""
    cols, rows = 4, (len(FX_CELLS) + 3) // 4
    w, h = cols * FX_CELL, rows * FX_CELL
    px = bytearray(w * h * 4)
    for i, kind in enumerate(FX_CELLS):
        ox, oy = (i % cols) * FX_CELL, (i // cols) * FX_CELL
        for k, c in enumerate(fx_cell(kind, FX_CELL)):
            at = ((oy + k // FX_CELL) * w + ox + k % FX_CELL) * 4
            px[at:at + 4] = bytes(c)
    write_png(os.path.join(TEXTURES, "fx_atlas.png"), w, h, px, channels=4)
    # A bullet's mark: a dark hole, a ring of chipped surface and scorch fading out.
    n = 64
    noise = value_noise(n, 10, 77)
    px = bytearray()
    for y in range(n):
        for x in range(n):
            dx, dy = (x + 0.5) / n * 2 - 1, (y + 0.5) / n * 2 - 1
            r = math.hypot(dx, dy) * (0.85 + 0.3 * noise(x, y))
            if r < 0.22:
                c, a = 0.04, 1.0
            elif r < 0.42:
                c, a = 0.18 + 0.25 * noise(x, y), 0.95
            else:
                c, a = 0.12, max(0.0, 1 - (r - 0.42) / 0.5) ** 1.5 * 0.8
            if math.hypot(dx, dy) > 0.97:
                a = 0.0
            v = int(c * 255)
            px.extend((v, v, v, int(a * 255)))
    write_png(os.path.join(TEXTURES, "bullet_mark.png"), n, n, px, channels=4)


# ---------------------------------------------------------------- the set
SOLDIER_MATS = {
    "skin": ((0.85, 0.66, 0.52, 1), "skin"), "uniform": ((0.85, 0.9, 0.75, 1), "camo"),
    "vest": ((0.3, 0.34, 0.24, 1), "fabric"), "helmet": ((0.32, 0.37, 0.25, 1), None),
    "boots": ((0.12, 0.1, 0.08, 1), None), "belt": ((0.2, 0.17, 0.12, 1), None), "eyes": ((0.08, 0.08, 0.08, 1), None),
    "balaclava": ((0.1, 0.1, 0.1, 1), "fabric"), "hair": ((0.2, 0.13, 0.08, 1), None),
}
TERRORIST_MATS = dict(SOLDIER_MATS, uniform=((1.0, 1.0, 1.0, 1), "desert"), vest=((0.25, 0.2, 0.15, 1), "fabric"),
                      skin=((0.72, 0.52, 0.38, 1), "skin"))
HOSTAGE_MATS = dict(SOLDIER_MATS, uniform=((0.35, 0.45, 0.65, 1), "fabric"), boots=((0.3, 0.22, 0.15, 1), None),
                    skin=((0.9, 0.72, 0.6, 1), "skin"))
FIGHTER_CLIPS = ["idle", "walk", "run", "crouch", "aim", "fire", "reload", "hit", "die"]


# ---------------------------------------------------------------- the gallery scene
def gallery():
    """content/scenes/ModelGallery.json: every model on show, the characters
    animated, for looking at the art and for the window tests."""
    from character_anims import showcase_animator

    def obj(name, pos, model, yaw=0, shape="Box", size=(1, 1, 1), scale=None, extra=()):
        o = {"name": name, "position": [round(v, 3) for v in pos], "rotation": [0, yaw, 0],
             "components": [{"type": "MeshRenderer", "fields": {"shape": shape, "size": list(size), "model": model,
                                                                  "material": {"name": model, "color": "#B23A3AFF"}}}]
             + list(extra)}
        if scale:
            o["scale"] = list(scale)
        return o

    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -5.2], "rotation": [8, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 200,
                                                      "backgroundColor": "#8FB3D9FF"}}]},
        {"name": "Sun", "position": [0, 10, 0], "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "color": "#FFF4E0FF", "intensity": 1.0}}]},
        {"name": "Look", "components": [{"type": "RenderSettings", "fields": {
            "fog": True, "fogColor": "#A9BCCFFF", "fogStartDistance": 20, "fogEndDistance": 90,
            "ambientLight": "#6A7080FF", "skyColor": "#8FB3D9FF"}}]},
        {"name": "Ground", "position": [0, 0, 10],
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Plane", "size": [6, 1, 6],
                                                              "material": {"name": "ground", "mainTexture": "ground",
                                                                           "color": "#FFFFFFFF"}}}]},
    ]
    chars = [("Soldier", "soldier", "Walk"), ("Terrorist", "terrorist", "Run"), ("Aiming", "soldier", "Aim"),
             ("Hostage", "hostage", "TiedUp"), ("Crouching", "terrorist", "Crouch")]
    for i, (name, model, state) in enumerate(chars):
        x = (i - 2) * 1.3
        objects.append(obj(name, (x, 0.9, 0.4), model, yaw=180 + (i - 2) * 12, shape="Capsule",
                           size=(0.8, 1.8, 0.8), extra=[showcase_animator(state)]))
    objects.append(obj("Fallen", (0.6, 0.9, 2.6), "soldier", yaw=100, shape="Capsule", size=(0.8, 1.8, 0.8),
                       extra=[showcase_animator("Die", loop=False)]))
    rack = [("pistol", -2.3, -1.55), ("grenade", -2.0, -1.35), ("flashbang", -1.7, -1.45), ("mp5", -0.9, -1.45),
            ("ak", 0.6, -1.45), ("shotgun", -0.6, -1.9), ("sniper", 1.3, -1.9)]
    for w, x, z in rack:
        objects.append(obj(w.capitalize(), (x, 0.58, z), w, yaw=-90))
    objects.append(obj("Table", (0, 0.27, -1.7), "crate", scale=(5.4, 0.54, 0.9)))
    props = [("crate", (-4.5, 0.5, 3), 20), ("barrel", (-3.2, 0.6, 3.5), 0, (0.7, 0.6, 0.7)), ("terminal", (3.4, 0.6, 3), 200),
             ("security_machine", (4.6, 0.8, 3.6), 190), ("bomb", (2.2, 0.06, 2.2), 30), ("door", (0, 1.0, 6.85), 0)]
    for kind, pos, yaw, *scale in props:
        objects.append(obj(kind.capitalize(), pos, kind, yaw=yaw, scale=scale[0] if scale else None))
    for i, piece in enumerate(("wall", "wall_window", "wall_door", "wall_window", "wall")):
        objects.append(obj(piece.capitalize(), ((i - 2) * 4.0, 1.5, 7), piece))
    objects.append(obj("Stairs", (7.5, 1.0, 5.5), "stairs", yaw=-90))
    objects.append(obj("Ladder", (-6.2, 1.5, 6.7), "ladder"))
    objects.append(obj("Pipe", (0, 2.6, 6.6), "pipe", yaw=90, scale=(1, 1, 12)))
    objects.append(obj("Camera", (2.6, 2.6, 6.7), "camera", yaw=200))
    doc = {"name": "ModelGallery", "comment": "Written by tools/gen_models.py; edit the script, not this file.",
           "objects": objects}
    with open(os.path.join(ROOT, "scenes", "ModelGallery.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    for folder in (MODELS, TEXTURES, os.path.join(ROOT, "scenes"), os.path.join(ROOT, "sprites")):
        os.makedirs(folder, exist_ok=True)
    for kind in ("concrete", "brick", "metal", "wood", "ground", "camo", "desert", "skin", "fabric"):
        texture(kind)
    counts = {}
    counts["soldier"] = write_character("soldier", {"helmet": True, "vest": True, "kneepads": True, "hands": "boots"},
                                        SOLDIER_MATS, FIGHTER_CLIPS)
    counts["terrorist"] = write_character("terrorist", {"balaclava": True, "vest": True, "scarf": True,
                                                        "sleeves": "uniform"}, TERRORIST_MATS, FIGHTER_CLIPS)
    counts["hostage"] = write_character("hostage", {"hair": True}, HOSTAGE_MATS,
                                        ["idle", "walk", "run", "hit", "die", "TiedUp"])
    # Far versions (the renderer swaps them in when a figure covers few pixels): same parts, fewer sides.
    for name in ("soldier", "terrorist", "hostage"):
        src = {"soldier": ({"helmet": True, "vest": True, "kneepads": True, "hands": "boots"}, SOLDIER_MATS),
               "terrorist": ({"balaclava": True, "vest": True, "scarf": True, "sleeves": "uniform"}, TERRORIST_MATS),
               "hostage": ({"hair": True}, HOSTAGE_MATS)}[name]
        clips = FIGHTER_CLIPS if name != "hostage" else ["idle", "walk", "run", "hit", "die", "TiedUp"]
        counts[name + "_far"] = write_character(name + "_far", src[0], src[1], clips, detail=0.4)
    for kind in ("pistol", "ak", "mp5", "shotgun", "sniper", "grenade", "flashbang"):
        counts[kind] = write_static(kind, weapon(kind), WEAPON_MATS)
        if kind in ("ak", "mp5", "shotgun", "sniper"):  # carried by soldiers, mostly seen from afar
            Mesh.detail = 0.5
            counts[kind + "_far"] = write_static(kind + "_far", weapon(kind), WEAPON_MATS)
            Mesh.detail = 1.0
        # the player's weapon objects are 0.42 m long (0.55 for sniper rifles), 0.12 for grenades
        length = 0.55 if kind == "sniper" else 0.12 if kind in ("grenade", "flashbang") else 0.42
        counts[kind + "_view"] = write_static(kind + "_view", view_model(kind, length / 2 + 0.02), WEAPON_MATS)
    for kind in ("crate", "barrel", "door", "terminal", "camera", "pipe", "bomb", "rope", "ladder", "security_machine",
                 "wall", "wall_window", "wall_door", "stairs", "window", "mine", "medkit", "ammo_box"):
        counts[kind] = write_static(kind, prop(kind), PROP_MATS)
    for k, v in counts.items():
        print("wrote models/%s.glb (%d triangles)" % (k, v))
    gallery()
    print("wrote scenes/ModelGallery.json")
    sprites()
    print("wrote sprites/wheel.png, sprites/disc.png")
    fx_sprites()
    print("wrote textures/fx_atlas.png, textures/bullet_mark.png")


if __name__ == "__main__":
    main()
