"""The mission HUD of each mode: controls, briefing, pause, results and popups."""
from gameplay import hud_devices, hud_missions
from gameplay.common import (AMBER, BLUE, C_, DARK, GREEN, RED, button, call, hold_button, label, panel, rect, ref,
                             text_comp)
from gameplay.player import SLOT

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
    blur = lambda m: call(p + "cam", "CamBlurController", m)  # noqa: E731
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
        hold_button(p + "grenade", "GrenadeButton", "GRENADE", BR, (-60, 395), (110, 70),
                    [c("selectBomb", 1)], [c("throughGrenade", True)], color=AMBER, font=18),
        hold_button(p + "flash", "FlashbangButton", "FLASH", BR, (-180, 395), (110, 70),
                    [c("selectBomb", 2)], [c("throughGrenade", True)], color=AMBER, font=18),
        hold_button(p + "pick", "PickButton", "USE", C, (0, -170), (150, 70), [c("onUseBtnDown")],
                    [c("onUseBtnUp")], color=GREEN, active=False),
        label(p + "pickName", "PickUpName", "", C, (0, -120), (400, 36), 22),
        button(p + "pause", "PauseButton", "II", TR, (-50, -45), (70, 60), [c("pauseGameOnClick"), blur("blurScreen")], color=DARK),
        # The health figure, and the health group beside it: the video offer of extra health.
        # Planting a bomb hides the group; the figure stays, as the blast can still hurt.
        label(p + "hpText", "HPText", "100", TL, (110, -40), (180, 44), 30, align="MiddleLeft"),
        {"id": p + "health", "name": "Health", "components": [rect(stretch=True)], "children": [
            button(p + "doubleHealth", "DoubleHealthButton", "+100 HP", TL, (270, -45), (120, 56),
                   [ui("OnClickDoubleHealth")], color=AMBER, font=20)]},
        button(p + "hintBtn", "HintButton", "HINT", TR, (-305, -45), (90, 60), [c("showHintOnClick")], color=DARK,
               font=20),
        # The bar over the ammunition figures: rounds left in the clip.
        {"id": p + "ammoFill", "name": "AmmoFill",
         "components": [rect(BR, (-150, 353), (200, 5)),
                        {"type": "Image", "fields": {"color": "#FFD27ACC", "raycastTarget": False, "type": "Filled",
                                                     "fillMethod": "Horizontal", "fillAmount": 1}}]},
        # The video offer of spare ammunition, above the grenade counters.
        {"id": p + "ammoOffer", "name": "DoubleAmmoOffer", "components": [rect(stretch=True)], "children": [
            button(p + "doubleAmmo", "DoubleAmmoButton", "+AMMO", BR, (-120, 560), (200, 56),
                   [ui("OnClickDoubleAmmo")], color=AMBER, font=20)]},
        # The clip over the reserve, and the two small figures in a row of their own beneath.
        label(p + "ammoText", "BulletInfo", "30/150", BR, (-150, 334), (240, 30), 24),
        label(p + "amoLeft", "AmmoLeft", "30", BR, (-190, 306), (80, 24), 18, color="#D0D0D0FF"),
        label(p + "amoTotal", "AmmoTotal", "150", BR, (-110, 306), (80, 24), 18, color="#D0D0D0FF"),
        label(p + "enemies", "EnemyCount", "", TC, (0, -40), (360, 44), 28),
        label(p + "grenadeCount", "GrenadeCount", "0", BR, (-60, 455), (110, 36), 22),
        label(p + "flashCount", "FlashCount", "0", BR, (-180, 455), (110, 36), 22),
        # What the counts are and their keys, where the desktop leaves their buttons out
        # (drawn in the desktop layout only: content/desktop/hud.json).
        label(p + "grenadeKey", "GrenadeKeyCaption", "G  GRENADES", BR, (-60, 430), (116, 24), 15,
              color="#D0D0D0FF"),
        label(p + "flashKey", "FlashKeyCaption", "F  FLASH", BR, (-180, 430), (116, 24), 15, color="#D0D0D0FF"),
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
        controls.append(button(p + "objectivesBtn", "ObjectivesButton", "OBJECTIVES", TR, (-430, -45), (150, 60), [],
                               color=DARK, font=20))
        controls.append(gun_controls(p, c, inp))
        controls.append(button(p + "alarmOff", "AlarmOffButton", "ALARM OFF", C, (0, -90), (220, 64),
                               [ui("OnAlarmOffClicked")], color=RED, font=20, active=False))
    if level_mode:
        # Hints of the first levels, shown by the tutorial controller one at a time (the
        # stick's two in turn, in one place above RUN); each clear of the counters and
        # buttons near it.
        controls += [
            label(p + "tipFire", "TipFire", "TAP FIRE TO SHOOT", BR, (-150, 500), (360, 40), 24, color="#FFE08AFF",
                  active=False),
            label(p + "tipStick", "TipStick", "DRAG THE STICK TO MOVE", BL, (260, 430), (520, 40), 24,
                  color="#FFE08AFF", active=False),
            label(p + "tipRun", "TipRun", "PUSH THE STICK ALL THE WAY TO RUN", BL, (260, 430), (520, 40), 24,
                  color="#FFE08AFF", active=False),
            label(p + "tipAuto", "TipAuto", "AUTO FIRES WHEN THE SIGHT IS ON AN ENEMY", TC, (0, -165), (900, 40),
                  22, color="#FFE08AFF", active=False),
            label(p + "tipGrenade", "TipGrenade", "HOLD GRENADE, RELEASE TO THROW", BR, (-250, 500), (460, 40), 22,
                  color="#FFE08AFF", active=False),
        ]
        controls += [
            button(p + "mainGun", "MainGunButton", "MAIN", BL, (90, 480), (120, 56), [c("selectMainGun")],
                   color=DARK, active=False),
            button(p + "secGun", "SecondaryGunButton", "SIDEARM", BL, (90, 480), (120, 56),
                   [c("selectSecondaryGun")], color=DARK, font=18),
        ]
    kill_rows = [
        label(p + "resHeading", "LevelClear", "MISSION COMPLETE", C, (0, 150), (600, 60), 40),
        result_row(p + "rowKills", "EnemiesKilledRow", "ENEMIES KILLED", 80, p + "killsVal", p + "killsBonus"),
        result_row(p + "rowHead", "HeadShotsRow", "HEAD SHOTS", 30, p + "headVal", p + "headBonus"),
        result_row(p + "rowHp", "HealthBonusRow", "HEALTH LEFT", -20, p + "hpVal", p + "hpBonus"),
        {"id": p + "rowReward", "name": "LevelRewardRow", "components": [rect(C, (0, -70), (560, 44))],
         "children": [label(p + "rewardCaption", "Caption", "LEVEL REWARD", (0, 0.5), (120, 0), (240, 44), 24,
                            align="MiddleLeft", color="#D0D0D0FF"),
                      label(p + "rewardVal", "Bonus", "0", (1, 0.5), (-80, 0), (160, 44), 26)]},
        # The rule between the rows and their total.
        {"id": p + "centerLine", "name": "CenterLine",
         "components": [rect(C, (0, -95), (560, 3)), {"type": "Image", "fields": {"color": "#FFD27A99",
                                                                                   "raycastTarget": False}}]},
        {"id": p + "totalParent", "name": "TotalReward", "components": [rect(C, (0, -120), (560, 50))],
         "children": [label(p + "totalText", "Value", "0", C, (0, 0), (560, 50), 34, color="#FFD27AFF")]},
        {"id": p + "resButtons", "name": "Buttons", "components": [rect(C, (0, -195), (600, 80))],
         "children": [
             button(p + "home", "HomeButton", "HOME", C, (-200, 0), (170, 64), [ui("loadMainMenu")], color="#3A4350FF"),
             button(p + "next", "NextButton", "NEXT", C, (0, 0), (170, 64), [ui("loadNextLevel")]),
             button(p + "replay", "ReplayButton", "REPLAY", C, (200, 0), (170, 64), [ui("restartLevel")],
                    color=BLUE)]},
        button(p + "double", "DoubleRewardButton", "DOUBLE REWARD", C, (0, -270), (300, 56),
               [c("doubleRewardOnClick")], color=AMBER, font=20),
    ]
    # The kill layout; the task layout of objective missions comes with the devices' pieces.
    result_rows = [{"id": p + "killResult", "name": "KillResult", "active": False, "components": [rect(stretch=True)],
                    "children": kill_rows}]
    children = [
        {"id": p + "controls", "name": "Controls", "components": [rect(stretch=True)], "children": controls},
        # The mission opens from black once START lets time run (under the briefing).
        {"id": p + "fader", "name": "Fader",
         "components": [rect(stretch=True), {"type": "Image", "fields": {"color": "#000000FF",
                                                                         "raycastTarget": False}},
                        {"type": "FadeOutController"}]},
        panel(p + "briefing", "Briefing", [
            label(p + "briefTitle", "Title", "MISSION BRIEFING", C, (0, 150), (700, 60), 40),
            label(p + "missionText", "MissionDetails", "", C, (0, 40), (760, 150), 26),
            label(p + "objectiveText", "ObjectiveDetails", "", C, (0, -60), (760, 60), 22),
            button(p + "start", "StartMissionButton", "START", C, (0, -170), (260, 72), [c("startMissionOnClick")],
                   font=30)], active=False),
        panel(p + "pauseMenu", "PauseMenu", [
            label(p + "pauseTitle", "Title", "PAUSED", C, (0, 160), (500, 60), 44),
            button(p + "resume", "ResumeButton", "RESUME", C, (0, 60), (280, 64),
                   [c("resumeGameOnclick"), blur("disableBlur")]),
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
            panel(p + "completePanel", "Panel", result_rows, color="#0B0F14E6", group=True)], active=False),
        panel(p + "gameOver", "GameOver", [
            label(p + "goTitle", "Title", "MISSION FAILED", C, (0, 140), (700, 70), 48, color="#FF7A7AFF"),
            panel(p + "failedPanel", "ContinueOffer", [
                button(p + "continue", "ContinueButton", "WATCH VIDEO TO CONTINUE", C, (0, 20), (460, 70),
                       [ui("OnClickWatchVidToContinue")], color=AMBER, font=22)],
                color="#00000000", group=True),
            button(p + "goHome", "HomeButton", "HOME", C, (-120, -120), (200, 64), [ui("loadMainMenu")], color=DARK),
            button(p + "goReplay", "ReplayButton", "REPLAY", C, (120, -120), (200, 64), [ui("restartLevel")],
                   color=BLUE)], active=False),
        # The hint menu: the level's hint over a paused game, opened by the HUD's HINT (read
        # once a mission) or by the hostage countdown.
        panel(p + "hint", "HintMenu", [
            label(p + "hintText", "HintDetails", "", C, (0, 40), (760, 160), 26),
            button(p + "hintOk", "GotItButton", "GOT IT", C, (0, -120), (220, 64), [c("hintGotItOnClick")])],
            active=False),
        save_popup(p),
        panel(p + "flashHelp", "FlashBangInstructions", [
            label(p + "flashHelpTitle", "Title", "FLASHBANGS", C, (0, 150), (700, 60), 40),
            label(p + "flashHelpText", "Text",
                  "Tap FLASH, then FIRE to throw.\nA flashbang blinds the enemies near it for a few seconds:\n"
                  "move in while they cannot see you.", C, (0, 30), (760, 140), 24),
            button(p + "flashHelpOk", "GotItButton", "GOT IT", C, (0, -120), (220, 64),
                   [ui("gotFlashBangInstructions")])], active=False),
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
         # One line under the top row of buttons, even while it pulses.
         "components": [rect(TC, (0, -105), (800, 44)), text_comp("", 28, "#FFD27AFF"),
                        {"type": "TimerController", "fields": {"timerText": ref(p + "timer", "Text"),
                                                               "totalTime": 30, "addtionalText": "until the fire reaches the hostages"}},
                        {"type": "WarningAnimationController"}]},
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
        "hpParent": ref(p + "health"), "btn_doubleHealth": ref(p + "doubleHealth"),
        "btn_doubleAmmo": ref(p + "doubleAmmo"), "doubleAmmoPopup": ref(p + "ammoOffer"),
        "ammoFillImage": ref(p + "ammoFill", "Image"),
        "hintBtnObj": ref(p + "hintBtn"), "hintDeatilObj": ref(p + "hintText"),
        "flashBangInstructionPopup": ref(p + "flashHelp"),
        "enemiesLevelCompleteUI": ref(p + "killResult"), "centerLine": ref(p + "centerLine"),
    }
    if not level_mode:
        fields["btn_alarmOff"] = ref(p + "alarmOff")
        children.append(objectives_screen(p))
    # The devices' buttons and bars, and the hostage and bomb screens, come from their own
    # modules: each adds widgets under the controls, panels beside them and HUD fields.
    for part in (hud_devices, hud_missions):
        controls += part.controls(p, level_mode)
        children += part.panels(p, level_mode)
        fields.update(part.fields(p, level_mode))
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
            # Level 5 opens on the flashbang instructions over the hidden controls.
            "tut": [step(["tipFire"]), step(["tipStick", "tipRun"]), step(["tipAuto"]),
                    dict(step(["tipGrenade"]), obj_to_deactive=[ref(p + "controls")],
                         obj_to_active=[ref(p + "flashHelp")])],
            "fireBtn": ref(p + "fire"), "jump": ref(p + "jump"), "reloadBtn": ref(p + "reload"),
            "joystick": ref(p + "stick"), "grenadeBtn": ref(p + "grenade"), "autoShoot": ref(p + "autoAim")}})
    # Tagged for the terrorists' floating health bars, which go onto it.
    return {"id": p + "hud", "name": "HUD", "tag": "MainCanvas", "components": comps, "children": children}


def result_row(oid, name, caption, y, value_id, bonus_id):
    """One row of the kill result: what it counts, the figure and the cash it brings."""
    return {"id": oid, "name": name, "components": [rect(C_, (0, y), (560, 44))],
            "children": [label(oid + "Caption", "Caption", caption, (0, 0.5), (120, 0), (240, 44), 24,
                               align="MiddleLeft", color="#D0D0D0FF"),
                         label(value_id, "Value", "0", (0.5, 0.5), (50, 0), (120, 44), 26),
                         label(bonus_id, "Bonus", "0", (1, 0.5), (-80, 0), (160, 44), 26)]}


def save_popup(p):
    """The checkpoint offer, shown by the content (the door to the second stage): SAVE types
    "Saving..." into the status line, then "Saved". It stands in the left column under the
    health figures, clear of the briefing, the announcements and the look pad; only its
    button takes touches."""
    return panel(p + "saved", "GameSavedPopup", [
        label(p + "savedTitle", "Title", "CHECKPOINT", C_, (0, 32), (200, 26), 18),
        label(p + "savedMsg", "Message", "Resume from here later", C_, (0, 10), (200, 20), 14, color="#D0D0D0FF"),
        button(p + "save", "SaveButton", "SAVE", C_, (-52, -24), (90, 40), [call(p + "hud", "UIController",
                                                                                   "SaveGameState")], font=18),
        {"id": p + "savedStatus", "name": "Status", "components": [rect(C_, (50, -24), (100, 40))],
         "children": [{"id": p + "savedBox", "name": "Box", "components": [rect(stretch=True)],
                       "children": [{"name": "Icon", "components": [rect(stretch=True)]},
                                    label(p + "savedText", "Text", "", C_, (0, 0), (100, 40), 16)]}]}],
        anchor=(0, 1), pos=(335, -128), size=(210, 100), active=False, raycast=False)


def objectives_screen(p):
    """The story objectives screen: one row per objective of the level (built from the
    hidden template row at the top of the list), each with its status."""
    row = {"id": p + "objRow", "name": "ObjectiveRow", "active": False,
           "components": [rect((0.5, 1), (0, -30), (800, 56)),
                          {"type": "Image", "fields": {"color": "#22303FCC", "raycastTarget": False}}],
           "children": [label(p + "objRowIndex", "Index", "", (0, 0.5), (85, 0), (150, 50), 18, align="MiddleLeft"),
                        label(p + "objRowDetail", "Detail", "", (0.5, 0.5), (-5, 0), (460, 52), 17),
                        label(p + "objRowStatus", "Status", "", (1, 0.5), (-80, 0), (150, 50), 18)]}
    return panel(p + "objectives", "ObjectivesScreen", [
        label(p + "objTitle", "Title", "OBJECTIVES", C_, (0, 255), (600, 60), 40),
        {"id": p + "objList", "name": "List", "components": [rect(C_, (0, 10), (800, 400))], "children": [row]},
        button(p + "objBack", "CloseObjectivesButton", "BACK", C_, (0, -220), (220, 64), [], color=DARK)], active=False)


def gun_controls(p, c, inp):
    """Story weapon buttons beside RUN: SWITCH alternates the guns in hand, the others draw one."""
    BL = (0, 0)
    return {"id": p + "gunControls", "name": "GunControls", "components": [rect(stretch=True)], "children": [
        button(p + "switchGun", "SwitchButton", "SWITCH", BL, (340, 375), (130, 50), [inp("SwitchWeapon", True)],
               color=DARK, font=20),
        button(p + "gunAK", "AK47Button", "AK-47", BL, (340, 440), (130, 50), [c("selectMainGun", SLOT["AK47"])],
               color=DARK, font=20),
        button(p + "gunSniper", "SniperButton", "SNIPER", BL, (340, 505), (130, 50),
               [c("selectMainGun", SLOT["Sniper"])], color=DARK, font=20)]}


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

