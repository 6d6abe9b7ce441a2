#!/usr/bin/env python3
"""Builds the broken-mission fixture: the shipped content with level-mode level 1's
soldiers stripped of everything that takes damage, and a mission list of that level only.

Usage: make_fixture.py CONTENT_DIR OUT_DIR"""
import json
import os
import shutil
import sys

src, out = sys.argv[1], sys.argv[2]
shutil.rmtree(out, ignore_errors=True)
shutil.copytree(src, out)
here = os.path.dirname(os.path.abspath(__file__))
shutil.copy(os.path.join(here, "play-all.json"), os.path.join(out, "scripts", "play-all.json"))

# Level mode is a part of the Gameplay scene, in a file of its own.
scene_path = os.path.join(out, "scenes", "Gameplay", "LevelMode.json")
with open(scene_path) as f:
    scene = json.load(f)
RECEIVERS = {"CharacterDamage", "LocationDamage"}


def strip(o, inside):
    global stripped
    inside = inside or o.get("id") == "level1"
    if inside and any(c["type"] in RECEIVERS for c in o.get("components", [])):
        o["components"] = [c for c in o["components"] if c["type"] not in RECEIVERS]
        stripped += 1
    for ch in o.get("children", []):
        strip(ch, inside)


stripped = 0
for o in scene["objects"]:
    strip(o, False)
if not stripped:
    sys.exit("no damage receivers found under level1")
with open(scene_path, "w") as f:
    json.dump(scene, f, indent=1)
