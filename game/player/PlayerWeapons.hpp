#pragma once
// The weapon holder under the player camera: the ordered weapon set, which of them
// the player owns (saved text "equipped" under each weapon's key), switching with
// the switch animations, the quick grenade throw, dropping at death and the
// owned-weapon count.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class WeaponBehavior;
class GameController;

class PlayerWeapons : public eng::Component {
    ENG_COMPONENT(PlayerWeapons, eng::Component)
public:
    int firstWeapon = 0;   // drawn at start; the mission controllers write it
    int maxWeapons = 10;   // at the limit a pickup replaces a weapon
    int backupWeapon = 1;  // never dropped, never counted
    int grenadeWeapon = 0;  // weaponOrder index of the selected grenade weapon
    int totalWeapons = 0;
    int currentWeapon = 0;
    int currentGrenade = 0;  // index into grenadeOrder (0 grenade, 1 flashbang)
    std::vector<eng::Ref<eng::GameObject>> weaponOrder;  // a weapon's weaponNumber is its index
    std::vector<eng::Ref<WeaponBehavior>> weaponBehaviors;  // every weapon under the holder
    std::vector<eng::Ref<eng::GameObject>> grenadeOrder;
    eng::Color waterMuzzleFlashColor;
    float switchTime = 0;
    float sprintSwitchTime = 0;
    bool switching = false;
    bool sprintSwitching = false;
    bool displayingGrenade = false;
    float grenDisplayTime = 0;
    bool dropWeapon = false;
    bool deadDropped = false;
    std::string changesnd;  // switch sound clip
    int prevWepToGrenIndex = 0;
    bool pullGrenadeState = false;
    bool grenadeThrownState = false;
    bool offhandThrowActive = false;
    eng::Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
    float shellParentTime = 0.5f;
    float shellDzParentTime = 0.1f;
    float shellBtParentTime = 0.2f;
    eng::Ref<GameController> gc;

    void Start() override;
    void Update() override;

    // The switch as a timed sequence; callers normally use startSelectWeapon, which
    // runs it on this component (by-name operation "SelectWeapon" with the index).
    eng::Sequence SelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
    void startSelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
    void selectWeaponByName(int index) { startSelectWeapon(index); }

    void InitWeapons();  // haveWeapon of every weapon from its saved key
    void UpdateTotalWeapons();
    void DropWeapon(int weapon);
    eng::Sequence DisplayGrenadeSwitch();
    void GiveAllWeaponsAndAmmo();  // developer menu

    // The weapon component of weaponOrder[index] (null when out of range or missing).
    WeaponBehavior* weaponAt(int index) const;
    WeaponBehavior* currentWeaponBehavior() const { return weaponAt(currentWeapon); }
};

}  // namespace sf
