#pragma once
// A character's damage receiver on its root: takes hits, raises the mission alarm on
// the first hit, turns the brain toward its attacker, and at zero hit points reports
// the kill once and dies as a corpse copy or a ragdoll.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/UiEvent.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace eng {
class Rigidbody;
}

namespace sf {

class AI;
class RemoveBody;

class CharacterDamage : public eng::Component {
    ENG_COMPONENT(CharacterDamage, eng::Component)
public:
    eng::UiEvent onDie;
    eng::Ref<AI> AIComponent;
    eng::Ref<RemoveBody> RemoveBodyComponent;
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;  // taken from hitPoints when enabled
    float attackForce = 2.75f;
    eng::Ref<eng::GameObject> gunItem, gunObj, gunInst;
    eng::Vec3 gunItemRotation{0, 180, 180};
    std::vector<eng::Ref<eng::Rigidbody>> bodies;  // more than one: dies as a ragdoll
    bool ragdollActive = false;
    bool ragdollState = false;
    eng::Ref<eng::GameObject> deadReplacement;  // corpse template
    eng::Ref<eng::GameObject> dead;             // the corpse made from it
    std::string dieSound;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 15.0f;
    float gunStayTime = -1.0f;
    float sloMoDeathChance = 0.0f;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    eng::Vec3 attackerPos2{}, attackDir2{};
    bool explosionCheck = false;
    std::uint32_t raymask = layers::bit(layers::kCharacters);
    bool isFriendlyWolf = false;

    void Awake() override;
    void OnEnable() override;

    void ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker,
                     bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody, float bodyForce);
    // By-name form for explosives and scripts: just the damage, no attacker.
    void ApplyDamageAmount(float damage);
    void Die();
    void RagDollDie(eng::Rigidbody* hitBody, float bodyForce);
    eng::Sequence ApplyForce(eng::Rigidbody* body, float force);

    bool killReported() const { return killReported_; }

private:
    void raiseAlarm();
    void reportKill(bool byPlayer);
    void deathBookkeeping();
    bool killReported_ = false;
    bool alarmChecked_ = false;
};

}  // namespace sf
