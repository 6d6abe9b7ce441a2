"""Shared pieces of the gameplay scene's generator: ids and references, UI widget
builders, physics layers and masks."""
import sys


PLAYER_LAYER, CHARACTERS = 11, 13
WITH_SOLDIER_WEAPON = "--no-soldier-weapon" not in sys.argv
WHITE, DARK, PANEL = "#F0F0F0FF", "#101418E6", "#1B2430D9"
GREEN, RED, AMBER, BLUE = "#2C6E49FF", "#8E2B2BFF", "#B7791FFF", "#2B5C8EFF"


SHOT_MASK = (1 << 0) | (1 << 1) | (1 << 10) | (1 << CHARACTERS)
BLAST_MASK = SHOT_MASK | (1 << PLAYER_LAYER)
COVER_MASK = (1 << 0) | (1 << 10)
GRENADE_POOL = 1  # the effects pool's entry of thrown grenades


def find(objs, oid):
    """The scene object with id `oid` among `objs` or below them, else None."""
    for o in objs:
        if o.get("id") == oid:
            return o
        hit = find(o.get("children", []), oid)
        if hit:
            return hit
    return None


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


C_ = (0.5, 0.5)
