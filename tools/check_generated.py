#!/usr/bin/env python3
"""Checks that every checked-in generated file is what its generator writes now.

Each generator runs into a scratch folder and its output is compared byte for byte
with the files in content/: a generator of one file writes that file (and whatever it
writes beside it, such as a scene's parts), a generator of a folder writes its files
below the folder it is given, and every one of them is compared. A file in a folder that a generator owns whole but that it no longer
writes is reported too. A difference means someone changed a generator without
rerunning it, or edited its output by hand; the message names the file and the
command that rewrites it. Exit status 0 when all match, 1 otherwise.

Usage: python3 tools/check_generated.py
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Generators of one file: (generator, the file it writes by default), relative to the
# source tree.
GENERATED = [
    ("tools/gen_gameplay.py", "content/scenes/Gameplay.json"),
    ("tools/gen_yard.py", "content/prefabs/environment/Yard.json"),
    ("tools/gen_compound.py", "content/prefabs/environment/Compound.json"),
    ("tools/gen_test_arena.py", "content/scenes/TestArena.json"),
]
# Folders that a generator of one file fills whole beside its file.
OWNED_BESIDE = {
    "tools/gen_gameplay.py": ["content/scenes/Gameplay"],
}
# Generators of a folder: (generator, the folder it writes below by default, the
# subfolders it owns whole).
GENERATED_TREES = [
    ("tools/gen_models.py", "content", ["content/models", "content/textures"]),
    ("tools/gen_places.py", "content", []),
]


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def run(generator, out):
    done = subprocess.run([sys.executable, os.path.join(ROOT, generator), out],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"{generator} failed ({done.returncode}):\n{done.stderr}", file=sys.stderr)
    return done.returncode == 0


def stale_message(target, generator, args=""):
    return f"{target} differs from what {generator} writes now: run `python3 {generator}{args}` and commit the result"


def compare_written(out, folder, generator, owned):
    """Compares every file written below `out` with its place below `folder`, and reports
    files of the owned subfolders that were not written. Returns (stale, compared)."""
    stale = compared = 0
    written = set()
    for base, _, files in os.walk(out):
        for name in files:
            if name.endswith(".pyc"):
                continue
            rel = os.path.relpath(os.path.join(base, name), out)
            written.add(rel)
            compared += 1
            target = os.path.join(folder, rel)
            if read(os.path.join(ROOT, target)) != read(os.path.join(out, rel)):
                print(stale_message(target, generator), file=sys.stderr)
                stale += 1
    for sub in owned:
        rel_sub = os.path.relpath(sub, folder)
        if not os.path.isdir(os.path.join(ROOT, sub)):
            continue
        for name in sorted(os.listdir(os.path.join(ROOT, sub))):
            if os.path.join(rel_sub, name) not in written:
                print(f"{sub}/{name} is not written by {generator} any more: remove it, "
                      f"or have the generator write it", file=sys.stderr)
                stale += 1
    return stale, compared


def check_files(scratch):
    stale = compared = 0
    for i, (generator, target) in enumerate(GENERATED):
        out = os.path.join(scratch, f"file{i}")
        os.makedirs(out)
        if not run(generator, os.path.join(out, os.path.basename(target))):
            stale += 1
            continue
        s, c = compare_written(out, os.path.dirname(target), generator, OWNED_BESIDE.get(generator, []))
        stale += s
        compared += c
    return stale, compared


def check_trees(scratch):
    stale = compared = 0
    for i, (generator, folder, owned) in enumerate(GENERATED_TREES):
        out = os.path.join(scratch, f"tree{i}")
        os.makedirs(out)
        if not run(generator, out):
            stale += 1
            continue
        s, c = compare_written(out, folder, generator, owned)
        stale += s
        compared += c
    return stale, compared


def main():
    if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
        print(__doc__.strip())
        return 0
    with tempfile.TemporaryDirectory(prefix="sf-generated-") as scratch:
        stale_files, files = check_files(scratch)
        stale_trees, tree_files = check_trees(scratch)
    stale = stale_files + stale_trees
    if stale == 0:
        print(f"{files + tree_files} generated files match their {len(GENERATED) + len(GENERATED_TREES)} generators")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
