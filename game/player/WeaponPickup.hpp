#pragma once
// A weapon lying in the world. Taking it (the "PickUpItem" message from use
// targeting) gives the weapon and saves it as owned, or tops up its reserve with one
// magazine when it is owned already.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class PlayerWeapons;
class WeaponBehavior;

class WeaponPickup : public eng::Component {
    ENG_COMPONENT(WeaponPickup, eng::Component)
public:
    std::string pickupSound;
    std::string fullSound;
    eng::Ref<eng::GameObject> weaponObj;  // the weapon object in the inventory
    int weaponNumber = 0;
    int weaponToDrop = 0;
    bool removeOnUse = true;
    float removeTime = 0;
    std::string weaponPickupReticle;  // sprite
    bool isObjectiveType = false;
    int objectiveIndex = 0;
    std::string weaponKey;
    std::string weaponAmoKey;

    void PickUpItem();
    void OnPickupSciFiWeapon(PlayerWeapons& weapons);

private:
    WeaponBehavior* weaponIn(PlayerWeapons& weapons) const;
    void completeObjective();
    void remove();
};

}  // namespace sf
