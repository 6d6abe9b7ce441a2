"""The third story level object, the one the story menu plays: the task mission in the
militia compound (tools/gameplay/compound.py has the map and its coordinates).

The route: the gate road, the main gate's keypad (objective 1), a dash in behind the
sandbags while the courtyard wakes, the map in the guard post (objective 2, and the
alarm switch), the barracks door and the green room's camera terminal (objective 3),
the HQ door (the checkpoint; shut until the cameras are off), the server room and its
alarm terminal (objective 4) while reinforcements come in waves, the back door to the
loading dock (its ledge, or the ramp), the tower (objective 6) and the cable across
the ravine to the extraction pad (objective 5).

Stages, switched on as the player reaches them: 0 the gate road, 1 the courtyard, 2 the
barracks, 3 the HQ and its loading yard. Devices stand outside the stages, so a resumed
checkpoint finds the HQ door and everything beyond it.
"""
import math

from character_anims import showcase_animator
from gameplay.actors import simple_enemy, soldier, soldier_template, spawner, terrorist, wave_manager
from gameplay.common import ref
from gameplay.compound import ROPE_PATH, at
from gameplay.hud_devices import EXIT_ID
from gameplay.items import ammo_pickup, explosive_object, health_pickup, mine, radar_pickup, weapon_pickup

LID = "storyLevel3"
P = "s_"  # the story HUD and rig
REWARD = 2500

OBJECTIVES = [
    "Hack the main gate's keypad (hold UNLOCK)",
    "Take the map in the guard post",
    "Switch off the cameras in the green room",
    "Cut the alarm at the HQ server terminal",
    "Ride the cable from the dock tower to the pad",
]
BRIEFING = "Get the militia's codes out of the Red Hollow compound. The HQ door opens once its cameras are off."
HINT = ("Stand at a keypad and hold UNLOCK until the bar fills. The green room is at the back of the barracks, "
        "east of the courtyard. A shot at a sentry sounds the alarm: its switch is in the guard post. Past the HQ "
        "door you can save a checkpoint.")


def look(frm, to):
    """Euler angles (pitch, yaw, 0) of a view from `frm` towards `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def spot(oid, name, pos, rot=(0, 0, 0)):
    return {"id": oid, "name": name, "position": at(*pos), "rotation": list(rot)}


def goal(order, action, note, caption="", radius=1.5):
    f = {"order": order, "action": action, "radius": radius, "note": note}
    if caption:
        f["caption"] = caption
    return {"type": "GoalMarker", "fields": f}


def objective_marker():
    return {"type": "MapMarker", "fields": {"markerSprite": "disc", "markerSize": 9}}


def trigger_box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size), "center": list(center)}}


def view_spots(oid, body, cam):
    """Where the third-person body stands (compound coordinates, yaw) and where the camera
    watches it from while the player works a device."""
    (bx, by, bz, yaw) = body
    return [{"id": oid + "_body", "name": "BodySpot", "position": at(bx, by, bz), "rotation": [0, yaw, 0]},
            {"id": oid + "_cam", "name": "CameraSpot", "position": at(*cam),
             "rotation": look(cam, (bx, by + 0.6, bz))}]


# ---------------------------------------------------------------- opponents
def supply(item, order, note):
    """A pickup on the route worth the detour, on a rack at eye height by a wall: the
    level points a player to it."""
    item["components"].append(goal(order, "press", note, "USE", 1.6))
    x, y, z = item["position"]
    rack = {"name": "Rack", "layer": 10, "position": [x, round(y - 0.2, 3), z], "scale": [0.9, 0.05, 0.45],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": {
                "name": "rack", "color": "#5A5F66FF", "mainTexture": "metal"}}}]}
    return [item, rack]


def guard(sid, pos, yaw, route=None, hp=100):
    return soldier(sid, at(*pos), yaw, hp=hp, route=route)


def sentry(sid, pos, yaw):
    """A sentry at a camera mast: its kill counts for nothing, and the first shot at it
    sounds the alarm."""
    s = soldier(sid, at(*pos), yaw, colour="#6B6F3AFF")
    first = s["children"][0]
    first.pop("tag", None)
    first["name"] = "Sentry"
    return s


def waypoints(prefix, spots):
    return [{"id": "%s%d" % (prefix, i), "name": "Waypoint%d" % i, "position": at(*s)} for i, s in enumerate(spots)]


def is_counted(o):
    """Whether an object's kill counts toward the level: its first child says so."""
    kids = o.get("children") or []
    return bool(kids) and kids[0].get("tag") == "sniperEnemy"


# ---------------------------------------------------------------- doors
def door_leaf(oid, hinge, panel_offset, size):
    """A leaf turning about its hinge: the hinge object turns, the panel hangs off it."""
    return {"id": oid, "name": "Leaf", "position": list(hinge),
            "children": [{"name": "Panel", "layer": 10, "tag": "Metal", "position": list(panel_offset),
                          "scale": list(size),
                          "components": [{"type": "MeshRenderer", "fields": {
                              "shape": "Box", "model": "door",
                              "material": {"name": "gate", "color": "#5E6670FF", "mainTexture": "metal"}}},
                                         {"type": "BoxCollider"}]}]}


def machine(mid, name, pos, trigger, fields, body, cam, marker, keypad_offset=(0, 0.3, 1.2), keypad_yaw=0):
    """A security machine: its trigger where the player stands, the keypad on the wall."""
    f = {"cameraPos": ref(mid + "_cam"), "thirdPersonPos": ref(mid + "_body"), "speed": 90, "count": 80,
         "animOffset": 1, "isDoor": True}
    f.update(fields)
    return {"id": mid, "name": name, "position": at(*pos),
            "components": [trigger_box(trigger), {"type": "SecurityMachine", "fields": f}, objective_marker()],
            "children": [{"name": "Keypad", "layer": 10, "position": list(keypad_offset), "rotation": [0, keypad_yaw, 0],
                          "components": [{"type": "MeshRenderer", "fields": {
                              "shape": "Box", "size": [0.5, 0.7, 0.2], "model": "security_machine",
                              "material": {"name": "keypad", "color": "#2F3A46FF"}}}]},
                         {"name": "Goal", "components": [marker]}] + view_spots(mid, body, cam)}


def doors():
    gate = {"id": "task_gate", "name": "MainGate", "position": at(0, 0, -20), "children": [
        # Child 0 the right leaf (hinged at the east pillar), child 1 the left: both swing in.
        door_leaf("task_gateRight", (3, 0, 0), (-1.5, 1.9, 0), (3.0, 3.8, 0.25)),
        door_leaf("task_gateLeft", (-3, 0, 0), (1.5, 1.9, 0), (3.0, 3.8, 0.25)),
        {"id": "task_gateRightOpen", "name": "RightOpen", "position": [3, 0, 0], "rotation": [0, 90, 0]},
        {"id": "task_gateLeftOpen", "name": "LeftOpen", "position": [-3, 0, 0], "rotation": [0, -90, 0]},
        swept([((3, 1, 1.5), (0.5, 2, 3)), ((-3, 1, 1.5), (0.5, 2, 3))])]}

    def simple(did, hinge, offset, size, open_yaw, sweep):
        return {"id": did, "name": "Door", "position": at(*hinge), "children": [
            door_leaf(did + "Leaf", (0, 0, 0), offset, size),
            {"id": did + "Open", "name": "Open", "rotation": [0, open_yaw, 0]}, swept([sweep])]}
    return [gate,
            simple("task_door1", (14, 0, 1), (0, 1.2, -1), (0.12, 2.4, 2.0), -90, ((1, 1, 0), (2, 2, 0.4))),
            simple("task_door2", (1.6, 0, 28), (-1.6, 1.2, 0), (3.2, 2.4, 0.12), 90, ((0, 1, 1.6), (0.4, 2, 3.2)))]


def swept(boxes):
    """Where an open leaf stands, kept off the walking paths: paths planned through a
    doorway go round the leaves it swings open to."""
    return {"name": "LeafSweep", "components": [{"type": "NavMeshSource", "fields": {
        "size": [0, 0, 0], "walkable": False,
        "boxes": [{"center": list(c), "size": list(sz)} for c, sz in boxes]}}]}


def machines():
    gate = machine("task_gateKeypad", "GateKeypad", (-5.2, 1, -22.2), (3, 2, 3), {
        "waitTime": 40, "doorNum": 0, "nextStageNum": 1, "isObjectiveMachine": True, "objectiveIndex": 1,
        "movingObject": ref("task_gate"), "targetPositionRightDoor": ref("task_gateRightOpen"),
        "targetPositionLeftDoor": ref("task_gateLeftOpen"), "speed": 45, "count": 120, "doorName": "MainGate",
        "objectsToActive": [ref("task_breach")]},
        body=(-5.2, 0.9, -21.5, 0), cam=(-9.0, 2.6, -25.0),
        marker=goal(10, "hold", "the main gate's keypad", "UNLOCK", 1.2), keypad_offset=(0, 0.5, 1.65))
    door1 = machine("task_door1Keypad", "BarracksDoorKeypad", (12.2, 1, 2.6), (3, 2, 3), {
        "doorNum": 1, "nextStageNum": 2, "movingObject": ref("task_door1"),
        "targetPositionRightDoor": ref("task_door1Open"), "doorName": "SimpleDoor"},
        body=(13.2, 0.9, 2.6, 90), cam=(9.5, 2.6, 0.0),
        marker=goal(50, "hold", "the barracks door's keypad", "UNLOCK", 1.2), keypad_offset=(1.5, 0.5, 0),
        keypad_yaw=90)
    door2 = machine("task_door2Keypad", "HQDoorKeypad", (2.8, 1, 26.4), (3, 2, 3), {
        "doorNum": 2, "nextStageNum": 3, "movingObject": ref("task_door2"),
        "targetPositionRightDoor": ref("task_door2Open"), "doorName": "SimpleDoor",
        "objectsToActive": [ref(P + "distance")]},
        body=(2.8, 0.9, 27.3, 0), cam=(6.0, 2.6, 22.5),
        marker=goal(70, "hold", "the HQ door's keypad", "UNLOCK", 1.2), keypad_offset=(0, 0.5, 1.45))
    # The server room's steel shutter goes up into the ceiling with its keypad: not a
    # door that swings, the machine itself goes once unlocked.
    door3 = machine("task_door3Keypad", "ServerDoorKeypad", (-12.1, 1, 36.5), (3, 2, 3), {
        "doorNum": 3, "nextStageNum": 3, "isDoor": False, "objectsToActive": [ref("task_reinforcements")]},
        body=(-12.1, 0.9, 37.1, 0), cam=(-8.9, 2.6, 33.0),
        marker=goal(80, "hold", "the server room door's keypad", "UNLOCK", 1.2), keypad_offset=(0, 0.5, 1.2))
    door3["children"].append({"name": "Shutter", "layer": 10, "tag": "Metal", "position": [3.1, 0.2, 1.5],
                              "scale": [3.4, 2.4, 0.2],
                              "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": {
                                  "name": "shutter", "color": "#59606AFF", "mainTexture": "metal"}}},
                                             {"type": "BoxCollider"}]})
    return [gate, door1, door2, door3]


def terminal(tid, name, pos, offset, note, order, body, cam, desk_yaw=0):
    """A terminal the player types at (DisableTrigger): `offset` 2 switches the cameras
    off (objective 3), 1 cuts the alarm network (objective 4)."""
    return {"id": tid, "name": name, "position": at(*pos),
            "components": [trigger_box((2.6, 2, 2.6)),
                           {"type": "DisableTrigger", "fields": {
                               "animOffset": offset, "camPos": ref(tid + "_cam"), "charPos": ref(tid + "_body"),
                               "anim_time": 4.0}},
                           objective_marker(), goal(order, "press", note, "TYPE", 1.2)],
            "children": [{"name": "Desk", "layer": 10, "position": [0, -0.55, 1.3], "rotation": [0, desk_yaw, 0],
                          "scale": [1.4, 0.9, 0.7],
                          "components": [{"type": "MeshRenderer", "fields": {
                              "shape": "Box", "material": {"name": "desk", "color": "#4A4F57FF"}}},
                                         {"type": "BoxCollider"}]},
                         {"name": "Screen", "layer": 10, "position": [0, 0.2, 1.35], "rotation": [0, desk_yaw, 0],
                          "components": [{"type": "MeshRenderer", "fields": {
                              "shape": "Box", "size": [0.6, 0.45, 0.1], "model": "terminal",
                              "material": {"name": "screen", "color": "#3CB371FF"}}}]}] + view_spots(tid, body, cam)}


def devices():
    out = doors() + machines()
    out.append(terminal("task_cameraTerminal", "CameraTerminal", (28.5, 1, 9.6), 2, "the green room's camera terminal", 60,
                        body=(28.5, 0.9, 9.9, 0), cam=(26.0, 2.4, 7.0)))
    out.append(terminal("task_alarmTerminal", "AlarmTerminal", (-10.5, 1, 46.4), 1, "the HQ's server terminal", 90,
                        body=(-10.5, 0.9, 46.7, 0), cam=(-8.0, 2.4, 43.5)))
    # The alarm switch in the guard post: a shot at a sentry sets the siren going.
    out.append({"id": "task_alarmSwitch", "name": "AlarmSwitch", "position": at(-26.4, 1, -3.6),
                "components": [trigger_box((2.6, 2, 2.6)), {"type": "AlarmOff"},
                               goal(40, "press", "the alarm switch in the guard post", "ALARM OFF", 1.2)],
                "children": [{"name": "Panel", "layer": 10, "position": [0, 0.4, 1.35],
                              "components": [{"type": "MeshRenderer", "fields": {
                                  "shape": "Box", "size": [0.6, 0.8, 0.12],
                                  "material": {"name": "alarm", "color": "#B22222FF"}}}]}]})
    out += traversal()
    return out


# ---------------------------------------------------------------- traversal
def traversal():
    rope_start = ROPE_PATH[0]
    rope = {"id": "task_rope", "name": "Rope", "position": at(31, 7.0, 56),
            "components": [trigger_box((3.6, 2.4, 3.6)),
                           {"type": "RopeClimp", "fields": {
                               "PlayerRopeModel": ref("task_ropeClimber"), "camPos": ref("task_rope_cam"),
                               "charPos": ref("task_rope_body"), "targetPos": ref("task_ropeTop"),
                               "anim_time": 1.0, "speed": 22}},
                           goal(120, "press", "the cable at the top of the tower", "CLIMB", 1.5)],
            "children": view_spots("task_rope", (31, 6.9, 56, 90), (27.5, 8.8, 52.5))}
    path = {"id": "task_ropePath", "name": "CablePath", "position": at(0, 0, 0),
            "components": [{"type": "SplinePath", "fields": {"points": [list(p) for p in ROPE_PATH]}}]}
    # The figure on the cable: it hangs below the path it follows, hand over hand.
    climber = {"id": "task_ropeClimber", "name": "RopeClimber", "active": False, "position": at(*rope_start),
               "components": [{"type": "PathFollower", "fields": {
                   "path": ref("task_ropePath", "SplinePath"), "speed": 22, "playOnStart": False}}],
               "children": [{"name": "Figure", "position": [0, -1.9, 0], "layer": 10,
                             "components": [{"type": "MeshRenderer", "fields": {
                                 "shape": "Capsule", "size": [0.7, 0.9, 0.7], "model": "soldier",
                                 "material": {"name": "player", "color": "#3A5A7AFF"}}},
                                 showcase_animator("Walk")]}]}
    top = {"id": "task_ropeTop", "name": "CableEnd", "position": at(195, 14.1, 56)}
    # The dock's ledge: walking into it pulls the player up; the step below re-arms it.
    ledge = {"id": "task_ledge", "name": "DockLedge", "position": at(19.6, 1.2, 54.5),
             "components": [trigger_box((1.2, 2.0, 3.0)), {"type": "EdgeClimbTrigger", "fields": {
                 "upwardPullForce": 0.8}},
                            goal(100, "reach", "up onto the loading dock", radius=2.5)]}
    rearm = {"id": "task_ledgeRearm", "name": "DockLedgeRearm", "position": at(17.0, 1.0, 54.5),
             "components": [trigger_box((2.0, 2.0, 4.0)), {"type": "EdgeClimbTriggerActivate", "fields": {
                 "triggerToActivate": ref("task_ledge", "BoxCollider")}}]}
    tower = {"id": "task_towerTop", "name": "TowerTop", "position": at(31, 7.0, 56),
             "components": [goal(110, "reach", "the top of the cable tower", radius=1.5)]}
    # The pad: its smoke goes out once the player is on it, and the mission ends there.
    exit_ = {"id": EXIT_ID, "name": "ExtractionPad", "position": at(198, 14.5, 56),
             "components": [trigger_box((10, 3, 10)),
                            {"type": "TriggerController", "fields": {"objectiveIndex": 5,
                                                                     "particleEffect": ref("task_flare")}},
                            {"type": "GameEnd"}, objective_marker(),
                            goal(130, "reach", "the extraction pad on the ridge", radius=3.0)],
             "children": [{"id": "task_flare", "name": "Smoke", "position": [2.5, -1.2, 2.5],
                           "components": [{"type": "ParticleSystem", "fields": {
                               "startColor": "#E8E0D0FF", "maxParticles": 60, "loop": True, "emissionRate": 14,
                               "startLifetime": 2.5, "startSpeed": 1.5, "startSize": 0.6, "look": "smoke"}}]}]}
    # A practice dummy lying at the foot of the dock stairs: it goes limp when clicked.
    dummy = {"id": "task_dummy", "name": "TrainingDummy", "position": at(21.5, 2.1, 57.4), "rotation": [0, 90, 0],
             "components": [{"type": "StairDismount", "fields": {"impactEndTime": 0.25, "impact": [0, 0, 0]}}],
             "children": [{"name": "Body", "layer": 10, "position": [0, 0.1, 0],
                           "components": [{"type": "MeshRenderer", "fields": {
                               "shape": "Capsule", "size": [0.4, 0.9, 0.4],
                               "material": {"name": "dummy", "color": "#C2A878FF"}}},
                                          {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1.8}},
                                          {"type": "Rigidbody", "fields": {"mass": 20, "isKinematic": True}}]}]}
    return [rope, path, climber, top, ledge, rearm, tower, exit_, dummy]


# ---------------------------------------------------------------- stages
def stage_gate_road():
    route = waypoints("task_roadRoute", [(-12, 0, -27), (12, 0, -27)])
    kids = [guard("task_g0", (4, 0.9, -33), 20), guard("task_g1", (5, 0.9, -23.5), 180),
            guard("task_g3", (-12, 0.9, -27), 90, route=[w["id"] for w in route]),
            explosive_object("task_barrel1", at(9.5, 0.45, -24.5)),
            *supply(ammo_pickup("task_ammo1", P, "AK47", at(-5.95, 1.85, -44.5), amount=120, yaw=90), 5,
                    "the rifle rounds on the truck")]
    return {"id": "task_stage0", "name": "Stage0GateRoad", "children": route + kids}


def stage_courtyard():
    # The breach: once the gate stands open the player is run in behind the sandbags and
    # the courtyard's first three wake one by one.
    wake = [guard("task_c1", (10, 0.9, 2), 200), guard("task_c2", (-8, 0.9, 8), 160),
            guard("task_c3", (4, 0.9, 16), 180)]
    for w in wake:
        w["active"] = False
    kids = wake + [
        sentry("task_sentryWest", (-30, 0.9, 21), 150), sentry("task_sentryEast", (30, 0.9, 21), 210),
        {"id": "task_courtyardTrigger", "name": "CourtyardTrigger", "position": at(0, 1.5, -16),
         "components": [trigger_box((8, 3, 4)), {"type": "PlayerTriggerController"}]},
        {"name": "MapTable", "layer": 10, "position": at(-24, 0.45, -10.6), "scale": [2.0, 0.9, 1.0],
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "material": {
             "name": "table", "color": "#6B4F3AFF", "mainTexture": "wood"}}}, {"type": "BoxCollider"}]},
        radar_pickup("task_map", at(-23, 1.9, -2.45), 2),
        *supply(ammo_pickup("task_ammo2", P, "AK47", at(-20.5, 1.85, -11.55), amount=120), 35,
                "the rifle rounds on the guard post's rack"),
        health_pickup("task_health1", at(-26.8, 0.15, -11.2)),
        explosive_object("task_barrel2", at(9.2, 0.45, -1.4)),
        explosive_object("task_barrel3", at(-13.5, 0.45, 15.5)),
        weapon_pickup("task_sniper", P, "Sniper", at(-22.6, 1.35, 22.0), yaw=30),
    ]
    for g in kids:
        if g.get("id") == "task_map":
            g["components"].append(goal(30, "press", "the compound map on the guard post's wall", "USE", 1.6))
    return {"id": "task_stage1", "name": "Stage1Courtyard", "active": False, "children": kids}


def stage_barracks():
    kids = [guard("task_b1", (18, 0.9, 8), 200), guard("task_b2", (28, 0.9, -5), 270),
            guard("task_b3", (26, 0.9, 10.5), 250),
            health_pickup("task_health2", at(30.5, 0.15, -3.2)),
            *supply(ammo_pickup("task_ammo3", P, "AK47", at(16, 1.85, 11.6), amount=120), 55,
                    "the rifle rounds on the barracks hall's rack")]
    return {"id": "task_stage2", "name": "Stage2Barracks", "active": False, "children": kids}


def stage_hq():
    lobby = terrorist("task_t1", at(-12, 0.9, 33), 150, kind="Soldier", behave="STANDING",
                      alert_points=[at(-15, 0, 30.5)], cover_points=[at(-6, 0, 34.5)])
    desk = terrorist("task_t2", at(8, 0.9, 34), 200, kind="Commandor", behave="AIMING_RANDOM",
                     alert_points=[at(8.5, 0, 30)], cover_points=[at(9.5, 0, 32)])
    back = terrorist("task_t3", at(6, 0.9, 46), 90, kind="Ranger", behave="WALKING",
                     walking_points=[at(6, 0, 46), at(17, 0, 46)], ping_pong=True,
                     alert_points=[at(12, 0, 48)], cover_points=[at(16, 0, 42)])
    templates = [soldier_template("task_reinforcement")]
    # The waves come round again for as long as the HQ stands: a half-minute lull between
    # them gives a player the time to finish at the terminal and get out to the dock.
    reinforcements = {"id": "task_reinforcements", "name": "Reinforcements", "active": False, "children": [
        spawner("task_spawnerWest", at(-14, 0.9, 57), 90, ["task_reinforcement"]),
        spawner("task_spawnerEast", at(8, 0.9, 58), 270, ["task_reinforcement"]),
        wave_manager("task_waves", ["task_spawnerWest", "task_spawnerEast"],
                     [[(1, 1, 3), (0, 0, 3)], [(1, 1, 3), (1, 1, 3)]], warmup=25)]}
    kids = [
        lobby, desk, back,
        guard("task_h1", (-5, 0.9, 45.5), 200),
        {"id": "task_lobbyTrigger", "name": "LobbyTrigger", "position": at(0, 1.5, 31),
         "components": [trigger_box((6, 3, 3)), {"type": "PlayerTriggerController", "fields": {
             "isSpecialTrigger": True, "enemiesToActivate": [ref("task_t1_post"), ref("task_t2_post")]}},
                        {"type": "PreviousStageTrigger", "fields": {"prevStageNum": 1}}]},
        weapon_pickup("task_shotgun", P, "Shotgun", at(-6, 1.1, 33), yaw=80),
        ammo_pickup("task_ammo4", P, "Shotgun", at(-4.8, 1.1, 33.1)),
        *supply(ammo_pickup("task_ammo5", P, "AK47", at(6, 1.85, 37.6), amount=120), 75,
                "the rifle rounds on the lobby's rack"),
        health_pickup("task_health3", at(-18.5, 0.15, 47.5)),
        *supply(health_pickup("task_health4", at(-2, 1.85, 37.6)), 76, "the medical kit on the lobby's rack"),
        # The reinforcements come in while the shutter is up: rounds for that fight.
        *supply(ammo_pickup("task_ammo6", P, "AK47", at(-19.5, 1.85, 44), amount=120, yaw=90), 85,
                "the rifle rounds in the server room"),
        # A flashbang rigged to a tripwire across the server room: walking to the
        # terminal sets it off, and the flash blinds the player for a moment.
        {"id": "task_tripwire", "name": "FlashTripwire", "position": at(-10.5, 1.5, 44.5),
         "components": [trigger_box((4, 3, 5)),
                        {"type": "TriggerEvents", "fields": {"tag": "Player", "once": True, "onEnter": [
                            {"target": ref("gameController"), "component": "GameController",
                             "method": "CustomFlashBang"}]}}],
         "children": [{"name": "Wire", "layer": 10, "position": [0, -1.3, -1.6],
                       "components": [{"type": "MeshRenderer", "fields": {
                           "shape": "Box", "size": [4.0, 0.02, 0.02],
                           "material": {"name": "wire", "color": "#C8C8B4FF"}}}]},
                      {"name": "Charge", "layer": 10, "position": [1.9, -1.2, -1.6],
                       "components": [{"type": "MeshRenderer", "fields": {
                           "shape": "Sphere", "size": [0.12, 0.12, 0.12], "model": "flashbang",
                           "material": {"name": "flashbang", "color": "#3C4650FF"}}}]}]},
        explosive_object("task_barrel4", at(-2, 0.45, 56.5)),
        explosive_object("task_barrel5", at(-29.5, 0.45, 53.2)),
        mine("task_mine", at(-29.5, 0.04, 51.4)),
        reinforcements,
    ] + templates
    return {"id": "task_stage3", "name": "Stage3HQ", "active": False, "children": kids}


def simple_enemies():
    """One of each kind of the simple family, at their own places along the route."""
    # Their wake ranges are kept small and off the paths: each wakes as the player comes
    # into its own room or corner.
    return [
        simple_enemy("task_se_stationary", "stationary", at(32.5, 2.7, 51.5), 300, wake_radius=6),
        simple_enemy("task_se_hider", "hider", at(31.0, 0.9, -9.4), 300, wake_radius=6),
        simple_enemy("task_se_runner", "runner", at(-26, 0.9, 55), 90,
                     points=[at(-26, 0.9, 55), at(-20, 0.9, 56), at(-14, 0.9, 55.5)], stop_at_last=True,
                     wake_radius=6),
        simple_enemy("task_se_walker", "walker", at(3, 0.9, 46.5), 180, move_to=at(3, 0.9, 41.5), wake_radius=5),
        simple_enemy("task_se_strafer", "strafer", at(-6, 0.9, 57.5), 180, move_to=at(0, 0.9, 57.5), wake_radius=6),
    ]


def counted_kills(objs):
    n = 0
    for o in objs:
        if is_counted(o):
            n += 1
        n += counted_kills(o.get("children") or [])
    return n


def level():
    stages = [stage_gate_road(), stage_courtyard(), stage_barracks(), stage_hq()]
    breach = [{"id": "task_breachPath", "name": "BreachPath", "position": at(0, 0, -20),
               "components": [{"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 1.5]]}}]},
              {"id": "task_breach", "name": "BreachCue", "active": False, "position": at(0, 0, -20),
               "components": [{"type": "PathFollower", "fields": {
                   "path": ref("task_breachPath", "SplinePath"), "speed": 1.5, "onEndMessage": "WaitToCallNext",
                   "onEndTarget": ref(LID)}}]},
              spot("task_rail0", "RailPoint0", (0, 1, -13.6))]
    enemies = simple_enemies()
    # Spawned soldiers count like placed ones: the waves' totals.
    spawned = 1 + 0 + 1 + 1
    total = counted_kills(stages) + counted_kills(enemies) - 1 + spawned  # less the spawners' template
    starts = [spot("task_start", "PlayerStart", (0, 1.0, -50)),
              spot("task_checkpoint", "Checkpoint", (0, 1.0, 22.5))]
    return {
        "id": LID, "name": "StoryLevel3", "active": False,
        "components": [{"type": "LevelController", "fields": {
            "levelType": "ObjectiveType", "totalEnemiesCount": total, "levelReward": REWARD,
            "missionDetails": BRIEFING, "hintText": HINT, "NoMap": True, "isSaperatelyTriggered": True,
            "objectives": [{"objectiveDetail": d, "objectiveIndex": i + 1, "objectiveStatus": False}
                           for i, d in enumerate(OBJECTIVES)],
            "levelEnemies": [ref(s) for s in ("task_c1", "task_c2", "task_c3")],
            "playerPoints": [ref("task_rail0")], "playerIndexWise": [3],
            "inputController": ref(P + "body", "InputControl"),
            "activationTrigger": ref("task_courtyardTrigger"),
            "playerStartingPosition": [ref("task_start"), ref("task_checkpoint")],
            "spawnPoints": SPAWNS}}],
        "children": [{"prefab": "prefabs/environment/Compound.json", "position": at(0, 0, 0)}] + starts +
                    spawn_points() + breach +
                    devices() + stages + enemies}


SPAWNS = [ref("task_start"), ref("task_spawn1"), ref("task_spawn2"), ref("task_spawn3")]


def controller_fields():
    """The story controller's share of this mission: stage sections, a revival point per
    stage (indexed by the door last unlocked) and the third-person rig."""
    return {"stage": [ref("task_stage%d" % i) for i in range(4)],
            "spawnPoints": SPAWNS,
            "thirdPersonModel": ref("task_thirdPersonBody"), "thirdPersonCam": ref("task_thirdPersonCam")}


def spawn_points():
    return [spot("task_spawn1", "SpawnBarracks", (17, 1.0, 0)), spot("task_spawn2", "SpawnLobby", (0, 1.0, 30.5)),
            spot("task_spawn3", "SpawnServerDoor", (-9, 1.0, 35.5))]


def third_person_rig():
    """The body and camera shown while the player works a device: "State" 0 stands, 1
    works a keypad or keyboard, 2 types crouched at a low desk."""
    states = [("Idle", 0), ("Reload", 1), ("Crouch", 2)]
    body = {"id": "task_thirdPersonBody", "name": "ThirdPersonBody", "active": False,
            "components": [{"type": "MeshRenderer", "fields": {
                "shape": "Capsule", "size": [0.7, 0.9, 0.7], "model": "soldier",
                "material": {"name": "player", "color": "#3A5A7AFF"}}},
                {"type": "Animator", "fields": {
                    "parameters": [{"name": "State", "type": "Int"}],
                    "layers": [{"name": "Base", "defaultState": "Idle",
                                "states": [{"name": n, "length": 1.2 if n == "Reload" else 1.0, "loop": True}
                                           for n, _ in states],
                                "transitions": [{"from": "*", "to": n, "duration": 0.2,
                                                 "conditions": [{"parameter": "State", "mode": "Equals",
                                                                 "threshold": v}]} for n, v in states]}]}}]}
    cam = {"id": "task_thirdPersonCam", "name": "ThirdPersonCamera", "active": False,
           "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.1,
                                                        "farClipPlane": 300, "depth": 5}}]}
    return [body, cam]
