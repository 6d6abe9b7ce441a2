#!/usr/bin/env python3
"""Writes a gameplay scene for the opponent and item tests: the shipped gameplay scene
with one more story level object, a small arena holding one case of opponents or items, built with the same builders the missions use (tools/gameplay/actors.py and
items.py). The tests run it into a folder of their own and play it from the menu with
the story controller on the arena (the level object number this prints, as the
development option --story-level gives it).

Cases (the player starts at (0, 1, -24) looking north, open ground ahead):
  terrorist KIND BEHAVE   one terrorist of KIND in idle mode BEHAVE, 12 m ahead
  simple KIND             one simple enemy of KIND, 16 m ahead, woken within 10 m
  waves                   a spawner with two waves (one soldier, then two)
  pickups                 weapon, ammunition, health and radar pickups on a table
  barrels                 two barrels side by side and a soldier beside them
  mine                    a mine on the way ahead

Usage: python3 tools/gen_opponent_arena.py OUTPUT CASE [ARGS...]
"""
import json
import os
import subprocess
import sys

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:] or len(sys.argv) < 3:
    print(__doc__.strip())
    sys.exit(0 if len(sys.argv) > 1 else 2)

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

from gameplay import actors, items  # noqa: E402
from gameplay.common import find  # noqa: E402
from gameplay.common import ref  # noqa: E402

OUT, CASE, ARGS = sys.argv[1], sys.argv[2], sys.argv[3:]
P = "s_"


def table(tid, pos, size=(4.0, 0.9, 0.8)):
    return {"id": tid, "name": "Table", "layer": 10, "position": [pos[0], size[1] / 2, pos[2]],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": list(size),
                                                               "material": {"name": "table", "color": "#6B4F2AFF"}}},
                           {"type": "BoxCollider", "fields": {"size": list(size)}}]}


def case_objects():
    """The case's objects, and how many kills the level counts."""
    if CASE == "terrorist":
        kind, behave = ARGS
        return [actors.terrorist("arenaTerrorist", (0, 0.9, -12), 180, kind=kind, behave=behave, fire_rate=1.0,
                                 bullet_damage=5, inaccuracy=0, walking_points=[(3, 0, -12), (-3, 0, -12)],
                                 alert_points=[(2, 0, -13), (-2, 0, -13)], cover_points=[(4, 0, -11)],
                                 move_while_fire=[(-3, 0, -12), (3, 0, -12)], alert_time=1,
                                 attack_delay=(1, 2), cover_delay=(1, 2), fire_time=(3, 5))], 1
    if CASE == "simple":
        (kind,) = ARGS
        return [actors.simple_enemy("arenaEnemy", kind, (0, 0.9, -8), 180, hp=60, fire_speed=1.0, fire_strength=6,
                                    wake_radius=10, move_to=(3, 0.9, -8), points=[(-3, 0.9, -9), (2, 0.9, -10)],
                                    speed=1.5)], 1
    if CASE == "waves":
        tmpl = actors.soldier_template("arenaSoldierTemplate", hp=40)
        sp = actors.spawner("arenaSpawner", (0, 0.9, -6), 180, ["arenaSoldierTemplate"], hunt=True, max_active=2,
                            count=0, delay=1.0)
        wm = actors.wave_manager("arenaWaves", ["arenaSpawner"], [[(1, 1, 1.0)], [(2, 2, 1.0)]], warmup=3)
        return [tmpl, sp, wm], 3
    if CASE == "pickups":
        y = 1.05
        z = -22.8  # within reach of the start
        return [table("arenaTable", (0, 0, z)),
                items.weapon_pickup("arenaWeapon", P, "MP5", (-1.2, y, z)),
                items.ammo_pickup("arenaAmmo", P, "AK47", (-0.4, y, z), amount=60),
                items.health_pickup("arenaHealth", (0.4, y, z), amount=25),
                items.radar_pickup("arenaRadar", (1.2, y, z), objective=2)], 0
    if CASE == "barrels":
        guard = actors.soldier("arenaGuard", (2, 0.9, -12), 180, hp=100)
        return [items.explosive_object("arenaBarrel", (0, 0.45, -12)),
                items.explosive_object("arenaBarrel2", (-2.5, 0.45, -12)), guard], 1
    if CASE == "mine":
        return [items.mine("arenaMine", (0, 0.0, -20), damage=40, radius=4)], 0
    raise SystemExit("unknown case %r" % CASE)


def arena_level():
    objs, kills = case_objects()
    objectives = [{"objectiveDetail": "Test the opponents", "objectiveIndex": 1, "objectiveStatus": False}]
    if CASE == "pickups":
        objectives.append({"objectiveDetail": "Take the radar", "objectiveIndex": 2, "objectiveStatus": False})
    return {
        "id": "arenaLevel", "name": "ArenaLevel", "active": False,
        "components": [{"type": "LevelController", "fields": {
            "levelType": "enemiesType", "totalEnemiesCount": max(kills, 1), "levelReward": 500,
            "missionDetails": "The arena: " + CASE, "objectives": objectives, "allEnemiesActive": True,
            "levelEnemies": [ref(o["id"]) for o in objs if o.get("name") == "Soldier" and o.get("active", True)],
            "playerStartingPosition": [ref("arena_start"), ref("arena_checkpoint")]}}],
        "children": [{"id": "arena_start", "name": "PlayerStart", "position": [0, 1.0, -24]},
                     {"id": "arena_checkpoint", "name": "Checkpoint", "position": [0, 1.0, -24]}] + objs}


# The shipped scene as its generator writes it, with the arena as one more story level
# object after the shipped ones (the story controller plays it with the development
# option of the level object number).
subprocess.run([sys.executable, os.path.join(TOOLS, "gen_gameplay.py"), OUT], check=True, stdout=subprocess.DEVNULL)
# The story levels are in the story part, in the folder beside the scene.
STORY = os.path.join(os.path.splitext(os.path.abspath(OUT))[0], "StoryMode.json")
with open(STORY) as f:
    scene = json.load(f)
levels, controller = find(scene["objects"], "storyLevels"), find(scene["objects"], "gameController")
if not levels or not controller:
    raise SystemExit("gen_opponent_arena: the gameplay scene has no storyLevels or gameController")
levels.setdefault("children", []).append(arena_level())
story = next(c for c in controller["components"] if c["type"] == "GameController")
story["fields"]["levels"].append(ref("arenaLevel"))
print(len(story["fields"]["levels"]))
with open(STORY, "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
