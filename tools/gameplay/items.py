"""Items the missions place: pickups the player takes with the use button, and things
that blow up.

  weapon_pickup(iid, p, weapon, pos)   a weapon lying in the world (WeaponPickup)
  ammo_pickup(iid, p, weapon, pos)     a box of rounds for one weapon (AmmoPickup)
  grenade_pickup(iid, p, pos)          grenades: ammunition of the grenade slot
  health_pickup(iid, pos)              a medical kit (HealthPickup)
  radar_pickup(iid, pos, objective)    the radar: completes an objective and switches
                                       the level's map markers on (HealthPickup.isRadar)
  explosive_object(iid, pos)           a barrel that blows up when shot (ExplosiveObject)
  mine(iid, pos)                       a mine that goes off under whoever steps on it
                                       (MineExplosion)

`p` is the mode's id prefix ("s_" in story levels, "l_" in level mode): a weapon or
ammunition pickup names the weapon object of that mode's inventory. A pickup is taken
by looking at it from up close and tapping USE; it stands on the world layer with a
solid collider, tagged "Usable".
"""
from gameplay.common import BLAST_MASK, COVER_MASK, r3, ref
from gameplay.player import SLOT

# The saved integer each weapon's picked-up rounds are added to.
AMMO_KEYS = {"Sniper": "sniperAmo", "AK47": "smgAmo", "MP5": "mp5Ammo", "Shotgun": "shotgunAmmo",
             "AMSniper": "amSniperAmmo", "Pistol": "pistolAmo", "Grenade": "grenadeAmo"}
# The saved text that says a weapon is the player's.
WEAPON_KEYS = {"Sniper": "sniper", "AK47": "smg", "MP5": "mp5", "Shotgun": "shotgun", "AMSniper": "amSniper",
               "Pistol": "pistol", "Grenade": "grenade"}
WORLD_MODELS = {"Sniper": "sniper", "AK47": "ak", "MP5": "mp5", "Shotgun": "shotgun", "AMSniper": "sniper",
                "Pistol": "pistol", "Grenade": "grenade"}


def _usable(iid, name, pos, size, comps, model=None, colour="#C8C8C8FF", yaw=0):
    return {"id": iid, "name": name, "tag": "Usable", "layer": 0, "position": r3(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": list(size),
                                                               **({"model": model} if model else {}),
                                                               "material": {"name": name.lower(), "color": colour}}},
                           {"type": "BoxCollider", "fields": {"size": list(size)}}] + comps}


def weapon_pickup(iid, p, weapon, pos, yaw=0, objective=None):
    """`weapon` (a name of the inventory: "Sniper", "AK47", "MP5", "Shotgun", "AMSniper",
    "Pistol") to take; with `objective`, taking it completes that objective."""
    fields = {"weaponObj": ref(p + "w" + weapon), "weaponNumber": SLOT[weapon], "weaponKey": WEAPON_KEYS[weapon],
              "weaponAmoKey": AMMO_KEYS[weapon], "pickupSound": "pickup", "fullSound": "click", "removeOnUse": True}
    if objective is not None:
        fields.update({"isObjectiveType": True, "objectiveIndex": objective})
    return _usable(iid, "WeaponPickup", pos, (0.25, 0.2, 0.9), [{"type": "WeaponPickup", "fields": fields}],
                   model=WORLD_MODELS[weapon], colour="#303030FF", yaw=yaw)


def ammo_pickup(iid, p, weapon, pos, amount=60, yaw=0):
    """`amount` rounds for `weapon`."""
    fields = {"weaponObj": ref(p + "w" + weapon), "weaponNumber": SLOT[weapon], "amoKey": AMMO_KEYS[weapon],
              "ammoToAdd": amount, "pickupSound": "pickup", "fullSound": "click", "removeOnUse": True}
    return _usable(iid, "AmmoPickup", pos, (0.5, 0.3, 0.35), [{"type": "AmmoPickup", "fields": fields}],
                   model="crate", colour="#4E5B31FF", yaw=yaw)


def grenade_pickup(iid, p, pos, amount=2):
    """`amount` grenades."""
    return ammo_pickup(iid, p, "Grenade", pos, amount)


def health_pickup(iid, pos, amount=25):
    """A kit that heals `amount`; at full health it stays where it lies."""
    return _usable(iid, "HealthPickup", pos, (0.45, 0.3, 0.3),
                   [{"type": "HealthPickup", "fields": {"healthToAdd": amount, "pickupSound": "pickup",
                                                        "fullSound": "click", "removeOnUse": True}}],
                   colour="#E8E8E8FF")


def radar_pickup(iid, pos, objective):
    """The radar: taking it completes `objective` and shows the enemies on the map."""
    return _usable(iid, "RadarPickup", pos, (0.4, 0.25, 0.4),
                   [{"type": "HealthPickup", "fields": {"isRadar": True, "objectiveIndex": objective,
                                                        "pickupSound": "pickup", "fullSound": "click",
                                                        "removeOnUse": True}}],
                   model="terminal", colour="#2B5C8EFF")


def explosive_object(iid, pos, hp=30, damage=200, radius=7, force=15):
    """A barrel: `hp` of shots set it off; everything in the open within `radius` takes up
    to `damage`, less with distance; other barrels and mines in reach go off too."""
    return {"id": iid, "name": "ExplosiveBarrel", "layer": 0, "tag": "Metal", "position": r3(pos),
            "components": [
                {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "size": [0.6, 0.9, 0.6], "model": "barrel",
                                                    "material": {"name": "barrel", "color": "#A3281EFF"}}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 0.9, 0.6]}},
                {"type": "AudioSource", "fields": {"clip": "explosion", "playOnAwake": False, "spatialBlend": 1,
                                                   "minDistance": 3, "maxDistance": 150}},
                {"type": "ExplosiveObject", "fields": {
                    "hitPoints": hp, "initialHitPoints": hp, "explosionDamage": damage, "radius": radius,
                    "blastForce": force, "damageDelay": 0.2, "blastMask": BLAST_MASK,
                    "obstructionMask": COVER_MASK, "WeaponEffectsComponent": ref("effects", "WeaponEffects")}}]}


def mine(iid, pos, damage=200, radius=4, trigger_radius=0.9):
    """A mine: whoever steps within `trigger_radius` (the player, a soldier) sets it off;
    everything within `radius` takes the full `damage`. A shot sets it off too."""
    return {"id": iid, "name": "Mine", "layer": 0, "tag": "Metal", "position": r3(pos),
            "components": [
                {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "size": [0.35, 0.08, 0.35],
                                                    "material": {"name": "mine", "color": "#3C4030FF"}}},
                {"type": "SphereCollider", "fields": {"radius": trigger_radius, "isTrigger": True}},
                {"type": "MineExplosion", "fields": {
                    "explosionDamage": damage, "radius": radius, "blastForce": 15, "damageDelay": 0.2,
                    "explosionFX": "explosion", "beepFx": "click", "blastMask": BLAST_MASK,
                    "initPosMask": COVER_MASK, "isRadiusCollider": ref(iid, "SphereCollider"),
                    "WeaponEffectsComponent": ref("effects", "WeaponEffects")}}]}
