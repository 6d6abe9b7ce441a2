#pragma once
// A health pack, or (isRadar) the radar objective item. The "PickUpItem" message
// from use targeting carries the player object.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class HealthPickup : public eng::Component {
    ENG_COMPONENT(HealthPickup, eng::Component)
public:
    std::string pickupSound;
    std::string fullSound;
    bool isRadar = false;
    int objectiveIndex = 0;
    float healthToAdd = 25;
    bool removeOnUse = true;
    std::string healthPickupReticle;  // sprite
    eng::Ref<eng::GameObject> particle;

    void PickUpItem(eng::GameObject* user);
};

}  // namespace sf
