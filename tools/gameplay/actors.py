"""Opponents the missions place.

  soldier(sid, pos, yaw, ...)              a soldier (AI) standing watch or walking a route
  terrorist(tid, pos, yaw, kind, behave)   a terrorist (TerroristController) of one kind in
                                           one idle mode, with its points, bullets and health
                                           bar; returns its post (terrorist id `tid`)
  simple_enemy(eid, kind, pos, yaw, ...)   a scripted enemy of the simple family: kind
                                           "stationary", "strafer", "runner", "hider" (EnemyBase)
                                           or "walker" (EnemyController with its
                                           EnemyMovementController); a direct child of its level
  soldier_template(tid, ...)               an inactive soldier the spawners copy
  spawner(sid, pos, yaw, templates, ...)   an NPCSpawner
  wave_manager(wid, spawners, waves, ...)  a WaveManager running numbered waves over spawners
  shared_templates()                       what terrorists share (health bar panel, corpse);
                                           the scene's effects hold it

Every opponent stands on the characters layer with its colliders and has a head child
tagged "EnemyHead" with a collider; its first child is tagged "sniperEnemy" when its kill
counts toward the level (`counted`). Tuning values are the builders' arguments.
"""
from character_anims import corpse, soldier_animator
from gameplay.common import CHARACTERS, PLAYER_LAYER, WITH_SOLDIER_WEAPON, call, label, r3, ref


def soldier(sid, pos, yaw, faction=2, hp=100, route=None, stand=True, colour="#B23A3AFF"):
    """A soldier standing 1.8 tall on its agent: legs and torso in the root capsule, the
    head above it, so a shot at the head meets the head part first and counts as one."""
    fields = {"factionNum": faction, "standWatch": stand, "shotDuration": 0.6, "attackRange": 30, "shootRange": 15}
    if route:
        fields["waypointGroup"] = [ref(r) for r in route]
        fields["standWatch"] = False
        fields["walkOnPatrol"] = True
    return {
        "id": sid, "name": "Soldier", "layer": CHARACTERS, "position": r3(pos), "rotation": [0, yaw, 0],
        "components": [
            # The soldier model; the torso and head shapes below stand in when it is missing.
            {"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0, 0, 0], "model": "soldier",
                                                "material": {"name": "soldier", "color": colour}}},
            soldier_animator(),
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.4, "center": [0, -0.2, 0]}},
            # A soldier that runs at a player it cannot see (round a corner, behind another
            # soldier) heads for the player's own spot: it stops short of it, still inside
            # the 2.5 it counts as arrived at its posts and waypoints.
            {"type": "NavMeshAgent", "fields": {"speed": 3.5, "radius": 0.4, "height": 1.8, "baseOffset": 0.9,
                                                "stoppingDistance": 2.4}},
            {"type": "AI", "fields": fields},
            {"type": "CharacterDamage", "fields": {"hitPoints": hp, "dieSound": "die", "AIComponent": ref(sid, "AI"),
                                                   "deadReplacement": ref("soldierCorpse")}},
            {"type": "MapMarker", "fields": {"markerSprite": "enemy", "markerSize": 8}},
        ] + ([{"type": "NPCAttack", "fields": {"damage": 6, "burstShots": 3, "randomShots": 3, "firesnd": "shot",
                                                "muzzleFlash": ref(sid + "_flash", "MeshRenderer"),
                                                "muzzleFlashTransform": ref(sid + "_flash")}}]
             if WITH_SOLDIER_WEAPON else []),
        "children": [
            {"name": "Marker", "tag": "sniperEnemy"},
            {"name": "HealthBar"},
            {"name": "Torso", "position": [0, -0.2, 0],
             # The unit capsule is 2 tall: this one is 1.4, like the collider.
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0.8, 0.7, 0.8], "standIn": True,
                                                                "material": {"name": "soldier", "color": colour}}}]},
            {"name": "Head", "tag": "EnemyHead", "layer": CHARACTERS, "position": [0, 0.72, 0],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.4, 0.4, 0.4], "standIn": True,
                                                                "material": {"name": "skin", "color": "#D9B38CFF"}}},
                            {"type": "SphereCollider", "fields": {"radius": 0.2}},
                            {"type": "LocationDamage", "fields": {"isHeadShot": True, "damageMultiplier": 4}}]},
            {"name": "Body", "layer": CHARACTERS, "position": [0, -0.1, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1.2, 0.4]}},
                            {"type": "LocationDamage", "fields": {"damageMultiplier": 1}}]},
            {"name": "Weapon", "position": [0.3, 0.25, 0.4],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.1, 0.7], "model": "ak",
                                                                "material": {"name": "gun", "color": "#222222FF"}}}],
             # At the muzzle: lit while the soldier fires, and where its tracers start.
             "children": [{"id": sid + "_flash", "name": "MuzzleFlash", "position": [0, 0.02, 0.4],
                           "components": [{"type": "MeshRenderer", "enabled": False, "fields": {
                               "shape": "Sphere", "size": [0.12, 0.12, 0.2],
                               "material": {"name": "enemyFlash", "color": "#FFD36BFF"}}}]}]},
        ]}




# ---------------------------------------------------------------- terrorists
def terrorist_animator():
    """The terrorist's animator: the parameters its controller writes, and states named
    after the model's clips. "Vertical" picks standing, walking (0.2) or running (0.8)."""
    def cond(p, mode, threshold=0):
        return {"parameter": p, "mode": mode, "threshold": threshold}
    still = cond("Vertical", "Less", 0.1)
    transitions = [
        {"from": "*", "to": "Run", "duration": 0.2, "conditions": [cond("Vertical", "Greater", 0.5)]},
        {"from": "*", "to": "Walk", "duration": 0.2,
         "conditions": [cond("Vertical", "Greater", 0.1), cond("Vertical", "Less", 0.5)]},
        {"from": "*", "to": "Crouch", "duration": 0.2, "conditions": [still, cond("isCrouch", "If")]},
        {"from": "*", "to": "Aim", "duration": 0.2,
         "conditions": [still, cond("isCrouch", "IfNot"), cond("IsShoot", "If")]},
        {"from": "*", "to": "Idle", "duration": 0.2,
         "conditions": [still, cond("isCrouch", "IfNot"), cond("IsShoot", "IfNot")]},
        {"from": "*", "to": "Hit", "duration": 0.05, "conditions": [cond("HitTrg", "If")]},
        {"from": "Hit", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1},
        {"from": "*", "to": "Reload", "duration": 0.1, "conditions": [cond("ReloadTrg", "If")]},
        {"from": "Reload", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1},
    ]
    lengths = {"Idle": 2.0, "Walk": 1.0, "Run": 0.66, "Crouch": 1.0, "Aim": 1.0, "Hit": 0.4, "Reload": 1.2}
    states = [{"name": n, "length": l, "loop": n not in ("Hit", "Reload")} for n, l in lengths.items()]
    floats = ["InputMagnitude", "VerAimAngle", "HorAimAngle", "Vertical", "Horizontal", "StandingPose"]
    bools = ["IsDead", "IsShoot", "isFlash", "IsStopRU", "IsStopLU", "isCrouch", "IsReload", "isCoverRight",
             "isCoverLeft"]
    params = ([{"name": n, "type": "Float"} for n in floats] + [{"name": n, "type": "Bool"} for n in bools] +
              [{"name": n, "type": "Trigger"} for n in ("HitTrg", "ReloadTrg")])
    return {"type": "Animator", "fields": {"parameters": params, "layers": [
        {"name": "Base", "defaultState": "Idle", "states": states, "transitions": transitions}]}}


def terrorist(tid, pos, yaw, kind="Soldier", behave="STANDING", health=100, fire_rate=1.0, bullet_damage=5,
              inaccuracy=2.0, walking_points=(), alert_points=(), cover_points=(), move_while_fire=(),
              ping_pong=False, walk_speed=2.0, run_speed=4.5, alert_time=1, attack_delay=(1, 3), cover_delay=(2, 4),
              fire_time=(2, 4), clip=15, counted=True):
    """A terrorist (TerroristController) standing at `pos` (its middle, 0.9 above the floor,
    as a soldier's) of `kind` ("Chief", "Commandor", "Soldier", "Ranger",
    "Roof", "rocketLauncher", "Tactical", "TacticalExpert") starting in mode `behave`
    ("STANDING", "AIMING_RANDOM", "WALKING", "RUNING", "StandingRoof", ...). The first
    shot at any terrorist alerts them all; each then runs its kind's routine over its
    points (world positions): patrol `walking_points`, `alert_points` it runs to when
    alerted, `cover_points`, `move_while_fire`. Its bullets (bulletNormal) deal
    `bullet_damage` to the player; a floating health bar shows over it when hit.

    Returns a post: the terrorist (id `tid`) and its points, which must not move with it.
    The terrorist's first child counts the kill toward the level when `counted`."""
    def points(name, spots):
        return [{"id": "%s_%s%d" % (tid, name, i), "name": "%s%d" % (name, i), "position": r3(s)}
                for i, s in enumerate(spots)]
    groups = {"WalkingPoints": points("walk", walking_points), "AlertPoints": points("alert", alert_points),
              "CoverPoints": points("cover", cover_points), "MoveWhileFire": points("move", move_while_fire)}
    fields = {
        "TypeOfEnemies": kind, "CurrentBehave": behave, "Health": health, "fireRate": fire_rate,
        "bulletInaccuracy": inaccuracy, "bulletInaccuracyWhileFlashed": 2, "FireClipSize": clip,
        "AlertTime": alert_time, "PingPong": ping_pong, "walkSpeed": walk_speed, "runSpeed": run_speed,
        "AttackDelay": list(attack_delay), "CoverDelay": list(cover_delay), "FireTime": list(fire_time),
        "Hide_And_Fire": [1, 0], "Up_Down": [1, 0], "CoverInOut": [1, 0],
        "StandingAnim": [0.0], "aimingX": 20, "aimingY": 10,
        "bullet": ref(tid + "_bullet"), "bulletSpawnPoint": ref(tid + "_muzzle"),
        "FireSound": ["shot"], "AlertSounds": ["ready"], "DeadSound": ["die"], "HitSound": ["pain"],
        "ReloadSound": ["reload"], "flashSound": ["gasp"],
        "deadReplacement": ref("terroristCorpse"), "CurrentMat": ref(tid, "MeshRenderer"),
        "raymask": 1 << CHARACTERS}
    for k, g in groups.items():
        fields[k] = [ref(p["id"]) for p in g]
    head = {"name": "Head", "tag": "EnemyHead", "layer": CHARACTERS, "position": [0, 0.72, 0],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.4, 0.4, 0.4],
                                                               "standIn": True, "material": {"name": "balaclava",
                                                                                             "color": "#1C1C1CFF"}}},
                           {"type": "SphereCollider", "fields": {"radius": 0.2}},
                           {"type": "Vanta_DamageManager", "fields": {"damageMultiplier": 3}}]}
    body = {
        "id": tid, "name": "Terrorist", "layer": CHARACTERS, "position": r3(pos), "rotation": [0, yaw, 0],
        "components": [
            {"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0, 0, 0], "model": "terrorist",
                                                "material": {"name": "terrorist", "color": "#5B5340FF"}}},
            terrorist_animator(),
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.4, "center": [0, -0.2, 0]}},
            {"type": "Vanta_DamageManager", "fields": {"damageMultiplier": 1}},
            {"type": "NavMeshAgent", "fields": {"speed": walk_speed, "radius": 0.4, "height": 1.8,
                                                "baseOffset": 0.9, "stoppingDistance": 0.3}},
            {"type": "AudioSource", "fields": {"spatialBlend": 1, "minDistance": 3, "maxDistance": 120}},
            {"type": "EnemyLocator", "fields": {"healthPanel": ref("enemyHealthBar"), "healthPanelOffset": 1.35}},
            {"type": "TerroristController", "fields": fields},
            {"type": "MapMarker", "fields": {"markerSprite": "enemy", "markerSize": 8}}],
        "children": [
            {"name": "Marker", "tag": "sniperEnemy" if counted else "Untagged"},
            head,
            {"name": "Torso", "position": [0, -0.2, 0],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0.8, 0.7, 0.8],
                                                                "standIn": True, "material": {
                                                                    "name": "terrorist", "color": "#5B5340FF"}}}]},
            {"id": tid + "_muzzle", "name": "Muzzle", "position": [0.3, 0.3, 0.8]},
            {"name": "Weapon", "position": [0.3, 0.25, 0.4],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.1, 0.7],
                                                                "model": "ak",
                                                                "material": {"name": "gun", "color": "#222222FF"}}}]},
        ]}
    # Its bullet's template stays with the post: each terrorist's bullets carry its own damage.
    bullet = {"id": tid + "_bullet", "name": "Bullet", "active": False,
              "components": [{"type": "MeshRenderer", "fields": {
                                 "shape": "Capsule", "size": [0.05, 0.05, 0.45], "castShadows": False,
                                 "material": {"name": "tracer", "color": "#FFE9A0FF"}}},
                             {"type": "bulletNormal", "fields": {"Damage": bullet_damage, "speed": 60,
                                                                 "LifeTime": 2}}]}
    return {"id": tid + "_post", "name": "TerroristPost",
            "children": [body, bullet] + [p for g in groups.values() for p in g]}


def shared_templates():
    """What every terrorist shares, kept with the scene's effects: the health bar panel
    each one copies onto the HUD, and the corpse it leaves."""
    bar = {"id": "enemyHealthBar", "name": "EnemyHealthBar", "active": False,
           "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                                              "sizeDelta": [90, 12]}},
                          {"type": "Image", "fields": {"color": "#000000B0", "raycastTarget": False}},
                          {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False,
                                                             "interactable": False}}],
           "children": [{"name": "Bar", "components": [
               {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                    "sizeDelta": [-4, -4]}},
               {"type": "Image", "fields": {"color": "#D03030FF", "raycastTarget": False, "type": "Filled",
                                            "fillMethod": "Horizontal", "fillAmount": 1}}]}]}
    body = corpse("terroristCorpse", "terrorist")
    body["components"].append({"type": "terroristMaterial", "fields": {"AllMat": [ref("terroristCorpse",
                                                                                       "MeshRenderer")]}})
    return [bar, body]


# ---------------------------------------------------------------- the simple enemy family
IGNORE_RAYCAST = 2
SIMPLE_KINDS = ("stationary", "strafer", "runner", "hider", "walker")


def simple_enemy_animator():
    """The simple enemies' animator: their bools and triggers over the model's clips."""
    def cond(p, mode="If"):
        return {"parameter": p, "mode": mode}
    transitions = [
        # The models have no clip of that name: an unaware enemy stands in its idle clip.
        {"from": "IdleUnAware", "to": "Idle", "hasExitTime": True, "exitTime": 0.0, "duration": 0.1},
        {"from": "*", "to": "Run", "duration": 0.15, "conditions": [cond("Run")]},
        {"from": "*", "to": "Walk", "duration": 0.15, "conditions": [cond("Run", "IfNot"), cond("walkRightWhileAiming")]},
        {"from": "*", "to": "Walk", "duration": 0.15, "conditions": [cond("Run", "IfNot"), cond("walkLeftWhileAiming")]},
        {"from": "*", "to": "Crouch", "duration": 0.15, "conditions": [cond("crouch")]},
        {"from": "*", "to": "Aim", "duration": 0.15,
         "conditions": [cond("aimPlayer"), cond("Run", "IfNot"), cond("crouch", "IfNot"),
                        cond("walkRightWhileAiming", "IfNot"), cond("walkLeftWhileAiming", "IfNot")]},
        {"from": "*", "to": "Fire", "duration": 0.05, "conditions": [cond("Fire")]},
        {"from": "Fire", "to": "Aim", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1},
        {"from": "*", "to": "Hit", "duration": 0.05, "conditions": [cond("flashed")]},
        {"from": "*", "to": "Die", "duration": 0.05, "conditions": [cond("dieByBullet")]},
        {"from": "*", "to": "Die", "duration": 0.05, "conditions": [cond("dieByGrenade1")]},
        {"from": "*", "to": "Die", "duration": 0.05, "conditions": [cond("dieByGrenade2")]},
    ]
    lengths = {"IdleUnAware": 2.0, "Idle": 2.0, "Aim": 1.0, "Walk": 1.0, "Run": 0.66, "Crouch": 1.0, "Fire": 0.2, "Hit": 0.4,
               "Die": 1.2}
    states = [{"name": n, "length": l, "loop": n not in ("Fire", "Hit", "Die")} for n, l in lengths.items()]
    bools = ["aimPlayer", "Run", "walkRightWhileAiming", "walkLeftWhileAiming", "crouch"]
    triggers = ["Fire", "dieByBullet", "dieByGrenade1", "dieByGrenade2", "flashed"]
    params = [{"name": n, "type": "Bool"} for n in bools] + [{"name": n, "type": "Trigger"} for n in triggers]
    return {"type": "Animator", "fields": {"parameters": params, "layers": [
        # Dying ends the transitions: "Die" has none out of it but the "*" ones, which
        # its dead owner no longer triggers.
        {"name": "Base", "defaultState": "IdleUnAware", "states": states, "transitions": transitions}]}}


def simple_enemy(eid, kind, pos, yaw, hp=100, fire_speed=1.5, fire_strength=6, wake_radius=18, move_to=None,
                 points=(), speed=1.5, above_ground=False, stop_at_last=False, counted=True):
    """A scripted enemy of the simple family at a fixed place (`pos` its middle, 0.9 above
    the floor), woken when the player comes
    within `wake_radius`. `kind`: "stationary" (fires at a steady rate), "strafer" (walks
    sideways to `move_to` and back between bursts), "runner" (runs along `points`, firing
    at each; with `stop_at_last` it stays at the last), "hider" (crouches behind cover and
    comes up to fire): EnemyBase with its kind's component; "walker": EnemyController with
    an EnemyMovementController walking to `move_to` and back in spells between firing spells.
    Its shot is a ray along its facing that hurts the player by `fire_strength`.

    Place it as a direct child of its level object: it reports its kills to the level
    controller it finds there. Player shots reach it through the story controller."""
    if kind not in SIMPLE_KINDS:
        raise ValueError("simple_enemy %s: kind %r is none of %s" % (eid, kind, ", ".join(SIMPLE_KINDS)))
    pos = r3(pos)
    far = r3(move_to) if move_to is not None else pos
    shoot_mask = (1 << 0) | (1 << 10) | (1 << PLAYER_LAYER)
    hit_boxes = [ref(eid, "BoxCollider"), ref(eid + "_head", "BoxCollider")]
    if kind == "walker":
        comps = [{"type": "EnemyController", "fields": {
                     "HP": hp, "fireSpeed": fire_speed, "bulletDamage": fire_strength,
                     "enemyShootLayerMask": shoot_mask, "bulletPoint": ref(eid + "_gun"), "fireSound": "shot",
                     "colliders": hit_boxes, "isAboveGround": above_ground,
                     "centerPoint": ref(eid + "_gun")}},
                 {"type": "EnemyMovementController", "fields": {"maxMoveTo": far, "movementSpeed": speed,
                                                                "startWait": 0.5}}]
    else:
        flags = {"stationary": "isStationary", "strafer": "isStraffer", "runner": "isRunner", "hider": "isHider"}
        comps = [{"type": "EnemyBase", "fields": {
            flags[kind]: True, "HP": hp, "fireSpeed": fire_speed, "fireStrength": fire_strength,
            "enemyShootLayerMask": shoot_mask, "bulletPoint": ref(eid + "_gun"), "fireSound": "shot",
            "colliders": hit_boxes, "isAboveGround": above_ground,
            "centerPoint": ref(eid + "_gun")}}]
        own = {"stationary": ("EnemyStationary", {}),
               "strafer": ("EnemyStrafer", {"strafeSpeed": speed, "maxMoveToPos": far, "startWait": 0.5,
                                            "fireIntervalMin": 1.0, "fireIntervalMax": 2.0,
                                            "strafIntervalMin": 1.0, "strafIntervalMax": 2.0}),
               "runner": ("EnemyRunner", {"moveToPoints": [pos] + [r3(p) for p in points], "stopAtLast": stop_at_last,
                                          "startDelay": 0.5, "stayTimeMin": 2.0, "stayTimeMax": 3.0}),
               "hider": ("EnemyHider", {"hideTimeMin": 1.5, "hideTimeMax": 2.5, "fireTimeMin": 2.0,
                                        "fireTimeMax": 3.0})}[kind]
        comps.append({"type": own[0], "fields": own[1]})
    marker = {"name": "Marker", "tag": "sniperEnemy" if counted else "Untagged"}
    return {
        "id": eid, "name": "Enemy", "layer": CHARACTERS, "position": pos, "rotation": [0, yaw, 0],
        "components": [
            {"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0, 0, 0], "model": "terrorist",
                                                "material": {"name": "enemy", "color": "#4A4E3AFF"}}},
            simple_enemy_animator(),
            # The whole body takes hits; the kill counts through the hit part's first child.
            {"type": "BoxCollider", "fields": {"size": [0.6, 1.4, 0.5], "center": [0, -0.2, 0]}},
            {"type": "MapMarker", "fields": {"markerSprite": "enemy", "markerSize": 8}}] + comps,
        "children": [
            marker,
            # A box, so that dying switches it off with the body's.
            {"id": eid + "_head", "name": "Head", "tag": "EnemyHead", "layer": CHARACTERS, "position": [0, 0.72, 0],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.4, 0.4, 0.4],
                                                                "standIn": True, "material": {
                                                                    "name": "skin", "color": "#D9B38CFF"}}},
                            {"type": "BoxCollider", "fields": {"size": [0.34, 0.34, 0.34]}}],
             "children": [dict(marker)]},
            {"id": eid + "_gun", "name": "BulletPoint", "position": [0.25, 0.3, 0.5],
             "children": [{"name": "MuzzleFlash", "active": False, "position": [0, 0, 0.45],
                           "components": [{"type": "MeshRenderer", "fields": {
                               "shape": "Sphere", "size": [0.18, 0.18, 0.3],
                               "material": {"name": "enemyFlash", "color": "#FFD36BFF"}}},
                               {"type": "EnemyGunMuzzelController"}]}]},
            {"name": "Weapon", "position": [0.25, 0.25, 0.3],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.1, 0.7],
                                                                "model": "ak",
                                                                "material": {"name": "gun", "color": "#222222FF"}}}]},
            # Its range wakes it as the player walks in; on a layer shots and the use ray pass through.
            {"name": "Range", "layer": IGNORE_RAYCAST,
             "components": [{"type": "SphereCollider", "fields": {"radius": wake_radius, "isTrigger": True}},
                            {"type": "TriggerEvents", "fields": {"tag": "Player", "once": True, "onEnter": [
                                call(eid, comps[0]["type"], "sawPlayerInRange")]}}]},
        ]}


# ---------------------------------------------------------------- spawners and waves
def spawner(sid, pos, yaw, templates, route=None, hunt=True, max_active=3, count=5, delay=8.0, unlimited=False,
            paused=False):
    """An NPCSpawner at `pos` making soldiers from `templates` (ids of inactive soldier
    objects, e.g. `soldier_template(...)`): up to `max_active` alive at once, `count`
    in all (or without end with `unlimited`), one every `delay` seconds; they hunt the
    player, or walk `route` (waypoint ids) when `hunt` is false."""
    fields = {"NPCPrefab": [ref(t) for t in templates], "spawnDelay": delay, "unlimitedSpawning": unlimited,
              "huntPlayer": hunt, "maxActiveNpcs": max_active, "NpcsToSpawn": count, "pauseSpawning": paused}
    if route:
        fields["waypointGroup"] = [ref(r) for r in route]
    return {"id": sid, "name": "NPCSpawner", "position": r3(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "NPCSpawner", "fields": fields}]}


def soldier_template(tid, hp=100, colour="#8A4B2AFF"):
    """An inactive soldier the spawners copy (a spawned soldier counts like a placed one)."""
    t = soldier(tid, (0, -50, 0), 0, hp=hp, stand=False, colour=colour)
    t["active"] = False
    return t


def wave_manager(wid, spawners, waves, warmup=5, wave_text=None, warmup_text=None):
    """A WaveManager over `spawners` (ids). `waves`: one row per wave, one entry per spawner:
    (count, most alive at once, seconds between spawns). The next wave starts once the
    current one's soldiers are all dead; the warm-up counts down `warmup` seconds first.
    `wave_text`/`warmup_text` name HUD Text objects; without them the manager shows its own."""
    rows = [{"NpcCounts": [c for c, _, _ in w], "NpcLoads": [l for _, l, _ in w], "NpcDelay": [d for _, _, d in w]}
            for w in waves]
    own = wave_text is None and warmup_text is None
    fields = {"NpcSpawners": [ref(s, "NPCSpawner") for s in spawners], "waves": rows, "warmupTime": warmup,
              "waveStartFx": "counter", "waveEndFx": "ready",
              "waveText": ref(wave_text or wid + "_wave", "Text"), "warmupText": ref(warmup_text or wid + "_warmup", "Text")}
    o = {"id": wid, "name": "WaveManager", "components": [{"type": "WaveManager", "fields": fields}]}
    if own:
        o["children"] = [{"id": wid + "_canvas", "name": "WaveCanvas",
                          "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720],
                                                                       "matchWidthOrHeight": 1}}],
                          "children": [label(wid + "_wave", "WaveText", "", (0.5, 1), (0, -90), (360, 40), 30),
                                       label(wid + "_warmup", "WarmupText", "", (0.5, 1), (0, -130), (360, 36), 26,
                                             color="#FFD36BFF")]}]
    return o
