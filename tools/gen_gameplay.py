#!/usr/bin/env python3
"""Writes content/scenes/Gameplay.json, the mission scene for both game modes, and its
two parts in content/scenes/Gameplay/.

The scene holds the shared surroundings (the yard, light, effects, the soldier
registry) and the game-mode chooser, which loads the one part that "typee" asks for as
the scene wakes, so a load pays only for the mode in play:

  StoryMode.json  the story controller, its own player rig and HUD, and the story levels
                  (the controller always plays the third level object).
  LevelMode.json  the level-mode controller, LevelsManager with the fifteen numbered
                  levels, and the same player rig and HUD built for level mode.

A part shares the scene's ids, so its references to the effects or the soldier registry
hold. The pieces live in tools/gameplay/: common (ids, widgets, layers), player (weapons
and rig), hud, actors (opponents), story, level_mode and world (surroundings and
effects). Each mode has its own player and HUD so that every button and widget reference
in a part points at its one controller. Deterministic: the same script always writes the
same files.

--grow=N writes each part N times over (the copies switched off, their ids and the
references within them renamed): a larger mission for the load benchmark, never shipped.

Usage: python3 tools/gen_gameplay.py [--no-soldier-weapon] [--grow=N] [output path]
"""
import json
import os
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gameplay.level_mode import level_mode_root  # noqa: E402
from gameplay.story import story_root  # noqa: E402
from gameplay.world import effects, environment  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
OUT = ARGS[0] if ARGS else os.path.join(ROOT, "content", "scenes", "Gameplay.json")


SCENE = "scenes/Gameplay.json"  # content paths, as the chooser and the parts name them
PARTS = {"story": "scenes/Gameplay/StoryMode.json", "levelMode": "scenes/Gameplay/LevelMode.json"}
GROW = max([int(a.split("=", 1)[1]) for a in sys.argv[1:] if a.startswith("--grow=")] or [1])


def scene():
    return {"name": "Gameplay", "objects": [
        environment(),
        {"id": "npcManager", "name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
        effects(),
        {"id": "chooser", "name": "GameMode",
         "components": [{"type": "GameModeChooser", "fields": {"storyPart": PARTS["story"],
                                                               "levelModePart": PARTS["levelMode"]}},
                        {"type": "EventSystemChecker"}]},
    ]}


def ids_in(o, out):
    if "id" in o:
        out.add(o["id"])
    for c in o.get("children", []):
        ids_in(c, out)
    return out


def renamed(v, ids, suffix):
    """A copy of v with every id of `ids` (and every reference to one) given the suffix."""
    if isinstance(v, dict):
        out = {k: renamed(x, ids, suffix) for k, x in v.items()}
        for k in ("id", "ref"):
            if isinstance(out.get(k), str) and out[k] in ids:
                out[k] += suffix
        return out
    if isinstance(v, list):
        return [renamed(x, ids, suffix) for x in v]
    return v


def part(name, root):
    # Loaded only when its mode is chosen, so the root is live from the start.
    root = {k: v for k, v in root.items() if k != "active"}
    objects = [root]
    ids = ids_in(root, set())
    for k in range(2, GROW + 1):
        copy = renamed(root, ids, "~%d" % k)
        copy["name"] = "%s copy %d" % (root["name"], k)
        copy["active"] = False
        objects.append(copy)
    return {"name": name, "partOf": SCENE, "objects": objects}


def write(path, doc):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        # One value a line, without indentation: the files stay readable line by line in
        # a diff, and the game reads less than half the bytes.
        json.dump(doc, f, indent=0, separators=(",", ":"))
        f.write("\n")
    print("wrote", path)


# The parts go in a folder named after the scene, beside it.
PART_DIR = os.path.join(os.path.dirname(os.path.abspath(OUT)), os.path.splitext(os.path.basename(OUT))[0])
write(OUT, scene())
write(os.path.join(PART_DIR, os.path.basename(PARTS["story"])), part("StoryMode", story_root()))
write(os.path.join(PART_DIR, os.path.basename(PARTS["levelMode"])), part("LevelMode", level_mode_root()))
