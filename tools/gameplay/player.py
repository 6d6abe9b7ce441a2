"""The player: weapons in inventory order and the body and camera rig."""
from gameplay.common import GRENADE_POOL, PLAYER_LAYER, SHOT_MASK, r3, ref
from model_names import VIEW_MODELS

# ---------------------------------------------------------------- weapons
# Inventory order: slot 0 is empty hands, then the weapons in slot order. The slot is
# the weapon number the game's rules go by: the mission bonus of a bought pack goes to
# slot 1 (the sniper, "SniperAmmo") and slot 2 (the AK, "AK47Ammo"), slot 7 is the
# grenade, and level mode's sidearm button draws slot 6. The story controller's weapon
# list is indexed like the inventory; level mode's starts at slot 1 (its main gun
# index plus one).
WEAPONS = [
    # name, gun type, gun number, saved key, ammo, clip, damage, fire rate, semi, pellets, spread, zoom fov, colour
    ("Sniper", "sniper", 1, "sniper", 30, 5, 90, 1.1, True, 1, 0.0, 18, "#2F3A2FFF"),
    ("AK47", "ak47", 2, "smg", 150, 30, 22, 0.1, False, 1, 0.012, 50, "#3B3B3BFF"),
    ("MP5", "mp5", 4, "mp5", 180, 30, 14, 0.075, False, 1, 0.02, 55, "#262626FF"),
    ("Shotgun", "shotgun", 5, "shotgun", 40, 8, 12, 0.9, True, 6, 0.06, 60, "#5A3A22FF"),
    ("AMSniper", "sniper", 6, "amSniper", 30, 5, 120, 1.3, True, 1, 0.0, 16, "#3A2F2FFF"),
    ("Pistol", "m1911", 8, "pistol", 60, 12, 18, 0.25, True, 1, 0.01, 60, "#1E1E1EFF"),
    ("Grenade", "none", 7, "grenade", 7, 1, 100, 1.0, True, 1, 0.0, 75, "#4B5320FF"),
]
SLOT = {w[0]: i + 1 for i, w in enumerate(WEAPONS)}
# Each gun's own report (content/audio/clips.json); the grenade's throw keeps the plain one.
FIRE_SOUND = {"Sniper": "shot_sniper", "AK47": "shot_rifle", "MP5": "shot_smg", "Shotgun": "shot_shotgun",
              "AMSniper": "shot_sniper", "Pistol": "shot_pistol", "Grenade": "shot"}
# Recoil per shot (up, side; degrees before the kick's standing factor and blend). The
# kick comes before the shot leaves, so it decides how far the first round strays from
# the crosshair: a few tenths of a degree, so an aimed shot hits what the sight is on.
KICK = {"Sniper": (1.0, 0.2), "AK47": (0.8, 0.4), "MP5": (0.6, 0.4), "Shotgun": (2.0, 0.6),
        "AMSniper": (1.2, 0.2), "Pistol": (0.8, 0.3), "Grenade": (0.0, 0.0)}

# What a shot, the automatic-fire sight and a blast can reach: the world and its props,
# the scenery, the soldiers (and, for blasts, the player's body).



def weapon_objects(p, weapons_holder):
    objs = []
    for i, (name, gun, number, key, ammo, clip, dmg, rate, semi, pellets, spread, zoom, color) in enumerate(WEAPONS):
        slot = i + 1
        wid = p + "w" + name
        grenade = number == 7
        fields = {
            "gunType": gun, "weaponKey": key, "gunNumber": number, "weaponNumber": slot, "ammo": ammo,
            "bulletsPerClip": clip, "bulletsLeft": clip, "bulletsToReload": clip, "maxAmmo": 999, "damage": dmg, "fireRate": rate,
            "semiAuto": semi, "projectileCount": pellets, "shotSpread": spread, "zoomFOV": zoom,
            "canZoom": not grenade, "range": 150, "fireSnd": FIRE_SOUND[name], "reloadSnd": "reload", "noammoSnd": "click",
            "readySnd": "ready",
            "playerObj": ref(p + "body"), "cameraObj": ref(p + "cam"),
            "FPSPlayerComponent": ref(p + "body", "FPSPlayer"), "InputComponent": ref(p + "body", "InputControl"),
            "PlayerWeaponsComponent": ref(weapons_holder, "PlayerWeapons"),
            "muzzleFlash": ref(wid + "flash"), "shotOrigin": ref(wid + "muzzle"),
            "bulletMask": SHOT_MASK, "ammoUiText": ref(p + "ammoText", "Text"),
            "kickUp": KICK[name][0], "kickSide": KICK[name][1],
        }
        if grenade:
            # A throw launches a grenade from the shared effects pool; it goes off on its fuse.
            # The grenade button draws it for the throw; the switch button passes it by.
            fields.update({"cycleSelect": False, "pullProjectileForce": True, "fireOnRelease": True, "doReload": False,
                           "nonReloadWeapon": True, "projectileForce": 14, "fuseTime": 2.5,
                           "projectilePoolIndex": GRENADE_POOL, "effectsPool": ref("effects", "KelObjectPool")})
        if pellets > 1:
            fields["bulletsToReload"] = 1  # shells go in one by one
        shape = "Sphere" if grenade else "Box"
        size = [0.12, 0.12, 0.12] if grenade else [0.07, 0.11, 0.55 if "Sniper" in name else 0.42]
        objs.append({
            "id": wid, "name": name, "active": False, "position": [0.22, -0.2, 0.45],
            "components": [{"type": "WeaponBehavior", "fields": fields},
                           {"type": "MeshRenderer", "fields": {"shape": shape, "size": size, "model": VIEW_MODELS[name],
                                                               "material": {"name": "gun", "color": color}}}],
            "children": [
                {"id": wid + "muzzle", "name": "Muzzle", "position": [0, 0.02, size[2] / 2 + 0.02]},
                {"id": wid + "flash", "name": "MuzzleFlash", "active": False,
                 "position": [0, 0.02, size[2] / 2 + 0.06],
                 "components": [{"type": "MeshRenderer",
                                 "fields": {"shape": "Sphere", "size": [0.09, 0.09, 0.09],
                                            "material": {"name": "flash", "color": "#FFD27AFF"}}},
                                {"type": "Light", "fields": {"type": "Point", "color": "#FFC060FF", "intensity": 2,
                                                             "range": 4}}]}]})
    return objs


# ---------------------------------------------------------------- player rig
def player_rig(p, start):
    """The player's body (walker, vitals, input record) and the camera with the weapons."""
    holder = p + "weapons"
    weapons = weapon_objects(p, holder)
    body = {
        "id": p + "body", "name": "FPSPlayer", "tag": "Player", "layer": PLAYER_LAYER, "position": r3(start),
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1, "freezeRotationX": True, "freezeRotationY": True,
                                             "freezeRotationZ": True}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2.0}},
            {"type": "AudioSource"},
            {"type": "Footsteps", "fields": {"dirtLand": "land", "woodLand": "land", "metalLand": "land",
                                             "stoneLand": "land", "waterLand": "splash"}},
            {"type": "InputControl", "fields": {
                "ShootButton": ref(p + "fire"), "ReloadButton": ref(p + "reload"), "ZoomButton": ref(p + "zoom"),
                "GrenadeButton": ref(p + "grenade"), "PickButton": ref(p + "pick"),
                "PickUpName": ref(p + "pickName", "Text"), "BulletInfo": ref(p + "ammoText", "Text"),
                "GrenadeTxt": ref(p + "grenadeCount", "Text")}},
            {"type": "MobleInputController", "fields": {"input": ref(p + "body", "InputControl"),
                                                         "walker": ref(p + "stick")}},
            {"type": "FPSRigidBodyWalker", "fields": {
                "FPSPlayerComponent": ref(p + "body", "FPSPlayer"), "InputComponent": ref(p + "body", "InputControl"),
                "SmoothMouseLookComponent": ref(p + "cam", "SmoothMouseLook"),
                "CameraControlComponent": ref(p + "cam", "CameraControl"), "weaponPivotObj": ref(p + "pivot"),
                "cameraObj": ref(p + "cam"), "jumpfx": "jump", "catchBreath": "breath", "gasp": "gasp",
                "landfx": "land"}},
            {"type": "FPSPlayer", "fields": {
                "painFadeObj": ref(p + "pain"), "crosshairImage": ref(p + "crosshair", "Image"),
                "cameraObj": ref(p + "cam"),
                "InputComponent": ref(p + "body", "InputControl"),
                "PlayerWeaponsComponent": ref(holder, "PlayerWeapons"), "walkerObj": ref(p + "body"),
                "ironsightsObj": ref(p + "cam"), "cameraControlObj": ref(p + "cam"),
                "otherfx": ref(p + "body", "AudioSource"), "painLittle": "pain", "painBig": "pain", "die": "die",
                "rayMask": SHOT_MASK, "bulletMask": SHOT_MASK}},
            {"type": "NavMeshAgent", "fields": {"speed": 6, "acceleration": 30, "radius": 0.4, "height": 2.0,
                                                "updatePosition": False, "updateRotation": False}},
        ],
        # What the terrorists aim their bullets at: the chest.
        "children": [{"name": "Target", "tag": "target", "position": [0, 0.3, 0]}]}
    cam = {
        "id": p + "cam", "name": "Main Camera", "tag": "MainCamera", "position": r3((start[0], start[1] + 0.9, start[2])),
        "components": [
            {"type": "Camera", "fields": {"fieldOfView": 75, "nearClipPlane": 0.05, "farClipPlane": 300,
                                          "backgroundColor": "#8FB3D9FF"}},
            {"type": "AudioListener"},
            {"type": "AudioSource"},
            {"type": "CameraControl", "fields": {"playerObj": ref(p + "body")}},
            {"type": "SmoothMouseLook", "fields": {"input": ref(p + "body", "InputControl")}},
            # Blurs the world behind the pause menu (the HUD's pause and resume switch it).
            {"type": "CamBlurController", "fields": {"blurRadius": 3}},
            {"type": "Ironsights", "fields": {
                "aSource": ref(p + "cam", "AudioSource"), "gunObj": ref(p + "pivot"),
                "FPSPlayerComponent": ref(p + "body", "FPSPlayer"),
                "FPSWalkerComponent": ref(p + "body", "FPSRigidBodyWalker"),
                "PlayerWeaponsComponent": ref(holder, "PlayerWeapons"),
                "SmoothMouseLookComponent": ref(p + "cam", "SmoothMouseLook"),
                "sightsUpSnd": "sights", "sightsDownSnd": "sights"}},
        ],
        "children": [{
            "id": p + "pivot", "name": "WeaponPivot",
            "components": [{"type": "WeaponPivot", "fields": {
                "FPSWalkerComponent": ref(p + "body", "FPSRigidBodyWalker"),
                "SmoothMouseLookComponent": ref(p + "cam", "SmoothMouseLook")}}],
            "children": [{
                "id": p + "sway", "name": "GunSway",
                "components": [{"type": "GunSway", "fields": {
                    "FPSWalkerComponent": ref(p + "body", "FPSRigidBodyWalker"),
                    "SmoothMouseLookComponent": ref(p + "cam", "SmoothMouseLook")}}],
                "children": [{
                    "id": holder, "name": "Weapons",
                    "components": [
                        {"type": "AudioSource"},
                        {"type": "PlayerWeapons", "fields": {
                            "firstWeapon": 1, "backupWeapon": 1,
                            "weaponOrder": [ref(p + "unarmed")] + [ref(p + "w" + w[0]) for w in WEAPONS],
                            "grenadeOrder": [ref(p + "wGrenade")], "changesnd": "switch"}}],
                    "children": [{"id": p + "unarmed", "name": "Unarmed", "active": False,
                                  "components": [{"type": "WeaponBehavior", "fields": {
                                      "unarmed": True, "canZoom": False, "weaponNumber": 0, "doReload": False,
                                      "nonReloadWeapon": True, "ammo": 0,
                                      "playerObj": ref(p + "body"), "cameraObj": ref(p + "cam"),
                                      "FPSPlayerComponent": ref(p + "body", "FPSPlayer"),
                                      "InputComponent": ref(p + "body", "InputControl"),
                                      "PlayerWeaponsComponent": ref(holder, "PlayerWeapons")}}]}] + weapons}]}]}]}
    return [body, cam]

