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


def mat(color):
    return {"color": color}


def box(name, pos, scale, color, rot=(0, 0, 0), layer=10, tag=None, collider=True, walkable=False, extra=()):
    o = {"name": name, "layer": layer, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": mat(color)}}]}
    if collider:
        o["components"].append({"type": "BoxCollider"})
        # Soldiers walk on the ground and around everything else.
        o["components"].append({"type": "NavMeshSource", "fields": {"walkable": walkable}})
    o["components"].extend(extra)
    if tag:
        o["tag"] = tag
    return o



objs.append(box("Ground", (0, -0.5, 0), (60, 1, 60), "#5F6B4EFF", layer=0, tag="Dirt", walkable=True))
for i, (x, z, sx, sz) in enumerate([(0, 30, 60, 1), (0, -30, 60, 1), (30, 0, 1, 60), (-30, 0, 1, 60)]):
    objs.append(box("Wall%d" % (i + 1), (x, 2, z), (sx, 4, sz), "#8A8F94FF", tag="Stone"))
for i, (x, z, sx, sz, h) in enumerate([(-15, 15, 10, 8, 6), (16, 14, 8, 10, 5), (-16, -12, 9, 9, 7), (15, -15, 12, 6, 4)]):
    objs.append(box("Building%d" % (i + 1), (x, h / 2, z), (sx, h, sz), "#A39A88FF", tag="Stone"))
for i in range(36):
    s = rng.choice([0.8, 1.0, 1.2])
    x, z = rng.uniform(-26, 26), rng.uniform(-26, 26)
    if abs(x) < 6 and z < -16:
        x += 10  # keep the start clear
    objs.append(box("Crate%d" % (i + 1), (round(x, 2), s / 2, round(z, 2)), (s, s, s), "#8B5A2BFF",
                    rot=(0, rng.randrange(0, 90, 5), 0), layer=1, tag="Wood",
                    extra=[{"type": "BreakableObject"}]))
for i in range(10):
    x, z = rng.uniform(-25, 25), rng.uniform(-25, 25)
    if abs(x) < 6 and z < -16:
        x += 10  # keep the start clear
    objs.append({"name": "Barrel%d" % (i + 1), "layer": 0, "position": [round(x, 2), 0.6, round(z, 2)],
                 "scale": [0.7, 0.6, 0.7], "tag": "Metal",
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "material": mat("#B03A2EFF")}},
                                {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}}]})
objs.append(box("Ramp", (0, 0.8, 8), (4, 0.3, 8), "#7D7D7DFF", rot=(-15, 0, 0), tag="Stone", walkable=True))
objs.append(box("Tower", (22, 4, 22), (3, 8, 3), "#6E6A60FF", tag="Wood"))
# The soldiers themselves belong to the missions that stand in this yard.
doc = {"name": "Yard", "root": {"name": "Yard", "children": objs,
                                "components": [{"type": "NavMeshSurface",
                                                "fields": {"agentRadius": 0.4, "agentHeight": 1.9, "maxClimb": 0.4,
                                                           "maxSlope": 40, "cellSize": 0.2}}]}}
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print("wrote", OUT, len(objs), "top-level objects")
