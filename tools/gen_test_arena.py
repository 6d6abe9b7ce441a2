#!/usr/bin/env python3
"""Writes content/scenes/TestArena.json: a 100 x 100 m test arena for looking at the
renderer, physics and navigation until real levels exist. Deterministic: the same
script always writes the same file.

Zones (x to the east, z to the north, the floor's top at y = 0):
  centre      pillar hall
  north-west  crate yard: static crates, stacks of two and three
  north-east  physics pit: dynamic crate pyramids and crates dropped from a height
  south-west  platforms joined by ramps
  south-east  shooting range: capsule characters at marked distances behind cover
The fly-through camera starts at the south wall, looking north.

Layers: 0 the floor and loose props (dynamic crates, barrels), 10 fixed scenery
(walls, pillars, ramps, platforms, static crates), 13 characters.

Usage: python3 tools/gen_test_arena.py [output path]
"""
import json
import math
import os
import random
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "scenes", "TestArena.json")

rng = random.Random(20240611)
counts = {}

HALF = 50.0  # the floor runs from -50 to 50 on x and z

# Colours (RGBA hex).
FLOOR = "#6B7A63FF"
WALL = "#8A8F94FF"
WALL_DARK = "#6F7479FF"
PILLAR = ("#7E7A72FF", "#96918AFF")
CONCRETE = "#A39E93FF"
RAMP = "#8C8577FF"
PIT_WALL = "#5E6B78FF"
WOOD = ("#8B5A2BFF", "#A0522DFF", "#6F4A26FF")
WOOD_DYNAMIC = ("#C08A4AFF", "#B5763AFF")
BARREL = "#2F6B3AFF"
MARKING = "#E8E2C8FF"
RED = "#B23A3AFF"
BLUE = "#3A5BB2FF"
SKIN = "#D9B38CFF"
GUNMETAL = "#222326FF"

SCENERY, WORLD, CHARACTERS = 10, 0, 13


def r3(v):
    return [round(float(x), 3) for x in v]


def count(kind):
    counts[kind] = counts.get(kind, 0) + 1


def renderer(shape, color, size=None, name=None):
    fields = {"shape": shape, "material": {"name": name or shape.lower(), "color": color}}
    if size is not None:
        fields["size"] = r3(size)
    return {"type": "MeshRenderer", "fields": fields}


def nav_source(walkable, size=None):
    fields = {"walkable": walkable}
    if size is not None:
        fields["size"] = r3(size)
    return {"type": "NavMeshSource", "fields": fields}


def box(kind, name, pos, scale, color, layer=SCENERY, tag="Stone", rot=(0, 0, 0), walkable=False, material=None):
    """A unit box placed and sized by its transform, with a matching collider and navigation box."""
    count(kind)
    comps = [renderer("Box", color, name=material), {"type": "BoxCollider"}, nav_source(walkable)]
    o = {"name": name, "tag": tag, "layer": layer, "position": r3(pos)}
    if any(rot):
        o["rotation"] = r3(rot)
    o.update({"scale": r3(scale), "components": comps})
    return o


def group(name, children):
    count("group")
    return {"name": name, "children": children}


# Footprints (x0, z0, x1, z1) already taken, so scattered things keep clear of them.
taken = []


def free(x0, z0, x1, z1, pad=0.3):
    for (a0, b0, a1, b1) in taken:
        if x0 - pad < a1 and x1 + pad > a0 and z0 - pad < b1 and z1 + pad > b0:
            return False
    return True


def take(cx, cz, sx, sz):
    taken.append((cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2))


# ---- floor, perimeter, interior walls ------------------------------------------------
structure = []
structure.append(box("floor", "Floor", (0, -0.5, 0), (2 * HALF, 1, 2 * HALF), FLOOR, layer=WORLD, tag="Dirt",
                     walkable=True, material="ground"))

WALL_H, WALL_T = 4.0, 1.0
for side, (axis, sign) in enumerate([("z", 1), ("z", -1), ("x", 1), ("x", -1)]):
    for seg in range(4):
        along = -HALF + 12.5 + 25 * seg
        across = sign * (HALF - WALL_T / 2)
        if axis == "z":
            pos, scale = (along, WALL_H / 2, across), (25, WALL_H, WALL_T)
        else:
            pos, scale = (across, WALL_H / 2, along), (WALL_T, WALL_H, 25)
        structure.append(box("perimeter wall", "PerimeterWall_%d_%d" % (side + 1, seg + 1), pos, scale,
                             WALL if seg % 2 == 0 else WALL_DARK, material="stone"))
        take(pos[0], pos[2], scale[0], scale[2])

# Interior walls split the arena into its four zones along x = 0 and z = 0, with doorways,
# and leave the middle open for the pillar hall.
INNER_H, INNER_T = 3.0, 0.5
spans = [(-48.5, -38), (-35, -24), (-21, -14), (14, 21), (24, 35), (38, 48.5)]
for i, (a, b) in enumerate(spans):
    mid, length = (a + b) / 2, b - a
    for axis in ("x", "z"):
        if axis == "x":  # runs east-west along z = 0
            pos, scale = (mid, INNER_H / 2, 0), (length, INNER_H, INNER_T)
        else:  # runs north-south along x = 0
            pos, scale = (0, INNER_H / 2, mid), (INNER_T, INNER_H, length)
        structure.append(box("interior wall", "InnerWall_%s%d" % (axis.upper(), i + 1), pos, scale, WALL,
                             material="stone"))
        take(pos[0], pos[2], scale[0], scale[2])

# ---- pillar hall ------------------------------------------------------------------
pillars = []
for ix in range(6):
    for iz in range(6):
        x, z = -10 + 4 * ix, -10 + 4 * iz
        tall = 5.0 if (ix + iz) % 3 else 7.0
        pillars.append(box("pillar", "Pillar_%d_%d" % (ix + 1, iz + 1), (x, tall / 2, z), (0.8, tall, 0.8),
                           PILLAR[(ix + iz) % 2], material="stone"))
        take(x, z, 0.8, 0.8)

# ---- south-west: platforms and ramps --------------------------------------------------
terrain = []
PLAT_T = 0.5
platforms = [  # name, centre x, z, size x, z, top height
    ("PlatformLow", -36, -36, 8, 8, 1.5),
    ("PlatformHigh", -36, -20, 8, 6, 3.0),
    ("PlatformMid", -20, -36, 6, 8, 1.5),
    ("Bridge", -27.5, -36, 9, 3, 1.5),
    ("Lookout", -12, -24, 5, 5, 2.0),
]
for name, x, z, sx, sz, top in platforms:
    terrain.append(box("platform", name, (x, top - PLAT_T / 2, z), (sx, PLAT_T, sz), CONCRETE, walkable=True,
                       material="concrete"))
    take(x, z, sx, sz)
    # Legs under the deck so it reads as a platform, not a floating slab.
    for lx, lz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        h = top - PLAT_T
        terrain.append(box("platform leg", name + "_Leg%d%d" % ((lx + 1) // 2, (lz + 1) // 2),
                           (x + lx * (sx / 2 - 0.3), h / 2, z + lz * (sz / 2 - 0.3)), (0.4, h, 0.4), WALL_DARK,
                           material="stone"))


def ramp(name, bottom, top_point, width, thickness=0.3):
    """A slab from a point on the ground up to a point at a platform's edge."""
    (x0, y0, z0), (x1, y1, z1) = bottom, top_point
    dx, dy, dz = x1 - x0, y1 - y0, z1 - z0
    run = math.hypot(dx, dz)
    length = math.hypot(run, dy) + 0.6  # runs a little into the platform and the floor
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, run))  # negative x tilt raises the far end
    # Centre sits half a thickness below the walking surface.
    nx, ny = math.sin(math.radians(-pitch)), math.cos(math.radians(-pitch))
    cx, cy, cz = (x0 + x1) / 2, (y0 + y1) / 2 - ny * thickness / 2, (z0 + z1) / 2
    cx -= math.sin(math.radians(yaw)) * (-nx * thickness / 2)
    cz -= math.cos(math.radians(yaw)) * (-nx * thickness / 2)
    take(cx, cz, abs(dx) + width, abs(dz) + width)
    return box("ramp", name, (cx, cy, cz), (width, thickness, length), RAMP, rot=(pitch, yaw, 0), walkable=True,
               material="concrete")


terrain.append(ramp("Ramp_LowSouth", (-36, 0, -46), (-36, 1.5, -40), 3))
terrain.append(ramp("Ramp_LowToHigh", (-36, 1.5, -32), (-36, 3.0, -23), 3))
terrain.append(ramp("Ramp_MidEast", (-10, 0, -36), (-17, 1.5, -36), 3))
terrain.append(ramp("Ramp_LookoutNorth", (-12, 0, -14.5), (-12, 2.0, -21.5), 2.5))
terrain.append(ramp("Ramp_HighWest", (-46, 0, -20), (-40, 3.0, -20), 3))
terrain.append(ramp("Ramp_LookoutWest", (-19, 0, -24), (-14.5, 2.0, -24), 2.5))  # 24 degrees: still walkable

# ---- south-east: shooting range --------------------------------------------------------
range_objs = []
for i in range(12):  # distance markings every 3 m across the range
    z = -46 + 3 * i
    count("floor marking")
    range_objs.append({"name": "RangeMark_%02dm" % (3 * i), "position": r3((27, 0.01, z)),
                       "components": [renderer("Box", MARKING, size=(36, 0.02, 0.15), name="paint")]})
for i in range(8):  # lane lines
    x = 10 + 4 * i + 2
    count("floor marking")
    range_objs.append({"name": "LaneLine_%d" % (i + 1), "position": r3((x, 0.01, -28)),
                       "components": [renderer("Box", MARKING, size=(0.1, 0.02, 36), name="paint")]})
for i, (x, z, w) in enumerate([(14, -40, 3), (22, -38, 4), (30, -41, 3), (40, -37, 4), (18, -30, 3), (26, -26, 4),
                               (36, -29, 3), (44, -24, 3), (16, -18, 4), (34, -16, 3)]):
    range_objs.append(box("cover wall", "Cover_%d" % (i + 1), (x, 0.6, z), (w, 1.2, 0.4), WALL_DARK,
                          material="stone"))
    take(x, z, w, 0.4)

characters = []
agent_placed = False


def character(name, pos, yaw, color, agent=False):
    """Capsule body (collider on layer 13), a head sphere for head shots, a gun."""
    for k in ("character", "character head", "character weapon"):
        count(k)
    x, z = pos
    take(x, z, 1.0, 1.0)
    comps = [renderer("Capsule", color, size=(0.7, 0.75, 0.7), name="uniform"),
             {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.5}}]
    if agent:
        comps.append({"type": "NavMeshAgent", "fields": {"speed": 3.0, "radius": 0.35, "height": 1.9,
                                                          "baseOffset": 0.75}})
    return {"name": name, "tag": "Flesh", "layer": CHARACTERS, "position": r3((x, 0.75, z)), "rotation": [0, yaw, 0],
            "components": comps,
            "children": [
                {"name": "Head", "tag": "EnemyHead", "layer": CHARACTERS, "position": [0, 0.95, 0],
                 "components": [renderer("Sphere", SKIN, size=(0.4, 0.4, 0.4), name="skin"),
                                {"type": "SphereCollider", "fields": {"radius": 0.2}}]},
                {"name": "Weapon", "tag": "Metal", "layer": CHARACTERS, "position": [0.25, 0.2, 0.4],
                 "components": [renderer("Box", GUNMETAL, size=(0.08, 0.12, 0.7), name="gunmetal")]}]}


spots = [(14, -37, 180), (22, -35, 175), (30, -38, 185), (40, -34, 180), (18, -27, 170), (26, -23, 190),
         (36, -26, 180), (44, -21, 200), (16, -15, 160), (34, -13, 180), (24, -8, 180), (42, -8, 150)]
for i, (x, z, yaw) in enumerate(spots):
    team = RED if i % 2 == 0 else BLUE
    characters.append(character("Character_%s_%02d" % ("Red" if team == RED else "Blue", i + 1), (x, z), yaw, team))
# One walker in the pillar hall so navigation has an agent to move.
characters.append(character("Walker", (-4, -13), 0, BLUE, agent=True))

# ---- crates ------------------------------------------------------------------------------
CRATE_SIZES = (0.6, 1.0, 1.5)
crates_static, crates_dynamic = [], []


def crate(name, pos, s, yaw, dynamic, tilt=(0, 0)):
    count("crate (dynamic)" if dynamic else "crate (static)")
    shade = CRATE_SIZES.index(s)
    comps = [renderer("Box", WOOD_DYNAMIC[shade % 2] if dynamic else WOOD[shade], name="wood"),
             {"type": "BoxCollider", "fields": {"friction": 0.7}}]
    if dynamic:
        comps.append({"type": "Rigidbody", "fields": {"mass": round(25 * s ** 3, 2), "angularDrag": 0.1}})
    else:
        comps.append(nav_source(False))
    o = {"name": name, "tag": "Wood", "layer": WORLD if dynamic else SCENERY, "position": r3(pos)}
    rot = (tilt[0], yaw, tilt[1])
    if any(rot):
        o["rotation"] = r3(rot)
    o.update({"scale": [s, s, s], "components": comps})
    return o


# North-west crate yard: clusters of crates, some stacked two or three high.
n = 0
attempts = 0
while n < 150 and attempts < 5000:
    attempts += 1
    s = rng.choice(CRATE_SIZES)
    x, z = rng.uniform(-47, -3), rng.uniform(3, 47)
    if (x > -12 and z < 12) or not free(x - s, z - s, x + s, z + s):  # the hall stays open
        continue
    yaw = rng.randrange(0, 90, 5)
    height = rng.choice((1, 1, 1, 2, 2, 3)) if s < 1.5 else 1
    for level in range(min(height, 150 - n)):
        n += 1
        crates_static.append(crate("Crate_%03d" % n, (x, s / 2 + level * s, z), s, yaw + 10 * level, False))
    take(x, z, s * 1.5, s * 1.5)
# A few crates scattered as cover in the range and by the hall.
while n < 176 and attempts < 10000:
    attempts += 1
    s = rng.choice(CRATE_SIZES[:2])
    x, z = rng.uniform(5, 47), rng.uniform(-47, -5)
    if (x < 12 and z > -12) or not free(x - s, z - s, x + s, z + s, pad=0.8):
        continue
    n += 1
    crates_static.append(crate("Crate_%03d" % n, (x, s / 2, z), s, rng.randrange(0, 90, 5), False))
    take(x, z, s * 1.5, s * 1.5)

# North-east physics pit, walled in low so tumbling crates stay inside.
pit = []
PX0, PZ0, PX1, PZ1 = 8, 8, 46, 46
for i, (pos, scale) in enumerate([(((PX0 + PX1) / 2, 0.5, PZ0), (PX1 - PX0, 1, 0.4)),
                                  (((PX0 + PX1) / 2, 0.5, PZ1), (PX1 - PX0, 1, 0.4)),
                                  ((PX0, 0.5, (PZ0 + PZ1) / 2 - 4), (0.4, 1, PZ1 - PZ0 - 8)),
                                  ((PX1, 0.5, (PZ0 + PZ1) / 2), (0.4, 1, PZ1 - PZ0))]):
    pit.append(box("pit wall", "PitWall_%d" % (i + 1), pos, scale, PIT_WALL, tag="Metal", material="metal"))
# Pyramids: rows resting on each other, each a few millimetres above the one below.
d = 0
for p, (px, pz, s, base) in enumerate([(12, 12, 1.0, 5), (20, 12, 0.6, 6), (30, 12, 1.0, 4), (40, 12, 1.5, 3),
                                       (12, 20, 0.6, 5), (40, 22, 1.0, 4)]):
    for row in range(base):
        for k in range(base - row):
            d += 1
            x = px + (k - (base - row - 1) / 2) * (s + 0.02)
            crates_dynamic.append(crate("PhysCrate_%03d" % d, (x, s / 2 + row * (s + 0.005) + 0.002, pz), s, 0, True))
# Dropped crates: a grid above the pit floor, tumbling on the way down.
for i in range(9):
    for j in range(7):
        s = CRATE_SIZES[(i + j) % 3]
        x, z = 14 + 3.2 * i + rng.uniform(-0.2, 0.2), 27 + 2.8 * j + rng.uniform(-0.2, 0.2)
        y = 2.0 + 0.6 * ((i * 7 + j) % 6)
        d += 1
        crates_dynamic.append(crate("DropCrate_%03d" % d, (x, y, z), s, rng.randrange(0, 90, 5), True,
                                    tilt=(rng.uniform(-25, 25), rng.uniform(-25, 25))))

# Barrels along the walls of the crate yard and the range (explosive-prop stand-ins).
barrels = []
b = 0
attempts = 0
while b < 24 and attempts < 5000:
    attempts += 1
    x, z = rng.uniform(-47, 47), rng.uniform(-47, 47)
    if abs(x) < 13 and abs(z) < 13 or (PX0 - 1 < x < PX1 + 1 and PZ0 - 1 < z < PZ1 + 1):
        continue
    if not free(x - 0.4, z - 0.4, x + 0.4, z + 0.4, pad=0.6):
        continue
    b += 1
    count("barrel")
    take(x, z, 0.8, 0.8)
    barrels.append({"name": "Barrel_%02d" % b, "tag": "Metal", "layer": WORLD, "position": r3((x, 0.45, z)),
                    "components": [renderer("Cylinder", BARREL, size=(0.6, 0.45, 0.6), name="paint"),
                                   {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 0.9}},
                                   nav_source(False, size=(0.6, 0.9, 0.6))]})

# ---- lights, camera, navigation ------------------------------------------------------
lights = []


def light(name, pos, rot, fields):
    count("light")
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    o["components"] = [{"type": "Light", "fields": fields}]
    return o


lights.append(light("Sun", (0, 30, 0), (50, -30, 0),
                    {"type": "Directional", "color": "#FFF4E0FF", "intensity": 1.0}))
lights.append(light("PitLamp", (27, 9, 27), None, {"type": "Point", "color": "#FFD9A0FF", "intensity": 1.5,
                                                   "range": 30}))
lights.append(light("RangeLamp", (28, 8, -28), None, {"type": "Point", "color": "#D0E4FFFF", "intensity": 1.2,
                                                      "range": 28}))
lights.append(light("HallLamp", (0, 9, 0), None, {"type": "Point", "color": "#FFFFFFFF", "intensity": 1.0,
                                                  "range": 20}))

count("camera")
camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 7, -46], "rotation": [15, 0, 0],
          "components": [
              {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400,
                                            "backgroundColor": "#8FB3D9FF"}},
              {"type": "AudioListener"},
              {"type": "FreeFlyCamera", "fields": {"moveSpeed": 6, "fastMultiplier": 3, "lookSensitivity": 0.15,
                                                   "invertY": False, "requireRightMouse": False}}]}

count("navigation settings")
navigation = {"name": "Navigation", "components": [
    {"type": "NavMeshSurface", "fields": {"agentRadius": 0.4, "agentHeight": 1.9, "maxClimb": 0.4,
                                          "maxSlope": 40, "cellSize": 0.2}}]}

objects = [
    group("Environment", [group("Structure", structure), group("PillarHall", pillars),
                          group("Platforms", terrain)]),
    group("Range", range_objs),
    group("Crates", [group("CrateYard", crates_static), group("PhysicsPit", pit + crates_dynamic)]),
    group("Props", barrels),
    group("Characters", characters),
    group("Lighting", lights),
    camera,
    navigation,
]
doc = {"name": "TestArena",
       "comment": "Written by tools/gen_test_arena.py; edit the script, not this file.",
       "objects": objects}


def total(objs):
    return sum(1 + total(o.get("children", [])) for o in objs)


with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")

for k in sorted(counts):
    print("%-22s %4d" % (k, counts[k]))
print("%-22s %4d" % ("objects in total", total(objects)))
