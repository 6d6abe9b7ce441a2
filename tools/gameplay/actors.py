"""Opponents the missions place."""
from character_anims import soldier_animator
from gameplay.common import CHARACTERS, WITH_SOLDIER_WEAPON, r3, ref


def soldier(sid, pos, yaw, faction=2, hp=100, route=None, stand=True, colour="#B23A3AFF"):
    """A soldier standing 1.8 tall on its agent: legs and torso in the root capsule, the
    head above it, so a shot at the head meets the head part first and counts as one."""
    fields = {"factionNum": faction, "standWatch": stand, "shotDuration": 0.6, "attackRange": 30, "shootRange": 15}
    if route:
        fields["waypointGroup"] = [ref(r) for r in route]
        fields["standWatch"] = False
        fields["walkOnPatrol"] = True
    return {
        "id": sid, "name": "Soldier", "layer": CHARACTERS, "position": r3(pos), "rotation": [0, yaw, 0],
        "components": [
            # The soldier model; the torso and head shapes below stand in when it is missing.
            {"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0, 0, 0], "model": "soldier",
                                                "material": {"name": "soldier", "color": colour}}},
            soldier_animator(),
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.4, "center": [0, -0.2, 0]}},
            # A soldier that runs at a player it cannot see (round a corner, behind another
            # soldier) heads for the player's own spot: it stops short of it, still inside
            # the 2.5 it counts as arrived at its posts and waypoints.
            {"type": "NavMeshAgent", "fields": {"speed": 3.5, "radius": 0.4, "height": 1.8, "baseOffset": 0.9,
                                                "stoppingDistance": 2.4}},
            {"type": "AI", "fields": fields},
            {"type": "CharacterDamage", "fields": {"hitPoints": hp, "dieSound": "die", "AIComponent": ref(sid, "AI"),
                                                   "deadReplacement": ref("soldierCorpse")}},
            {"type": "MapMarker", "fields": {"markerSprite": "enemy", "markerSize": 8}},
        ] + ([{"type": "NPCAttack", "fields": {"damage": 6, "burstShots": 3, "randomShots": 3, "firesnd": "shot"}}]
             if WITH_SOLDIER_WEAPON else []),
        "children": [
            {"name": "Marker", "tag": "sniperEnemy"},
            {"name": "HealthBar"},
            {"name": "Torso", "position": [0, -0.2, 0],
             # The unit capsule is 2 tall: this one is 1.4, like the collider.
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Capsule", "size": [0.8, 0.7, 0.8], "standIn": True,
                                                                "material": {"name": "soldier", "color": colour}}}]},
            {"name": "Head", "tag": "EnemyHead", "layer": CHARACTERS, "position": [0, 0.72, 0],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.4, 0.4, 0.4], "standIn": True,
                                                                "material": {"name": "skin", "color": "#D9B38CFF"}}},
                            {"type": "SphereCollider", "fields": {"radius": 0.2}},
                            {"type": "LocationDamage", "fields": {"isHeadShot": True, "damageMultiplier": 4}}]},
            {"name": "Body", "layer": CHARACTERS, "position": [0, -0.1, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1.2, 0.4]}},
                            {"type": "LocationDamage", "fields": {"damageMultiplier": 1}}]},
            {"name": "Weapon", "position": [0.3, 0.25, 0.4],
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "size": [0.08, 0.1, 0.7], "model": "ak",
                                                                "material": {"name": "gun", "color": "#222222FF"}}}]},
        ]}


