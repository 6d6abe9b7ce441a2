"""The first story level object: the hostage mission.

The old cannery beside the yard (north of its wall, z 30.5 to 64): a walled courtyard
with cover, guards between the gate and the warehouse (their terrorist leader east of
the door), and in the warehouse three hostages tied to posts under a water pipe. Stepping through the warehouse door makes a
bottle come through the back window; the fires spread, the countdown starts, and the
player breaks the pipe from under it (BREAK PIPE) before the fire reaches them.
"""
from character_anims import showcase_animator
from gameplay.actors import soldier, terrorist
from gameplay.common import r3, ref
from gameplay.hud_missions import PIPE_SPOT

LID = "storyLevel1"
P = "story1_"


# ---------------------------------------------------------------- building blocks (shared with story_bomb)

def objective_level(guards, reward, details, hint, objectives, start, checkpoint, **fields):
    """The LevelController of a one-stage story objective mission: its guards plus one
    leader to kill, the briefing and hint, the objectives in order, the start and the
    checkpoint. `fields` come after the enemies (the bomb level's charge, say)."""
    level = {"levelType": "ObjectiveType", "totalEnemiesCount": len(guards) + 1, "levelReward": reward,
             "missionDetails": details, "hintText": hint,
             "objectives": [{"objectiveDetail": d, "objectiveIndex": i + 1, "objectiveStatus": False}
                            for i, d in enumerate(objectives)],
             "levelEnemies": [ref(g["id"]) for g in guards], "allEnemiesActive": True}
    level.update(fields)
    level["playerStartingPosition"] = [ref(start), ref(checkpoint)]
    # One stage: a continue puts the player back where the mission began.
    level["spawnPoints"] = [ref(start)]
    return {"type": "LevelController", "fields": level}

def block(oid, name, pos, scale, colour, texture=None, model=None, tag="Stone", rot=(0, 0, 0), walkable=False,
          layer=10):
    """A static box that collides, blocks shots and shapes the soldiers' navigation."""
    material = {"color": colour}
    if texture:
        material["mainTexture"] = texture
    render = {"shape": "Box", "material": material}
    if model:
        render["model"] = model
    o = {"name": name, "layer": layer, "tag": tag, "position": r3(pos), "rotation": r3(rot), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "fields": render}, {"type": "BoxCollider"},
                        {"type": "NavMeshSource", "fields": {"walkable": walkable}}]}
    if oid:
        o["id"] = oid
    return o


# How the desktop draws each effect (desktop/effects.json's looks), by its name without the number.
PARTICLE_LOOKS = {"Fire": "fire", "Flame": "fire", "Jet": "water", "MainJet": "water", "Steam": "steam", "Smoke": "smoke",
                  "Explosion": "explosion", "Glow": "glow", "Blink": "glow"}


def particles(oid, name, pos, colour, rate, life, speed, size, up=True, active=False, loop=True):
    """An effect pointing up (fire, steam) or down (water)."""
    o = {"id": oid, "name": name, "position": r3(pos), "rotation": [-90 if up else 90, 0, 0],
         "components": [{"type": "ParticleSystem", "fields": {
             "startColor": colour, "emissionRate": rate, "startLifetime": life, "startSpeed": speed,
             "startSize": size, "maxParticles": max(8, int(rate * life) + 8), "loop": loop,
             "playOnAwake": True, "look": PARTICLE_LOOKS[name.rstrip("0123456789")]}}]}
    if not active:
        o["active"] = False
    return o


def goal(oid, name, pos, order, action, note, caption=None, radius=1.5):
    """Where the mission wants the player next (read by the QA bot)."""
    f = {"order": order, "action": action, "radius": radius, "note": note}
    if caption:
        f["caption"] = caption
    return {"id": oid, "name": name, "position": r3(pos), "components": [{"type": "GoalMarker", "fields": f}]}


def trigger_box(oid, name, pos, size, fields, extra=()):
    """A volume the player walks into (PlayerTriggerController)."""
    return {"id": oid, "name": name, "position": r3(pos),
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": r3(size)}},
                           {"type": "PlayerTriggerController", "fields": fields}] + list(extra)}


# ---------------------------------------------------------------- the cannery
GROUND, WALL, SHED = "#B9B09AFF", "#CFC7BBFF", "#D9D0C0FF"
HOSTAGES = [(-3.0, 57.6), (0.0, 58.2), (3.0, 57.6)]
# One per hostage, then one where the bottle bursts.
FIRES = [(-3.0, 56.8), (0.0, 57.4), (3.0, 56.8), (-1.0, 55.6)]
PIPE_Y, PIPE_Z = 4.6, 57.4
BREAKABLE = [-4.0, 0.0, 4.0]  # centres of the 2 m pipe pieces that burst
GUARDS = [(-12.0, 44.0, 170), (12.5, 47.0, 200), (-4.5, 48.0, 180), (5.0, 47.5, 165), (0.5, 40.5, 185)]


def courtyard():
    """The courtyard's ground, its walls (the yard's north wall closes it to the south) and cover."""
    out = [block(None, "Ground", (0, -0.5, 47.25), (44, 1, 33.5), GROUND, "ground", tag="Dirt", walkable=True,
                 layer=0),
           block(None, "WestWall", (-22, 2, 47.25), (1, 4, 33.5), WALL, "brick"),
           block(None, "EastWall", (22, 2, 47.25), (1, 4, 33.5), WALL, "brick"),
           block(None, "NorthWall", (0, 2, 64), (45, 4, 1), WALL, "brick")]
    # Cover on the way in: crate stacks, a truck, low sandbag walls by the door.
    for i, (x, z, s) in enumerate([(-6, 37.5, 1.2), (-7.1, 37.7, 1.0), (6.5, 39, 1.2), (-14, 41.5, 1.2),
                                   (-13, 41.8, 0.9), (14.5, 43.5, 1.2), (-3, 44, 1.0), (3.5, 43.5, 1.2),
                                   (-17, 52, 1.2), (16.5, 53, 1.2), (-15.5, 58, 1.0), (15, 59, 1.2)]):
        out.append(block(None, "Crate%d" % (i + 1), (x, s / 2, z), (s, s, s), "#8B5A2BFF", model="crate",
                         tag="Wood", rot=(0, (i * 23) % 90, 0)))
    out.append(block(None, "Truck", (11, 1.3, 37), (2.6, 2.6, 6.5), "#5C6B4AFF", tag="Metal"))
    out.append(block(None, "TruckCab", (11, 1.0, 41.3), (2.6, 2.0, 2.0), "#4A5A3CFF", tag="Metal"))
    out += [block(None, "SandbagsWest", (-4.5, 0.45, 46.5), (3.0, 0.9, 0.8), "#A89A72FF", tag="Dirt"),
            block(None, "SandbagsEast", (5.0, 0.45, 46.0), (3.0, 0.9, 0.8), "#A89A72FF", tag="Dirt")]
    return out


def warehouse():
    """The warehouse at the north end: walls with a door to the south, a roof, the hostages
    tied to posts under the water pipe, and the window the bottle comes through."""
    out = [block(None, "BackWall", (0, 2.75, 62), (18.4, 5.5, 0.4), SHED, "concrete"),
           block(None, "WestSide", (-9, 2.75, 56), (0.4, 5.5, 12), SHED, "concrete"),
           block(None, "EastSide", (9, 2.75, 56), (0.4, 5.5, 12), SHED, "concrete"),
           block(None, "FrontWest", (-5.25, 2.75, 50), (7.5, 5.5, 0.4), SHED, "concrete"),
           block(None, "FrontEast", (5.25, 2.75, 50), (7.5, 5.5, 0.4), SHED, "concrete"),
           block(None, "DoorLintel", (0, 4.5, 50), (3.0, 2.0, 0.4), SHED, "concrete"),
           block(None, "Roof", (0, 5.6, 56), (18.8, 0.2, 12.4), "#8A8478FF", "concrete"),
           {"name": "BackWindow", "layer": 10, "position": [-1, 3.2, 61.78], "rotation": [0, 180, 0],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0, 0, 0],
                                                               "model": "window", "castShadows": False}}]},
           {"name": "Lamp", "position": [0, 4.8, 55], "components": [{"type": "Light", "fields": {
               "type": "Point", "color": "#FFE2B0FF", "intensity": 1.2, "range": 12}}]}]
    for i, (x, z) in enumerate([(-7.5, 52), (7.6, 52.5), (7.4, 60.5)]):
        out.append(block(None, "StoreCrate%d" % (i + 1), (x, 0.6, z), (1.2, 1.2, 1.2), "#8B5A2BFF", model="crate",
                         tag="Wood"))
    hostages = []
    for i, (x, z) in enumerate(HOSTAGES):
        out.append({"name": "Post%d" % (i + 1), "layer": 10, "position": [x, 1.0, z + 0.45],
                    "scale": [0.16, 1.0, 0.16], "components": [{"type": "MeshRenderer", "fields": {
                        "shape": "Cylinder", "material": {"color": "#6B4A2BFF", "mainTexture": "wood"}}}]})
        hid = P + "hostage%d" % (i + 1)
        hostages.append(hid)
        out.append({"id": hid, "name": "Hostage%d" % (i + 1), "position": [x, 0.9, z], "rotation": [0, 180, 0],
                    "components": [{"type": "MeshRenderer", "fields": {
                        "shape": "Capsule", "size": [0.7, 0.8, 0.7], "model": "hostage",
                        "material": {"name": "hostage", "color": "#C9B18AFF"}}},
                                   showcase_animator("TiedUp")]})
    fires = [particles(P + "fire%d" % (i + 1), "Fire%d" % (i + 1), (x, 0.15, z), "#FF8A2AFF", 40, 0.9, 1.6, 0.5)
             for i, (x, z) in enumerate(FIRES)]
    out += fires
    # The pipe runs wall to wall; three 2 m pieces burst, each over its own jet and steam.
    def pipe(oid, name, x0, x1):
        o = {"name": name, "layer": 10, "position": r3(((x0 + x1) / 2, PIPE_Y, PIPE_Z)), "rotation": [0, 90, 0],
             "scale": r3((1, 1, x1 - x0)),
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.2, 0.2, 1],
                                                                "model": "pipe", "material": {"color": "#5A6068FF"}}}]}
        if oid:
            o["id"] = oid
        return o
    edges = [-8.8] + [e for c in BREAKABLE for e in (c - 1, c + 1)] + [8.8]
    for k in range(0, len(edges), 2):
        out.append(pipe(None, "Pipe%d" % (k // 2 + 1), edges[k], edges[k + 1]))
    pieces = [P + "pipePiece%d" % (i + 1) for i in range(len(BREAKABLE))]
    out += [pipe(pid, "PipePiece%d" % (i + 1), c - 1, c + 1) for i, (pid, c) in enumerate(zip(pieces, BREAKABLE))]
    out.append({"name": "Valve", "layer": 10, "position": [8.6, 1.4, PIPE_Z], "rotation": [0, 0, 90],
                "scale": [0.5, 0.05, 0.5], "components": [{"type": "MeshRenderer", "fields": {
                    "shape": "Cylinder", "material": {"color": "#B03A2EFF"}}}]})
    out.append({"name": "Riser", "layer": 10, "position": [8.6, PIPE_Y / 2, PIPE_Z], "scale": [0.2, PIPE_Y / 2, 0.2],
                "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder",
                                                                   "material": {"color": "#5A6068FF"}}}]})
    jets = [particles(P + "jet%d" % (i + 1), "Jet%d" % (i + 1), (c, PIPE_Y - 0.1, PIPE_Z), "#7FB8FFCC", 60, 0.8, 5.5,
                      0.3, up=False) for i, c in enumerate(BREAKABLE)]
    jets.append(particles(P + "jetMain", "MainJet", (0, PIPE_Y - 0.1, PIPE_Z - 0.4), "#A8D0FFDD", 160, 0.9, 5.5,
                          0.7, up=False))
    steam = [particles(P + "steam%d" % (i + 1), "Steam%d" % (i + 1), (c, 0.5, PIPE_Z - 0.6), "#D8DDE2AA", 20, 2.0,
                       1.2, 1.2) for i, c in enumerate(BREAKABLE)]
    out += jets + steam
    molotov = {"id": P + "molotov", "name": "Molotov", "layer": 0, "position": [-1, 3.0, 61.3],
               "components": [{"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0.1, 0.14, 0.1],
                                                                  "material": {"color": "#3E7A3AFF"}}},
                              {"type": "SphereCollider", "fields": {"radius": 0.08}},
                              # Heavy enough that the throw lands among the hostages.
                              {"type": "Rigidbody", "fields": {"mass": 20, "isKinematic": True}}],
               "children": [particles(P + "molotovFlame", "Flame", (0, 0.1, 0), "#FFB040FF", 20, 0.4, 0.6, 0.15,
                                      active=True)]}
    out.append(molotov)
    controller = {"type": "HostageLevelController", "fields": {
        "fireObjs": [ref(f["id"]) for f in fires], "molotovObj": ref(P + "molotov"),
        "breakablePipObjs": [ref(pid) for pid in pieces], "waterStreams": [ref(j["id"]) for j in jets],
        "smokeObjs": [ref(s["id"]) for s in steam], "hostages": [ref(h, "Animator") for h in hostages]}}
    return out, controller


def level():
    guards = [soldier(P + "s%d" % (i + 1), (x, 0.9, z), yaw, hp=100) for i, (x, z, yaw) in enumerate(GUARDS)]
    # Their leader keeps the east side of the door, aiming about until the first shot.
    leader = terrorist(P + "t1", (14.5, 0.9, 49.5), 200, kind="Commandor", behave="AIMING_RANDOM", health=120,
                       alert_points=[(12.0, 0, 47.0)], cover_points=[(16.5, 0, 53.0)])
    place, hostage_controller = warehouse()
    start, checkpoint = P + "start", P + "checkpoint"
    arrival = trigger_box(P + "arrival", "ArrivalTrigger", (0, 1.5, 52), (3.0, 3.0, 2.5), {"isHostageLevel": True})
    return {
        "id": LID, "name": "StoryLevel1", "active": False,
        "components": [
            objective_level(
                guards, 500,
                "Terrorists hold three hostages in the old cannery beside the yard and mean to burn it down. "
                "Fight across the courtyard and get to them.",
                "FIRE! Get under the water pipe above the hostages and press BREAK PIPE before the countdown "
                "runs out.",
                ["Take out the guards in the courtyard", "Reach the warehouse and save the hostages from the fire"],
                start, checkpoint),
            hostage_controller],
        "children": [{"id": start, "name": "PlayerStart", "position": [0, 1.0, 32.5]},
                     {"id": checkpoint, "name": "Checkpoint", "position": [0, 1.0, 41]},
                     {"name": "Cannery", "children": courtyard() + place},
                     arrival,
                     goal(P + "arrivalPoint", "ArrivalPoint", (0, 1.0, 52.2), 1, "reach", "the warehouse door",
                          radius=1.0),
                     goal(PIPE_SPOT, "PipeSpot", (0, 1.0, 55.4), 2, "press", "under the water pipe",
                          caption="BREAK PIPE", radius=2.0)] + guards + [leader]}
