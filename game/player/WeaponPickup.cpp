/*
 * Gives the player a weapon, or ammunition for one already owned, when the object is used.
 * PickUpItem finds the inventory and the matching weapon, then branches on haveWeapon: a weapon
 * not yet owned goes to OnPickupSciFiWeapon, while an owned one may be topped up on the spot. The
 * first path writes the configuration keys, sets the weapon up and makes room in a full inventory,
 * and then marks the weapon as owned and selects it. Both paths complete the pickup's objective.
 */
#include "game/player/WeaponPickup.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/mission/GameController.hpp"
#include "game/player/PickupCommon.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(WeaponPickup) {
    t.field("pickupSound", &WeaponPickup::pickupSound);
    t.field("fullSound", &WeaponPickup::fullSound);
    t.field("weaponObj", &WeaponPickup::weaponObj);
    t.field("weaponNumber", &WeaponPickup::weaponNumber);
    t.field("weaponToDrop", &WeaponPickup::weaponToDrop);
    t.field("removeOnUse", &WeaponPickup::removeOnUse);
    t.field("removeTime", &WeaponPickup::removeTime);
    t.field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle);
    t.field("isObjectiveType", &WeaponPickup::isObjectiveType);
    t.field("objectiveIndex", &WeaponPickup::objectiveIndex);
    t.field("weaponKey", &WeaponPickup::weaponKey);
    t.field("weaponAmoKey", &WeaponPickup::weaponAmoKey);
    // An empty string from a key check means the key is accepted. Problems are collected, not
    // stopped at the first, so one pass can report a negative number and two bad keys together.
    t.validate([](const WeaponPickup& p, std::vector<std::string>& errs) {
        if (p.weaponNumber < 0) errs.push_back("weaponNumber must not be negative");
        for (const std::string& e : {GameConfiguration::checkWeaponKey("weaponKey", p.weaponKey),
                                     GameConfiguration::checkAmmoKey("weaponAmoKey", p.weaponAmoKey)})
            if (!e.empty()) errs.push_back(e);
    });
    t.op("PickUpItem", &WeaponPickup::PickUpItem);
}

// An object set in weaponObj wins over weaponNumber; the number is the fallback when the object is
// unset or carries no WeaponBehavior. The result can be null, so both callers test it.
WeaponBehavior* WeaponPickup::weaponIn(PlayerWeapons& weapons) const {
    if (eng::GameObject* go = weaponObj.get())
        if (auto* w = go->getComponent<WeaponBehavior>()) return w;
    return weapons.weaponAt(weaponNumber);
}

void WeaponPickup::completeObjective() {
    if (!isObjectiveType) return;
    if (GameController* gc = GameController::instance.get()) gc->CompleteObjective(objectiveIndex);
}

// The pending test keeps a pickup that is used again before its destruction takes effect from
// being passed to destroy twice.
void WeaponPickup::remove() {
    if (!gameObject().isDestroyPending()) world().destroy(&gameObject());
}

void WeaponPickup::PickUpItem() {
    PlayerWeapons* weapons = pickup::findInventory(world());
    if (!weapons) {
        eng::Log::write("WeaponPickup \"" + gameObject().name() + "\": no weapon inventory");
        return;
    }
    WeaponBehavior* w = weaponIn(*weapons);
    if (!w) {
        eng::Log::write("WeaponPickup \"" + gameObject().name() + "\": weapon " + std::to_string(weaponNumber) +
                        " is not in the inventory");
        return;
    }
    if (!w->haveWeapon) {
        OnPickupSciFiWeapon(*weapons);
        return;
    }

    completeObjective();
    // An owned gun takes one magazine from a pickup that goes away; melee weapons and
    // full reserves leave the pickup where it is.
    const bool ranged = w->meleeSwingDelay <= 0;
    if (w->ammo < w->maxAmmo && removeOnUse && ranged) {
        // The sum is made in 64 bits so that a large reserve cannot overflow int before the cap
        // applies. With ammo 50, bulletsPerClip 30 and maxAmmo 60, the sum 80 is cut to 60. A
        // negative bulletsPerClip adds nothing.
        std::int64_t sum = static_cast<std::int64_t>(w->ammo) + std::max(0, w->bulletsPerClip);
        w->ammo = static_cast<int>(std::min<std::int64_t>(sum, w->maxAmmo));
        pickup::playSound(world(), pickupSound, transform().position());
        remove();
    } else {
        pickup::playSound(world(), fullSound, transform().position());
    }
}

void WeaponPickup::OnPickupSciFiWeapon(PlayerWeapons& weapons) {
    WeaponBehavior* w = weaponIn(weapons);
    if (!w) return;
    // A key set on the pickup overrides the weapon's own; a key that is empty in both places is
    // not written.
    const std::string& key = weaponKey.empty() ? w->weaponKey : weaponKey;
    const std::string& amoKey = weaponAmoKey.empty() ? w->weaponAmoKey : weaponAmoKey;
    if (!key.empty()) GameConfiguration::SetStringGameKeyValue(key, "equipped");
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::selectedWeapon, w->weaponNumber);
    if (!amoKey.empty()) GameConfiguration::SetVariableIntegerGameKeyValue(amoKey, w->bulletsPerClip);
    w->InitWeaponAttributes(true);
    if (GameController* gc = GameController::instance.get()) gc->InitGunControls();

    // A full inventory trades the weapon in hand (or the first droppable one) for it.
    if (weapons.totalWeapons >= weapons.maxWeapons && w->addsToTotalWeaps) {
        // Stays -1 when no other owned weapon is droppable; the new weapon is then given anyway.
        int drop = -1;
        WeaponBehavior* cur = weapons.currentWeaponBehavior();
        if (cur && cur != w && cur->haveWeapon && cur->droppable) {
            drop = weapons.currentWeapon;
        } else {
            for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i) {
                WeaponBehavior* other = weapons.weaponAt(i);
                if (other && other != w && other->haveWeapon && other->droppable) {
                    drop = i;
                    break;
                }
            }
        }
        if (drop >= 0) {
            weaponToDrop = drop;
            weapons.dropImpl(drop, false);
        }
    }

    // The flag is set before the selection and the recount, so both see the weapon as owned.
    w->haveWeapon = true;
    w->dropWillDupe = !removeOnUse;
    weapons.startSelectWeapon(w->weaponNumber);
    weapons.UpdateTotalWeapons();
    completeObjective();
    // The sound takes its position from this object, so it is played before the object is removed.
    pickup::playSound(world(), pickupSound, transform().position());
    if (removeOnUse) remove();
}

}  // namespace sf
