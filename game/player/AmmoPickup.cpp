#include "game/player/AmmoPickup.hpp"

#include "engine/core/GameObject.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AmmoPickup) {
    t.field("pickupSound", &AmmoPickup::pickupSound);
    t.field("fullSound", &AmmoPickup::fullSound);
    t.field("weaponObj", &AmmoPickup::weaponObj);
    t.field("weaponNumber", &AmmoPickup::weaponNumber);
    t.field("objectPoolIndex", &AmmoPickup::objectPoolIndex);
    t.field("removeOnUse", &AmmoPickup::removeOnUse);
    t.field("ammoToAdd", &AmmoPickup::ammoToAdd);
    t.field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle);
    t.field("amoKey", &AmmoPickup::amoKey);
    t.op("PickUpItem", &AmmoPickup::PickUpItem);
    t.op("OnPickupAmo", &AmmoPickup::OnPickupAmo);
}

void AmmoPickup::Start() {}
void AmmoPickup::PickUpItem() {}
void AmmoPickup::OnPickupAmo() {}

}  // namespace sf
