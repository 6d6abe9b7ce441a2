#include "game/player/WeaponPickup.hpp"

#include "engine/core/GameObject.hpp"
#include "game/player/PlayerWeapons.hpp"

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
    t.op("PickUpItem", &WeaponPickup::PickUpItem);
}

void WeaponPickup::PickUpItem() {}
void WeaponPickup::OnPickupSciFiWeapon(PlayerWeapons&) {}

}  // namespace sf
