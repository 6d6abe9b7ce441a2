#!/usr/bin/env python3
"""Checks that every checked-in generated file is what its generator writes now.

Each generator runs into a scratch folder and its output is compared byte for byte
with the file in content/. A difference means someone changed a generator without
rerunning it, or edited its output by hand; the message names the file and the
command that rewrites it. Exit status 0 when all match, 1 otherwise.

Usage: python3 tools/check_generated.py
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# (generator, the file it writes by default), relative to the source tree.
GENERATED = [
    ("tools/gen_gameplay.py", "content/scenes/Gameplay.json"),
    ("tools/gen_yard.py", "content/prefabs/environment/Yard.json"),
    ("tools/gen_test_arena.py", "content/scenes/TestArena.json"),
]


def main():
    if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
        print(__doc__.strip())
        return 0
    stale = 0
    with tempfile.TemporaryDirectory(prefix="sf-generated-") as scratch:
        for generator, target in GENERATED:
            fresh = os.path.join(scratch, os.path.basename(target))
            run = subprocess.run([sys.executable, os.path.join(ROOT, generator), fresh],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                print(f"{generator} failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
                stale += 1
                continue
            with open(fresh, "rb") as f:
                want = f.read()
            try:
                with open(os.path.join(ROOT, target), "rb") as f:
                    have = f.read()
            except OSError:
                have = None
            if have != want:
                print(f"{target} differs from what {generator} writes now: "
                      f"run `python3 {generator}` and commit the result", file=sys.stderr)
                stale += 1
    if stale == 0:
        print(f"{len(GENERATED)} generated files match their generators")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
