#!/usr/bin/env python3
"""Writes content/scenes/Gameplay.json: the mission scene for both game modes.

The scene holds the shared surroundings (the yard, light, effects, the soldier
registry) and two mode roots, of which the game-mode chooser switches on exactly the
one that "typee" asks for before any mission controller wakes:

  StoryMode   the story controller, its own player rig and HUD, and the story levels
              (the controller always plays the third level object).
  LevelMode   the level-mode controller, LevelsManager with the fifteen numbered
              levels, and the same player rig and HUD built for level mode.

The pieces live in tools/gameplay/: common (ids, widgets, layers), player (weapons
and rig), hud, actors (opponents), story, level_mode and world (surroundings and
effects). Each mode has its own player and HUD so that every button and widget reference in
the file points at the one live controller. Deterministic: the same script always
writes the same file.

Usage: python3 tools/gen_gameplay.py [--no-soldier-weapon] [output path]
"""
import json
import os
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gameplay.common import ref  # noqa: E402
from gameplay.level_mode import level_mode_root  # noqa: E402
from gameplay.story import story_root  # noqa: E402
from gameplay.world import effects, environment  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
OUT = ARGS[0] if ARGS else os.path.join(ROOT, "content", "scenes", "Gameplay.json")


def scene():
    return {"name": "Gameplay", "objects": [
        environment(),
        {"id": "npcManager", "name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
        effects(),
        {"id": "chooser", "name": "GameMode",
         "components": [{"type": "GameModeChooser", "fields": {"storyRoot": ref("story"),
                                                               "levelModeRoot": ref("levelMode")}},
                        {"type": "EventSystemChecker"}]},
        story_root(),
        level_mode_root(),
    ]}


with open(OUT, "w") as f:
    json.dump(scene(), f, indent=1)
    f.write("\n")
print("wrote", OUT)
