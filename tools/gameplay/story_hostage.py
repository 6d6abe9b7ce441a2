"""The first story level object: the hostage mission."""


def level():
    from gameplay.story import story_level
    return story_level(1, [(-6, 10), (20, 0), (0, 22)], "A patrol has dug in at the yard. Clear it out.",
                       "Kill the patrol")
