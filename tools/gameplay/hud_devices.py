"""HUD pieces of the story devices: typing, climb, unlock and open-door buttons, the
unlock bar, the objective panel, the distance marker and the task result layout (the
alarm button stands with the HUD's own controls)."""
from gameplay.common import AMBER, BLUE, C_, DARK, GREEN, button, call, label, panel, rect, ref, text_comp

# Bar units added per physics step while UNLOCK is held; each machine's `count` is its
# bar's length, so a machine of count 80 takes 159 steps (3.2 s at 50 steps a second).
UNLOCK_STEP = 0.5
# Where the distance marker points in a level without a map: the task mission's exit.
EXIT_ID = "task_exit"


def controls(p, level_mode):
    """Widgets under the HUD's controls (shown while playing)."""
    ui = lambda m, a=None: call(p + "hud", "UIController", m, a)  # noqa: E731
    out = [button(p + "climb", "ClimbButton", "CLIMB", C_, (0, -90), (220, 64), [ui("OnClimbClicked")],
                  color=BLUE, font=22, active=False)]
    if level_mode:
        return out
    out += [
        button(p + "typing", "TypingButton", "TYPE", C_, (0, -90), (220, 64), [ui("OnTypingClicked")],
               color=GREEN, font=22, active=False),
        button(p + "openDoor", "OpenDoorButton", "OPEN DOOR", C_, (0, -90), (240, 64), [ui("OnOPenDoorClicked")],
               color=GREEN, font=22, active=False),
        # How far the mission's target is, over it on the screen, in levels without a map.
        {"id": p + "distance", "name": "DistanceMarker", "active": False,
         "components": [rect(C_, (0, 0), (140, 40)),
                        {"type": "Image", "fields": {"color": "#00000066", "raycastTarget": False}}],
         "children": [{"id": p + "distanceText", "name": "Text",
                       "components": [rect(stretch=True), text_comp("", 22, "#FFE08AFF")]}]},
    ]
    return out


def panels(p, level_mode):
    """Panels beside the controls (screens and overlays)."""
    ui = lambda m, a=None: call(p + "hud", "UIController", m, a)  # noqa: E731
    out = []
    if not level_mode:
        # UNLOCK and its bar stay on screen while the third-person view hides the controls.
        out += [
            # Held, not tapped: the bar fills while the finger stays down and empties when it lifts.
            {"id": p + "unlock", "name": "UnlockSecurityButton", "active": False,
             "components": [rect(C_, (0, -250), (240, 72)), {"type": "Image", "fields": {"color": AMBER}},
                            # The button only shows the press; the unlock button answers the finger.
                            {"type": "Button", "fields": {"targetGraphic": ref(p + "unlock", "Image")}},
                            {"type": "UnlockSecurityButton", "fields": {"ui": ref(p + "hud", "UIController")}}],
             "children": [{"name": "Text", "components": [rect(stretch=True), text_comp("UNLOCK", 24)]}]},
            {"id": p + "unlockBar", "name": "UnlockSecurityBar", "active": False,
             "components": [rect(C_, (0, -190), (420, 22)),
                            {"type": "Slider", "fields": {"minValue": 0, "maxValue": 100, "value": 0,
                                                          "interactable": False, "fillRect": ref(p + "unlockFill")}}],
             "children": [
                 {"name": "Background", "components": [rect(stretch=True), {"type": "Image", "fields": {
                     "color": "#1B2430D9", "raycastTarget": False}}]},
                 {"id": p + "unlockFill", "name": "Fill",
                  "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                                      "sizeDelta": [0, 0]}},
                                 {"type": "Image", "fields": {"color": "#7CFC9AFF", "raycastTarget": False}}]}]},
        ]
        # Announces a finished objective: it grows in, types its message and goes.
        out.append({"id": p + "objectivePanel", "name": "ObjectivePanel", "active": False,
                    "components": [rect((0.5, 1), (0, -170), (620, 120)),
                                   {"type": "Image", "fields": {"color": "#1B2430E6", "raycastTarget": False}},
                                   {"type": "AudioSource", "fields": {"clip": "ready", "playOnAwake": False}},
                                   {"type": "InteractionPanel", "fields": {
                                       "description": ref(p + "objectiveText2", "Text"),
                                       "typeCharacterOffset": 0.03}}],
                    "children": [{"id": p + "objectiveText2", "name": "Description",
                                  "components": [rect(stretch=True), text_comp("", 24, "#7CFC9AFF")]}]})
    # The task result: the level's reward, paid in the story's cash, at child 3.
    controller, ctype = ("levelModeController", "GameManagerLevelMode") if level_mode else ("gameController",
                                                                                         "GameController")
    out.append(panel(p + "taskComplete", "ObjectiveLevelComplete", [
        label(p + "taskTitle", "Title", "MISSION COMPLETE", C_, (0, 170), (700, 70), 46, color="#FFD27AFF"),
        label(p + "taskSubtitle", "Subtitle", "ALL OBJECTIVES DONE", C_, (0, 100), (700, 44), 26),
        label(p + "taskRewardCaption", "RewardCaption", "REWARD", C_, (0, 40), (400, 40), 26, color="#D0D0D0FF"),
        label(p + "taskRewardValue", "RewardValue", "0", C_, (0, -10), (400, 60), 44, color="#FFD27AFF"),
        {"id": p + "taskButtons", "name": "Buttons", "components": [rect(C_, (0, -110), (640, 80))],
         "children": [
             button(p + "taskHome", "HomeButton", "HOME", C_, (-200, 0), (170, 64), [ui("loadMainMenu")], color=DARK),
             button(p + "taskNext", "NextButton", "NEXT", C_, (0, 0), (170, 64), [ui("loadNextLevel")]),
             button(p + "taskReplay", "ReplayButton", "REPLAY", C_, (200, 0), (170, 64), [ui("restartLevel")],
                    color=BLUE)]},
        button(p + "taskDouble", "DoubleRewardButton", "DOUBLE REWARD", C_, (0, -190), (300, 56),
               [call(controller, ctype, "doubleRewardOnClick")], color=AMBER, font=20)],
        color="#0B0F14F2", active=False))
    return out


def fields(p, level_mode):
    """UIController fields these pieces fill."""
    f = {"btn_climb": ref(p + "climb"), "objectiveLevelCompleteUI": ref(p + "taskComplete")}
    if level_mode:
        return f
    f.update({"btn_typing": ref(p + "typing"), "btn_openDoorBtn": ref(p + "openDoor"),
              "btn_UnLockSecurity": ref(p + "unlock"), "unlockSecurityBar": ref(p + "unlockBar", "Slider"),
              "increasingOffset": UNLOCK_STEP, "objectivePanel": ref(p + "objectivePanel", "InteractionPanel"),
              "uiElement": ref(p + "distance"), "worldSpaceObject": ref(EXIT_ID)})
    return f
