"""The walled compound of the story task mission: where it stands and its static
geometry (tools/gen_compound.py writes the geometry into its prefab; the mission in
story_task.py places its doors, devices and opponents by the same coordinates).

Compound coordinates: x east, z north, the main gate in the middle of the south wall
at z = -20. The prefab stands at ORIGIN in the gameplay scene, clear of the training
yard, so `at()` turns compound coordinates into the scene's.

  approach road   z -52..-20, outside the south wall; the start, the gate guards
  courtyard       z -20..28; the guard post (west), the barracks (east)
  barracks        x 14..32, z -10..12; a hall, the bunk room and the green room
  HQ              x -20..20, z 28..50; the lobby, the server room and the back hall
  loading yard    z 50..60; the dock with its ledge and the cable tower
  ridge           x 185..215, across the ravine east of the wall; the extraction pad
"""

import math

ORIGIN = (0.0, 0.0, 130.0)
WALL_H = 4.5
# The cable from the tower on the dock across the ravine to the ridge, in compound
# coordinates: a climber hangs from it hand over hand for its whole length (159 m).
ROPE_PATH = [(31.0, 7.2, 56.0), (80.0, 9.8, 56.0), (130.0, 12.5, 56.0), (190.0, 15.7, 56.0)]


def at(x, y, z):
    return [round(x + ORIGIN[0], 3), round(y + ORIGIN[1], 3), round(z + ORIGIN[2], 3)]


def mat(color, texture=None):
    m = {"color": color}
    if texture:
        m["mainTexture"] = texture
    return m


def box(name, center, size, color, texture=None, tag="Stone", layer=10, walkable=False, nav=True, collider=True,
        rot=None, model=None, shadows=True):
    fields = {"shape": "Box", "material": mat(color, texture)}
    if model:
        fields["model"] = model
    if not shadows:
        fields["castShadows"] = False
    o = {"name": name, "layer": layer, "tag": tag, "position": [round(v, 3) for v in center],
         "scale": [round(v, 3) for v in size], "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rot:
        o["rotation"] = list(rot)
    if collider:
        o["components"].append({"type": "BoxCollider"})
        if nav:
            # Soldiers walk on floors and round everything else.
            o["components"].append({"type": "NavMeshSource", "fields": {"walkable": walkable}})
    return o


def wall(name, a, b, h, gaps=(), color="#D8D2CCFF", texture="brick", thick=0.4, base=0.0, lintel=2.4):
    """An axis-aligned wall from a to b (x, z), with door gaps (centre along the wall,
    width) and a lintel over each gap up to the wall's height."""
    (x0, z0), (x1, z1) = a, b
    along_x = abs(x1 - x0) >= abs(z1 - z0)
    lo, hi = (min(x0, x1), max(x0, x1)) if along_x else (min(z0, z1), max(z0, z1))
    fixed = z0 if along_x else x0
    cuts = sorted((c - w / 2, c + w / 2) for c, w in gaps)
    out, start = [], lo
    spans = []
    for g0, g1 in cuts:
        spans.append((start, g0))
        start = g1
    spans.append((start, hi))

    def piece(n, s0, s1, y0, y1):
        mid, length = (s0 + s1) / 2, s1 - s0
        c = (mid, base + (y0 + y1) / 2, fixed) if along_x else (fixed, base + (y0 + y1) / 2, mid)
        size = (length, y1 - y0, thick) if along_x else (thick, y1 - y0, length)
        return box(n, c, size, color, texture)
    for i, (s0, s1) in enumerate(spans):
        if s1 - s0 > 0.05:
            out.append(piece("%s%d" % (name, i + 1), s0, s1, 0, h))
    for i, (g0, g1) in enumerate(cuts):
        if h > lintel:
            out.append(piece("%sLintel%d" % (name, i + 1), g0, g1, lintel, h))
    return out


def roof(name, x0, x1, z0, z1, y, color="#A9A398FF"):
    return box(name, ((x0 + x1) / 2, y + 0.15, (z0 + z1) / 2), (x1 - x0 + 0.4, 0.3, z1 - z0 + 0.4), color,
               "concrete", nav=True)


def crate(name, x, z, s=1.2, y=0.0, yaw=0):
    o = box(name, (x, y + s / 2, z), (s, s, s), "#8B5A2BFF", tag="Wood", layer=1, model="crate")
    o["rotation"] = [0, yaw, 0]
    return o


def barrier(name, x, z, length=3.0, yaw=0):
    """A concrete road barrier, waist high: cover a player crouches behind."""
    o = box(name, (x, 0.55, z), (length, 1.1, 0.6), "#BDB6A8FF", "concrete")
    o["rotation"] = [0, yaw, 0]
    return o


def geometry():
    g = []
    # Ground of the compound and its approach road.
    g.append(box("Ground", (0, -0.5, 4), (90, 1, 116), "#B9B09AFF", "ground", tag="Dirt", layer=0, walkable=True))
    g.append(box("Road", (0, 0.01, -36), (8, 0.02, 32), "#6F6B66FF", "concrete", collider=False, shadows=False))
    # Banks either side of the approach road.
    for n, c, s in (("BankWest", (-24, 1.5, -36), (8, 3, 34)), ("BankEast", (24, 1.5, -36), (8, 3, 34)),
                    ("BankSouth", (0, 1.5, -54), (56, 3, 4))):
        g.append(box(n, c, s, "#8C8467FF", "ground", tag="Dirt"))
    # The perimeter wall, the main gate's opening in the south wall.
    g += wall("SouthWall", (-35, -20), (35, -20), WALL_H, gaps=[(0, 6)], thick=1.0, lintel=WALL_H)
    g += wall("WestWall", (-35, -20), (-35, 60), WALL_H, thick=1.0)
    g += wall("EastWall", (35, -20), (35, 60), WALL_H, thick=1.0)
    g += wall("NorthWall", (-35, 60), (35, 60), WALL_H, thick=1.0)
    for n, x in (("GatePillarWest", -3.6), ("GatePillarEast", 3.6)):
        g.append(box(n, (x, 2.9, -20), (1.2, 5.8, 1.6), "#9E968AFF", "concrete"))
    # Guard post (west of the courtyard): one room, its doorway facing the gate road.
    g += wall("GuardPostNorth", (-28, -2), (-18, -2), 3.5, color="#CFC7B5FF", texture="concrete")
    g += wall("GuardPostSouth", (-28, -12), (-18, -12), 3.5, color="#CFC7B5FF", texture="concrete")
    g += wall("GuardPostWest", (-28, -12), (-28, -2), 3.5, color="#CFC7B5FF", texture="concrete")
    g += wall("GuardPostEast", (-18, -12), (-18, -2), 3.5, gaps=[(-7, 2.0)], color="#CFC7B5FF",
              texture="concrete")
    g.append(roof("GuardPostRoof", -28, -18, -12, -2, 3.5))
    # Barracks (east): the hall behind door 1, the bunk room and the green room.
    bx0, bx1, bz0, bz1, bh = 14, 32, -10, 12, 4.0
    g += wall("BarracksWest", (bx0, bz0), (bx0, bz1), bh, gaps=[(0, 2.0)])
    g += wall("BarracksEast", (bx1, bz0), (bx1, bz1), bh)
    g += wall("BarracksSouth", (bx0, bz0), (bx1, bz0), bh)
    g += wall("BarracksNorth", (bx0, bz1), (bx1, bz1), bh)
    g += wall("BarracksInner", (23, bz0), (23, bz1), bh, gaps=[(-4, 1.8), (7, 1.8)], color="#E2DCD0FF",
              texture="concrete", thick=0.3)
    g += wall("BarracksRooms", (23, 2), (bx1, 2), bh, color="#E2DCD0FF", texture="concrete", thick=0.3)
    g.append(roof("BarracksRoof", bx0, bx1, bz0, bz1, bh))
    # The green room is green: floor and its back wall's paint.
    g.append(box("GreenRoomFloor", (27.5, 0.02, 7), (8.6, 0.04, 9.6), "#3F8F4FFF", collider=False, shadows=False))
    g.append(box("GreenRoomPaint", (31.75, 1.8, 7), (0.05, 3.6, 9.6), "#4FA860FF", collider=False, shadows=False))
    g.append(box("GreenRoomSign", (22.8, 2.9, 7), (0.06, 0.5, 1.8), "#2F9E44FF", collider=False, shadows=False))
    for i, z in enumerate((-8, -6.5)):
        g.append(box("Bunk%d" % (i + 1), (30, 0.45, z), (3.2, 0.9, 1.2), "#5B6B7AFF", "wood", tag="Wood"))
    # HQ (north): lobby, server room (north-west) behind door 3, back hall to the yard.
    hx0, hx1, hz0, hz1, hh = -20, 20, 28, 50, 5.0
    g += wall("HQSouth", (hx0, hz0), (hx1, hz0), hh, gaps=[(0, 3.2)], color="#D9D4C8FF", texture="concrete")
    g += wall("HQNorth", (hx0, hz1), (hx1, hz1), hh, gaps=[(13, 3.6)], color="#D9D4C8FF", texture="concrete")
    g += wall("HQWest", (hx0, hz0), (hx0, hz1), hh, color="#D9D4C8FF", texture="concrete")
    g += wall("HQEast", (hx1, hz0), (hx1, hz1), hh, color="#D9D4C8FF", texture="concrete")
    g += wall("HQLobbyWall", (hx0, 38), (hx1, 38), hh, gaps=[(-9, 3.4), (9, 3.6)], color="#ECE6DAFF",
              texture="concrete", thick=0.5)
    g += wall("HQServerWall", (0, 38), (0, hz1), hh, color="#ECE6DAFF", texture="concrete", thick=0.5)
    g.append(roof("HQRoof", hx0, hx1, hz0, hz1, hh))
    for i, x in enumerate((-16, -13, -6, -3)):
        g.append(box("ServerRack%d" % (i + 1), (x, 1.1, 48.8), (1.2, 2.2, 0.9), "#2E3440FF", tag="Metal"))
    g.append(box("LobbyDesk", (-6, 0.5, 33), (4, 1.0, 1.0), "#6B4F3AFF", "wood", tag="Wood"))
    g.append(box("LobbyDeskEast", (8, 0.5, 32), (1.0, 1.0, 3.0), "#6B4F3AFF", "wood", tag="Wood"))
    # Loading yard: the dock (climbed at its ledge) and the cable tower on it.
    g.append(box("LoadingDock", (27, 0.9, 54.5), (14, 1.8, 9), "#9A948AFF", "concrete", walkable=True))
    g.append(box("DockStairs", (25, 3.9, 56), (9.1, 0.25, 2.2), "#6E747BFF", tag="Metal", walkable=True,
                 rot=(0, 0, 27.7), model="stairs"))
    g.append(box("DockRamp", (28, 0.9, 46.6), (3, 0.25, 7.25), "#8E887EFF", "concrete", walkable=True,
                 rot=(-14.4, 0, 0)))
    g.append(box("TowerPlatform", (31, 5.85, 56), (4, 0.3, 4), "#6E747BFF", tag="Metal", walkable=True))
    for i, (x, z) in enumerate(((29.2, 54.2), (32.8, 54.2), (29.2, 57.8), (32.8, 57.8))):
        g.append(box("TowerLeg%d" % (i + 1), (x, 3.9, z), (0.3, 4.2, 0.3), "#4C525AFF", tag="Metal", nav=False))
    g.append(box("TowerMast", (33, 9, 56), (0.3, 6, 0.3), "#4C525AFF", tag="Metal", nav=False))
    # Cover in the courtyard and on the road.
    for n, x, z, length, yaw in (("RoadBarrier1", -6, -30, 3.2, 0), ("RoadBarrier2", 6, -33, 3.2, 0),
                                 ("RoadBarrier3", -2, -40, 3.2, 10), ("YardBarrier1", 0, -12, 3.2, 0),
                                 ("YardBarrier2", 8, -4, 3.2, 90), ("YardBarrier3", -8, 14, 3.2, 0),
                                 ("YardBarrier4", 6, 22, 3.2, 0), ("BackBarrier1", -4, 55, 3.2, 0)):
        g.append(barrier(n, x, z, length, yaw))
    for i, (x, z, s, yaw) in enumerate(((-9, -42, 1.2, 15), (9, -28, 1.2, 0), (10, -27, 0.9, 30),
                                        (-14, 4, 1.2, 0), (-14, 5.3, 1.2, 10), (-13.4, 4.6, 1.0, 0),
                                        (12, 10, 1.2, 20), (-24, 22, 1.2, 0), (-22.6, 22, 1.2, 5),
                                        (16, 54, 1.2, 0), (-12, 56, 1.2, 0), (-10.7, 56.3, 1.0, 15),
                                        (-25, -10, 1.0, 0), (-14, 44, 1.2, 0))):
        g.append(crate("Crate%d" % (i + 1), x, z, s, yaw=yaw))
    g.append(box("Truck", (-7.5, 1.3, -43), (2.6, 2.6, 6.5), "#4A5A3AFF", tag="Metal"))
    g.append(box("YardTruck", (-20, 1.3, 10), (2.6, 2.6, 6.5), "#4A5A3AFF", tag="Metal"))
    # Camera masts at the courtyard corners: the cameras the green room switches off.
    for n, x, z in (("CameraMastWest", -31, 24), ("CameraMastEast", 31, 24), ("CameraMastGate", 4.5, -18)):
        g.append(box(n, (x, 2.5, z), (0.25, 5, 0.25), "#4C525AFF", tag="Metal", nav=False))
        g.append(box(n + "Camera", (x, 5.1, z), (0.5, 0.4, 0.8), "#2B2F35FF", tag="Metal", collider=False,
                     model="camera"))
    # The cable, drawn a hand's width above the path its climber follows.
    for i, (a, b) in enumerate(zip(ROPE_PATH, ROPE_PATH[1:])):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = (dx * dx + dy * dy) ** 0.5
        pitch = -math.degrees(math.atan2(dy, dx))
        g.append(box("Cable%d" % (i + 1), ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 0.15, a[2]), (length, 0.06, 0.06),
                     "#2A2A2AFF", tag="Metal", collider=False, shadows=False, rot=(0, 0, -pitch)))
    g.append(box("RidgePost", (191, 14.5, 56), (0.3, 3, 0.3), "#4C525AFF", tag="Metal", nav=False))
    # Across the ravine east of the wall: the ridge the cable leads to, and its pad.
    g.append(box("RavineFloor", (110, -18, 56), (150, 1, 120), "#4E5A45FF", "ground", collider=False, shadows=False))
    g.append(box("Ridge", (200, 6.5, 56), (30, 13, 44), "#7D7659FF", "ground", tag="Dirt", nav=False))
    g.append(box("HelicopterPad", (198, 13.05, 56), (8, 0.1, 8), "#D9B233FF", "concrete", tag="Stone", nav=False))
    return g


def environment():
    return {"name": "Compound", "root": {"name": "Compound", "children": geometry()}}
