#!/usr/bin/env python3
"""Writes content/scenes/Gameplay.json: the mission scene for both game modes.

The scene holds the shared surroundings (the yard, light, effects, the soldier
registry) and two mode roots, of which the game-mode chooser switches on exactly the
one that "typee" asks for before any mission controller wakes:

  StoryMode   the story controller, its own player rig and HUD, and the story levels
              (the controller always plays the third level object).
  LevelMode   the level-mode controller, LevelsManager with the fifteen numbered
              levels, and the same player rig and HUD built for level mode.

Each mode has its own player and HUD so that every button and widget reference in
the file points at the one live controller. Deterministic: the same script always
writes the same file.

Usage: python3 tools/gen_gameplay.py [--no-soldier-weapon] [output path]
"""
import json
import os
import random
import sys

from character_anims import corpse, soldier_animator
from model_names import VIEW_MODELS

if "--help" in sys.argv[1:] or "-h" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
OUT = ARGS[0] if ARGS else os.path.join(ROOT, "content", "scenes", "Gameplay.json")
rng = random.Random(20261223)

PLAYER_LAYER, CHARACTERS = 11, 13
WITH_SOLDIER_WEAPON = "--no-soldier-weapon" not in sys.argv
WHITE, DARK, PANEL = "#F0F0F0FF", "#101418E6", "#1B2430D9"
GREEN, RED, AMBER, BLUE = "#2C6E49FF", "#8E2B2BFF", "#B7791FFF", "#2B5C8EFF"


def r3(v):
    return [round(float(x), 3) for x in v]


def ref(i, comp=None):
    return {"ref": i, "component": comp} if comp else {"ref": i}


def call(target, comp, method, arg=None):
    c = {"target": ref(target), "component": comp, "method": method}
    if arg is not None:
        c["argument"] = arg
    return c


# ---------------------------------------------------------------- UI helpers
def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None, stretch=False):
    if stretch:
        return {"type": "RectTransform",
                "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def text_comp(value, size=24, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "alignment": align, "color": color,
                                       "raycastTarget": False}}


def label(oid, name, value, anchor, pos, size, font=24, color=WHITE, align="MiddleCenter", active=True):
    o = {"id": oid, "name": name, "components": [rect(anchor, pos, size), text_comp(value, font, color, align)]}
    if not active:
        o["active"] = False
    return o


def panel(oid, name, children, color=PANEL, anchor=None, pos=(0, 0), size=(600, 400), active=True, group=False,
          raycast=True):
    comps = [rect(stretch=True) if anchor is None else rect(anchor, pos, size),
             {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}]
    if group:
        comps.append({"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False, "interactable": True}})
    o = {"id": oid, "name": name, "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o


def button(oid, name, caption, anchor, pos, size, calls, color=GREEN, font=24, active=True):
    o = {"id": oid, "name": name,
         "components": [rect(anchor, pos, size), {"type": "Image", "fields": {"color": color}},
                        {"type": "Button", "fields": {"targetGraphic": ref(oid, "Image"), "onClick": calls}}],
         "children": [{"id": oid + "Text", "name": "Text", "components": [rect(stretch=True), text_comp(caption, font)]}]}
    if not active:
        o["active"] = False
    return o


def hold_button(oid, name, caption, anchor, pos, size, down, up, color=RED, font=22, active=True):
    """A button pressed and released like a trigger (fire, use, grenade)."""
    o = {"id": oid, "name": name,
         "components": [rect(anchor, pos, size), {"type": "Image", "fields": {"color": color}},
                        {"type": "EventTrigger", "fields": {"onPointerDown": down, "onPointerUp": up}}],
         "children": [{"name": "Text", "components": [rect(stretch=True), text_comp(caption, font)]}]}
    if not active:
        o["active"] = False
    return o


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
# Recoil per shot (up, side; degrees before the kick's standing factor and blend). The
# kick comes before the shot leaves, so it decides how far the first round strays from
# the crosshair: a few tenths of a degree, so an aimed shot hits what the sight is on.
KICK = {"Sniper": (1.0, 0.2), "AK47": (0.8, 0.4), "MP5": (0.6, 0.4), "Shotgun": (2.0, 0.6),
        "AMSniper": (1.2, 0.2), "Pistol": (0.8, 0.3), "Grenade": (0.0, 0.0)}

# What a shot, the automatic-fire sight and a blast can reach: the world and its props,
# the scenery, the soldiers (and, for blasts, the player's body).
SHOT_MASK = (1 << 0) | (1 << 1) | (1 << 10) | (1 << CHARACTERS)
BLAST_MASK = SHOT_MASK | (1 << PLAYER_LAYER)
COVER_MASK = (1 << 0) | (1 << 10)
GRENADE_POOL = 1  # the effects pool's entry of thrown grenades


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
            "canZoom": not grenade, "range": 150, "fireSnd": "shot", "reloadSnd": "reload", "noammoSnd": "click",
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
            fields.update({"pullProjectileForce": True, "fireOnRelease": True, "doReload": False,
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
        ]}
    cam = {
        "id": p + "cam", "name": "Main Camera", "tag": "MainCamera", "position": r3((start[0], start[1] + 0.9, start[2])),
        "components": [
            {"type": "Camera", "fields": {"fieldOfView": 75, "nearClipPlane": 0.05, "farClipPlane": 300,
                                          "backgroundColor": "#8FB3D9FF"}},
            {"type": "AudioListener"},
            {"type": "AudioSource"},
            {"type": "CameraControl", "fields": {"playerObj": ref(p + "body")}},
            {"type": "SmoothMouseLook", "fields": {"input": ref(p + "body", "InputControl")}},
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


# ---------------------------------------------------------------- HUD
# Slot by slot: button click, result counter, gate opening, gate closing, rope climbing,
# simple door opening, unlock hacking, typing, alarm siren.
HUD_SOUNDS = ["click", "counter", "gate_open", "gate_close", "climb", "door_open", "hacking", "typing", "siren"]


def hud(p, controller, ctype, level_mode):
    """The mission HUD for one mode; every button calls `controller` (a `ctype`)."""
    c = lambda m, a=None: call(controller, ctype, m, a)  # noqa: E731
    ui = lambda m, a=None: call(p + "hud", "UIController", m, a)  # noqa: E731
    inp = lambda m, a=None: call(p + "body", "InputControl", m, a)  # noqa: E731
    mob = lambda m, a=None: call(p + "body", "MobleInputController", m, a)  # noqa: E731
    BL, BR, TL, TR, TC, C = (0, 0), (1, 0), (0, 1), (1, 1), (0.5, 1), (0.5, 0.5)

    controls = [
        # The look area lies under the buttons: a drag that starts on a button never turns the view.
        {"id": p + "look", "name": "UI_Aim",
         "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.35, 0], "anchorMax": [1, 1],
                                                            "sizeDelta": [0, 0]}},
                        {"type": "Image", "fields": {"color": "#00000000"}},
                        {"type": "TouchPad", "fields": {"sensitivity": [0.12, 0.12]}},
                        {"type": "UI_Aim", "fields": {"smoothMouseLook": ref(p + "cam", "SmoothMouseLook")}}]},
        {"id": p + "stick", "name": "Joystick",
         "components": [rect(BL, (190, 190), (260, 260)), {"type": "Image", "fields": {"color": "#FFFFFF26"}},
                        {"type": "Joystick", "fields": {"background": ref(p + "stick", "RectTransform"),
                                                        "handle": ref(p + "stickHandle", "RectTransform"),
                                                        "horizontalAxisName": "Joystick Move X",
                                                        "verticalAxisName": "Joystick Move Y",
                                                        "onFirstDrag": [mob("OnStickFirstDrag")]}}],
         "children": [{"id": p + "stickHandle", "name": "Handle",
                       "components": [rect(C, (0, 0), (110, 110)), {"type": "Image", "fields": {
                           "color": "#FFFFFF66", "raycastTarget": False}}]}]},
        hold_button(p + "fire", "ShootButton", "FIRE", BR, (-150, 210), (170, 170),
                    [c("onFireBtnDown")], [c("onFireBtnUp")], color="#A33232CC", font=30),
        button(p + "reload", "ReloadButton", "RELOAD", BR, (-330, 120), (130, 70), [c("reloadWeapon")], color=BLUE),
        button(p + "zoom", "ZoomButton", "ZOOM", BR, (-330, 210), (130, 70), [c("Zooming")], color=BLUE),
        hold_button(p + "jump", "JumpButton", "JUMP", BR, (-150, 60), (150, 70), [c("Jump", True)],
                    [c("Jump", False)], color=BLUE),
        hold_button(p + "crouch", "CrouchButton", "CROUCH", BR, (-330, 40), (130, 60), [c("Crouch", True)],
                    [c("Crouch", False)], color=BLUE, font=20),
        hold_button(p + "run", "RunButton", "RUN", BL, (190, 380), (130, 60), [mob("runBtnPressed")],
                    [mob("runBtnUnPressed")], color=BLUE),
        hold_button(p + "grenade", "GrenadeButton", "GRENADE", BR, (-60, 380), (110, 70),
                    [c("selectBomb", 1)], [c("throughGrenade", True)], color=AMBER, font=18),
        hold_button(p + "flash", "FlashbangButton", "FLASH", BR, (-180, 380), (110, 70),
                    [c("selectBomb", 2)], [c("throughGrenade", True)], color=AMBER, font=18),
        hold_button(p + "pick", "PickButton", "USE", C, (0, -170), (150, 70), [c("onUseBtnDown")],
                    [c("onUseBtnUp")], color=GREEN, active=False),
        label(p + "pickName", "PickUpName", "", C, (0, -120), (400, 36), 22),
        button(p + "pause", "PauseButton", "II", TR, (-50, -45), (70, 60), [c("pauseGameOnClick")], color=DARK),
        label(p + "hpText", "HPText", "100", TL, (110, -40), (180, 44), 30, align="MiddleLeft"),
        label(p + "ammoText", "BulletInfo", "30/150", BR, (-150, 320), (240, 40), 26),
        label(p + "amoLeft", "AmmoLeft", "30", BR, (-190, 300), (80, 30), 20, color="#D0D0D0FF"),
        label(p + "amoTotal", "AmmoTotal", "150", BR, (-110, 300), (80, 30), 20, color="#D0D0D0FF"),
        label(p + "enemies", "EnemyCount", "", TC, (0, -40), (360, 44), 28),
        label(p + "grenadeCount", "GrenadeCount", "0", BR, (-60, 440), (110, 36), 22),
        label(p + "flashCount", "FlashCount", "0", BR, (-180, 440), (110, 36), 22),
        {"id": p + "inv", "name": "InvulnerabilityButton",
         "components": [rect(TR, (-180, -45), (150, 60)),
                        {"type": "Image", "fields": {"color": "#3A6FA8CC"}},
                        {"type": "Button", "fields": {"targetGraphic": ref(p + "inv", "Image")}},
                        {"type": "Invulnerability", "fields": {
                            "player": ref(p + "body", "FPSPlayer"), "inv_fader": ref(p + "invFader"),
                            "count": ref(p + "invCount", "Text"), "slowFactor": 0.5, "inv_time": 7}}],
         "children": [label(p + "invCaption", "Text", "SHIELD", (0.5, 0.5), (-20, 0), (100, 64), 20),
                      label(p + "invCount", "Count", "8", (1, 0.5), (-22, 0), (40, 64), 24, color="#FFE08AFF")]},
        # The HUD wires this button to AutoAimPress itself when it is enabled.
        button(p + "autoAim", "AutoAimButton", "AUTO", BR, (-330, 300), (130, 56), [], color=DARK, font=20),
        {"id": p + "crosshair", "name": "Crosshair",
         "components": [rect(C, (0, 0), (8, 8)), {"type": "Image", "fields": {"color": "#FFFFFFCC",
                                                                              "raycastTarget": False}}]},
    ]
    # Device buttons, shown by the devices: the bomb site makes PLANT BOMB usable.
    controls.append(button(p + "bomb", "BombButton", "PLANT BOMB", C, (0, -250), (220, 64), [c("plantBombOnClick")],
                           color=AMBER, font=20, active=False))
    if not level_mode:
        controls.append(radar(p))
        controls.append(button(p + "alarmOff", "AlarmOffButton", "ALARM OFF", C, (0, -90), (220, 64),
                               [ui("OnAlarmOffClicked")], color=RED, font=20, active=False))
    if level_mode:
        # Hints of the first levels, laid out by the tutorial controller.
        controls += [
            label(p + "tipFire", "TipFire", "TAP FIRE TO SHOOT", BR, (-150, 500), (360, 40), 24, color="#FFE08AFF",
                  active=False),
            label(p + "tipStick", "TipStick", "DRAG THE STICK TO MOVE", BL, (190, 350), (380, 40), 24,
                  color="#FFE08AFF", active=False),
            label(p + "tipRun", "TipRun", "PUSH THE STICK ALL THE WAY TO RUN", BL, (260, 350), (520, 40), 24,
                  color="#FFE08AFF", active=False),
            label(p + "tipAuto", "TipAuto", "AUTO FIRES WHEN THE SIGHT IS ON AN ENEMY", BR, (-330, 350), (560, 40),
                  22, color="#FFE08AFF", active=False),
            label(p + "tipGrenade", "TipGrenade", "HOLD GRENADE, RELEASE TO THROW", BR, (-120, 500), (460, 40), 22,
                  color="#FFE08AFF", active=False),
        ]
        controls += [
            button(p + "mainGun", "MainGunButton", "MAIN", BL, (90, 480), (120, 56), [c("selectMainGun")],
                   color=DARK, active=False),
            button(p + "secGun", "SecondaryGunButton", "SIDEARM", BL, (90, 480), (120, 56),
                   [c("selectSecondaryGun")], color=DARK, font=18),
        ]
    result_rows = [
        label(p + "resHeading", "LevelClear", "MISSION COMPLETE", C, (0, 150), (600, 60), 40),
        {"id": p + "rowKills", "name": "EnemiesKilledRow", "components": [rect(C, (0, 80), (560, 44))],
         "children": [label(p + "killsVal", "Value", "0", (0, 0.5), (140, 0), (240, 44), 26, align="MiddleLeft"),
                      label(p + "killsBonus", "Bonus", "0", (1, 0.5), (-120, 0), (200, 44), 26)]},
        {"id": p + "rowHead", "name": "HeadShotsRow", "components": [rect(C, (0, 30), (560, 44))],
         "children": [label(p + "headVal", "Value", "0", (0, 0.5), (140, 0), (240, 44), 26, align="MiddleLeft"),
                      label(p + "headBonus", "Bonus", "0", (1, 0.5), (-120, 0), (200, 44), 26)]},
        {"id": p + "rowHp", "name": "HealthBonusRow", "components": [rect(C, (0, -20), (560, 44))],
         "children": [label(p + "hpVal", "Value", "0", (0, 0.5), (140, 0), (240, 44), 26, align="MiddleLeft"),
                      label(p + "hpBonus", "Bonus", "0", (1, 0.5), (-120, 0), (200, 44), 26)]},
        {"id": p + "rowReward", "name": "LevelRewardRow", "components": [rect(C, (0, -70), (560, 44))],
         "children": [label(p + "rewardCaption", "Caption", "LEVEL REWARD", (0, 0.5), (140, 0), (240, 44), 26,
                            align="MiddleLeft"),
                      label(p + "rewardVal", "Bonus", "0", (1, 0.5), (-120, 0), (200, 44), 26)]},
        {"id": p + "totalParent", "name": "TotalReward", "components": [rect(C, (0, -120), (560, 50))],
         "children": [label(p + "totalText", "Value", "0", C, (0, 0), (560, 50), 34, color="#FFD27AFF")]},
        {"id": p + "resButtons", "name": "Buttons", "components": [rect(C, (0, -195), (600, 80))],
         "children": [
             button(p + "home", "HomeButton", "HOME", C, (-200, 0), (170, 64), [ui("loadMainMenu")], color=DARK),
             button(p + "next", "NextButton", "NEXT", C, (0, 0), (170, 64), [ui("loadNextLevel")]),
             button(p + "replay", "ReplayButton", "REPLAY", C, (200, 0), (170, 64), [ui("restartLevel")],
                    color=BLUE)]},
        button(p + "double", "DoubleRewardButton", "DOUBLE REWARD", C, (0, -270), (300, 56),
               [c("doubleRewardOnClick")], color=AMBER, font=20),
    ]
    children = [
        {"id": p + "controls", "name": "Controls", "components": [rect(stretch=True)], "children": controls},
        panel(p + "briefing", "Briefing", [
            label(p + "briefTitle", "Title", "MISSION BRIEFING", C, (0, 150), (700, 60), 40),
            label(p + "missionText", "MissionDetails", "", C, (0, 40), (760, 150), 26),
            label(p + "objectiveText", "ObjectiveDetails", "", C, (0, -60), (760, 60), 22),
            button(p + "start", "StartMissionButton", "START", C, (0, -170), (260, 72), [c("startMissionOnClick")],
                   font=30)], active=False),
        panel(p + "pauseMenu", "PauseMenu", [
            label(p + "pauseTitle", "Title", "PAUSED", C, (0, 160), (500, 60), 44),
            button(p + "resume", "ResumeButton", "RESUME", C, (0, 60), (280, 64), [c("resumeGameOnclick")]),
            button(p + "pHome", "HomeButton", "HOME", C, (0, -20), (280, 64), [ui("loadMainMenu")], color=DARK),
            button(p + "pRestart", "RestartButton", "RESTART", C, (0, -100), (280, 64), [ui("restartLevel")],
                   color=BLUE),
            label(p + "sensLabel", "SensitivityLabel", "LOOK SENSITIVITY", C, (0, -170), (400, 36), 22),
            {"id": p + "sens", "name": "SensitivitySlider",
             "components": [rect(C, (0, -210), (420, 26)),
                            {"type": "Slider", "fields": {"minValue": 0.2, "maxValue": 1.0, "value": 0.5,
                                                          "fillRect": ref(p + "sensFill"),
                                                          "onValueChanged": [ui("sensitivitySliderOnClick")]}}],
             "children": [
                 {"name": "Background", "components": [rect(stretch=True), {"type": "Image", "fields": {
                     "color": "#2A2F36FF"}}]},
                 {"id": p + "sensFill", "name": "Fill",
                  "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                                      "sizeDelta": [0, 0]}},
                                 {"type": "Image", "fields": {"color": "#F2A516FF", "raycastTarget": False}}]}]},
            button(p + "sound", "SoundButton", "SOUND", C, (0, -270), (200, 56), [ui("soundsBtnOnClick")],
                   color=DARK, font=20)], active=False),
        panel(p + "youWin", "YouWin", [label(p + "youWinText", "Text", "YOU WIN!", C, (0, 0), (700, 100), 64,
                                             color="#FFD27AFF")], color="#00000066", group=True),
        panel(p + "rewardPanel", "LevelReward", [
            label(p + "rewardText", "Text", "LEVEL REWARD", C, (0, 170), (700, 80), 44, color="#FFD27AFF")] +
            [label(p + "reward" + n, n, t, C, (0, 40), (700, 90), 40, active=False)
             for n, t in (("Sniper", "SNIPER RIFLE"), ("Shotgun", "SHOTGUN"), ("Cash", "+ CASH"),
                          ("Health", "+ HEALTH"), ("Grenades", "+ GRENADES"))] +
            [button(p + "rewardClose", "CloseButton", "COLLECT", C, (0, -120), (240, 64),
                    [call(p + "rewardPanel", "LevelReward", "Close")])],
            color="#000000AA", group=True),
        panel(p + "complete", "MissionComplete", [
            panel(p + "completePanel", "Panel", result_rows, color="#00000000", group=True)], active=False),
        panel(p + "gameOver", "GameOver", [
            label(p + "goTitle", "Title", "MISSION FAILED", C, (0, 140), (700, 70), 48, color="#FF7A7AFF"),
            panel(p + "failedPanel", "ContinueOffer", [
                button(p + "continue", "ContinueButton", "WATCH VIDEO TO CONTINUE", C, (0, 20), (460, 70),
                       [ui("OnClickWatchVidToContinue")], color=AMBER, font=22)],
                color="#00000000", group=True),
            button(p + "goHome", "HomeButton", "HOME", C, (-120, -120), (200, 64), [ui("loadMainMenu")], color=DARK),
            button(p + "goReplay", "ReplayButton", "REPLAY", C, (120, -120), (200, 64), [ui("restartLevel")],
                   color=BLUE)], active=False),
        panel(p + "hint", "HintMenu", [
            label(p + "hintText", "HintDetails", "", C, (0, 40), (760, 160), 26),
            button(p + "hintOk", "GotItButton", "GOT IT", C, (0, -120), (220, 64), [c("hintGotItOnClick")])],
            active=False),
        save_popup(p, active=not level_mode),
        panel(p + "store", "Store", [
            label(p + "storeText", "Text", "OUT OF AMMO", C, (0, 200), (600, 60), 36)] + store_packs(p) + [
            button(p + "storeClose", "CloseButton", "CLOSE", C, (0, -230), (220, 64), [c("resumeGameOnclick")],
                   color=DARK)], active=False),
        panel(p + "popup", "GenericPopup", [
            label(p + "popTitle", "Title", "", C, (0, 80), (560, 50), 32),
            label(p + "popMsg", "Message", "", C, (0, 10), (560, 90), 22),
            button(p + "popOk", "OkButton", "OK", C, (0, -80), (200, 60), [call(p + "popup", "GenericPopUp",
                                                                                "PopUpAction")])],
              anchor=C, size=(620, 260), active=False),
        {"id": p + "headShot", "name": "HeadShotEffect", "active": False,
         "components": [rect(C, (0, 90), (400, 60)), text_comp("HEADSHOT!", 36, "#FF5A5AFF"),
                        {"type": "HUDTextEffectController"}]},
        # The hostage countdown; the bomb countdown sets its own length when it starts.
        {"id": p + "timer", "name": "Timer", "active": False,
         "components": [rect(TC, (0, -100), (600, 50)), text_comp("", 34, "#FFD27AFF"),
                        {"type": "TimerController", "fields": {"timerText": ref(p + "timer", "Text"),
                                                               "totalTime": 30}}]},
        {"id": p + "pain", "name": "PainFade", "active": False,
         "components": [rect(stretch=True), {"type": "Image", "fields": {"color": "#B0000066",
                                                                         "raycastTarget": False}},
                        {"type": "PainFade"}]},
        # The flash fades on a child image and then hides this overlay.
        {"id": p + "flashFx", "name": "FlashEffect", "active": False, "components": [rect(stretch=True)],
         "children": [{"id": p + "flashImage", "name": "Flash",
                       "components": [rect(stretch=True),
                                      {"type": "Image", "fields": {"color": "#FFFFFFF0", "raycastTarget": False}},
                                      {"type": "FlashEffectController"}]}]},
        {"id": p + "invFader", "name": "InvulnerabilityFader", "active": False,
         "components": [rect(stretch=True), {"type": "Image", "fields": {"color": "#3A6FA833",
                                                                         "raycastTarget": False}}]},
        {"id": p + "scope", "name": "Scope", "active": False,
         "components": [rect(stretch=True), {"type": "Image", "fields": {"color": "#000000B0",
                                                                         "raycastTarget": False}}]},
        {"id": p + "fader", "name": "Fader", "active": False,
         "components": [rect(stretch=True), {"type": "Image", "fields": {"color": "#00000000",
                                                                         "raycastTarget": False}}]},
        panel(p + "loading", "LoadingScreen", [label(p + "loadingText", "Text", "LOADING...", C, (0, 0), (500, 80),
                                                     40)], color="#0B0F14FF", active=False),
    ]
    fields = {
        "autoAimBtn": ref(p + "autoAim", "Button"), "genericPopup": ref(p + "popup"),
        "sensitivityslider": ref(p + "sens", "Slider"), "soundsImg": ref(p + "sound", "Image"),
        "youWinPanel": ref(p + "youWin", "CanvasGroup"), "levelRewardPanel": ref(p + "rewardPanel", "CanvasGroup"),
        "missionCompletePanel": ref(p + "completePanel", "CanvasGroup"),
        "missionFailedPanel": ref(p + "failedPanel", "CanvasGroup"),
        "fader": ref(p + "fader"), "store": ref(p + "store"), "saveGamePopup": ref(p + "saved"),
        "hudParent": ref(p + "controls"), "levelStartParent": ref(p + "briefing"),
        "missionCompleteParent": ref(p + "complete"), "gameOverParent": ref(p + "gameOver"),
        "hintMenuParent": ref(p + "hint"), "loadingScreen": ref(p + "loading"), "timerObj": ref(p + "timer"),
        "pauseMenuParent": ref(p + "pauseMenu"), "startMissionBtn": ref(p + "start"),
        "grenadeBtn": ref(p + "grenade"), "flashbangBtn": ref(p + "flash"),
        "doubleRewardBtn": ref(p + "double", "Button"), "fireButton": ref(p + "fire"),
        "hintDetailText": ref(p + "hintText", "Text"), "missionDetailText": ref(p + "missionText", "Text"),
        "ObjectiveDetailsText": ref(p + "objectiveText", "Text"), "totalRewardText": ref(p + "totalText", "Text"),
        "enemiesKilledVal": ref(p + "killsVal", "Text"), "headShotsVal": ref(p + "headVal", "Text"),
        "healthRemainingVal": ref(p + "hpVal", "Text"), "enemiesKilledBonus": ref(p + "killsBonus", "Text"),
        "headShotsBonus": ref(p + "headBonus", "Text"), "healthRemainingBonus": ref(p + "hpBonus", "Text"),
        "HPText": ref(p + "hpText", "Text"), "grenadeCountText": ref(p + "grenadeCount", "Text"),
        "flashbangCountText": ref(p + "flashCount", "Text"), "enemyCount": ref(p + "enemies", "Text"),
        "amoLeftText": ref(p + "amoLeft", "Text"), "totalAmo": ref(p + "amoTotal", "Text"),
        "bombBtn": ref(p + "bomb", "Button"), "levelReward": ref(p + "rewardVal", "Text"), "levelClearHeading": ref(p + "resHeading"), "enemiesKilledRow": ref(p + "rowKills"),
        "headShotsRow": ref(p + "rowHead"), "healtBonusRow": ref(p + "rowHp"), "buttonParent": ref(p + "resButtons"),
        "totalRewardParent": ref(p + "totalParent"), "headShotEffect": ref(p + "headShot"),
        "mainCamera": ref(p + "cam", "Camera"), "_canvas": ref(p + "hud", "RectTransform"),
        "joystickParent": ref(p + "stick"), "btnClick": ref(p + "hud", "AudioSource"),
        "smoothMouseLook": ref(p + "cam", "SmoothMouseLook"), "inputControl": ref(p + "body", "InputControl"),
        "player": ref(p + "body"),
    }
    if not level_mode:
        fields["btn_alarmOff"] = ref(p + "alarmOff")
    comps = [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}},
             {"type": "RectTransform"}, {"type": "UIController", "fields": fields}]
    # The HUD's sound bank, reached by position: the devices switch slots 2 to 8 on and off.
    for i, clip in enumerate(HUD_SOUNDS):
        if i < 2:
            comps.append({"type": "AudioSource", "fields": {"clip": clip}})
        else:
            comps.append({"type": "AudioSource", "enabled": False,
                          "fields": {"clip": clip, "loop": clip not in ("gate_close", "door_open"),
                                     "playOnAwake": True}})
    # The level reward giver and the pack store live on their panels.
    for child in children:
        if child["id"] == p + "rewardPanel":
            child["components"].append({"type": "LevelReward", "fields": {
                "levelRewards": [ref(p + "reward" + n) for n in ("Sniper", "Shotgun", "Cash", "Health", "Grenades")],
                "close": ref(p + "rewardClose", "Button")}})
        if child["id"] == p + "store":
            child["components"].append({"type": "Store", "fields": {
                "genericPopup": ref(p + "popup"), "pack_ids": ["pack1", "pack2", "pack3"],
                "txt_price": [ref(p + "pack%dPrice" % n, "Text") for n in (1, 2, 3)],
                "price_Pack1": ref(p + "pack1Price", "Text"), "price_Pack2": ref(p + "pack2Price", "Text"),
                "price_Pack3": ref(p + "pack3Price", "Text"),
                "remainingVids1": ref(p + "pack1Vids", "Text"), "remainingVids2": ref(p + "pack2Vids", "Text"),
                "remainingVids3": ref(p + "pack3Vids", "Text"),
                "adsRemaining1": 3, "adsRemaining2": 4, "adsRemaining3": 5}})
        if child["id"] == p + "popup":
            child["components"].append({"type": "GenericPopUp", "fields": {
                "title": ref(p + "popTitle", "Text"), "msg": ref(p + "popMsg", "Text"),
                "buttonText": ref(p + "popOkText", "Text")}})
    if level_mode:
        step = lambda hints: {"obj_to_deactive": [], "obj_to_active": [], "anim": [ref(p + h) for h in hints]}  # noqa
        comps.append({"type": "TutorialController", "fields": {
            "tut": [step(["tipFire"]), step(["tipStick", "tipRun"]), step(["tipAuto"]), step(["tipGrenade"])],
            "fireBtn": ref(p + "fire"), "jump": ref(p + "jump"), "reloadBtn": ref(p + "reload"),
            "joystick": ref(p + "stick"), "grenadeBtn": ref(p + "grenade"), "autoShoot": ref(p + "autoAim")}})
    return {"id": p + "hud", "name": "HUD", "components": comps, "children": children}


def save_popup(p, active):
    """The checkpoint offer: SAVE types "Saving..." into the status line, then "Saved"."""
    return panel(p + "saved", "GameSavedPopup", [
        label(p + "savedTitle", "Title", "CHECKPOINT", C_, (0, 45), (440, 40), 26),
        label(p + "savedMsg", "Message", "Save here to resume from this point.", C_, (0, 10), (440, 30), 18),
        button(p + "save", "SaveButton", "SAVE", C_, (-80, -40), (150, 44), [call(p + "hud", "UIController",
                                                                                    "SaveGameState")], font=20),
        {"id": p + "savedStatus", "name": "Status", "components": [rect(C_, (90, -40), (170, 44))],
         "children": [{"id": p + "savedBox", "name": "Box", "components": [rect(stretch=True)],
                       "children": [{"name": "Icon", "components": [rect(stretch=True)]},
                                    label(p + "savedText", "Text", "", C_, (0, 0), (170, 44), 22)]}]}],
        anchor=(0.5, 1), pos=(0, -150), size=(460, 140), active=active)


C_ = (0.5, 0.5)


def radar(p):
    """The story HUD's radar: soldiers' markers around the player arrow."""
    return {"id": p + "radar", "name": "Radar",
            "components": [rect((0, 1), (120, -160), (200, 200)),
                           {"type": "Image", "fields": {"color": "#0E2A1ACC", "raycastTarget": False}},
                           {"type": "MapCanvasController", "fields": {
                               "playerTransform": ref(p + "body"), "radarDistance": 35, "maxRadarDistance": 45,
                               "hideOutOfRadius": True, "useOpacity": True, "rotateMap": True,
                               "mapRect": ref(p + "radar", "RectTransform"), "innerMap": ref(p + "radarInner", "InnerMap"),
                               "mapArrow": ref(p + "radarArrow", "MapArrow"),
                               "markerGroup": ref(p + "radarMarkers", "MarkerGroup")}}],
            "children": [
                {"id": p + "radarInner", "name": "InnerMap",
                 "components": [rect(stretch=True), {"type": "InnerMap", "fields": {
                     "InnerMapRect": ref(p + "radarInner", "RectTransform")}}]},
                {"id": p + "radarMarkers", "name": "Markers",
                 "components": [rect(stretch=True), {"type": "MarkerGroup", "fields": {
                     "MarkerGroupRect": ref(p + "radarMarkers", "RectTransform")}}]},
                {"id": p + "radarArrow", "name": "Arrow",
                 "components": [rect((0.5, 0.5), (0, 0), (14, 18)),
                                {"type": "Image", "fields": {"color": "#7CFC9AFF", "raycastTarget": False}},
                                {"type": "MapArrow", "fields": {"ArrowRect": ref(p + "radarArrow", "RectTransform")}}]}]}


def store_packs(p):
    """Three ammunition packs: buy one, or unlock it by watching videos."""
    out = []
    for n, name in ((1, "SNIPER PACK"), (2, "ASSAULT PACK"), (3, "MEGA PACK")):
        x = (n - 2) * 260
        out.append({"id": p + "pack%d" % n, "name": "Pack%d" % n,
                    "components": [rect((0.5, 0.5), (x, 30), (240, 260)),
                                   {"type": "Image", "fields": {"color": "#22303FFF"}}],
                    "children": [
                        label(p + "pack%dName" % n, "Name", name, (0.5, 0.5), (0, 100), (230, 40), 22),
                        button(p + "pack%dBuy" % n, "BuyButton", "BUY", (0.5, 0.5), (0, 20), (200, 56),
                               [call(p + "store", "Store", "BuyAmmo", n)], font=20),
                        label(p + "pack%dPrice" % n, "Price", "", (0.5, 0.5), (0, -25), (230, 30), 18),
                        button(p + "pack%dVideo" % n, "VideoButton", "WATCH VIDEO", (0.5, 0.5), (0, -75), (200, 50),
                               [call(p + "store", "Store", "WatchRewardedAdd", n)], color=AMBER, font=18),
                        label(p + "pack%dVids" % n, "VideosLeft", "", (0.5, 0.5), (0, -115), (230, 26), 16)]})
    return out


# ---------------------------------------------------------------- soldiers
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
        ] + ([{"type": "NPCAttack", "fields": {"damage": 6, "burstShots": 3, "randomShots": 3, "firesnd": "shot"}}]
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
                                                                "material": {"name": "gun", "color": "#222222FF"}}}]},
        ]}


# Spots inside the yard (the walls stand at +-30); the player starts at the south.
SPOTS = [(-6, 10), (5, 12), (-20, 2), (20, 0), (0, 22), (10, -5), (-10, -4), (22, 18), (-22, 20), (14, 24),
         (-4, 24), (8, 4), (-14, 8), (24, -8), (-24, -10)]


def level_mode_level(n):
    """Level n (1-based): more soldiers and a different start as the numbers rise."""
    lid = "level%d" % n
    count = min(2 + n // 2, 9)
    spots = rng.sample(SPOTS, count)
    start = (rng.choice([-4, 0, 4]), 1.0, -24)
    soldiers = [soldier("%s_s%d" % (lid, i + 1), (x, 0.9, z), 180 + rng.randrange(-40, 41, 5), hp=80 + 5 * n)
                for i, (x, z) in enumerate(spots)]
    details = "Level %d: clear the yard. %d hostiles are dug in between the buildings." % (n, count)
    return {
        "id": lid, "name": "Level%d" % n, "active": False,
        "components": [
            {"type": "LevelControllerLevelMode", "fields": {
                # Main gun slot minus one: the AK, and the sniper on every fifth level.
                "firstGunIndex": (SLOT["Sniper"] if n % 5 == 0 else SLOT["AK47"]) - 1,
                "startRotationAngles": [0, 0, 0],
                "levelReward": 100 + 50 * n, "missionDetails": details,
                "hintText": "Tap FIRE to shoot, drag the right side of the screen to look around.",
                "totalEnemiesCount": count, "playerStartingPosition": ref(lid + "_start")}},
            {"type": "AudioSource"}],
        "children": [{"id": lid + "_start", "name": "PlayerStart", "position": r3(start)}] + soldiers}


def story_level(n, spots, details, objective):
    """A story kill mission in the yard: level object n (1-based)."""
    lid = "storyLevel%d" % n
    tag = "story_s" if n == 3 else "story%d_s" % n
    soldiers = [soldier("%s%d" % (tag, i + 1), (x, 0.9, z), 180, hp=100) for i, (x, z) in enumerate(spots)]
    start, checkpoint = ("story_start", "story_checkpoint") if n == 3 else (lid + "_start", lid + "_checkpoint")
    return {
        "id": lid, "name": "StoryLevel%d" % n, "active": False,
        "components": [{"type": "LevelController", "fields": {
            "levelType": "enemiesType", "totalEnemiesCount": len(spots), "levelReward": 500,
            "missionDetails": details,
            "objectives": [{"objectiveDetail": objective, "objectiveIndex": 1, "objectiveStatus": False}],
            "levelEnemies": [ref(s["id"]) for s in soldiers], "allEnemiesActive": True,
            "playerStartingPosition": [ref(start), ref(checkpoint)]}}],
        "children": [{"id": start, "name": "PlayerStart", "position": [0, 1.0, -24]},
                     {"id": checkpoint, "name": "Checkpoint", "position": [0, 1.0, 0]}] + soldiers}


def story_levels():
    """The story menu plays the third level object; the first two are reached through the
    development option (--story-level N) and are smaller kill missions of their own."""
    return [
        story_level(1, [(-6, 10), (20, 0), (0, 22)], "A patrol has dug in at the yard. Clear it out.",
                    "Kill the patrol"),
        story_level(2, [(5, 12), (-20, 2), (10, -5), (-4, 24)], "Hostiles took the depot. Take it back.",
                    "Kill all the hostiles"),
        story_level(3, [(-6, 10), (5, 12), (-20, 2), (20, 0), (0, 22), (10, -5)],
                    "Terrorists hold the training yard. Take them all out.", "Kill all the terrorists"),
    ]


def story_root():
    p = "s_"
    controller = {"id": "gameController", "name": "GameController",
                  "components": [{"type": "AudioSource", "fields": {"clip": "music", "loop": True, "volume": 0.4}},
                                 {"type": "GameController", "fields": {
                                     "initialRotation": [0, 0, 0], "firstWeaponNum": SLOT["AK47"],
                                     "spawnPoints": [ref("story_start")],
                                     "weapons": [ref(p + "unarmed", "WeaponBehavior")] +
                                                [ref(p + "w" + w[0], "WeaponBehavior") for w in WEAPONS],
                                     "playerWeapons": ref(p + "weapons", "PlayerWeapons"),
                                     "input": ref(p + "body", "MobleInputController"),
                                     "mainPlayer": ref(p + "body"), "fpsPlayer": ref(p + "body"),
                                     "ui": ref(p + "hud", "UIController"),
                                     "levels": [ref("storyLevel%d" % i) for i in (1, 2, 3)],
                                     "falseEffectObj": ref(p + "flashFx"), "img_scope": ref(p + "scope", "Image"),
                                     "music": ref("gameController", "AudioSource"), "shootBtn": ref(p + "fire"),
                                     "controlsUI": ref(p + "controls"), "useBtn": ref(p + "pick"),
                                     "radar": ref(p + "radar"),
                                     "_fpsPlayer": ref(p + "body", "FPSPlayer"),
                                     "deathClips": ["die"], "flashSound": ["bang"]}}]}
    return {"id": "story", "name": "StoryMode", "active": False,
            "children": [controller] + player_rig(p, (0, 1.0, -24)) +
                        [hud(p, "gameController", "GameController", False),
                         {"id": "storyLevels", "name": "Levels", "children": story_levels()}]}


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
                                     "deathClips": ["die"], "flashSound": ["bang"]}}]}
    levels = [level_mode_level(n) for n in range(1, 16)]
    manager = {"id": "levelsManager", "name": "LevelsManager",
               "components": [{"type": "LevelsManager", "fields": {"levels": [ref(l["id"]) for l in levels]}}],
               "children": levels}
    return {"id": "levelMode", "name": "LevelMode", "active": False,
            "children": [controller] + player_rig(p, (0, 1.0, -24)) +
                        [hud(p, "levelModeController", "GameManagerLevelMode", True), manager]}


def environment():
    return {"name": "Environment", "children": [
        {"prefab": "prefabs/environment/Yard.json"},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {
            "type": "Directional", "intensity": 1.0}}]},
        {"name": "Render Settings", "components": [{"type": "RenderSettings", "fields": {
            "fog": True, "fogColor": "#A6C4E2FF", "fogStartDistance": 18, "fogEndDistance": 95,
            "ambientLight": "#6E7684FF", "skyColor": "#8FB3D9FF"}}]}]}


def effects():
    """Impacts, marks and tracers that every shot in the scene shares."""
    def burst(oid, name, colour, size=0.08, speed=2.5, life=0.4):
        # Bursts only: the weapon effects emit them where a shot lands or a blast goes off.
        return {"id": oid, "name": name, "components": [{"type": "ParticleSystem", "fields": {
            "startColor": colour, "maxParticles": 64, "playOnAwake": False, "loop": False, "emissionRate": 0,
            "startLifetime": life, "startSpeed": speed, "startSize": size}}]}
    return {"id": "effects", "name": "Effects",
            "components": [
                {"type": "WeaponEffects", "fields": {
                    "dirtImpact": ref("fxDirt"), "metalImpact": ref("fxMetal"), "woodImpact": ref("fxWood"),
                    "stoneImpact": ref("fxStone"), "fleshImpact": ref("fxFlesh"), "glassImpact": ref("fxMetal"),
                    "waterImpact": ref("fxDirt"), "explosionObj": ref("fxExplosion"),
                    "defaultImpactSounds": ["impact"], "metalImpactSounds": ["impact_metal"],
                    "woodImpactSounds": ["impact"], "stoneImpactSounds": ["impact"], "fleshImpactSounds": ["impact"],
                    "dirtMarksID": 0, "metalMarksID": 0, "woodMarksID": 0, "stoneMarksID": 0, "glassMarksID": 0}},
                {"type": "KelObjectPool", "fields": {"pools": [{"prefab": ref("markTemplate"), "initialCount": 24},
                                                               {"prefab": ref("grenadeTemplate"), "initialCount": 2}]}}],
            "children": [
                # A thrown grenade: it bounces on the world, goes off when its fuse runs out
                # and hurts everything in the open within its radius, the thrower included.
                {"id": "grenadeTemplate", "name": "ThrownGrenade", "active": False, "layer": 0, "tag": "Metal",
                 "components": [
                     {"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.14, 0.14, 0.14],
                                                         "material": {"name": "grenade", "color": "#4B5320FF"}}},
                     {"type": "SphereCollider", "fields": {"radius": 0.07}},
                     {"type": "Rigidbody", "fields": {"mass": 0.4, "drag": 1.0, "angularDrag": 1.0}},
                     {"type": "AudioSource", "fields": {"clip": "explosion", "playOnAwake": False,
                                                        "spatialBlend": 1, "minDistance": 3, "maxDistance": 120}},
                     {"type": "ExplosiveObject", "fields": {
                         "explosionDamage": 200, "radius": 7, "blastForce": 15, "damageDelay": 0.2,
                         "blastMask": BLAST_MASK, "obstructionMask": COVER_MASK, "objectPoolIndex": GRENADE_POOL,
                         "WeaponEffectsComponent": ref("effects", "WeaponEffects")}},
                     {"type": "GrenadeObject"}]},
                {"id": "markTemplate", "name": "BulletMark", "active": False,
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.08, 0.01],
                                                                    "material": {"name": "mark",
                                                                                 "color": "#151515FF"}}}]},
                corpse("soldierCorpse", "soldier"),
                burst("fxDirt", "DirtImpact", "#7A6A4FFF"), burst("fxMetal", "MetalImpact", "#FFE08AFF"),
                burst("fxWood", "WoodImpact", "#9A6B3AFF"), burst("fxStone", "StoneImpact", "#B0B0B0FF"),
                burst("fxFlesh", "FleshImpact", "#8E1B1BFF"), burst("fxExplosion", "Explosion", "#FF8C2AFF", size=0.9, speed=6, life=0.8)]}


def scene():
    return {"name": "Gameplay", "objects": [
        environment(),
        {"id": "npcManager", "name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
        effects(),
        {"id": "chooser", "name": "GameMode",
         "components": [{"type": "GameModeChooser", "fields": {"storyRoot": ref("story"),
                                                               "levelModeRoot": ref("levelMode")}},
                        {"type": "EventSystemChecker"}]},
        story_root(),
        level_mode_root(),
    ]}


with open(OUT, "w") as f:
    json.dump(scene(), f, indent=1)
    f.write("\n")
print("wrote", OUT)
