/*
 * Gives ammunition to one inventory weapon and then removes the pickup. PickUpItem is the checked
 * entry: it finds the weapon and either refuses with fullSound or passes on to OnPickupAmo, which
 * does the actual transfer. Both go through resolveWeapon, so a weapon that was not there at Start
 * can still be found at the moment of use.
 */
#include "game/player/AmmoPickup.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/PickupCommon.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AmmoPickup) {
    t.field("pickupSound", &AmmoPickup::pickupSound);
    t.field("fullSound", &AmmoPickup::fullSound);
    t.field("weaponObj", &AmmoPickup::weaponObj);
    t.field("WeaponBehaviorComponent", &AmmoPickup::WeaponBehaviorComponent);
    t.field("weaponNumber", &AmmoPickup::weaponNumber);
    t.field("objectPoolIndex", &AmmoPickup::objectPoolIndex);
    t.field("removeOnUse", &AmmoPickup::removeOnUse);
    t.field("ammoToAdd", &AmmoPickup::ammoToAdd);
    t.field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle);
    t.field("amoKey", &AmmoPickup::amoKey);
    t.validate([](const AmmoPickup& p, std::vector<std::string>& errs) {
        if (p.ammoToAdd < 0) errs.push_back("ammoToAdd must not be negative");
        if (p.weaponNumber < 0) errs.push_back("weaponNumber must not be negative");
        if (p.objectPoolIndex < 0) errs.push_back("objectPoolIndex must not be negative");
        if (auto e = GameConfiguration::checkAmmoKey("amoKey", p.amoKey); !e.empty()) errs.push_back(e);
    });
    t.op("PickUpItem", &AmmoPickup::PickUpItem);
    t.op("OnPickupAmo", &AmmoPickup::OnPickupAmo);
}

// Looks in three places in order: the cached component, the inventory slot weaponNumber, then
// weaponObj. A failed search caches null, so the next call searches again.
WeaponBehavior* AmmoPickup::resolveWeapon() {
    if (WeaponBehavior* w = WeaponBehaviorComponent.get()) return w;
    WeaponBehavior* w = nullptr;
    if (PlayerWeapons* weapons = pickup::findInventory(world())) w = weapons->weaponAt(weaponNumber);
    if (!w)
        if (eng::GameObject* go = weaponObj.get()) w = go->getComponent<WeaponBehavior>();
    WeaponBehaviorComponent = w;
    if (w && !weaponObj) weaponObj = &w->gameObject();
    return w;
}

void AmmoPickup::Start() { resolveWeapon(); }

void AmmoPickup::PickUpItem() {
    WeaponBehavior* w = resolveWeapon();
    if (!w) {
        eng::Log::write("AmmoPickup \"" + gameObject().name() + "\": weapon " + std::to_string(weaponNumber) +
                        " is not in the inventory");
        return;
    }
    // Only a weapon below its maximum takes the pickup; a full one leaves it in the world for
    // later. OnPickupAmo does not repeat this test when called directly.
    if (w->ammo < w->maxAmmo)
        OnPickupAmo();
    else
        pickup::playSound(world(), fullSound, transform().position());
}

void AmmoPickup::OnPickupAmo() {
    WeaponBehavior* w = resolveWeapon();
    if (!w) return;
    if (!amoKey.empty()) GameConfiguration::SetVariableIntegerGameKeyValue(amoKey, ammoToAdd);
    // The sum is made in 64 bits so that a large ammoToAdd cannot overflow int before the clamp.
    // With ammo 25, ammoToAdd 10 and maxAmmo 30, the sum 35 is stored as 30.
    std::int64_t sum = static_cast<std::int64_t>(w->ammo) + ammoToAdd;
    w->ammo = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), w->maxAmmo));
    pickup::playSound(world(), pickupSound, transform().position());

    // Taking grenades (a weapon without a magazine) also gives the weapon itself.
    if (!w->doReload && !w->haveWeapon) {
        w->InitWeaponAttributes(true);
        // Ownership is set before the inventory is called, so both calls below see the weapon as
        // held. Selection uses the weapon's own number because w may have come from weaponObj
        // instead of this pickup's slot.
        w->haveWeapon = true;
        if (PlayerWeapons* weapons = pickup::findInventory(world())) {
            weapons->UpdateTotalWeapons();
            weapons->startSelectWeapon(w->weaponNumber);
        }
    }

    // A pickup already waiting for destruction must not be recycled or destroyed a second time.
    if (!removeOnUse || gameObject().isDestroyPending()) return;
    if (objectPoolIndex != 0) {
        // A pooled pickup goes back to its pool; one the pool does not know is parked
        // the way the pool parks its objects.
        KelObjectPool* pool = KelObjectPool::instance.get();
        if (!pool || !pool->RecyclePooledObj(objectPoolIndex, &gameObject())) gameObject().setActive(false);
    } else {
        world().destroy(&gameObject());
    }
}

}  // namespace sf
