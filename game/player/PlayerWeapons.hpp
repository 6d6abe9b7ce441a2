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

namespace eng {
class AudioSource;
}  // namespace eng

namespace sf {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class GameController;
class InputControl;
class Ironsights;
class WeaponBehavior;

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
    int droppedAtDeath = -1;  // the weapon the last death dropped, given back at revival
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

    // What a drop leaves in the world: one object per weaponOrder index (copied in
    // front of the camera and thrown forward with a random spin); none drops nothing.
    std::vector<eng::Ref<eng::GameObject>> weaponDropObjs;
    float dropForward = 0.5f;  // distance in front of the camera
    float dropForce = 2.0f;    // forward impulse
    float dropSpin = 3.0f;     // largest random torque impulse per axis
    // Companions; found at start (and again while missing) when left empty.
    eng::Ref<InputControl> input;
    eng::Ref<FPSPlayer> player;
    eng::Ref<eng::GameObject> cameraObj;
    eng::Ref<eng::AudioSource> aSource;  // plays changesnd; a one-shot at the holder when empty

    // Set-up at creation, so the mission controllers' first frame (which hands out
    // weapons by their own rules and draws the main gun) comes after it.
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // The switch as a timed sequence; callers normally use startSelectWeapon, which
    // runs it on this component (by-name operation "SelectWeapon" with the index).
    eng::Sequence SelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
    void startSelectWeapon(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
    void selectWeaponByName(int index) { startSelectWeapon(index); }

    void InitWeapons();  // haveWeapon of every weapon from its saved key
    void UpdateTotalWeapons();
    void DropWeapon(int weapon);
    eng::Sequence DisplayGrenadeSwitch();
    void startDisplayGrenadeSwitch();  // by-name operation "DisplayGrenadeSwitch"
    void GiveAllWeaponsAndAmmo();  // developer menu

    // The weapon component of weaponOrder[index] (null when out of range or missing).
    WeaponBehavior* weaponAt(int index) const;
    WeaponBehavior* currentWeaponBehavior() const { return weaponAt(currentWeapon); }
    // Revival: owns and draws again the weapon the death dropped. False when there is none.
    bool restoreDroppedAtDeath();
    bool owns(int index) const;
    // Whether SelectWeapon would accept this switch right now.
    bool canSelect(int index, bool isOffhandThrow = false, bool endOffhandThrow = false) const;
    // The next owned, cycle-selectable weapon after `from` going `step` (+1 or -1) round
    // the list, never `from` itself; -1 when there is none.
    int nextSelectable(int from, int step, bool skipBackup) const;

private:
    friend class WeaponPickup;
    void findCompanions();
    FPSRigidBodyWalker* walker() const;
    Ironsights* sights() const;
    CameraControl* cameraControl() const;
    bool sprinting() const;
    float now() const;
    void setGrenade(int grenadeIndex);
    void abortReload(WeaponBehavior& w);
    void swapTo(int index, bool isOffhandThrow, bool late);
    void playSwitchSound();
    void selectNextGrenade();
    void finishUnreportedThrow();
    bool dropImpl(int weapon, bool selectAnother);
    void spawnDropObject(int weapon);
};

}  // namespace sf
