/*
 * Passes hits on one body part to the terrorist's controller, scaled by that part's multiplier.
 * Awake settles which controller receives them; each finite hit is then packed by scaledHit, kept
 * in lastHit and handed to damageHit.
 */
#include "game/enemies/Vanta_DamageManager.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "game/enemies/TerroristController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(Vanta_DamageManager) {
    t.field("damageMultiplier", &Vanta_DamageManager::damageMultiplier);
    t.field("damageManager", &Vanta_DamageManager::damageManager);
    t.op("ApplyDamage", &Vanta_DamageManager::ApplyDamageAmount);
    t.validate([](const Vanta_DamageManager& d, std::vector<std::string>& errs) {
        // Zero is accepted: hits on such a part still reach the controller, with no damage.
        if (d.damageMultiplier < 0.0f) errs.push_back("damageMultiplier must not be negative");
    });
}

namespace {
// Matches by type name, starting at the part itself and climbing to the root, so the nearest match
// wins.
eng::Component* controllerAbove(eng::GameObject& part) {
    for (eng::GameObject* g = &part; g; g = g->parent())
        for (auto& c : g->components())
            if (c && c->typeInfo().name == Vanta_DamageManager::kControllerType) return c.get();
    return nullptr;
}
}  // namespace

void Vanta_DamageManager::Awake() {
    // A reference that is already set stays; the name search runs only if the typed lookup finds
    // nothing.
    if (!damageManager) damageManager = gameObject().getComponentInParent<TerroristController>();
    if (!damageManager) damageManager = controllerAbove(gameObject());
}

TerroristHit Vanta_DamageManager::scaledHit(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos,
                                            eng::GameObject* attacker, bool isExplosion, bool isHead) const {
    TerroristHit h;
    // With a multiplier of 2.5, a hit of 40 goes out as 100.
    h.damage = damage * damageMultiplier;
    h.attackDir = attackDir;
    h.attackerPos = attackerPos;
    h.attacker = attacker;
    h.isPlayer = false;
    h.isExplosion = isExplosion;
    h.isHeadShot = isHead;
    return h;
}

void Vanta_DamageManager::ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos,
                                      eng::GameObject* attacker, bool /*isPlayer*/, bool isExplosion, bool isHead) {
    // NaN or infinity would survive the scaling and reach the controller, so such a hit is dropped
    // uncounted.
    if (!std::isfinite(damage)) return;
    if (!damageManager) {
        if (!missingLogged_)
            eng::Log::write("Vanta_DamageManager on \"" + gameObject().path() + "\": no " + kControllerType +
                            " on this body part or above it; hits are lost");
        // Limits the log to one message per component, however many hits are lost.
        missingLogged_ = true;
        return;
    }
    lastHit = scaledHit(damage, attackDir, attackerPos, attacker, isExplosion, isHead);
    // Counted before the cast, so a controller of another type still raises the count and updates
    // lastHit.
    ++hitsForwarded;
    if (auto* terrorist = dynamic_cast<TerroristController*>(damageManager.get()))
        terrorist->damageHit(lastHit.damage, lastHit.attackDir, lastHit.attackerPos, lastHit.attacker.get(),
                             lastHit.isPlayer, lastHit.isExplosion, lastHit.isHeadShot);
}

// Entry for callers that know only an amount: no direction or attacker, and the part's own
// position stands as the attacker's.
void Vanta_DamageManager::ApplyDamageAmount(float damage) {
    ApplyDamage(damage, eng::Vec3::zero(), transform().position(), nullptr, false, false, false);
}

}  // namespace sf
