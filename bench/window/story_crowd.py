#!/usr/bin/env python3
"""Writes a copy of the content folder whose story mission has a crowd of extra
soldiers standing in view of the player's start, for the desktop frame-time
benchmark (bench/window/story_frame_times.sh). With --no-models the copy has no
models folder, so every renderer draws its stand-in shape (the renderer before
models), on otherwise the same content.

Usage: bench/window/story_crowd.py OUT_DIR [--extra N] [--no-models]
"""
import copy
import json
import os
import shutil
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from gameplay.common import find  # noqa: E402
args = [a for a in sys.argv[1:] if not a.startswith("--")]
out = args[0]
extra = int(sys.argv[sys.argv.index("--extra") + 1]) if "--extra" in sys.argv else 20

if os.path.exists(out):
    shutil.rmtree(out)
shutil.copytree(ROOT, out)
if "--no-models" in sys.argv:
    shutil.rmtree(os.path.join(out, "models"))

path = os.path.join(out, "scenes", "Gameplay.json")
with open(path) as f:
    scene = json.load(f)


level = find(scene["objects"], "storyLevel3")
template = next(c for c in level["children"] if c.get("name") == "Soldier")
cols = 6
for i in range(extra):
    s = copy.deepcopy(template)
    s["id"] = "crowd%d" % i
    s["name"] = "Crowd%d" % i
    row, col = divmod(i, cols)
    s["position"] = [-7.5 + col * 3.0, 0.9, 5 + row * 3.0]  # ahead of the checkpoint the mission starts at
    s["rotation"] = [0, 180, 0]
    level["children"].append(s)
with open(path, "w") as f:
    json.dump(scene, f)
print("wrote", out, "with", extra, "extra soldiers")
