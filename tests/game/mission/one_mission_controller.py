#!/usr/bin/env python3
"""Game code asks the live mission controller (MissionController::live() or a base
virtual) instead of trying the story controller and then the level-mode one.

Fails when a source under game/ names both controller classes in its code, or
compares a controller with one of the registered instances, outside the files
that own or register them. Exits 1 with the offending places."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[3]
GAME = ROOT / "game"

# Files allowed to see both controllers, and why.
ALLOWED = {
    "mission/MissionController.cpp": "live() picks the controller that exists",
    "mission/GameController.cpp": "the story controller itself",
    "mission/GameManagerLevelMode.cpp": "the level-mode controller itself",
    "mission/RopeClimp.hpp": "its gc and gm fields are scene data",
    "mission/RopeClimp.cpp": "fills its gc and gm fields at its first frame",
    "mission/UIController.hpp": "its gc and gm fields are scene data",
    "mission/UIController.cpp": "story-only device handlers and level-mode-only hints and pay",
    "player/SmoothMouseLook.cpp": "the saved game type picks the story or the level start view",
}

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
SKIP_LINE = re.compile(r"^\s*(#include|class\s+\w+\s*;)")
STORY = re.compile(r"\bGameController\b")
LEVEL_MODE = re.compile(r"\bGameManagerLevelMode\b")
COMPARE = re.compile(r"[!=]=\s*(GameController|GameManagerLevelMode)::instance|"
                     r"(GameController|GameManagerLevelMode)::instance(\.get\(\))?\s*[!=]=")


def code_lines(path):
    text = COMMENT.sub("", path.read_text(encoding="utf-8"))
    return [(n, l) for n, l in enumerate(text.split("\n"), 1) if not SKIP_LINE.match(l)]


def main():
    faults = []
    for path in sorted(GAME.rglob("*")):
        if path.suffix not in (".cpp", ".hpp"):
            continue
        rel = path.relative_to(GAME).as_posix()
        if rel in ALLOWED:
            continue
        lines = code_lines(path)
        story = [n for n, l in lines if STORY.search(l)]
        level = [n for n, l in lines if LEVEL_MODE.search(l)]
        if story and level:
            faults.append(f"game/{rel}:{level[0]}: names both GameController (line {story[0]}) and "
                          "GameManagerLevelMode; ask MissionController::live() or a base virtual")
        for n, l in lines:
            if COMPARE.search(l):
                faults.append(f"game/{rel}:{n}: compares with a controller's instance; "
                              "ask a MissionController virtual instead")
    for f in faults:
        print(f)
    if not faults:
        print("no game code outside the controllers chooses between them")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
