#!/usr/bin/env python3
"""Every delayed call a game component makes on itself by name (invoke,
invokeRepeating, cancelInvoke, isInvoking) names an operation that its class, a
base class or a subclass registers; a misspelt name would otherwise only fail when
the delay runs out. Exits 1 with the offending places."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAME = ROOT / "game"

CALL = re.compile(r"\b(invoke|invokeRepeating|cancelInvoke|isInvoking)\(\"(\w+)\"")
OP = re.compile(r"\bt\.op\(\"(\w+)\",\s*&(\w+)::")
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(\w+)\s*;")
CLASS = re.compile(r"\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:[\w:]+::)?(\w+)")
# A member function's definition: a line at the left margin naming Class::member(.
DEFINITION = re.compile(r"^[A-Za-z][^;\n]*?\b(\w+)::~?\w+\([^;\n]*$", re.M)


def main():
    ops, bases = {}, {}
    for path in GAME.rglob("*.[ch]pp"):
        text = path.read_text(encoding="utf-8")
        aliases = dict(ALIAS.findall(text))
        for name, cls in OP.findall(text):
            ops.setdefault(aliases.get(cls, cls), set()).add(name)
        for cls, base in CLASS.findall(text):
            bases[cls] = base

    def family(cls):
        """The class, its bases and everything derived from it."""
        up, c = set(), cls
        while c and c not in up:
            up.add(c)
            c = bases.get(c)
        down = {d for d in bases if cls in family_up(d)}
        return up | down

    def family_up(cls):
        seen, c = set(), cls
        while c and c not in seen:
            seen.add(c)
            c = bases.get(c)
        return seen

    faults = []
    for path in sorted(GAME.rglob("*.cpp")):
        text = path.read_text(encoding="utf-8")
        for m in CALL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            owners = DEFINITION.findall(text[:m.start()])
            cls = owners[-1] if owners else None
            known = set().union(*(ops.get(c, set()) for c in family(cls))) if cls else set()
            if m.group(2) not in known:
                faults.append(f"{path.relative_to(ROOT)}:{line}: {m.group(1)}(\"{m.group(2)}\") in {cls}: "
                              "no such registered operation")
    for f in faults:
        print(f)
    if not faults:
        print("every delayed call names a registered operation")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
