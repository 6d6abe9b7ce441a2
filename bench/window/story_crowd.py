#!/usr/bin/env python3
"""Writes a copy of the content folder whose story mission has a crowd of extra
soldiers standing in view of the player's start, for the desktop frame-time
benchmark (bench/window/story_frame_times.sh). With --no-models the copy has no
models folder, so every renderer draws its stand-in shape (the renderer before
models), on otherwise the same content. With --render-scale S the copy's
desktop/graphics.json draws the 3D view at S of the window's size. With
--from DIR it copies DIR (another checkout's content folder) instead of this one's.

Usage: bench/window/story_crowd.py OUT_DIR [--extra N] [--no-models] [--render-scale S] [--from DIR]
"""
import copy
import json
import os
import shutil
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
if "--from" in sys.argv:
    ROOT = sys.argv[sys.argv.index("--from") + 1]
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
if "--render-scale" in sys.argv:
    gpath = os.path.join(out, "desktop", "graphics.json")
    with open(gpath) as f:
        graphics = json.load(f)
    graphics["renderScale"] = float(sys.argv[sys.argv.index("--render-scale") + 1])
    with open(gpath, "w") as f:
        json.dump(graphics, f)

# The story mission is the compound (story level 3), in the story part of the gameplay scene.
path = os.path.join(out, "scenes", "Gameplay", "StoryMode.json")
with open(path) as f:
    scene = json.load(f)


level = find(scene["objects"], "storyLevel3")
template_id = "task_se_walker"
template = json.dumps(find(level["children"], template_id))
start = find(level["children"], "task_start")["position"]
cols = 6
for i in range(extra):
    # The copy's own ids (head, gun point) and its references to them get the copy's name.
    s = json.loads(template.replace('"' + template_id, '"crowd%d' % i))
    s["name"] = "Crowd%d" % i
    row, col = divmod(i, cols)
    # On the gate road ahead of the mission's start, facing the player.
    s["position"] = [start[0] - 7.5 + col * 3.0, 0.9, start[2] + 8 + row * 3.0]
    s["rotation"] = [0, 180, 0]
    level["children"].append(s)
with open(path, "w") as f:
    json.dump(scene, f)
print("wrote", out, "with", extra, "extra soldiers")
