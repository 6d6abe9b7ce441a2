"""The places level mode fights in, as data both generators read: tools/gen_places.py
writes their geometry into prefabs, tools/gameplay/level_mode.py puts the levels' start
points and opponents into them.

Each place stands in its own walled square of the gameplay scene, far enough from the
others that the fog hides them: the yard (the shared prefab of tools/gen_yard.py) at the
middle, the four others around it. Coordinates in a place's tables are local to its
origin; `at(place, x, y, z)` gives the world position.

A place has:
  origin   where its prefab stands
  size     half the width of its walled square
  posts    spots where opponents may stand (kept clear of every cover piece of both
           missions, on the floor at height `y`)
  starts   player start points with the facing (yaw, degrees) that looks into the fight
  routes   patrol routes (lists of local points)
  floor    height of the walkable floor at the posts (the rooftops stand high)
"""

PLACES = {
    "yard": {
        "origin": (0, 0, 0), "size": 30, "floor": 0.0,
        "posts": [(-6, 10), (5, 12), (-20, 2), (20, 0), (0, 22), (10, -5), (-10, -4), (22, 18), (-22, 20), (14, 24),
                  (-4, 24), (8, 4), (-14, 8), (24, -8), (-24, -10)],
        "starts": [((0, -24), 0), ((-24, -24), 45), ((24, 26), 225), ((8, -26), -10)],
        "routes": [[(-8, 2), (8, 2), (8, 20), (-8, 20)], [(-24, -4), (-24, 24), (-6, 26)]],
    },
    "warehouse": {
        # A storage hall: three rows of racks with gaps, containers at the loading end,
        # an office block in a corner.
        "origin": (110, 0, 0), "size": 28, "floor": 0.0,
        "posts": [(-18, 14), (-4, 14), (10, 14), (20, 20), (-20, -2), (0, -2), (16, -2), (-10, -14), (6, -14),
                  (20, -12), (-22, 22), (4, 22), (-8, 6), (12, 6), (24, 6)],
        "starts": [((0, -24), 0), ((-23, -22), 30), ((23, -22), -30)],
        "routes": [[(-20, 10), (20, 10)], [(-20, -6), (20, -6)], [(-22, 24), (14, 24)]],
    },
    "rooftops": {
        # Four roofs at two heights joined by bridges, fenced by parapets.
        "origin": (-110, 0, 0), "size": 30, "floor": 10.0,
        "posts": [(-14, 16), (-6, 20), (14, 14), (20, 20), (8, 22), (-18, -14), (-8, -6), (14, -16), (20, -6),
                  (6, -20), (-20, 4), (16, 4)],
        "starts": [((-18, -20), 30), ((18, -22), -20)],
        "routes": [[(-20, 14), (-6, 14), (-6, 22)], [(10, -18), (22, -18), (22, -8)]],
    },
    "streets": {
        # A crossroads between four blocks, closed off by barricades at the ends.
        "origin": (0, 0, 110), "size": 30, "floor": 0.0,
        "posts": [(-4, 20), (4, 26), (-22, 4), (-14, -3), (20, 3), (26, -4), (3, 10), (-3, -10), (14, 4), (-26, -2),
                  (-4, 26), (4, -22), (22, -3), (-10, 3)],
        "starts": [((0, -26), 0), ((-26, 0), 90), ((26, 2), -90)],
        "routes": [[(-3, 20), (-3, -12)], [(24, 3), (-24, 3)], [(3, 24), (3, -6)]],
    },
    "base": {
        # A walled camp: headquarters, barracks, towers, a fuel depot and a helipad.
        "origin": (0, 0, -110), "size": 30, "floor": 0.0,
        "posts": [(-8, 14), (8, 14), (-20, 20), (20, 20), (-22, 2), (24, 3), (0, 4), (-12, -6), (12, -6), (-4, 22),
                  (16, 8), (-16, 8), (6, 24), (20, -14), (-20, -14)],
        "starts": [((0, -26), 0), ((-24, -24), 40)],
        "routes": [[(-20, 4), (20, 4)], [(-24, 24), (24, 24)], [(-27, -16), (-27, 16)]],
        # The bomb level's pieces: where the bomb lies, where it is planted, where to run.
        "bomb": (-6, -18), "plant": (18, 18), "safe": (4, 6),
    },
}


def at(place, x, y, z):
    o = PLACES[place]["origin"]
    return (o[0] + x, o[1] + y, o[2] + z)
