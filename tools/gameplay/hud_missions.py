"""HUD pieces of the hostage and bomb missions: the pipe button and the two result panels."""
from gameplay.common import BLUE, C_, DARK, button, call, label, panel, ref

# Where the hostage level wants the player to stand to break its pipe (story_hostage.py).
PIPE_SPOT = "story1_pipeSpot"
PIPE_RANGE = 4.0


def controls(p, level_mode):
    """Widgets under the HUD's controls (shown while playing)."""
    if level_mode:
        return []
    # Shown by the HUD while the fire countdown runs and the player stands under the pipe.
    return [button(p + "breakPipe", "BreakPipeButton", "BREAK PIPE", C_, (0, -250), (240, 64),
                   [call("gameController", "GameController", "hitPipe")], color=BLUE, font=22, active=False)]


def result_panel(p, oid, name, title, message, colour):
    """A terminal result screen, left by HOME, NEXT or REPLAY like the others."""
    ui = lambda m: call(p + "hud", "UIController", m)  # noqa: E731
    return panel(p + oid, name, [
        label(p + oid + "Title", "Title", title, C_, (0, 140), (800, 70), 48, color="#FFD27AFF"),
        label(p + oid + "Text", "Message", message, C_, (0, 40), (760, 110), 26),
        {"id": p + oid + "Buttons", "name": "Buttons", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                 "anchoredPosition": [0, -110], "sizeDelta": [600, 80]}}],
         "children": [
             button(p + oid + "Home", "HomeButton", "HOME", C_, (-200, 0), (170, 64), [ui("loadMainMenu")],
                    color=DARK),
             button(p + oid + "Next", "NextButton", "NEXT", C_, (0, 0), (170, 64), [ui("loadNextLevel")]),
             button(p + oid + "Replay", "ReplayButton", "REPLAY", C_, (200, 0), (170, 64), [ui("restartLevel")],
                    color=BLUE)]}], color=colour, active=False)


def panels(p, level_mode):
    """Panels beside the controls (screens and overlays)."""
    out = [result_panel(p, "bombDone", "BombCompleted", "MISSION COMPLETE",
                        "Target destroyed: the charge went off and took the depot's guards with it.", "#2A1A0EE6")]
    if not level_mode:
        out.append(result_panel(p, "hostagesDone", "HostageLevelComplete", "HOSTAGES SAVED",
                                "The water put the fire out. All three hostages are safe.", "#0E2230E6"))
    return out


def fields(p, level_mode):
    """UIController fields these pieces fill."""
    f = {"plantBombCompletedParent": ref(p + "bombDone")}
    if not level_mode:
        f.update({"hostageLevelCompleteParent": ref(p + "hostagesDone"), "btn_breakPipe": ref(p + "breakPipe"),
                  "breakPipeSpot": ref(PIPE_SPOT), "breakPipeRange": PIPE_RANGE})
    return f

