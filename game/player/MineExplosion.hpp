#pragma once
// A mine: sits on the ground until a person or a moving body enters its trigger
// volume, or a shot or blast hits it, then beeps and blows up once, hurting everything
// in its radius at full strength and pushing physics bodies away.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {
class Collider;
}

namespace sf {

class WeaponEffects;

class MineExplosion : public eng::Component {
    ENG_COMPONENT(MineExplosion, eng::Component)
public:
    eng::Ref<WeaponEffects> WeaponEffectsComponent;  // the scene's effects when empty
    float explosionDamage = 200.0f;
    float damageDelay = 0.2f;
    float blastForce = 15.0f;
    std::string explosionFX;  // sound clips
    std::string beepFx;
    float radius = 5.0f;
    eng::Ref<eng::Collider> isRadiusCollider;  // the trigger volume that arms the mine
    std::uint32_t blastMask = eng::kDefaultRaycastLayers;
    std::uint32_t initPosMask = eng::kDefaultRaycastLayers;  // what counts as ground
    eng::Ref<eng::GameObject> myTransform;
    bool audioPlayed = false;
    bool triggered = false;  // a passer-by set it off
    bool detonated = false;
    bool inPosition = false;  // placed on the ground
    eng::Vec3 explodePos{};   // where the blast centres

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void ApplyDamage(float damage);
    eng::Sequence Detonate();
    void AlignToGround();

    // How far below the mine (from a little above it) the ground is looked for.
    static constexpr float kGroundReach = 5.0f;

private:
    void setOff();
};

}  // namespace sf
