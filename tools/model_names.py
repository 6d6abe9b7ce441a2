"""Which generated model (tools/gen_models.py) each scene object names."""

# The player's weapons (tools/gen_gameplay.py's WEAPONS names) as first-person models.
VIEW_MODELS = {"AK47": "ak_view", "Sniper": "sniper_view", "MP5": "mp5_view", "Shotgun": "shotgun_view",
               "Pistol": "pistol_view", "AMSniper": "sniper_view", "Grenade": "grenade_view"}
