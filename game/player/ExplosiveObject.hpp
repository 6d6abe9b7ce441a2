#pragma once
// An explosive (barrel, gas tank, the body of a thrown grenade): it takes damage, and
// when its hit points run out it blows up once after a short delay, hurting everything
// in its radius with a linear fall-off unless something shields it, setting off other
// explosives and pushing physics bodies away. Pooled copies are reset on reuse.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace eng

namespace sf {

class WeaponEffects;

class ExplosiveObject : public eng::Component {
    ENG_COMPONENT(ExplosiveObject, eng::Component)
public:
    eng::Ref<WeaponEffects> WeaponEffectsComponent;  // the scene's effects when empty
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;  // taken from hitPoints at wake; restored on reuse
    float explosionDamage = 200.0f;   // at the centre of the blast
    float damageDelay = 0.2f;
    float explosionDamageAmt = 0.0f;  // what the current receiver gets
    float blastForce = 15.0f;
    float radius = 7.0f;
    std::uint32_t blastMask = eng::kDefaultRaycastLayers;
    std::uint32_t obstructionMask = eng::kDefaultRaycastLayers;
    eng::Ref<eng::GameObject> myTransform;
    bool detonated = false;
    bool audioPlayed = false;
    int objectPoolIndex = 0;  // 0: not from the object pool
    eng::Ref<eng::AudioSource> aSource;  // the explosion sound; found on the object when empty
    eng::Ref<eng::Collider> hitCollider;  // the receiver being handled
    eng::Ref<eng::Rigidbody> hitRigidbody;

    void Awake() override;
    void OnEnable() override;

    void ApplyDamage(float damage);
    eng::Sequence Detonate();
    eng::Sequence DetectDestroyed();
    void ResetExplosiveObject();

    static constexpr double kMaxCleanupWait = 10.0;  // seconds after the blast at most

private:
    void blast();
    // What the blast switched off, switched back on for reuse.
    std::vector<eng::Ref<eng::Component>> hidden_;
};

}  // namespace sf
