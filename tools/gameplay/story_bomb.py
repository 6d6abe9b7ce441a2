"""The second story level object: the bomb mission."""


def level():
    from gameplay.story import story_level
    return story_level(2, [(5, 12), (-20, 2), (10, -5), (-4, 24)], "Hostiles took the depot. Take it back.",
                       "Kill all the hostiles")
