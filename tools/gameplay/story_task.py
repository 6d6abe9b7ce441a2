"""The third story level object, the one the story menu plays: the task mission."""


def level():
    from gameplay.story import story_level
    return story_level(3, [(-6, 10), (5, 12), (-20, 2), (20, 0), (0, 22), (10, -5)], "Terrorists hold the training yard. Take them all out.",
                       "Kill all the terrorists")
