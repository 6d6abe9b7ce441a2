"""Story mode: its controller, player rig, HUD and the three story level objects."""
from gameplay import story_bomb, story_hostage, story_task
from gameplay.actors import soldier
from gameplay.common import ref
from gameplay.hud import hud
from gameplay.player import SLOT, WEAPONS, player_rig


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
    development option (--story-level N)."""
    return [story_hostage.level(), story_bomb.level(), story_task.level()]


def story_root():
    p = "s_"
    controller = {"id": "gameController", "name": "GameController",
                  "components": [{"type": "AudioSource", "fields": {"clip": "music", "loop": True, "volume": 0.4}},
                                 {"type": "GameController", "fields": {
                                     "initialRotation": [0, 0, 0], "firstWeaponNum": SLOT["AK47"],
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
                                     "radar": ref(p + "radar"), "gunControls": ref(p + "gunControls"),
                                     "objectiveScreen": ref(p + "objectives"), "itemObjective": ref(p + "objRow"),
                                     "objectivesPanel": ref(p + "objList"),
                                     "btn_ObjectiveScreen": ref(p + "objectivesBtn", "Button"),
                                     "btn_CloseObjectiveScreen": ref(p + "objBack", "Button"),
                                     "_fpsPlayer": ref(p + "body", "FPSPlayer"),
                                     "deathClips": ["die"], "flashSound": ["bang"],
                                     **story_task.controller_fields()}}]}
    # The story stands around the shared yard (its hostage and bomb missions, and the
    # opponents' scene cases): story mode switches it on as it starts.
    return {"id": "story", "name": "StoryMode", "active": False,
            "components": [{"type": "ModeManager", "fields": {"mainGame": ref("yard")}}],
            "children": [controller] + player_rig(p, (0, 1.0, -24)) + story_task.third_person_rig() +
                        [hud(p, "gameController", "GameController", False),
                         {"id": "storyLevels", "name": "Levels", "children": story_levels()}]}


