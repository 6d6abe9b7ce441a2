"""Level mode: its controller, player rig, HUD, the fifteen numbered levels and the places
they are fought in (tools/gameplay/places.py, written by tools/gen_places.py)."""
from gameplay.actors import soldier, soldier_template, spawner, terrorist, wave_manager
from gameplay import items
from gameplay.common import r3, ref
from gameplay.hud import hud
from gameplay.places import PLACES, at
from gameplay.player import SLOT, WEAPONS, player_rig

# The fifteen levels, easiest first: where, the start point of the place (index), the
# main gun, what stands where, and how hard it hits. Opponents are (kind, post index)
# on the place's posts or (kind, route index) for patrols. Kinds:
#   guard     stands watch at its post
#   patrol    walks a route of the place
#   hunter    knows where the player is and comes for them
#   marksman  a guard that sees and shoots from further off, and more surely
#   terrorist a terrorist of the camp's kind, standing at its post until the first shot
#             alerts them all
LEVELS = [
    # n, place, start, gun, opponents, hit points, damage, inaccuracy, briefing
    (1, "yard", 0, "AK47", [("guard", 0), ("guard", 1), ("guard", 11)], 60, 3, 0.9,
     "Level 1, the training yard: three guards stand in the open between the sheds. "
     "Tap FIRE to shoot them down."),
    (2, "yard", 1, "AK47", [("guard", 6), ("guard", 12), ("guard", 2), ("patrol", 0)], 70, 3, 0.85,
     "Level 2, the yard from its west corner: a patrol walks the middle. Move with the stick to find cover."),
    (3, "warehouse", 0, "AK47", [("guard", 5), ("guard", 4), ("guard", 6), ("patrol", 0)], 80, 4, 0.8,
     "Level 3, the warehouse: hostiles hold the aisles between the racks. AUTO fires for you when the sight is "
     "on one."),
    (4, "streets", 0, "AK47", [("guard", 6), ("guard", 7), ("guard", 2), ("patrol", 0), ("guard", 4)], 90, 4, 0.8,
     "Level 4, the crossroads: five gunmen behind the parked cars. Clear the streets."),
    (5, "warehouse", 1, "AK47", [("guard", 7), ("guard", 8), ("guard", 2), ("guard", 0), ("patrol", 1)], 95, 4,
     0.75, "Level 5, back in the warehouse: a squad dug in at the loading end. Grenades break up a group; "
           "a flashbang blinds them."),
    (6, "rooftops", 0, "AK47", [("marksman", 2), ("guard", 6), ("guard", 8), ("marksman", 4), ("patrol", 1)],
     100, 5, 0.7, "Level 6, the rooftops: marksmen watch from the far roofs. Pick them off across the alleys."),
    (7, "streets", 1, "AK47", [("guard", 3), ("guard", 9), ("patrol", 1), ("hunter", 0), ("guard", 1),
                               ("hunter", 10)], 105, 5, 0.7,
     "Level 7, the crossroads from the west barricade: two of them will come looking for you."),
    (8, "base", 0, "AK47", [("guard", 6), ("terrorist", 7), ("terrorist", 8), ("patrol", 0), ("marksman", 2),
                            ("marksman", 3)], 110, 5, 0.65,
     "Level 8, the camp: terrorists hold the barracks, marksmen the towers. Break in from the south."),
    (9, "yard", 3, "AK47", [("guard", 0), ("guard", 1), ("guard", 4), ("hunter", 5), ("patrol", 1),
                               ("hunter", 3), ("guard", 9)], 115, 5, 0.65,
     "Level 9, back in the yard from the south gate: seven of them, two hunting, close quarters among the sheds."),
    (10, "rooftops", 1, "Sniper", [("marksman", 0), ("marksman", 1), ("guard", 5), ("terrorist", 10),
                                   ("patrol", 0), ("hunter", 9), ("marksman", 3)], 120, 6, 0.6,
     "Level 10, the rooftops from the east block: seven on the roofs, some coming over the bridges."),
    (11, "warehouse", 2, "AK47", [("guard", 0), ("guard", 1), ("guard", 2), ("patrol", 2), ("hunter", 9),
                                 ("hunter", 11), ("marksman", 3)], 125, 6, 0.6,
     "Level 11, the warehouse from the east door: they know you are coming."),
    (12, "base", 1, "AK47", [("guard", 3), ("guard", 13), ("guard", 10), ("patrol", 1), ("terrorist", 0),
                             ("terrorist", 1), ("hunter", 7)], 100, 5, 0.65,
     "Level 12, the camp's fuel depot: take the bomb lying by the west barracks, plant it at the fuel tanks "
     "and get clear before it blows. Seven guard the camp."),
    (13, "streets", 2, "AK47", [("guard", 0), ("guard", 1), ("guard", 8), ("patrol", 2), ("hunter", 3),
                                ("hunter", 13), ("marksman", 5), ("guard", 11)], 130, 5, 0.65,
     "Level 13, the crossroads from the east: eight gunmen, and they hunt in pairs."),
    (14, "rooftops", 0, "AK47", [("marksman", 0), ("marksman", 3), ("guard", 1), ("terrorist", 7), ("terrorist", 11),
                                 ("hunter", 2), ("hunter", 8), ("patrol", 1), ("guard", 4)], 130, 6, 0.6,
     "Level 14, the rooftops again: nine of them and every roof covered."),
    (15, "base", 0, "AK47", [("guard", 0), ("guard", 1), ("marksman", 2), ("marksman", 3), ("terrorist", 4),
                             ("guard", 5), ("hunter", 6), ("hunter", 9), ("patrol", 2)], 125, 6,
     0.55, "Level 15, the camp at full strength: nine of their best, and two waves of reinforcements. End it."),
]


# What else stands in each level, on posts its soldiers leave free: waves of hunters
# from spawners (per wave, per spawner: count, most alive at once, seconds between
# spawns), which count toward the level's kills, with the warm-up before each wave
# ("warmup", seconds: 5 unless told), and pickups, barrels and mines.
# (The simple enemies stay in the story missions: level mode's player shots reach only
# the soldiers' and the terrorists' own damage receivers.)
EXTRAS = {
    4: {"items": [("health", 10), ("ammo", 13), ("barrel", 3), ("barrel", 12)]},
    5: {"items": [("barrel", 5), ("barrel", 6), ("grenades", 14), ("health", 11)]},
    6: {"items": [("ammo", 9), ("health", 11)]},
    7: {"spawners": [12], "waves": [[(2, 2, 3.0)], [(3, 2, 3.0)]], "items": [("health", 11), ("barrel", 5)]},
    8: {"items": [("mine", 13), ("barrel", 4), ("health", 5), ("ammo", 12)]},
    9: {"items": [("barrel", 14), ("barrel", 6), ("health", 8)]},
    10: {"items": [("ammo", 7), ("health", 11), ("mine", 6)]},
    11: {"spawners": [10, 12], "waves": [[(2, 1, 3.0), (2, 1, 3.0)], [(3, 2, 3.0), (2, 1, 3.0)]],
         "items": [("health", 13), ("ammo", 4), ("barrel", 5), ("mine", 8)]},
    12: {"items": [("barrel", 9), ("barrel", 11), ("health", 5)]},
    13: {"spawners": [9, 12], "waves": [[(2, 2, 3.0), (2, 2, 3.0)], [(2, 2, 3.0), (2, 1, 3.0)]],
         "items": [("health", 10), ("ammo", 7), ("mine", 4)]},
    14: {"items": [("health", 10), ("ammo", 5)]},
    15: {"spawners": [11, 12], "waves": [[(2, 2, 3.0), (1, 1, 3.0)], [(2, 2, 2.5), (1, 1, 2.5)]], "warmup": 30,
         "items": [("health", 14), ("ammo", 10), ("health", 13)]},
}

def tuned(s, damage, inaccuracy, **ai):
    """A soldier with its level's aim and bite, and its kind's senses."""
    for c in s["components"]:
        if c["type"] == "NPCAttack":
            c["fields"].update({"damage": damage, "inaccuracy": inaccuracy})
        if c["type"] == "AI":
            c["fields"].update(ai)
    return s


def opponents(lid, place, roster, hp, damage, inaccuracy):
    """The level's soldiers and the waypoints of its patrols."""
    pl = PLACES[place]
    y = pl["floor"]
    out, used = [], set()
    for i, (kind, k) in enumerate(roster):
        sid = "%s_s%d" % (lid, i + 1)
        if kind == "patrol":
            route = pl["routes"][k]
            points = [{"id": "%s_wp%d" % (sid, j + 1), "name": "Waypoint%d" % (j + 1),
                       "position": r3(at(place, x, y + 0.1, z))} for j, (x, z) in enumerate(route)]
            x, z = route[0]
            s = soldier(sid, at(place, x, y + 0.9, z), 0, hp=hp, route=[w["id"] for w in points], colour="#7A4A2AFF")
            s = tuned(s, damage, inaccuracy)
            s["children"] = s["children"] + [{"name": "Route", "children": points}]
            out.append(s)
            continue
        assert (kind, k) not in used, (lid, kind, k)
        used.add((kind, k))
        x, z = pl["posts"][k]
        # Face the player's side of the place: its starts lie to the south of most posts.
        yaw = 180 + (15 if x < 0 else -15)
        if kind == "guard":
            out.append(tuned(soldier(sid, at(place, x, y + 0.9, z), yaw, hp=hp), damage, inaccuracy))
        elif kind == "marksman":
            out.append(tuned(soldier(sid, at(place, x, y + 0.9, z), yaw, hp=hp, colour="#3A4A6AFF"), damage + 2,
                             inaccuracy * 0.6, attackRange=42, shootRange=30, listenRange=40))
        elif kind == "terrorist":
            # Its rifle fires in long bursts: each bullet bites less and strays more than a soldier's.
            out.append(terrorist(sid, at(place, x, y + 0.9, z), yaw, health=hp, bullet_damage=damage - 3,
                                 inaccuracy=inaccuracy * 2.5))
        elif kind == "hunter":
            out.append(tuned(soldier(sid, at(place, x, y + 0.9, z), yaw, hp=hp, stand=False, colour="#6A2A2AFF"),
                             damage, inaccuracy, huntPlayer=True))
        else:
            raise ValueError(kind)
    return out, {k for kind, k in roster if kind != "patrol"}


def extras(lid, place, n, hp, damage, used_posts):
    """The level's spawners with their wave manager, pickups, barrels and mines, and how
    many kills its waves add."""
    pl = PLACES[place]
    y = pl["floor"]
    ex = EXTRAS.get(n, {})
    out, wave_kills = [], 0

    def post(k):
        assert k not in used_posts, (lid, k)
        used_posts.add(k)
        x, z = pl["posts"][k]
        return x, z

    if ex.get("spawners"):
        template = soldier_template(lid + "_recruit", hp=hp)
        out.append(template)
        ids = []
        for i, k in enumerate(ex["spawners"]):
            x, z = post(k)
            ids.append("%s_spawn%d" % (lid, i + 1))
            out.append(spawner(ids[-1], at(place, x, y + 0.9, z), 180, [template["id"]], paused=True))
        out.append(wave_manager(lid + "_waves", ids, ex["waves"], warmup=ex.get("warmup", 5)))
        wave_kills = sum(c for wave in ex["waves"] for c, _, _ in wave)
    for i, (kind, k) in enumerate(ex.get("items", [])):
        x, z = post(k)
        iid = "%s_%s%d" % (lid, kind, i + 1)
        if kind == "health":
            out.append(items.health_pickup(iid, at(place, x, y + 0.3, z), amount=100))
        elif kind == "ammo":
            out.append(items.ammo_pickup(iid, "l_", LEVELS[n - 1][3], at(place, x, y + 0.2, z), amount=90))
        elif kind == "grenades":
            out.append(items.grenade_pickup(iid, "l_", at(place, x, y + 0.2, z), amount=3))
        elif kind == "barrel":
            out.append(items.explosive_object(iid, at(place, x, y + 0.6, z)))
        elif kind == "mine":
            out.append(items.mine(iid, at(place, x, y + 0.05, z)))
        else:
            raise ValueError(kind)
    return out, wave_kills


def bomb_pieces(lid, place):
    """The bomb lying in the camp, the plant zone at the fuel tanks with the bomb that
    shows there once planted, the blast and the spot to run to, each marked for the
    player's path."""
    pl = PLACES[place]
    bx, bz = pl["bomb"]
    px, pz = pl["plant"]
    sx, sz = pl["safe"]
    bomb_model = {"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.5, 0.25, 0.35], "model": "bomb",
                                                     "material": {"name": "bomb", "color": "#3A3A3AFF"}}}
    return [
        {"id": lid + "_bomb", "name": "BombPickup", "tag": "Usable", "position": r3(at(place, bx, 0.5, bz)),
         "components": [bomb_model,
                        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2.0, 1.6, 2.0]}},
                        {"type": "BombCollisionController"},
                        {"type": "GoalMarker", "fields": {"order": 1, "action": "reach", "radius": 1.0,
                                                          "note": "pick up the bomb"}}]},
        {"id": lid + "_plantZone", "name": "PlantZone", "position": r3(at(place, px, 1.0, pz)),
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [4.0, 2.0, 4.0]}},
                        {"type": "PlayerTriggerController", "fields": {"isPlantBombLevel": True}},
                        {"type": "GoalMarker", "fields": {"order": 2, "action": "press", "caption": "PLANT BOMB",
                                                          "radius": 1.2, "note": "plant the bomb at the tanks"}}]},
        {"id": lid + "_planted", "name": "PlantedBomb", "active": False, "position": r3(at(place, px + 2, 0.15, pz)),
         "components": [bomb_model]},
        {"id": lid + "_blast", "name": "BombBlast", "active": False, "position": r3(at(place, px + 2, 1.0, pz)),
         "components": [{"type": "ParticleSystem", "fields": {
             "startColor": "#FF8C2AFF", "maxParticles": 96, "playOnAwake": True, "loop": False, "duration": 0.6,
             "emissionRate": 160, "startLifetime": 1.2, "startSpeed": 9, "startSize": 1.4, "look": "explosion"}}]},
        {"id": lid + "_safe", "name": "SafeSpot", "position": r3(at(place, sx, 1.0, sz)),
         "components": [{"type": "GoalMarker", "fields": {"order": 3, "action": "reach", "radius": 2.0,
                                                          "note": "get clear of the blast"}}]},
    ]


def level_mode_level(n):
    """Level n (1-based), from the table above."""
    _, place, start, gun, roster, hp, damage, inaccuracy, details = LEVELS[n - 1]
    lid = "level%d" % n
    pl = PLACES[place]
    (sx, sz), yaw = pl["starts"][start]
    foes, used = opponents(lid, place, roster, hp, damage, inaccuracy)
    more, wave_kills = extras(lid, place, n, hp, damage, used)
    bomb = bomb_pieces(lid, place) if "bomb" in details.lower() and "bomb" in pl else []
    fields = {
        "firstGunIndex": SLOT[gun] - 1,  # main gun slot minus one
        "startRotationAngles": [0, yaw, 0],
        "levelReward": 100 + 50 * n, "missionDetails": details,
        "hintText": "Tap FIRE to shoot, drag the right side of the screen to look around.",
        "totalEnemiesCount": len(foes) + wave_kills, "playerStartingPosition": ref(lid + "_start")}
    # The level's place, and the cover of the mission chosen in the menu ("mss_num").
    components = [{"type": "LevelControllerLevelMode", "fields": fields}, {"type": "AudioSource"},
                  {"type": "ModeManager", "fields": {"mainGame": ref("place_" + place), "mission1": ref(place + "_m1"),
                                                     "mission2": ref(place + "_m2")}}]
    if place == "yard":  # the shared yard, switched on as the place's geometry
        components.append({"type": "ModeManager", "fields": {"mainGame": ref("yard")}})
    if bomb:
        fields.update({"plantedBomb": ref(lid + "_planted"), "bombParticles": ref(lid + "_blast")})
        components[1] = {"type": "AudioSource", "fields": {"clip": "explosion", "playOnAwake": False}}
    return {
        "id": lid, "name": "Level%d" % n, "active": False, "components": components,
        "children": [{"id": lid + "_start", "name": "PlayerStart", "position": r3(at(place, sx, pl["floor"] + 1.0, sz))}]
        + bomb + foes + more}


PREFABS = {"yard": None, "warehouse": "Warehouse", "rooftops": "Rooftops", "streets": "Streets", "base": "Base"}


def places():
    """The places, each switched off until a level fought there switches it on: its fixed
    geometry (the yard's is the shared one in the surroundings, which its levels switch
    on too) and each mission's cover.
    Only the level's own place is live, so the navigation mesh covers only that one."""
    out = []
    for place, prefab in PREFABS.items():
        title = place.title()
        fixed = [{"prefab": "prefabs/environment/%s.json" % prefab}] if prefab else []
        covers = [{"id": "%s_m%d" % (place, m), "name": "Mission%d" % m, "active": False,
                   "children": [{"prefab": "prefabs/environment/%sCover%d.json" % (title, m)}]} for m in (1, 2)]
        out.append({"id": "place_" + place, "name": title, "active": False, "position": r3(PLACES[place]["origin"]),
                    "children": fixed + covers})
    return [{"id": "levelPlaces", "name": "Places", "children": out}]


def level_mode_root():
    p = "l_"
    controller = {"id": "levelModeController", "name": "GameManagerLevelMode",
                  "components": [{"type": "AudioSource", "fields": {"clip": "music", "loop": True, "volume": 0.4}},
                                 {"type": "GameManagerLevelMode", "fields": {
                                     "weapons": [ref(p + "w" + w[0], "WeaponBehavior") for w in WEAPONS],
                                     "playerWeapons": ref(p + "weapons", "PlayerWeapons"),
                                     "input": ref(p + "body", "MobleInputController"),
                                     "mainPlayer": ref(p + "body"), "fpsPlayer": ref(p + "body"),
                                     "ui": ref(p + "hud", "UIController"),
                                     "falseEffectObj": ref(p + "flashFx"), "img_scope": ref(p + "scope", "Image"),
                                     "music": ref("levelModeController", "AudioSource"), "shootBtn": ref(p + "fire"),
                                     "controlsUI": ref(p + "controls"), "useBtn": ref(p + "pick"),
                                     "mainGunBottun": ref(p + "mainGun"), "seceondryGunButton": ref(p + "secGun"),
                                     "_fpsPlayer": ref(p + "body", "FPSPlayer"),
                                     # Two flashbangs a level: level 5's instructions teach them.
                                     "flashCount": 2,
                                     "deathClips": ["die"], "flashSound": ["bang"]}}]}
    levels = [level_mode_level(n) for n in range(1, 16)]
    manager = {"id": "levelsManager", "name": "LevelsManager",
               "components": [{"type": "LevelsManager", "fields": {"levels": [ref(l["id"]) for l in levels]}}],
               "children": levels}
    return {"id": "levelMode", "name": "LevelMode", "active": False,
            "children": [controller] + player_rig(p, (0, 1.0, -24)) +
                        [hud(p, "levelModeController", "GameManagerLevelMode", True), manager] + places()}

