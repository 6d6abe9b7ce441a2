#pragma once
// The damage bridge on one body-part collider of a terrorist: a hit on the part is
// scaled by the part's factor and handed to the terrorist above it, which decides
// alerting, health, head shots and death.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

// The arguments one body-part hit hands on to its terrorist.
struct TerroristHit {
    float damage = 0.0f;
    eng::Vec3 attackDir{};
    eng::Vec3 attackerPos{};
    eng::Ref<eng::GameObject> attacker;
    bool isPlayer = false;
    bool isExplosion = false;
    bool isHeadShot = false;
};

class Vanta_DamageManager : public eng::Component {
    ENG_COMPONENT(Vanta_DamageManager, eng::Component)
public:
    float damageMultiplier = 1.0f;
    // The TerroristController on this part or above it, found at wake.
    eng::Ref<eng::Component> damageManager;
    TerroristHit lastHit;  // the last hit handed on
    int hitsForwarded = 0;

    void Awake() override;

    void ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker,
                     bool isPlayer, bool isExplosion, bool isHead);
    // By-name form for blasts and scripts: just the damage, no attacker.
    void ApplyDamageAmount(float damage);

    // What a hit on this part becomes for the terrorist: scaled by the part's factor,
    // and never counted as the player's own (the terrorist ignores it anyway).
    TerroristHit scaledHit(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker,
                           bool isExplosion, bool isHead) const;

    static constexpr const char* kControllerType = "TerroristController";

private:
    bool missingLogged_ = false;
};

}  // namespace sf
