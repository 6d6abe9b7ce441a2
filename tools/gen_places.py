#!/usr/bin/env python3
"""Writes the places of level mode below content/prefabs/environment/:

  Warehouse.json, Rooftops.json, Streets.json, Base.json
      the fixed geometry of each place (floor, walls, buildings, racks, towers), with
      its navigation mesh sources; the gameplay scene stands each at its origin
      (tools/gameplay/places.py) under the level-mode root. The yard's is
      tools/gen_yard.py's Yard.json.
  <Place>Cover1.json, <Place>Cover2.json (the yard's too)
      the loose cover of mission 1 and of mission 2 in each place (crates, barrels,
      sandbags, cars, containers): the two missions fight through the same places set
      out differently. Each level's mode manager switches on its place and the chosen
      mission's cover there.

Cover keeps clear of the places' opponent posts, start points and patrol routes, so an
opponent never stands inside it whichever mission is played. Deterministic: the same
script always writes the same files.

Usage: python3 tools/gen_places.py [output folder, default content]
"""
import json
import math
import os
import random
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gameplay.places import PLACES  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content")

SCENERY, PROPS = 10, 1


def r(v):
    return [round(float(x), 3) for x in v]


def mat(color, texture=None):
    m = {"color": color}
    if texture:
        m["mainTexture"] = texture
    return m


def box(name, pos, scale, color, yaw=0, layer=SCENERY, tag="Stone", walkable=False, texture=None, model=None,
        shadows=True, extra=()):
    fields = {"shape": "Box", "material": mat(color, texture)}
    if model:
        fields["model"] = model
    if not shadows:
        fields["castShadows"] = False
    o = {"name": name, "layer": layer, "tag": tag, "position": r(pos), "rotation": [0, yaw, 0], "scale": r(scale),
         "components": [{"type": "MeshRenderer", "fields": fields}, {"type": "BoxCollider"},
                        {"type": "NavMeshSource", "fields": {"walkable": walkable}}] + list(extra)}
    return o


def drawn(name, pos, scale, color, texture=None, shape="Box", yaw=0):
    """Drawn only: trims and markings that nothing walks on or hides behind."""
    return {"name": name, "layer": SCENERY, "position": r(pos), "rotation": [0, yaw, 0], "scale": r(scale),
            "components": [{"type": "MeshRenderer", "fields": {"shape": shape, "castShadows": False,
                                                               "material": mat(color, texture)}}]}


def cylinder(name, pos, radius, height, color, tag="Metal", layer=0, model=None):
    fields = {"shape": "Cylinder", "material": mat(color)}
    if model:
        fields["model"] = model
    return {"name": name, "layer": layer, "tag": tag, "position": r(pos), "scale": r((radius * 2, height / 2, radius * 2)),
            "components": [{"type": "MeshRenderer", "fields": fields},
                           {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2}},
                           {"type": "NavMeshSource", "fields": {"walkable": False,
                                                                "boxes": [{"center": [0, 0, 0], "size": [1, 2, 1]}],
                                                                "size": [0, 0, 0]}}]}


def ground(size, texture="ground", color="#C9C2B0FF", tag="Dirt", y=0.0, walkable=True):
    return box("Ground", (0, y - 0.5, 0), (size * 2, 1, size * 2), color, layer=0, tag=tag, walkable=walkable,
               texture=texture)


def perimeter(size, height, color="#D8D2CCFF", texture="brick", skip=()):
    out = []
    for i, (x, z, sx, sz) in enumerate([(0, size, size * 2, 1), (0, -size, size * 2, 1),
                                        (size, 0, 1, size * 2), (-size, 0, 1, size * 2)]):
        if i in skip:
            continue
        out.append(box("Wall%d" % (i + 1), (x, height / 2, z), (sx, height, sz), color, texture=texture))
    return out


def windows(prefix, x, z, sx, sz, h, floors_from=1.6, door_side=None, rows=2, spacing=5.0):
    """Windows along each face of a building box, and a door on `door_side` (0 +z, 1 -z,
    2 +x, 3 -x); drawn only, the building's box collides."""
    out = []
    faces = [((0, 1), sx, 0), ((0, -1), sx, 180), ((1, 0), sz, 90), ((-1, 0), sz, -90)]
    for k, (n, width, yaw) in enumerate(faces):
        half = (sz if n[1] else sx) / 2 + 0.02
        slots = max(1, int(width // spacing))
        for j in range(slots):
            t = (j + 0.5) / slots * width - width / 2
            cx = x + n[0] * half + (t if n[1] else 0)
            cz = z + n[1] * half + (0 if n[1] else t)
            fy = floors_from
            while fy + 0.8 < h and fy < floors_from + 3.2 * rows:
                model = "door" if (k == door_side and j == slots // 2 and fy == floors_from) else "window"
                out.append({"name": "%s%s%d_%d_%d" % (prefix, model.title(), k, j, int(fy)), "layer": SCENERY,
                            "position": r((cx, 1.0 if model == "door" else fy, cz)), "rotation": [0, yaw, 0],
                            "components": [{"type": "MeshRenderer", "fields": {
                                "shape": "Box", "size": [0, 0, 0], "model": model, "castShadows": False}}]})
                fy += 3.2
    return out


def building(name, x, z, sx, sz, h, color, texture, door_side=None, walkable=False, rows=2, spacing=5.0):
    out = [box(name, (x, h / 2, z), (sx, h, sz), color, texture=texture, walkable=walkable)]
    out += windows(name, x, z, sx, sz, h, door_side=door_side, rows=rows, spacing=spacing)
    out.append(drawn(name + "Roof", (x, h + 0.08, z), (sx + 0.3, 0.16, sz + 0.3), "#B8B2A6FF", "concrete"))
    return out


# ---------------------------------------------------------------- the places
def warehouse():
    p = PLACES["warehouse"]
    s = p["size"]
    objs = [ground(s, texture="concrete", color="#A8A49CFF", tag="Stone")]
    objs += perimeter(s, 8, color="#9AA3A8FF", texture="metal")
    # Roof strips with skylights between them; they cast no shadow so the hall stays lit.
    for i, z in enumerate((-21, -7, 7, 21)):
        objs.append(drawn("RoofStrip%d" % (i + 1), (0, 8.1, z), (2 * s + 1, 0.2, 9), "#7F8A90FF", "metal"))
    # Racks in three rows with gaps to run through; crates on their shelves.
    rows = {18: [(-24, -12), (-8, 2), (6, 16)], 2: [(-22, -10), (-4, 8), (14, 24)], -10: [(-24, -14), (-8, 2), (8, 20)]}
    n = 0
    for z, spans in rows.items():
        for a, b in spans:
            n += 1
            objs.append(box("Rack%d" % n, ((a + b) / 2, 1.6, z), (b - a, 3.2, 1.2), "#3F6E9EFF", tag="Metal",
                            texture="metal"))
            for k in range(int(b - a) // 3):
                objs.append(drawn("Rack%dLoad%d" % (n, k), (a + 1.5 + 3 * k, 3.55, z), (1.1, 0.7, 1.0),
                                  "#8B5A2BFF", "wood"))
    # Containers at the walls and the office block in the far corner.
    objs.append(box("ContainerEast", (25, 1.3, -14), (2.4, 2.6, 6), "#A33B2BFF", tag="Metal", texture="metal"))
    objs.append(box("ContainerWest", (-25, 1.3, 10), (2.4, 2.6, 6), "#2E6B3AFF", tag="Metal", texture="metal"))
    objs += building("Office", 23, 25, 8, 6, 3.4, "#D8D2C4FF", "concrete", door_side=1)
    objs.append(drawn("LoadingMark", (0, 0.02, -24), (10, 0.02, 4), "#D9B23AFF"))
    return objs


def rooftops():
    p = PLACES["rooftops"]
    s, h = p["size"], p["floor"]
    # The street below is out of reach: no floor for the navigation mesh to bake.
    objs = [ground(s, texture="concrete", color="#6B6B66FF", tag="Stone", walkable=False)]
    roofs = [(-15, -15), (15, -15), (-15, 15), (15, 15)]
    tints = ["#C9B79CFF", "#B9A48AFF", "#D0C4B0FF", "#A89A88FF"]
    for i, (x, z) in enumerate(roofs):
        # The block itself only blocks; its roof is a slab of its own, so the hollow inside
        # bakes no floor.
        objs.append(box("Block%d" % (i + 1), (x, h / 2 - 0.1, z), (26, h - 0.2, 26), tints[i], texture="brick"))
        objs.append(box("Block%dRoof" % (i + 1), (x, h - 0.1, z), (26, 0.2, 26), tints[i], texture="concrete",
                        walkable=True))
        # One row of windows under the parapets: the rest of the walls is below sight.
        objs += windows("Block%d" % (i + 1), x, z, 26, 26, h, floors_from=h - 2.2, rows=1, spacing=6.5)
        objs.append(drawn("Block%dTar" % (i + 1), (x, h + 0.01, z), (25.6, 0.02, 25.6), "#55524CFF", "concrete"))
    # Bridges over the alleys between the blocks: a ring of four.
    bridges = [((0, -14), (5, 0.3, 4)), ((0, 14), (5, 0.3, 4)), ((-14, 0), (4, 0.3, 5)), ((14, 0), (4, 0.3, 5))]
    for i, ((x, z), sc) in enumerate(bridges):
        objs.append(box("Bridge%d" % (i + 1), (x, h - 0.15, z), sc, "#6E5A44FF", tag="Wood", texture="wood",
                        walkable=True))
    # Parapets round every roof, open where a bridge lands.
    ph, pt = 1.1, 0.4
    n = 0

    def parapet(x0, z0, x1, z1):
        nonlocal n
        n += 1
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        sx, sz = max(abs(x1 - x0), pt), max(abs(z1 - z0), pt)
        objs.append(box("Parapet%d" % n, (cx, h + ph / 2, cz), (sx, ph, sz), "#B0A89AFF", texture="concrete"))

    for x, z in roofs:
        x0, x1, z0, z1 = x - 13, x + 13, z - 13, z + 13
        # Outer faces whole; the inner faces (towards the alleys) split round the bridge.
        inner_x = x1 if x < 0 else x0
        inner_z = z1 if z < 0 else z0
        outer_x = x0 if x < 0 else x1
        outer_z = z0 if z < 0 else z1
        parapet(outer_x, z0, outer_x, z1)
        parapet(x0, outer_z, x1, outer_z)
        bz = -14 if z < 0 else 14
        parapet(inner_x, z0, inner_x, bz - 2.5)
        parapet(inner_x, bz + 2.5, inner_x, z1)
        bx = -14 if x < 0 else 14
        parapet(x0, inner_z, bx - 2.5, inner_z)
        parapet(bx + 2.5, inner_z, x1, inner_z)
    # Bridge rails so nobody steps off into the alley.
    for i, ((x, z), sc) in enumerate(bridges):
        along_x = sc[0] > sc[2]
        for side in (-1, 1):
            off = (0, side * 2.2) if along_x else (side * 2.2, 0)
            objs.append(box("Bridge%dRail%d" % (i + 1, side + 2), (x + off[0], h + 0.55, z + off[1]),
                            (5, 1.1, 0.15) if along_x else (0.15, 1.1, 5), "#4A4A4AFF", tag="Metal"))
    # Stairwell huts, a water tower and the block's plant rooms: cover that stays.
    for i, (x, z, sx, sz, hh) in enumerate([(-24, -24, 3, 3, 3), (22, -8, 4, 3, 2.6), (-22, 22, 4, 4, 3.2),
                                             (10, 10, 3, 5, 2.4), (-10, -20, 2.4, 2.4, 2.2)]):
        objs.append(box("Hut%d" % (i + 1), (x, h + hh / 2, z), (sx, hh, sz), "#C8C0B2FF", texture="concrete"))
    objs.append(box("WaterTowerBase", (22, h + 1.5, 24), (3.2, 3, 3.2), "#5E5346FF", tag="Metal", texture="metal"))
    objs.append(drawn("WaterTowerTank", (22, h + 4.6, 24), (3.6, 1.6, 3.6), "#7A6A55FF", "wood", shape="Cylinder"))
    objs.append(drawn("Antenna", (-4, h + 4, 24), (0.15, 8, 0.15), "#3A3A3AFF"))
    return objs


def streets():
    p = PLACES["streets"]
    s = p["size"]
    # The road: two strips crossing, so the ground under the shops bakes no floor.
    objs = [box("Road%s" % k, (0, -0.5, 0), size, "#55585CFF", layer=0, tag="Stone", walkable=True,
                texture="concrete") for k, size in (("NorthSouth", (18, 1, 2 * s)), ("EastWest", (2 * s, 1, 18)))]
    # Road markings along both streets.
    for i in range(-6, 7):
        if abs(i) > 1:
            objs.append(drawn("LaneX%d" % (i + 7), (i * 4.2, 0.02, 0), (2, 0.02, 0.25), "#E8E2C8FF"))
            objs.append(drawn("LaneZ%d" % (i + 7), (0, 0.02, i * 4.2), (0.25, 0.02, 2), "#E8E2C8FF"))
    # Two buildings on each corner block, of different heights.
    n = 0
    for sx_ in (-1, 1):
        for sz_ in (-1, 1):
            for k, (w, d, hh) in enumerate([(10.5, 21, 9 + 3 * ((sx_ + sz_ + 2) % 3)), (10.5, 21, 7 + 2 * (n % 2))]):
                n += 1
                x = sx_ * (9 + 5.25 + 10.5 * k)
                z = sz_ * 19.5
                side = (3 if sx_ > 0 else 2) if k == 0 else (1 if sz_ > 0 else 0)
                objs += building("Shop%d" % n, x, z, w, d, hh, ["#D9C7A8FF", "#C7B8A6FF", "#BFA58AFF"][n % 3],
                                 "brick" if n % 2 else "concrete", door_side=side, spacing=7.0)
    # Barricades closing the four street ends.
    for i, (x, z, sx, sz) in enumerate([(0, s, 18, 1), (0, -s, 18, 1), (s, 0, 1, 18), (-s, 0, 1, 18)]):
        objs.append(box("Barricade%d" % (i + 1), (x, 1.5, z), (sx, 3, sz), "#8A8F96FF", tag="Metal", texture="metal"))
    # The monument in the middle of the crossing.
    objs.append(box("Monument", (0, 0.6, 0), (3, 1.2, 3), "#A9A296FF", texture="concrete"))
    objs.append(drawn("MonumentColumn", (0, 3.2, 0), (0.8, 2, 0.8), "#B9B2A6FF", "concrete", shape="Cylinder"))
    for i, (x, z) in enumerate([(-8.3, -8.3), (8.3, 8.3), (-8.3, 8.3), (8.3, -8.3)]):
        objs.append(drawn("Lamp%d" % (i + 1), (x, 2.5, z), (0.16, 2.5, 0.16), "#2E2E2EFF", shape="Cylinder"))
    return objs


def base():
    p = PLACES["base"]
    s = p["size"]
    objs = [ground(s, texture="ground", color="#D2BE94FF", tag="Dirt")]
    objs += perimeter(s, 4, color="#A89F8AFF", texture="concrete")
    objs += building("Headquarters", 0, 14, 10, 6, 6.4, "#8C8A6EFF", "concrete", door_side=1)
    objs += building("BarracksWest", -22, -6, 6, 10, 3.6, "#7D7A5CFF", "camo", door_side=2)
    objs += building("BarracksEast", 22, -6, 6, 10, 3.6, "#7D7A5CFF", "camo", door_side=3)
    for i, (x, z) in enumerate([(-26, 26), (26, 26), (26, -26)]):
        objs.append(box("Tower%d" % (i + 1), (x, 3.5, z), (3, 7, 3), "#6E5A44FF", tag="Wood", texture="wood"))
        objs.append(drawn("Tower%dRoof" % (i + 1), (x, 7.4, z), (3.8, 0.3, 3.8), "#4A3C2CFF", "wood"))
    # The fuel depot the bomb level sends the player to.
    for i, (x, z) in enumerate([(24, 14), (24, 19)]):
        objs.append(cylinder("FuelTank%d" % (i + 1), (x, 1.6, z), 1.5, 3.2, "#B8B8B0FF"))
    objs.append(drawn("Helipad", (-14, 0.02, 16), (7, 0.02, 7), "#5A5A5AFF", shape="Cylinder"))
    objs.append(drawn("HelipadMark", (-14, 0.03, 16), (1, 0.02, 4), "#E8E2C8FF"))
    objs.append(drawn("FlagPole", (-4, 4, 4), (0.12, 4, 0.12), "#DDDDDDFF", shape="Cylinder"))
    return objs


# ---------------------------------------------------------------- cover
STATIC = {}  # place -> footprints of its fixed geometry (x0, z0, x1, z1), local


def footprints(objs):
    out = []
    for o in objs:
        comps = [c["type"] for c in o["components"]]
        if "BoxCollider" not in comps and "CapsuleCollider" not in comps:
            continue
        if o["name"] in ("Ground",) or o["name"].startswith(("Block", "Bridge", "Road")):
            continue
        x, _, z = o["position"]
        sx, _, sz = o["scale"]
        out.append((x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2))
    return out


def seg_dist(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    t = ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / max(ax * ax + az * az, 1e-9)
    t = max(0.0, min(1.0, t))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * az)


def clear_of(place, x, z, radius):
    """True when a cover piece of `radius` at (x, z) leaves the place's posts, starts,
    routes and bomb spots walkable and does not overlap its fixed geometry."""
    p = PLACES[place]
    keep = [q for q in p["posts"]] + [st for st, _ in p["starts"]]
    keep += [p[k] for k in ("bomb", "plant", "safe") if k in p]
    for q in keep:
        if math.hypot(x - q[0], z - q[1]) < radius + 2.2:
            return False
    for route in p["routes"]:
        for a, b in zip(route, route[1:]):
            if seg_dist((x, z), a, b) < radius + 1.6:
                return False
    for x0, z0, x1, z1 in STATIC[place]:
        if x0 - radius - 1.2 < x < x1 + radius + 1.2 and z0 - radius - 1.2 < z < z1 + radius + 1.2:
            return False
    lim = p["size"] - radius - 1.5
    if abs(x) > lim or abs(z) > lim:
        return False
    if place == "rooftops" and (abs(x) < radius + 3.5 or abs(z) < radius + 3.5):
        return False  # over the alleys
    return True


PALETTES = {
    "yard": ["sandbags", "sandbags", "barrels", "block"],
    "warehouse": ["crates", "pallet", "barrels", "crates", "forklift"],
    "rooftops": ["ac", "crates", "chimney", "ac"],
    "streets": ["car", "car", "dumpster", "block", "car"],
    "base": ["sandbags", "sandbags", "container", "jeep", "crates"],
}
COUNTS = {"yard": 7, "warehouse": 14, "rooftops": 12, "streets": 12, "base": 14}


def piece(kind, name, x, y, z, yaw):
    """One cover piece, its radius for spacing, as a list of objects."""
    if kind == "crates":
        return 1.4, [box(name, (x, y + 0.6, z), (1.2, 1.2, 1.2), "#8B5A2BFF", yaw, PROPS, "Wood", model="crate",
                         extra=[{"type": "BreakableObject"}]),
                     box(name + "Top", (x + 0.1, y + 1.6, z - 0.1), (0.8, 0.8, 0.8), "#8B5A2BFF", yaw + 15, PROPS,
                         "Wood", model="crate", extra=[{"type": "BreakableObject"}])]
    if kind == "pallet":
        return 1.6, [box(name, (x, y + 0.7, z), (2.2, 1.4, 1.4), "#A07A4AFF", yaw, tag="Wood", texture="wood")]
    if kind == "barrels":
        return 1.2, [cylinder(name + "A", (x, y + 0.6, z), 0.35, 1.2, "#B03A2EFF", model="barrel"),
                     cylinder(name + "B", (x + 0.75, y + 0.6, z + 0.2), 0.35, 1.2, "#2E5EA0FF", model="barrel")]
    if kind == "sandbags":
        return 1.8, [box(name, (x, y + 0.5, z), (3.2, 1.0, 0.9), "#9C8B62FF", yaw, tag="Dirt", texture="fabric")]
    if kind == "block":
        return 1.3, [box(name, (x, y + 0.55, z), (2.2, 1.1, 0.9), "#A9A9A2FF", yaw, texture="concrete")]
    if kind == "forklift":
        return 1.8, [box(name, (x, y + 0.8, z), (1.4, 1.6, 2.6), "#D9A62BFF", yaw, tag="Metal", texture="metal")]
    if kind == "ac":
        return 1.4, [box(name, (x, y + 0.7, z), (2.0, 1.4, 1.4), "#9EA4A8FF", yaw, tag="Metal", texture="metal")]
    if kind == "chimney":
        return 1.0, [box(name, (x, y + 1.2, z), (1.2, 2.4, 1.2), "#8E4A3AFF", yaw, texture="brick")]
    if kind == "car":
        colour = ["#8E2B2BFF", "#2B5C8EFF", "#D9D9D9FF", "#2C6E49FF"][int(abs(x * 7 + z * 3)) % 4]
        return 2.4, [box(name, (x, y + 0.6, z), (1.9, 1.2, 4.3), colour, yaw, tag="Metal", texture="metal"),
                     box(name + "Cabin", (x, y + 1.5, z), (1.7, 0.6, 2.2), "#30343AFF", yaw, tag="Glass")]
    if kind == "dumpster":
        return 1.5, [box(name, (x, y + 0.7, z), (2.2, 1.4, 1.3), "#2F5A3AFF", yaw, tag="Metal", texture="metal")]
    if kind == "container":
        return 3.2, [box(name, (x, y + 1.3, z), (2.4, 2.6, 6.0), "#A35B2BFF", yaw, tag="Metal", texture="metal")]
    if kind == "jeep":
        return 2.2, [box(name, (x, y + 0.75, z), (1.9, 1.5, 3.8), "#5B6B3AFF", yaw, tag="Metal", texture="camo")]
    raise ValueError(kind)


def cover(place, mission):
    """One place's loose cover for one mission, in the place's own coordinates."""
    p = PLACES[place]
    rng = random.Random("%s-%d" % (place, mission))
    objs, placed, tries = [], [], 0
    palette = PALETTES[place]
    while len(placed) < COUNTS[place] and tries < 4000:
        tries += 1
        kind = palette[len(placed) % len(palette)]
        x = round(rng.uniform(-p["size"], p["size"]), 1)
        z = round(rng.uniform(-p["size"], p["size"]), 1)
        yaw = rng.choice([0, 90, 15, 75, 30, 60])
        radius, objects = piece(kind, "%s%d" % (kind.title(), len(placed) + 1), x, p["floor"], z, yaw)
        if not clear_of(place, x, z, radius):
            continue
        if any(math.hypot(x - q[0], z - q[1]) < radius + q[2] + 1.4 for q in placed):
            continue
        placed.append((x, z, radius))
        objs += objects
    return objs


def write(rel, doc):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return path


def main():
    builders = {"Warehouse": warehouse, "Rooftops": rooftops, "Streets": streets, "Base": base}
    total = 0
    for name, build in builders.items():
        objs = build()
        STATIC[name.lower()] = footprints(objs)
        total += len(objs)
        write("prefabs/environment/%s.json" % name, {"name": name, "root": {"name": name, "children": objs}})
    # The yard's own buildings, tower and ramp (tools/gen_yard.py).
    STATIC["yard"] = [(x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2) for x, z, sx, sz in
                      [(-15, 15, 10, 8), (16, 14, 8, 10), (-16, -12, 9, 9), (15, -15, 12, 6), (22, 22, 3, 3),
                       (0, 8, 4, 8)]]
    for place in PLACES:
        for mission in (1, 2):
            objs = cover(place, mission)
            total += len(objs)
            name = "%sCover%d" % (place.title(), mission)
            write("prefabs/environment/%s.json" % name, {"name": name, "root": {"name": name, "children": objs}})
    print("wrote the level-mode places below", OUT, "(%d objects)" % total)


if __name__ == "__main__":
    main()
