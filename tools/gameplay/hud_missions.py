"""HUD pieces of the hostage and bomb missions: their countdown texts and result panels."""


def controls(p, level_mode):
    """Widgets under the HUD's controls (shown while playing)."""
    return []


def panels(p, level_mode):
    """Panels beside the controls (screens and overlays)."""
    return []


def fields(p, level_mode):
    """UIController fields these pieces fill."""
    return {}
