#include "game/player/HealthPickup.hpp"

#include "engine/core/GameObject.hpp"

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
    t.op("PickUpItem", &HealthPickup::PickUpItem);
}

void HealthPickup::PickUpItem(eng::GameObject*) {}

}  // namespace sf
