#!/usr/bin/env python3
"""Writes content/prefabs/environment/Yard.json: the walled training yard that the
gameplay scene stands in until real level geometry exists. Deterministic."""
import json
import os
import random

rng = random.Random(7)
objs = []


def mat(color):
    return {"color": color}


def box(name, pos, scale, color, rot=(0, 0, 0), layer=10, tag=None, collider=True):
    o = {"name": name, "layer": layer, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": mat(color)}}]}
    if collider:
        o["components"].append({"type": "BoxCollider"})
    if tag:
        o["tag"] = tag
    return o


def soldier(name, pos, yaw, color):
    return {"name": name, "layer": 13, "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Capsule", "material": mat(color)}},
                           {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}}],
            "children": [
                {"name": "Head", "tag": "EnemyHead", "layer": 13, "position": [0, 1.15, 0], "scale": [0.4, 0.4, 0.4],
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "material": mat("#D9B38CFF")}}]},
                {"name": "Weapon", "layer": 13, "position": [0.35, 0.3, 0.45], "scale": [0.08, 0.1, 0.7],
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": mat("#222222FF")}}]}]}


objs.append(box("Ground", (0, -0.5, 0), (60, 1, 60), "#5F6B4EFF", layer=0, tag="Dirt"))
for i, (x, z, sx, sz) in enumerate([(0, 30, 60, 1), (0, -30, 60, 1), (30, 0, 1, 60), (-30, 0, 1, 60)]):
    objs.append(box("Wall%d" % (i + 1), (x, 2, z), (sx, 4, sz), "#8A8F94FF", tag="Stone"))
for i, (x, z, sx, sz, h) in enumerate([(-15, 15, 10, 8, 6), (16, 14, 8, 10, 5), (-16, -12, 9, 9, 7), (15, -15, 12, 6, 4)]):
    objs.append(box("Building%d" % (i + 1), (x, h / 2, z), (sx, h, sz), "#A39A88FF", tag="Stone"))
for i in range(36):
    s = rng.choice([0.8, 1.0, 1.2])
    x, z = rng.uniform(-26, 26), rng.uniform(-26, 26)
    if abs(x) < 4 and z < -10:
        x += 8  # keep the start clear
    objs.append(box("Crate%d" % (i + 1), (round(x, 2), s / 2, round(z, 2)), (s, s, s), "#8B5A2BFF",
                    rot=(0, rng.randrange(0, 90, 5), 0), layer=1, tag="Wood"))
for i in range(10):
    x, z = rng.uniform(-25, 25), rng.uniform(-25, 25)
    objs.append({"name": "Barrel%d" % (i + 1), "layer": 0, "position": [round(x, 2), 0.6, round(z, 2)],
                 "scale": [0.7, 0.6, 0.7], "tag": "Metal",
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "material": mat("#B03A2EFF")}},
                                {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}}]})
objs.append(box("Ramp", (0, 0.8, 8), (4, 0.3, 8), "#7D7D7DFF", rot=(-15, 0, 0), tag="Stone"))
objs.append(box("Tower", (22, 4, 22), (3, 8, 3), "#6E6A60FF", tag="Wood"))
for i, (x, z, yaw) in enumerate([(-6, 10, 180), (5, 12, 200), (-20, 2, 90), (20, 0, 270), (0, 22, 180), (10, -5, 300)]):
    objs.append(soldier("Soldier%d" % (i + 1), (x, 1.0, z), yaw, "#B23A3AFF" if i % 2 == 0 else "#3A5BB2FF"))

doc = {"name": "Yard", "root": {"name": "Yard", "children": objs}}
here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "content", "prefabs", "environment", "Yard.json")
with open(out, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print("wrote", out, len(objs), "top-level objects")
