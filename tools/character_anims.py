"""Animator declarations for the character models of tools/gen_models.py, shared
by the scene generators. State names are the models' clip names (the desktop
plays the clip of the state's name); lengths are the clips' lengths."""

# The enemy AI sets "AnimState" (0 idle, 1 walk, 2 run, 3 attack) and fires the
# "Attack" trigger for each shot.
_MOVES = [("Idle", 0, 2.0), ("Walk", 1, 1.0), ("Run", 2, 0.66), ("Aim", 3, 1.0)]
FADE = 0.2


def soldier_animator():
    def when(n):
        return [{"parameter": "AnimState", "mode": "Equals", "threshold": n}]
    # Any state may fall back to moving or standing; aiming starts from those, so
    # a shot's Fire state is not cut short by the aim it returns to.
    transitions = [{"from": "*", "to": name, "duration": FADE, "conditions": when(n)} for name, n, _ in _MOVES[:3]]
    transitions += [{"from": name, "to": "Aim", "duration": FADE, "conditions": when(3)} for name, _, _ in _MOVES[:3]]
    transitions.append({"from": "*", "to": "Fire", "duration": 0.05,
                        "conditions": [{"parameter": "Attack", "mode": "If"}]})
    transitions.append({"from": "Fire", "to": "Aim", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1})
    states = [{"name": name, "length": length, "loop": True} for name, _, length in _MOVES]
    states.append({"name": "Fire", "length": 0.2, "loop": False})
    return {"type": "Animator", "fields": {
        "parameters": [{"name": "AnimState", "type": "Int"}, {"name": "Attack", "type": "Trigger"}],
        "layers": [{"name": "Base", "defaultState": "Idle", "states": states, "transitions": transitions}]}}


# Clip lengths of the models, for animators that show one state.
CLIP_LENGTHS = {"Idle": 2.0, "Walk": 1.0, "Run": 0.66, "Crouch": 1.0, "Aim": 1.0, "Fire": 0.2, "Reload": 1.2,
                "Hit": 0.4, "Die": 1.2, "TiedUp": 3.0}


def showcase_animator(state, loop=True):
    """An animator that plays one state (galleries, menus; a corpse's fall, held at its end)."""
    return {"type": "Animator", "fields": {
        "layers": [{"name": "Base", "defaultState": state,
                    "states": [{"name": state, "length": CLIP_LENGTHS[state], "loop": loop}]}]}}


def corpse(oid, model):
    """A dead character's template: the model falling and lying still until RemoveBody clears it.
    Without the model nothing is drawn, as before corpses existed."""
    return {"id": oid, "name": "Corpse", "active": False,
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0, 0, 0], "model": model,
                                                                 "castShadows": True}},
                           showcase_animator("Die", loop=False), {"type": "RemoveBody"}]}
