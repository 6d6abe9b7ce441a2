/*
 * Turns weapon hits, shots and blasts into particles, sounds and surface marks. A hit is sorted by
 * the tag of the object struck, which picks the impact particles and sound list in one method and
 * the mark pool index in another. The two are independent calls, so a caller wanting both has to
 * make both. Impacts and explosions move one shared effect object to the new spot and emit there,
 * while marks are spawned from the object pool. The sound name and volume of the latest impact
 * stay in members, overwritten by the next one.
 */
#include "game/player/WeaponEffects.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

// Each string is the name a member is registered under, separate from its C++ identifier, so
// renaming one does not rename the other. ExplosionEffect is the one method registered here.
ENG_REGISTER_COMPONENT(WeaponEffects) {
    t.field("dirtImpact", &WeaponEffects::dirtImpact);
    t.field("metalImpact", &WeaponEffects::metalImpact);
    t.field("woodImpact", &WeaponEffects::woodImpact);
    t.field("waterImpact", &WeaponEffects::waterImpact);
    t.field("glassImpact", &WeaponEffects::glassImpact);
    t.field("fleshImpact", &WeaponEffects::fleshImpact);
    t.field("stoneImpact", &WeaponEffects::stoneImpact);
    t.field("explosion", &WeaponEffects::explosion);
    t.field("explosionObj", &WeaponEffects::explosionObj);
    t.field("dirtMarksID", &WeaponEffects::dirtMarksID);
    t.field("metalMarksID", &WeaponEffects::metalMarksID);
    t.field("woodMarksID", &WeaponEffects::woodMarksID);
    t.field("glassMarksID", &WeaponEffects::glassMarksID);
    t.field("stoneMarksID", &WeaponEffects::stoneMarksID);
    t.field("dirtMarksMeleeID", &WeaponEffects::dirtMarksMeleeID);
    t.field("metalMarksMeleeID", &WeaponEffects::metalMarksMeleeID);
    t.field("woodMarksMeleeID", &WeaponEffects::woodMarksMeleeID);
    t.field("defaultImpactSounds", &WeaponEffects::defaultImpactSounds);
    t.field("metalImpactSounds", &WeaponEffects::metalImpactSounds);
    t.field("woodImpactSounds", &WeaponEffects::woodImpactSounds);
    t.field("waterImpactSounds", &WeaponEffects::waterImpactSounds);
    t.field("glassImpactSounds", &WeaponEffects::glassImpactSounds);
    t.field("fleshImpactSounds", &WeaponEffects::fleshImpactSounds);
    t.field("stoneImpactSounds", &WeaponEffects::stoneImpactSounds);
    t.field("defaultImpactSoundsMelee", &WeaponEffects::defaultImpactSoundsMelee);
    t.field("metalImpactSoundsMelee", &WeaponEffects::metalImpactSoundsMelee);
    t.field("woodImpactSoundsMelee", &WeaponEffects::woodImpactSoundsMelee);
    t.field("fleshImpactSoundsMelee", &WeaponEffects::fleshImpactSoundsMelee);
    t.field("stoneImpactSoundsMelee", &WeaponEffects::stoneImpactSoundsMelee);
    t.field("npcTracerParticles", &WeaponEffects::npcTracerParticles);
    t.field("playerTracerParticles", &WeaponEffects::playerTracerParticles);
    t.field("bubbleParticles", &WeaponEffects::bubbleParticles);
    t.field("PlayerWeaponsComponent", &WeaponEffects::PlayerWeaponsComponent);
    t.op("ExplosionEffect", &WeaponEffects::ExplosionEffect);
}

// Reuses the given object instead of spawning a copy: it is placed and turned first, then
// activated, so it does not appear at its previous spot. A null effect is ignored, and an object
// without a particle system is still moved and shown.
void WeaponEffects::emitAt(eng::GameObject* effect, eng::Vec3 position, eng::Quat rotation) {
    if (!effect) return;
    effect->transform().setPosition(position);
    effect->transform().setRotation(rotation);
    if (!effect->activeSelf()) effect->setActive(true);
    if (auto* p = effect->getComponent<eng::ParticleSystem>()) p->Emit(8);
}

// Picks effect and sounds by tag, then volume, then plays both at the hit point. The result is
// true even when no effect or sound is assigned, so it does not tell whether anything was shown.
bool WeaponEffects::ImpactEffects(eng::Collider* hitcol, eng::Vec3 hitPoint, bool NpcAttack, bool meleeAttack,
                                  eng::Vec3 rayNormal) {
    const std::string tag = hitcol ? hitcol->gameObject().tag() : std::string();
    // Dirt particles and the default sounds are the fallback for a null collider, an untagged
    // object or a tag not listed below.
    eng::GameObject* effect = dirtImpact.get();
    const std::vector<std::string>* sounds = meleeAttack ? &defaultImpactSoundsMelee : &defaultImpactSounds;
    if (tag == "Metal") {
        effect = metalImpact.get();
        sounds = meleeAttack ? &metalImpactSoundsMelee : &metalImpactSounds;
    } else if (tag == "Wood") {
        effect = woodImpact.get();
        sounds = meleeAttack ? &woodImpactSoundsMelee : &woodImpactSounds;
    } else if (tag == "Glass") {
        // Glass, like water below, has a single sound list that serves melee hits too.
        effect = glassImpact.get();
        sounds = &glassImpactSounds;
    } else if (tag == "Water") {
        effect = waterImpact.get();
        sounds = &waterImpactSounds;
    } else if (tag == "Flesh") {
        effect = fleshImpact.get();
        sounds = meleeAttack ? &fleshImpactSoundsMelee : &fleshImpactSounds;
    } else if (tag == "Stone") {
        effect = stoneImpact.get();
        sounds = meleeAttack ? &stoneImpactSoundsMelee : &stoneImpactSounds;
    }
    // An empty list must be caught before indexing; it leaves the name empty, which skips playback
    // further down.
    hitSound = sounds->empty() ? std::string()
                               : (*sounds)[static_cast<std::size_t>(
                                     world().random().range(0, static_cast<int>(sounds->size())))];

    if (NpcAttack || meleeAttack) {
        hitVolumeAmt = 1.0f;
    } else {
        // The volume follows the weapon in hand at the time of this call. Eight pellets per shot
        // give 0.2 each, a single semi-automatic shot 1.0, an automatic one 0.8, and no weapon at
        // all 1.0.
        auto* inv = PlayerWeaponsComponent.get();
        WeaponBehavior* weapon = inv ? inv->currentWeaponBehavior() : nullptr;
        if (weapon && weapon->projectileCount > 1)
            hitVolumeAmt = 0.2f;  // many pellets: keep the pile of impacts quiet
        else
            hitVolumeAmt = !weapon || weapon->semiAuto ? 1.0f : 0.8f;
    }

    // A near-zero normal cannot be normalized, so straight up stands in and the effect keeps its
    // unrotated pose.
    eng::Vec3 n = rayNormal.length() > 1e-5f ? rayNormal.normalized() : eng::Vec3::up();
    emitAt(effect, hitPoint, eng::Quat::fromToRotation(eng::Vec3::up(), n));
    if (!hitSound.empty()) {
        if (auto* src = eng::AudioSource::PlayClipAtPoint(world(), hitSound, hitPoint, hitVolumeAmt)) {
            src->spatialBlend = 1.0f;
            src->minDistance = 3.0f;
            src->maxDistance = 500.0f;
        }
    }
    return true;
}

// Returns the spawned mark, or null when there is no hit object, no mark index for its tag, or no
// pool. Unlike the impact effect there is no dirt fallback: an untagged surface gets particles but
// no mark.
eng::GameObject* WeaponEffects::BulletMarks(const eng::RaycastHit& hit, bool meleeAttack) {
    if (!hit.gameObject) return nullptr;
    const std::string& tag = hit.gameObject->tag();
    // Stays -1 for an unlisted tag; an index field set negative likewise turns marks off for that
    // surface.
    int id = -1;
    if (tag == "Dirt")
        id = meleeAttack ? dirtMarksMeleeID : dirtMarksID;
    else if (tag == "Metal")
        id = meleeAttack ? metalMarksMeleeID : metalMarksID;
    else if (tag == "Wood")
        id = meleeAttack ? woodMarksMeleeID : woodMarksID;
    else if (tag == "Glass")
        id = glassMarksID;
    else if (tag == "Stone")
        id = stoneMarksID;
    auto* pool = KelObjectPool::instance.get();
    if (id < 0 || !pool) return nullptr;
    eng::Vec3 n = hit.normal.length() > 1e-5f ? hit.normal.normalized() : eng::Vec3::up();
    // The mark is lifted 0.01 off the surface so the two do not overlap and flicker, and it faces
    // into the surface. For a wall at x = 5 with normal (-1, 0, 0), it sits at x = 4.99 looking
    // along +x.
    eng::GameObject* mark = pool->SpawnPooledObj(id, hit.point + n * 0.01f, eng::Quat::lookRotation(n * -1.0f));
    // Marks stick to what they hit, so they move with doors and crates.
    if (mark && hit.transform) mark->setParent(&hit.transform->gameObject());
    return mark;
}

void WeaponEffects::BulletTracers(eng::Vec3 direction, eng::Vec3 position, float tracerDist, float tracerDistSwim,
                                  bool isPlayer) {
    (void)tracerDistSwim;  // no water volumes under the player here
    auto* tracer = (isPlayer ? playerTracerParticles : npcTracerParticles).get();
    // A zero direction has no heading to normalize or look along, so no tracer is emitted.
    if (!tracer || direction.length() < 1e-5f) return;
    eng::Vec3 d = direction.normalized();
    // Because the direction is normalized, tracerDist is a true distance: from the origin with
    // direction (0, 0, 5) and tracerDist 2, the tracer starts at (0, 0, 2).
    tracer->transform().setPosition(position + d * tracerDist);
    tracer->transform().setRotation(eng::Quat::lookRotation(d));
    tracer->Emit(1);
}

void WeaponEffects::ExplosionEffect(eng::Vec3 position) {
    // explosionObj takes precedence and explosion is used only when it is unset; with neither,
    // emitAt returns without doing anything.
    eng::GameObject* fx = explosionObj ? explosionObj.get() : explosion.get();
    emitAt(fx, position, eng::Quat::identity());
}

}  // namespace sf
