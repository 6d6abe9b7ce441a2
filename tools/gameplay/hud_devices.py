"""HUD pieces of the story devices: typing, climb, unlock, open-door and alarm buttons, the
unlock bar, the objective panel and the distance marker."""


def controls(p, level_mode):
    """Widgets under the HUD's controls (shown while playing)."""
    return []


def panels(p, level_mode):
    """Panels beside the controls (screens and overlays)."""
    return []


def fields(p, level_mode):
    """UIController fields these pieces fill."""
    return {}
