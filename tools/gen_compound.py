#!/usr/bin/env python3
"""Writes content/prefabs/environment/Compound.json: the walled militia compound of the
story task mission (its gate road, courtyard, guard post, barracks, HQ, loading yard
and the ridge across the ravine), static geometry with its navigation sources. The
mission's doors, devices and opponents are placed by tools/gameplay/story_task.py in
the same coordinates (tools/gameplay/compound.py). Deterministic: the same script
always writes the same file.

Usage: python3 tools/gen_compound.py [output path]
"""
import json
import os
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gameplay.compound import environment  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "prefabs", "environment", "Compound.json")

doc = environment()
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
print("wrote", OUT, len(doc["root"]["children"]), "objects")
