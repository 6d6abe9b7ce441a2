"""The second story level object: the bomb mission.

The yard is the enemy's fuel depot: the charge lies by the south gate where the player
comes in, two fuel tanks stand at the north end with guards around them, and the
plant zone is the marked square in front of the tanks. Once the charge is planted the
player has 15 s to get at least 7 m away (the safe spot behind the ramp is 16 m off);
the blast takes every soldier with it; the terrorist sentry at the east tank, who moves up
to the zone at the first shot on him, has to be shot.
"""
from gameplay.actors import soldier, terrorist
from gameplay.common import r3, ref
from gameplay.story_hostage import goal, objective_level, particles, trigger_box

LID = "storyLevel2"
P = "story2_"
ZONE = (-6.5, 23.0)
BOMB_AT = (-6.5, 0.12, 24.4)
SAFE_SPOT = (-5.0, 1.0, 9.0)
GUARDS = [(-10.5, 22.0, 160), (-1.0, 24.5, 200), (4.0, 16.5, 190), (-14.0, 27.0, 150), (6.5, 2.0, 200)]


def tank(name, x, z):
    return {"name": name, "layer": 10, "tag": "Metal", "position": r3((x, 1.6, z)), "scale": [2.6, 1.6, 2.6],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder",
                                                               "material": {"color": "#C7CCD1FF"}}},
                           {"type": "BoxCollider", "fields": {"size": [0.9, 2, 0.9]}},
                           {"type": "NavMeshSource", "fields": {"walkable": False, "size": [0.9, 2, 0.9]}}]}


def depot():
    """What the yard gains as a depot: the tanks and the painted plant zone."""
    return [tank("FuelTank1", -8.5, 26.5), tank("FuelTank2", -4.6, 26.8),
            {"name": "ZoneMarking", "position": [ZONE[0], 0.01, ZONE[1]], "scale": [4.0, 0.02, 3.6],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "castShadows": False,
                                                                "material": {"color": "#E0B020C0"}}}]}]


def level():
    guards = [soldier(P + "s%d" % (i + 1), (x, 0.9, z), yaw, hp=100) for i, (x, z, yaw) in enumerate(GUARDS)]
    # A sentry at the east tank; the first shot sends it forward to hold the plant zone.
    sentry = terrorist(P + "t1", (-1.5, 0.9, 28.0), 200, kind="Soldier", behave="STANDING", health=100,
                       alert_points=[(-3.0, 0, 23.5)])
    start, checkpoint = P + "start", P + "checkpoint"
    # The pickup's volume stands at body height so reaching it is reaching the charge.
    pickup = {"id": P + "pickup", "name": "BombPickup", "position": [-2.5, 1.0, -16.5],
              "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.2, 2.0, 1.2]}},
                             {"type": "BombCollisionController"},
                             {"type": "GoalMarker", "fields": {"order": 1, "action": "reach", "radius": 0.8,
                                                               "note": "the charge by the south gate"}}],
              "children": [{"name": "Charge", "position": [0, -0.9, 0], "rotation": [0, 30, 0],
                            "scale": [2, 2, 2],
                            "components": [{"type": "MeshRenderer", "fields": {
                                "shape": "Box", "size": [0.3, 0.12, 0.4], "model": "bomb",
                                "material": {"color": "#4B5320FF"}}}]},
                           particles(P + "pickupGlow", "Glow", (0, -0.7, 0), "#FFD040AA", 6, 1.0, 0.8, 0.25,
                                     active=True)]}
    zone = trigger_box(P + "zone", "PlantZone", (ZONE[0], 1.0, ZONE[1]), (4.0, 3.0, 3.6), {"isPlantBombLevel": True},
                       extra=[{"type": "GoalMarker", "fields": {"order": 2, "action": "press",
                                                                "caption": "PLANT BOMB", "radius": 1.0,
                                                                "note": "the plant zone at the fuel tanks"}}])
    planted = {"id": P + "planted", "name": "PlantedBomb", "active": False, "position": r3(BOMB_AT),
               "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.3, 0.12, 0.4],
                                                                  "model": "bomb",
                                                                  "material": {"color": "#4B5320FF"}}}],
               "children": [particles(P + "blink", "Blink", (0, 0.15, 0), "#FF3020FF", 2, 0.3, 0.0, 0.12,
                                      active=True)]}
    # Big enough to read from the safe spot: a fireball, then the fuel burning under a smoke column.
    blast = particles(P + "blast", "Explosion", (BOMB_AT[0], 0.5, BOMB_AT[2]), "#FF6A1AFF", 500, 1.3, 10.0, 3.0,
                      loop=False)
    blast["components"][0]["fields"]["duration"] = 0.4
    blast["children"] = [particles(P + "blastFire", "Fire", (0, 0, 0), "#FF6A10FF", 80, 1.4, 3.0, 1.8, active=True),
                         particles(P + "blastSmoke", "Smoke", (0, 2.0, 0), "#262626CC", 30, 5.0, 2.5, 4.0,
                                   active=True)]
    return {
        "id": LID, "name": "StoryLevel2", "active": False,
        "components": [
            objective_level(
                guards, 500,
                "The yard is their fuel depot now. Take the charge from the south gate, plant it at the fuel "
                "tanks and get clear before it blows.",
                "Walk into the yellow square at the tanks and press PLANT BOMB, then run: you have 15 seconds to "
                "get at least 7 m away.",
                ["Take out the depot guards", "Plant the charge at the fuel tanks", "Get clear before it blows"],
                start, checkpoint, plantedBomb=ref(P + "planted"), bombParticles=ref(P + "blast")),
            {"type": "AudioSource", "fields": {"clip": "explosion", "playOnAwake": False, "volume": 1.0}}],
        "children": [{"id": start, "name": "PlayerStart", "position": [0, 1.0, -24]},
                     {"id": checkpoint, "name": "Checkpoint", "position": [0, 1.0, 0]},
                     {"name": "Depot", "children": depot()},
                     pickup, zone, planted, blast,
                     goal(P + "safeSpot", "SafeSpot", SAFE_SPOT, 3, "reach", "clear of the blast, behind the ramp",
                          radius=1.5)] + guards + [sentry]}
