/*
 * Routes a hit on one body part to the character that owns it. Awake finds the part's Rigidbody
 * and the AI above it, and ApplyDamage goes through that AI to the CharacterDamage. Hits by others
 * pass on unscaled and end there. A player's hit is scaled, may count as a head shot, and, if the
 * character is then out of hit points, may play the kill sound and start slow motion.
 */
#include "game/player/LocationDamage.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MissionController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LocationDamage) {
    t.field("AIComponent", &LocationDamage::AIComponent);
    t.field("damageMultiplier", &LocationDamage::damageMultiplier);
    t.field("damageForce", &LocationDamage::damageForce);
    t.field("headShot", &LocationDamage::headShot);
    t.field("sloMoKillChance", &LocationDamage::sloMoKillChance);
    t.field("sloMoTime", &LocationDamage::sloMoTime);
    t.field("thisRigidBody", &LocationDamage::thisRigidBody);
    t.field("isHeadShot", &LocationDamage::isHeadShot);
    t.op("ApplyDamage", &LocationDamage::ApplyDamageAmount);
}

void LocationDamage::Awake() {
    myTransform = &gameObject();
    if (!thisRigidBody) thisRigidBody = gameObject().getComponent<eng::Rigidbody>();
    if (!AIComponent) AIComponent = gameObject().getComponentInParent<AI>();
}

// Counts as a hit by someone other than the player, so the part's multiplier and the head-shot
// handling do not apply.
void LocationDamage::ApplyDamageAmount(float damage) {
    ApplyDamage(damage, {}, transform().position(), nullptr, false, false);
}

void LocationDamage::ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker,
                                 bool isPlayer, bool isExplosion) {
    AI* ai = AIComponent.get();
    CharacterDamage* character = ai ? ai->CharacterDamageComponent.get() : nullptr;
    // The AI's own reference may be unset, so its object is searched before giving up.
    if (ai && !character) character = ai->gameObject().getComponent<CharacterDamage>();
    if (!ai || !character) {
        eng::Log::write(
            "<color=red>LocationDamage.cs:</color> NPC body part hit without reference to its main AI.cs script "
            "component, please set reference in inspector.");
        return;
    }
    if (!isPlayer) {
        character->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion, thisRigidBody.get(),
                               damageForce);
        return;
    }
    if (isHeadShot) {
        // The result screens count head shots in both game modes.
        if (auto* mission = MissionController::live()) mission->AddHeadShot();
    }
    // Damage 30 on a part with multiplier 2 arrives as 60.
    character->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion,
                           thisRigidBody.get(), damageForce);
    // A missing attacker counts as close; otherwise the kill must come from less than 15 units
    // away.
    bool close = !attacker || eng::Vec3::distance(attacker->transform().position(), transform().position()) < 15.0f;
    // Hit points are read after the damage above, so the killing hit itself qualifies.
    // headShotState then keeps later hits on the body from repeating the effect.
    if (!headShot.empty() && !headShotState && character->hitPoints <= 0.0f && close && !isExplosion) {
        // A flat (non-positional) sting, heard the same wherever the player stands.
        if (auto* src = eng::AudioSource::PlayClipAtPoint(world(), headShot, transform().position(), 0.6f))
            src->spatialBlend = 0.0f;
        // The first test matters because a random value of exactly 0 would pass a chance of 0.
        if (sloMoKillChance > 0.0f && world().random().value() <= sloMoKillChance)
            if (auto* player = world().findObjectOfType<FPSPlayer>()) player->startBulletTime(sloMoTime);
        headShotState = true;
    }
}

}  // namespace sf
