#pragma once
// A body part's damage receiver (a collider on layer 13): passes hits to the
// character's CharacterDamage, with the part's multiplier for player shots and the
// head-shot count and sound for head parts.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Rigidbody;
}

namespace sf {

class AI;

class LocationDamage : public eng::Component {
    ENG_COMPONENT(LocationDamage, eng::Component)
public:
    eng::Ref<AI> AIComponent;  // the owning brain, which leads to its CharacterDamage
    float damageMultiplier = 1.0f;
    float damageForce = 2.75f;
    std::string headShot;  // sound clip
    bool headShotState = false;
    float sloMoKillChance = 0.0f;
    float sloMoTime = 0.9f;
    eng::Ref<eng::GameObject> myTransform;
    eng::Ref<eng::Rigidbody> thisRigidBody;
    bool isHeadShot = false;

    void Awake() override;

    void ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker,
                     bool isPlayer, bool isExplosion);
    void ApplyDamageAmount(float damage);  // by name: no attacker
};

}  // namespace sf
