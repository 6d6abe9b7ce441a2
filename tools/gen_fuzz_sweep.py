#!/usr/bin/env python3
"""Writes scene variants for the scene-loader fuzz target: for every field a scene gives
a component type, one file per kind of extreme value (zero or empty, large negative, -1,
large positive), with that field of every instance of the type set to it. Run each file
through build-fuzz/bin/fuzz_scene_loader to see that no component crashes on odd field
values (a value the loader rejects is fine: it must say so, not crash).

    python3 tools/gen_fuzz_sweep.py content/scenes/MainMenu.json OUT_DIR
"""
import copy
import json
import os
import sys

INT_MAX, INT_MIN = 2147483647, -2147483648
KINDS = {
    "zero": (0, 0.0, ""),
    "negative": (INT_MIN, -1.0e30, ""),
    "minusone": (-1, -1.0, "x"),
    "huge": (INT_MAX, 1.0e30, "\u00ff" * 300),
}


def extreme(value, kind):
    i, f, s = KINDS[kind]
    if isinstance(value, bool):
        return not value
    if isinstance(value, int):
        return i
    if isinstance(value, float):
        return f
    if isinstance(value, str):
        return s
    if isinstance(value, list):
        if kind == "zero":
            return []
        return [extreme(v, kind) for v in value]
    if isinstance(value, dict):
        if "ref" in value:
            return None
        return {k: extreme(v, kind) for k, v in value.items()}
    return value


def components(obj):
    for c in obj.get("components", []):
        yield c
    for ch in obj.get("children", []):
        yield from components(ch)


def main():
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    doc = json.load(open(src))
    roots = doc.get("objects", [doc["root"]] if "root" in doc else [])
    pairs = sorted({(c["type"], f) for r in roots for c in components(r) for f in c.get("fields", {})})
    stem = os.path.splitext(os.path.basename(src))[0]
    n = 0
    for t, field in pairs:
        for kind in KINDS:
            d = copy.deepcopy(doc)
            for r in d.get("objects", [d["root"]] if "root" in d else []):
                for c in components(r):
                    if c["type"] == t and field in c.get("fields", {}):
                        c["fields"][field] = extreme(c["fields"][field], kind)
            with open(os.path.join(out, f"{stem}-{t}-{field}-{kind}.json"), "w") as f:
                json.dump(d, f)
            n += 1
    print(f"{n} variants of {src} in {out}")


if __name__ == "__main__":
    main()
