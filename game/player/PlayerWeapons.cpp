#include "game/player/PlayerWeapons.hpp"

#include "engine/core/GameObject.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(PlayerWeapons) {
    t.field("firstWeapon", &PlayerWeapons::firstWeapon);
    t.field("maxWeapons", &PlayerWeapons::maxWeapons);
    t.field("backupWeapon", &PlayerWeapons::backupWeapon);
    t.field("grenadeWeapon", &PlayerWeapons::grenadeWeapon);
    t.field("totalWeapons", &PlayerWeapons::totalWeapons);
    t.field("currentWeapon", &PlayerWeapons::currentWeapon);
    t.field("currentGrenade", &PlayerWeapons::currentGrenade);
    t.field("weaponOrder", &PlayerWeapons::weaponOrder);
    t.field("grenadeOrder", &PlayerWeapons::grenadeOrder);
    t.field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    t.field("switchTime", &PlayerWeapons::switchTime);
    t.field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    t.field("switching", &PlayerWeapons::switching);
    t.field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    t.field("displayingGrenade", &PlayerWeapons::displayingGrenade);
    t.field("grenDisplayTime", &PlayerWeapons::grenDisplayTime);
    t.field("dropWeapon", &PlayerWeapons::dropWeapon);
    t.field("deadDropped", &PlayerWeapons::deadDropped);
    t.field("changesnd", &PlayerWeapons::changesnd);
    t.field("prevWepToGrenIndex", &PlayerWeapons::prevWepToGrenIndex);
    t.field("pullGrenadeState", &PlayerWeapons::pullGrenadeState);
    t.field("grenadeThrownState", &PlayerWeapons::grenadeThrownState);
    t.field("offhandThrowActive", &PlayerWeapons::offhandThrowActive);
    t.field("shellParentTime", &PlayerWeapons::shellParentTime);
    t.field("shellDzParentTime", &PlayerWeapons::shellDzParentTime);
    t.field("shellBtParentTime", &PlayerWeapons::shellBtParentTime);
    t.op("SelectWeapon", &PlayerWeapons::selectWeaponByName);
    t.op("InitWeapons", &PlayerWeapons::InitWeapons);
    t.op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons);
    t.op("DropWeapon", &PlayerWeapons::DropWeapon);
    t.op("GiveAllWeaponsAndAmmo", &PlayerWeapons::GiveAllWeaponsAndAmmo);
}

void PlayerWeapons::Start() {}
void PlayerWeapons::Update() {}

eng::Sequence PlayerWeapons::SelectWeapon(int, bool, bool) { co_return; }
void PlayerWeapons::startSelectWeapon(int, bool, bool) {}
void PlayerWeapons::InitWeapons() {}
void PlayerWeapons::UpdateTotalWeapons() {}
void PlayerWeapons::DropWeapon(int) {}
eng::Sequence PlayerWeapons::DisplayGrenadeSwitch() { co_return; }
void PlayerWeapons::GiveAllWeaponsAndAmmo() {}
WeaponBehavior* PlayerWeapons::weaponAt(int) const { return nullptr; }

}  // namespace sf
