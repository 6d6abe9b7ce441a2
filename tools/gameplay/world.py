"""What both modes share: the surroundings and the shot effects."""
from character_anims import corpse
from gameplay import actors
from gameplay.common import BLAST_MASK, COVER_MASK, GRENADE_POOL, ref


def environment():
    """The sun, the sky, and the yard: switched off until a level-mode level or a story
    mission fought in it switches it on, so the others do not bake it."""
    return {"name": "Environment", "children": [
        {"id": "yard", "name": "Yard", "active": False, "children": [{"prefab": "prefabs/environment/Yard.json"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {
            "type": "Directional", "intensity": 1.0}}]},
        {"name": "Render Settings", "components": [{"type": "RenderSettings", "fields": {
            "fog": True, "fogColor": "#A6C4E2FF", "fogStartDistance": 18, "fogEndDistance": 95,
            "ambientLight": "#6E7684FF", "skyColor": "#8FB3D9FF"}}]}]}


def effects():
    """Impacts, marks and tracers that every shot in the scene shares."""
    def burst(oid, name, colour, look, size=0.08, speed=2.5, life=0.4):
        # Bursts only: the weapon effects emit them where a shot lands or a blast goes off.
        return {"id": oid, "name": name, "components": [{"type": "ParticleSystem", "fields": {
            "startColor": colour, "maxParticles": 64, "playOnAwake": False, "loop": False, "emissionRate": 0,
            "startLifetime": life, "startSpeed": speed, "startSize": size, "look": look}}]}
    return {"id": "effects", "name": "Effects",
            "components": [
                {"type": "WeaponEffects", "fields": {
                    "dirtImpact": ref("fxDirt"), "metalImpact": ref("fxMetal"), "woodImpact": ref("fxWood"),
                    "stoneImpact": ref("fxStone"), "fleshImpact": ref("fxFlesh"), "glassImpact": ref("fxMetal"),
                    "waterImpact": ref("fxDirt"), "explosionObj": ref("fxExplosion"),
                    "defaultImpactSounds": ["impact"], "metalImpactSounds": ["impact_metal"],
                    "woodImpactSounds": ["impact"], "stoneImpactSounds": ["impact"], "fleshImpactSounds": ["impact"],
                    "dirtMarksID": 0, "metalMarksID": 0, "woodMarksID": 0, "stoneMarksID": 0, "glassMarksID": 0}},
                {"type": "KelObjectPool", "fields": {"pools": [{"prefab": ref("markTemplate"), "initialCount": 24},
                                                               {"prefab": ref("grenadeTemplate"), "initialCount": 2}]}}],
            "children": [
                # A thrown grenade: it bounces on the world, goes off when its fuse runs out
                # and hurts everything in the open within its radius, the thrower included.
                {"id": "grenadeTemplate", "name": "ThrownGrenade", "active": False, "layer": 0, "tag": "Metal",
                 "components": [
                     {"type": "MeshRenderer", "fields": {"shape": "Sphere", "size": [0.14, 0.14, 0.14],
                                                         "material": {"name": "grenade", "color": "#4B5320FF"}}},
                     {"type": "SphereCollider", "fields": {"radius": 0.07}},
                     {"type": "Rigidbody", "fields": {"mass": 0.4, "drag": 1.0, "angularDrag": 1.0}},
                     {"type": "AudioSource", "fields": {"clip": "explosion", "playOnAwake": False,
                                                        "spatialBlend": 1, "minDistance": 3, "maxDistance": 120}},
                     {"type": "ExplosiveObject", "fields": {
                         "explosionDamage": 200, "radius": 7, "blastForce": 15, "damageDelay": 0.2,
                         "blastMask": BLAST_MASK, "obstructionMask": COVER_MASK, "objectPoolIndex": GRENADE_POOL,
                         "WeaponEffectsComponent": ref("effects", "WeaponEffects")}},
                     {"type": "GrenadeObject"}]},
                {"id": "markTemplate", "name": "BulletMark", "active": False,
                 # A quad laid on the surface (its -z faces out), drawn with the mark's texture.
                 "components": [{"type": "MeshRenderer", "fields": {"shape": "Quad", "size": [0.1, 0.1, 1],
                                                                    "material": {"name": "bulletMark",
                                                                                 "mainTexture": "bullet_mark",
                                                                                 "color": "#FFFFFFFF"}}}]},
                corpse("soldierCorpse", "soldier"),
                burst("fxDirt", "DirtImpact", "#7A6A4FFF", "impact"), burst("fxMetal", "MetalImpact", "#FFE08AFF", "sparks"),
                burst("fxWood", "WoodImpact", "#9A6B3AFF", "impact"), burst("fxStone", "StoneImpact", "#B0B0B0FF", "impact"),
                burst("fxFlesh", "FleshImpact", "#8E1B1BFF", "blood"),
                # A grenade's blast: a fireball the size of a car, then its smoke drifting up.
                burst("fxExplosion", "Explosion", "#FF8C2AFF", "explosion", size=1.6, speed=6, life=2.4)] +
                actors.shared_templates()}

