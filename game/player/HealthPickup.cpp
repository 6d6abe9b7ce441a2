/*
 * Handles the use message for two kinds of item. The radar kind stores the equipped flag,
 * completes its objective and refreshes the panel and map marker; the other kind heals the player
 * found from the user. Both then play the pickup sound and may remove the object, unless healing
 * ended early.
 */
#include "game/player/HealthPickup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PickupCommon.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(HealthPickup) {
    t.field("pickupSound", &HealthPickup::pickupSound);
    t.field("fullSound", &HealthPickup::fullSound);
    t.field("isRadar", &HealthPickup::isRadar);
    t.field("objectiveIndex", &HealthPickup::objectiveIndex);
    t.field("healthToAdd", &HealthPickup::healthToAdd);
    t.field("removeOnUse", &HealthPickup::removeOnUse);
    t.field("healthPickupReticle", &HealthPickup::healthPickupReticle);
    t.field("particle", &HealthPickup::particle);
    // Zero is accepted; the negated comparison also rejects NaN, which a plain "less than zero"
    // test would let through.
    t.validate([](const HealthPickup& p, std::vector<std::string>& errs) {
        if (!(p.healthToAdd >= 0)) errs.push_back("healthToAdd must not be negative");
    });
    t.op("PickUpItem", &HealthPickup::PickUpItem);
}

namespace {

// The vitals of whoever took the pickup: on the object, above it or below it.
FPSPlayer* vitalsOf(eng::GameObject* user, eng::World& world) {
    if (user) {
        if (auto* p = user->getComponentInParent<FPSPlayer>()) return p;
        if (auto* p = user->getComponentInChildren<FPSPlayer>(true)) return p;
    }
    // Reached with a null user too, so a message without a sender still finds a player in the
    // world.
    return world.findObjectOfType<FPSPlayer>();
}

}  // namespace

void HealthPickup::PickUpItem(eng::GameObject* user) {
    if (isRadar) {
        if (eng::GameObject* p = particle.get()) p->setActive(false);
        GameConfiguration::SetStringGameKeyValue(GameConfiguration::radarKey, "equipped");
        GameController* gc = GameController::instance.get();
        if (gc) {
            gc->CompleteObjective(objectiveIndex);
            gc->InitGameUIPanel();
        }
        // The controller's own level wins; the global instance serves when there is no controller
        // or its level is unset.
        LevelController* level = gc && gc->level ? gc->level.get() : LevelController::instance.get();
        if (level) level->ActiveMapMarker();
    } else {
        FPSPlayer* fp = vitalsOf(user, world());
        if (!fp) {
            eng::Log::write("HealthPickup \"" + gameObject().name() + "\": no player to heal");
            return;
        }
        // At full health only the refusal sound plays, and returning here keeps the pack in the
        // world for later.
        if (!(fp->hitPoints < fp->maximumHitPoints)) {
            pickup::playSound(world(), fullSound, transform().position());
            return;
        }
        fp->HealPlayer(healthToAdd, false);
    }

    pickup::playSound(world(), pickupSound, transform().position());
    // Health packs hold no pooled effects of their own; the object simply goes.
    if (removeOnUse && !gameObject().isDestroyPending()) world().destroy(&gameObject());
}

}  // namespace sf
