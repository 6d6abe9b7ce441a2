/*
 * Runs an explosive from its first damage to its removal. ApplyDamage wears down the hit points
 * and at zero starts Detonate, which waits, shows the effect, hides the object, plays the sound
 * and calls blast; DetectDestroyed then lets the sound end and recycles or destroys the object.
 * The detonated flag admits one explosion per use. hidden_ lists what was switched off, so
 * ResetExplosiveObject can restore exactly that when a pooled copy is enabled again.
 */
#include "game/player/ExplosiveObject.hpp"

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/render/Renderer.hpp"
#include "game/player/BlastDamage.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/WeaponEffects.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ExplosiveObject) {
    t.field("WeaponEffectsComponent", &ExplosiveObject::WeaponEffectsComponent);
    t.field("hitPoints", &ExplosiveObject::hitPoints);
    t.field("initialHitPoints", &ExplosiveObject::initialHitPoints);
    t.field("explosionDamage", &ExplosiveObject::explosionDamage);
    t.field("damageDelay", &ExplosiveObject::damageDelay);
    t.field("explosionDamageAmt", &ExplosiveObject::explosionDamageAmt);
    t.field("blastForce", &ExplosiveObject::blastForce);
    t.field("radius", &ExplosiveObject::radius);
    t.field("blastMask", &ExplosiveObject::blastMask);
    t.field("obstructionMask", &ExplosiveObject::obstructionMask);
    t.field("myTransform", &ExplosiveObject::myTransform);
    t.field("detonated", &ExplosiveObject::detonated);
    t.field("audioPlayed", &ExplosiveObject::audioPlayed);
    t.field("objectPoolIndex", &ExplosiveObject::objectPoolIndex);
    t.field("aSource", &ExplosiveObject::aSource);
    t.op("ApplyDamage", &ExplosiveObject::ApplyDamage);
    t.op("ResetExplosiveObject", &ExplosiveObject::ResetExplosiveObject);
    t.validate([](const ExplosiveObject& e, std::vector<std::string>& errs) {
        if (e.radius <= 0.0f) errs.push_back("radius must be greater than 0");
        if (e.damageDelay < 0.0f) errs.push_back("damageDelay must not be negative");
        if (e.explosionDamage < 0.0f) errs.push_back("explosionDamage must not be negative");
        if (e.objectPoolIndex < 0) errs.push_back("objectPoolIndex must not be negative");
    });
}

void ExplosiveObject::Awake() {
    myTransform = &gameObject();
    // Overwrites whatever initialHitPoints held, so hitPoints at Awake is the value each reset
    // returns to.
    initialHitPoints = hitPoints;
    if (!aSource) aSource = getComponent<eng::AudioSource>();
}

void ExplosiveObject::OnEnable() {
    // A pooled copy comes back spent from its last throw.
    if (detonated) ResetExplosiveObject();
}

void ExplosiveObject::ApplyDamage(float damage) {
    // A NaN would make the `> 0` test below fail and set the object off, so non-finite damage is
    // dropped before the subtraction.
    if (detonated || !std::isfinite(damage)) return;
    hitPoints -= damage;
    if (hitPoints > 0.0f) return;
    // Set before the delay starts, so hits arriving during the wait cannot start a second
    // explosion.
    detonated = true;
    // If the sequence cannot start, the flag stays set and the next OnEnable resets the object.
    if (!startSequence("Detonate", Detonate()))
        eng::Log::write("explosive \"" + gameObject().name() + "\": cannot detonate while inactive");
}

eng::Sequence ExplosiveObject::Detonate() {
    co_await eng::Wait(damageDelay);
    const eng::Vec3 pos = transform().position();
    if (!WeaponEffectsComponent) WeaponEffectsComponent = world().findObjectOfType<WeaponEffects>();
    if (auto* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(pos);
    for (auto* r : gameObject().getComponentsInChildren<eng::Renderer>(true)) {
        // Renderers that were already off are left out of hidden_, so a reset does not switch them
        // on.
        if (!r->enabled()) continue;
        r->setEnabled(false);
        hidden_.emplace_back(r);
    }
    if (auto* src = aSource.get()) {
        // The pitch follows slow motion: at a time scale of 0.5 it falls between 0.375 and 0.5.
        src->pitch = world().random().range(0.75f, 1.0f) * world().time().timeScale;
        src->Play();
    }
    audioPlayed = true;

    blast();

    // A pooled copy keeps its collider for its next throw.
    if (objectPoolIndex == 0)
        for (auto* c : gameObject().getComponents<eng::Collider>()) {
            if (!c->enabled()) continue;
            c->setEnabled(false);
            hidden_.emplace_back(c);
        }
    startSequence("DetectDestroyed", DetectDestroyed());
}

// Gathers the colliders in the radius, drops its own parts and those behind cover, then damages
// and pushes the rest one by one.
void ExplosiveObject::blast() {
    eng::World& w = world();
    eng::GameObject& self = gameObject();
    const eng::Vec3 pos = transform().position();
    const float r = radius > 0.0f ? radius : 0.0f;
    // Brings physics up to date with objects moved since the last step, so the overlap finds them
    // where they are now.
    eng::Physics::SyncTransforms(w);
    // Handles: a receiver's own reaction must not leave us with a dangling collider.
    std::vector<eng::Ref<eng::Collider>> found;
    for (auto* c : eng::Physics::OverlapSphere(w, pos, r, blastMask)) found.emplace_back(c);

    blast::Reached reached;
    for (auto& ref : found) {
        eng::Collider* c = ref.get();
        // The handle is empty if an earlier receiver's reaction destroyed this collider.
        if (!c || blast::PartOf(*c, self)) continue;
        if (!blast::InLineOfSight(w, pos, *c, self, 2.0f * r, obstructionMask)) continue;
        hitCollider = c;
        hitRigidbody = c->attachedRigidbody();
        const float distance = eng::Vec3::distance(pos, blast::ColliderCentre(*c));
        // Damage falls off linearly to the collider's centre: with radius 10 and damage 200, a
        // centre 4 away takes 120. A large collider can touch the sphere with its centre outside
        // it, and the clamp then gives 0. The check on r avoids dividing by zero.
        explosionDamageAmt = r > 0.0f ? explosionDamage * eng::mathf::clamp01(1.0f - distance / r) : 0.0f;
        // The outer rim only scratches: not worth a hit reaction.
        if (explosionDamageAmt >= 1.0f) blast::DamageReceiver(*c, explosionDamageAmt, pos, self, reached);
        // Read again because the damage just dealt may have destroyed the collider. The push has
        // no minimum, so a target on the rim that took no damage is still moved.
        if ((c = ref.get())) blast::Push(*c, blastForce, pos, r, self, reached);
    }
    hitCollider.reset();
    hitRigidbody.reset();
}

eng::Sequence ExplosiveObject::DetectDestroyed() {
    // Leave the sound to finish before the object goes (a looping one gets a while).
    const double giveUpAt = world().time().time() + kMaxCleanupWait;
    // Ends the wait when there is no source, when the sound has stopped or when the deadline
    // passes.
    auto soundDone = [this, giveUpAt] {
        auto* src = aSource.get();
        return !src || !src->isPlaying() || world().time().time() >= giveUpAt;
    };
    co_await eng::WaitUntil(soundDone);
    eng::GameObject& self = gameObject();
    // Index 0 marks an object outside any pool, which goes straight to the destroy at the end.
    if (objectPoolIndex != 0) {
        // The search starts at the parent, and ownership is checked before recycling, so a pool
        // never gets back an object it does not own. The shared pool is tried next, and a copy
        // neither owns is logged and destroyed.
        eng::ObjectPool* pool = self.parent() ? self.parent()->getComponentInParent<eng::ObjectPool>() : nullptr;
        if (pool && pool->owns(objectPoolIndex, &self)) {
            pool->recycle(objectPoolIndex, &self);
            co_return;
        }
        if (auto* kel = KelObjectPool::instance.get(); kel && kel->owns(objectPoolIndex, &self)) {
            kel->recycle(objectPoolIndex, &self);
            co_return;
        }
        eng::Log::write("explosive \"" + self.name() + "\": not a copy of pool " + std::to_string(objectPoolIndex) +
                        "; removed instead");
    }
    world().destroy(&self);
}

void ExplosiveObject::ResetExplosiveObject() {
    // Both sequences are stopped first, or a delay or cleanup left from the last use could explode
    // or remove the fresh copy.
    stopSequence("Detonate");
    stopSequence("DetectDestroyed");
    hitPoints = initialHitPoints;
    detonated = false;
    audioPlayed = false;
    explosionDamageAmt = 0.0f;
    for (auto& h : hidden_)
        if (auto* c = h.get()) c->setEnabled(true);
    // Emptied so that the next reset restores only what the next explosion hides.
    hidden_.clear();
}

}  // namespace sf
