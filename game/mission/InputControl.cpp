#include "game/mission/InputControl.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/player/FPSPlayer.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(InputControl) {
    t.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent);
    t.field("navMeshAgent", &InputControl::navMeshAgent);
    t.field("ref_FPSRigidBody", &InputControl::ref_FPSRigidBody);
    t.field("smoothMouseLook", &InputControl::smoothMouseLook);
    t.field("fireHold", &InputControl::fireHold);
    t.field("firePress", &InputControl::firePress);
    t.field("reloadPress", &InputControl::reloadPress);
    t.field("fireModePress", &InputControl::fireModePress);
    t.field("jumpHold", &InputControl::jumpHold);
    t.field("jumpPress", &InputControl::jumpPress);
    t.field("crouchHold", &InputControl::crouchHold);
    t.field("proneHold", &InputControl::proneHold);
    t.field("sprintHold", &InputControl::sprintHold);
    t.field("zoomHold", &InputControl::zoomHold);
    t.field("zoomPress", &InputControl::zoomPress);
    t.field("leanLeftHold", &InputControl::leanLeftHold);
    t.field("leanRightHold", &InputControl::leanRightHold);
    t.field("useHold", &InputControl::useHold);
    t.field("usePress", &InputControl::usePress);
    t.field("usePressUp", &InputControl::usePressUp);
    t.field("toggleCameraHold", &InputControl::toggleCameraHold);
    t.field("toggleCameraDown", &InputControl::toggleCameraDown);
    t.field("grenadeHold", &InputControl::grenadeHold);
    t.field("deadzonePress", &InputControl::deadzonePress);
    t.field("meleePress", &InputControl::meleePress);
    t.field("flashlightPress", &InputControl::flashlightPress);
    t.field("holsterPress", &InputControl::holsterPress);
    t.field("dropPress", &InputControl::dropPress);
    t.field("bulletTimePress", &InputControl::bulletTimePress);
    t.field("moveHold", &InputControl::moveHold);
    t.field("movePress", &InputControl::movePress);
    t.field("throwHold", &InputControl::throwHold);
    t.field("helpPress", &InputControl::helpPress);
    t.field("menuPress", &InputControl::menuPress);
    t.field("pausePress", &InputControl::pausePress);
    t.field("selectNextPress", &InputControl::selectNextPress);
    t.field("selectPrevPress", &InputControl::selectPrevPress);
    t.field("selectGrenPress", &InputControl::selectGrenPress);
    t.field("selectWeap1Press", &InputControl::selectWeap1Press);
    t.field("selectWeap2Press", &InputControl::selectWeap2Press);
    t.field("selectWeap3Press", &InputControl::selectWeap3Press);
    t.field("selectWeap4Press", &InputControl::selectWeap4Press);
    t.field("selectWeap5Press", &InputControl::selectWeap5Press);
    t.field("selectWeap6Press", &InputControl::selectWeap6Press);
    t.field("selectWeap7Press", &InputControl::selectWeap7Press);
    t.field("selectWeap8Press", &InputControl::selectWeap8Press);
    t.field("selectWeap9Press", &InputControl::selectWeap9Press);
    t.field("selectWeap0Press", &InputControl::selectWeap0Press);
    t.field("mouseWheel", &InputControl::mouseWheel);
    t.field("leftHold", &InputControl::leftHold);
    t.field("rightHold", &InputControl::rightHold);
    t.field("forwardHold", &InputControl::forwardHold);
    t.field("backHold", &InputControl::backHold);
    t.field("moveXButton", &InputControl::moveXButton);
    t.field("moveYButton", &InputControl::moveYButton);
    t.field("deadzone", &InputControl::deadzone);
    t.field("moveInput", &InputControl::moveInput);
    t.field("lookInput", &InputControl::lookInput);
    t.field("moveX", &InputControl::moveX);
    t.field("moveY", &InputControl::moveY);
    t.field("lookX", &InputControl::lookX);
    t.field("lookY", &InputControl::lookY);
    t.field("xboxDpadLeftHold", &InputControl::xboxDpadLeftHold);
    t.field("xboxDpadRightHold", &InputControl::xboxDpadRightHold);
    t.field("xboxDpadUpHold", &InputControl::xboxDpadUpHold);
    t.field("xboxDpadDownHold", &InputControl::xboxDpadDownHold);
    t.field("xboxDpadLeftPress", &InputControl::xboxDpadLeftPress);
    t.field("xboxDpadRightPress", &InputControl::xboxDpadRightPress);
    t.field("xboxDpadUpPress", &InputControl::xboxDpadUpPress);
    t.field("xboxDpadDownPress", &InputControl::xboxDpadDownPress);
    t.field("xbdpLstate", &InputControl::xbdpLstate);
    t.field("xbdpRstate", &InputControl::xbdpRstate);
    t.field("xbdpUstate", &InputControl::xbdpUstate);
    t.field("xbdpDstate", &InputControl::xbdpDstate);
    t.field("DestPoint", &InputControl::DestPoint);
    t.field("myLook", &InputControl::myLook);
    t.field("tempTransform", &InputControl::tempTransform);
    t.field("changePoint", &InputControl::changePoint);
    t.field("SwitchButton", &InputControl::SwitchButton);
    t.field("ReloadButton", &InputControl::ReloadButton);
    t.field("GrenadeButton", &InputControl::GrenadeButton);
    t.field("ZoomButton", &InputControl::ZoomButton);
    t.field("BulletField", &InputControl::BulletField);
    t.field("BulletInfo", &InputControl::BulletInfo);
    t.field("BulletFiller", &InputControl::BulletFiller);
    t.field("TogglerAutoShoot", &InputControl::TogglerAutoShoot);
    t.field("ShootButton", &InputControl::ShootButton);
    t.field("PickButton", &InputControl::PickButton);
    t.field("PickUpName", &InputControl::PickUpName);
    t.field("GrenadeTxt", &InputControl::GrenadeTxt);
    t.field("AutoShoot", &InputControl::AutoShoot);
    t.field("CanShoot", &InputControl::CanShoot);
    t.op("SwitchWeapon", &InputControl::SwitchWeapon);
    t.op("SelectGrenade", &InputControl::SelectGrenade);
    t.op("Zoom", &InputControl::Zoom);
    t.op("Reload", &InputControl::Reload);
    t.op("Crouch", &InputControl::Crouch);
    t.op("PickWeapon", &InputControl::PickWeapon);
    t.op("WeaponOperateState", &InputControl::WeaponOperateState);
    t.op("StopFire", &InputControl::StopFire);
    t.op("AccelerateInput", &InputControl::AccelerateInput);
    t.op("MoveToNextPos", &InputControl::MoveToNextPos);
}

void InputControl::Start() {}
void InputControl::Update() {}
void InputControl::setPointer(float, float) {}
void InputControl::SwitchWeapon(bool) {}
void InputControl::SelectGrenade(bool) {}
void InputControl::Zoom(bool) {}
void InputControl::Reload(bool) {}
void InputControl::Crouch(bool) {}
void InputControl::PickWeapon(bool) {}
void InputControl::WeaponOperateState(bool) {}
void InputControl::StopFire() {}
void InputControl::setBulletInfo(int, int) {}
void InputControl::ShowPickUpButton(bool, const std::string&) {}
float InputControl::AccelerateInput(float) { return 0.0f; }
void InputControl::MoveToNextPos(eng::GameObject*) {}
eng::Vec2 InputControl::applyDeadzone(eng::Vec2 v, float) { return v; }
void InputControl::railStep() {}

}  // namespace sf
