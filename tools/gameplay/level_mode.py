"""Level mode: its controller, player rig, HUD and the fifteen numbered levels."""
import random

from gameplay.actors import soldier
from gameplay.common import r3, ref
from gameplay.hud import hud
from gameplay.player import SLOT, WEAPONS, player_rig

rng = random.Random(20261223)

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

