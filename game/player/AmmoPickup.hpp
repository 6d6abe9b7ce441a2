#pragma once
// Ammunition for one weapon of the inventory (grenades included: taking grenades
// also gives the grenade weapon). The "PickUpItem" message from use targeting.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class WeaponBehavior;

class AmmoPickup : public eng::Component {
    ENG_COMPONENT(AmmoPickup, eng::Component)
public:
    std::string pickupSound;
    std::string fullSound;
    eng::Ref<eng::GameObject> weaponObj;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;  // weaponOrder[weaponNumber], found at start
    int weaponNumber = 0;    // 10 shows the grenade picture on the use button
    int objectPoolIndex = 0;  // 0 = not pooled
    bool removeOnUse = true;
    int ammoToAdd = 1;
    std::string ammoPickupReticle;  // sprite
    std::string amoKey;

    void Start() override;
    void PickUpItem();
    void OnPickupAmo();

private:
    WeaponBehavior* resolveWeapon();
};

}  // namespace sf
