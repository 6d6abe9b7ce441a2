#!/usr/bin/env python3
"""Writes content/prefabs/environment/Yard.json: the walled training yard that the
gameplay scene stands in until real level geometry exists. Deterministic: the same
script always writes the same file.

Usage: python3 tools/gen_yard.py [output path]
"""
import json
import os
import random
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "prefabs", "environment", "Yard.json")

rng = random.Random(7)
objs = []


def mat(color, texture=None):
    m = {"color": color}
    if texture:
        m["mainTexture"] = texture
    return m


def box(name, pos, scale, color, rot=(0, 0, 0), layer=10, tag=None, collider=True, walkable=False, extra=(),
        texture=None, model=None):
    fields = {"shape": "Box", "material": mat(color, texture)}
    if model:
        fields["model"] = model  # tools/gen_models.py; the box stands in without it
    o = {"name": name, "layer": layer, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": fields}]}
    if collider:
        o["components"].append({"type": "BoxCollider"})
        # Soldiers walk on the ground and around everything else.
        o["components"].append({"type": "NavMeshSource", "fields": {"walkable": walkable}})
    o["components"].extend(extra)
    if tag:
        o["tag"] = tag
    return o



def dressing(name, pos, yaw, model, scale=(1, 1, 1)):
    """A piece of a building's face (window, door, trim): drawn only, the building's box collides."""
    return {"name": name, "layer": 10, "position": [round(v, 3) for v in pos], "rotation": [0, yaw, 0],
            "scale": list(scale), "components": [{"type": "MeshRenderer", "fields": {
                "shape": "Box", "size": [0, 0, 0], "model": model, "castShadows": False}}]}


def building_faces(i, x, z, sx, sz, h):
    """Windows on every face, a door on the one towards the yard's middle, a trim along the roof."""
    out = []
    faces = [((0, 0, 1), sx, 0), ((0, 0, -1), sx, 180), ((1, 0, 0), sz, 90), ((-1, 0, 0), sz, -90)]
    door_face = min(range(4), key=lambda k: (x + faces[k][0][0] * sx) ** 2 + (z + faces[k][0][2] * sz) ** 2)
    for k, (n, width, yaw) in enumerate(faces):
        half = (sz if n[2] else sx) / 2 + 0.02
        across = (1, 0, 0) if n[2] else (0, 0, 1)
        slots = max(1, int(width // 3))
        for j in range(slots):
            t = (j + 0.5) / slots * width - width / 2
            cx, cz = x + n[0] * half + across[0] * t, z + n[2] * half + across[2] * t
            floors = [1.6] + ([4.4] if h >= 6 else [])
            for fy in floors:
                if k == door_face and j == slots // 2 and fy < 2:
                    out.append(dressing("Building%dDoor" % (i + 1), (cx, 1.0, cz), yaw, "door"))
                elif fy + 0.7 < h:
                    out.append(dressing("Building%dWindow%d_%d_%d" % (i + 1, k, j, int(fy)), (cx, fy, cz), yaw,
                                        "window"))
    out.append({"name": "Building%dRoof" % (i + 1), "layer": 10, "position": [x, h + 0.08, z],
                "scale": [sx + 0.3, 0.16, sz + 0.3],
                "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "castShadows": False,
                                                                   "material": mat("#B8B2A6FF", "concrete")}}]})
    return out


objs.append(box("Ground", (0, -0.5, 0), (60, 1, 60), "#C9C2B0FF", layer=0, tag="Dirt", walkable=True,
                texture="ground"))
for i, (x, z, sx, sz) in enumerate([(0, 30, 60, 1), (0, -30, 60, 1), (30, 0, 1, 60), (-30, 0, 1, 60)]):
    objs.append(box("Wall%d" % (i + 1), (x, 2, z), (sx, 4, sz), "#D8D2CCFF", tag="Stone", texture="brick"))
    objs.append({"name": "Wall%dCap" % (i + 1), "layer": 10, "position": [x, 4.06, z],
                 "scale": [sx + 0.2 if sx > 1 else 1.3, 0.12, sz + 0.2 if sz > 1 else 1.3],
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "castShadows": False,
                                                                    "material": mat("#C8C2B8FF", "concrete")}}]})
for i, (x, z, sx, sz, h) in enumerate([(-15, 15, 10, 8, 6), (16, 14, 8, 10, 5), (-16, -12, 9, 9, 7), (15, -15, 12, 6, 4)]):
    objs.append(box("Building%d" % (i + 1), (x, h / 2, z), (sx, h, sz), "#E2DCD0FF", tag="Stone",
                    texture="concrete" if i % 2 else "brick"))
    objs.extend(building_faces(i, x, z, sx, sz, h))
for i in range(36):
    s = rng.choice([0.8, 1.0, 1.2])
    x, z = rng.uniform(-26, 26), rng.uniform(-26, 26)
    if abs(x) < 6 and z < -16:
        x += 10  # keep the start clear
    objs.append(box("Crate%d" % (i + 1), (round(x, 2), s / 2, round(z, 2)), (s, s, s), "#8B5A2BFF",
                    rot=(0, rng.randrange(0, 90, 5), 0), layer=1, tag="Wood",
                    extra=[{"type": "BreakableObject"}], model="crate"))
for i in range(10):
    x, z = rng.uniform(-25, 25), rng.uniform(-25, 25)
    if abs(x) < 6 and z < -16:
        x += 10  # keep the start clear
    objs.append({"name": "Barrel%d" % (i + 1), "layer": 0, "position": [round(x, 2), 0.6, round(z, 2)],
                 "scale": [0.7, 0.6, 0.7], "tag": "Metal",
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "model": "barrel",
                                                                    "material": mat("#B03A2EFF")}},
                                {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}}]})
objs.append(box("Ramp", (0, 0.8, 8), (4, 0.3, 8), "#B0B0B0FF", rot=(-15, 0, 0), tag="Stone", walkable=True,
                texture="concrete"))
objs.append(box("Tower", (22, 4, 22), (3, 8, 3), "#C8B8A0FF", tag="Wood", texture="wood"))
# The soldiers themselves belong to the missions that stand in this yard.
doc = {"name": "Yard", "root": {"name": "Yard", "children": objs,
                                "components": [{"type": "NavMeshSurface",
                                                "fields": {"agentRadius": 0.4, "agentHeight": 1.9, "maxClimb": 0.4,
                                                           "maxSlope": 40, "cellSize": 0.2}}]}}
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print("wrote", OUT, len(objs), "top-level objects")
