/*
 * Holds the player's input for the frame and can take it over for a scripted walk. HUD handlers
 * write the hold and press flags, while Update merges direction flags and joystick axes into moveX
 * and moveY. MoveToNextPos picks a destination and raises changePoint; from then on railStep, run
 * at the end of Update, replaces the movement values with the navigation agent's until the point
 * is reached, then alerts the level's enemies.
 */
#include "game/mission/InputControl.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MissionController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/shell/Globals.hpp"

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

// References that are already set are kept; only empty ones are searched for. The player comes
// first because the look control is reached through its camera.
void InputControl::Start() {
    if (!FPSPlayerComponent) FPSPlayerComponent = getComponent<FPSPlayer>();
    if (!navMeshAgent) navMeshAgent = getComponent<eng::NavMeshAgent>();
    // Stores the object rather than the walker component, which walker() fetches again on each
    // call.
    if (!ref_FPSRigidBody && getComponent<FPSRigidBodyWalker>()) ref_FPSRigidBody = &gameObject();
    if (!smoothMouseLook) {
        // The look control sits on the player's camera.
        SmoothMouseLook* look = nullptr;
        if (auto* p = FPSPlayerComponent.get(); p && p->cameraObj) look = p->cameraObj->getComponent<SmoothMouseLook>();
        if (!look) look = world().findObjectOfType<SmoothMouseLook>(true);
        if (look) smoothMouseLook = &look->gameObject();
    }
}

FPSRigidBodyWalker* InputControl::walker() const {
    auto* obj = ref_FPSRigidBody.get();
    return obj ? obj->getComponent<FPSRigidBodyWalker>() : nullptr;
}

SmoothMouseLook* InputControl::lookControl() const {
    auto* obj = smoothMouseLook.get();
    return obj ? obj->getComponent<SmoothMouseLook>() : nullptr;
}

// Tests the length of the stick vector, not each axis, so direction is preserved. The rest is
// rescaled to start from 0 at the edge of the zone: with dz 0.25, an input of (0.625, 0) gives
// 0.375 / 0.75 = 0.5 instead of jumping straight to 0.625.
eng::Vec2 InputControl::applyDeadzone(eng::Vec2 v, float dz) {
    float mag = v.length();
    // The second test matters when the dead zone is 0: a centred stick has no direction to
    // normalise.
    if (mag < dz || mag <= 0.0f) return {};
    // A dead zone of 1 or more leaves nothing outside it to rescale.
    if (dz >= 1.0f) return {};
    return v.normalized() * ((mag - dz) / (1.0f - dz));
}

void InputControl::Update() {
    // Opposite directions held together cancel out, giving the same 0 as neither being held.
    auto axisOf = [](bool negative, bool positive) {
        if (negative == positive) return 0.0f;
        return positive ? 1.0f : -1.0f;
    };
    moveXButton = axisOf(leftHold, rightHold);
    moveYButton = axisOf(backHold, forwardHold);

    auto& in = eng::Input::of(world());
    moveInput = applyDeadzone({in.axis("Joystick Move X"), in.axis("Joystick Move Y")}, deadzone);
    lookInput = applyDeadzone({in.axis("Joystick Look X"), in.axis("Joystick Look Y")}, deadzone);

    // Buttons and stick are added without a clamp, so rightHold with the stick at 0.5 gives 1.5.
    // Readers of moveX and moveY must not assume a range of -1 to 1.
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;

    // Without a player, or while it restarts, a held trigger is dropped and any rail walk pauses;
    // changePoint stays set, so the walk goes on afterwards.
    if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
        fireHold = false;
        return;
    }
    // Has to come last, since it overwrites the moveX and moveY computed above while a walk is
    // under way.
    railStep();
}

void InputControl::setPointer(float x, float y) { myLook = {x, y}; }

void InputControl::SwitchWeapon(bool value) {
    selectNextPress = value;
    // The two main guns alternate on the switch button.
    if (auto* mission = MissionController::live()) {
        // Alternates between 0 and 1: (1 + 1) % 2 is 0 again.
        mission->mainGunIndex = (mission->mainGunIndex + 1) % 2;
        eng::Log::write("mainGunIndex " + std::to_string(mission->mainGunIndex));
        mission->updateAmmoInfo();
        if (mission->img_scope) mission->img_scope->setEnabled(false);
    }
}

// These flags keep the value they are given until the next call, as Update does not reset them. A
// caller that passes true must pass false later; only zoom and reload are also cleared by a rail
// walk.
void InputControl::SelectGrenade(bool v) { grenadeHold = v; }
void InputControl::Zoom(bool v) { zoomHold = v; }
void InputControl::Reload(bool v) { reloadPress = v; }
void InputControl::Crouch(bool v) { crouchHold = v; }

// Sets press and hold together, so readers of either flag see the same request.
void InputControl::PickWeapon(bool v) {
    usePress = v;
    useHold = v;
}

// Automatic fire hides the manual shoot button. The mode stored here also decides which flag
// StopFire clears.
void InputControl::WeaponOperateState(bool value) {
    AutoShoot = value;
    if (ShootButton) ShootButton->setActive(!value);
}

// Automatic fire is stopped through the shared global flag, manual fire through this component's
// own one.
void InputControl::StopFire() {
    if (AutoShoot)
        Globals::canShoot = false;
    else
        CanShoot = false;
}

// The clip size is the first argument but the second number shown: setBulletInfo(30, 6) writes
// "6/30" and fills the bar to 0.2. The casts keep the fraction, which integer division would cut
// to 0.
void InputControl::setBulletInfo(int totalInClip, int remainingInMag) {
    if (BulletInfo) BulletInfo->text = std::to_string(remainingInMag) + "/" + std::to_string(totalInClip);
    // An empty clip size would divide by zero: show the bar empty instead.
    if (BulletFiller)
        BulletFiller->setFillAmount(totalInClip > 0 ? static_cast<float>(remainingInMag) / static_cast<float>(totalInClip)
                                                    : 0.0f);
}

// The label is replaced on hiding too, not just on showing.
void InputControl::ShowPickUpButton(bool value, const std::string& data) {
    if (PickButton) PickButton->setActive(value);
    if (PickUpName) PickUpName->text = data;
}

// The constants 0.25 and 4 cancel, leaving input * |input| scaled by frame time, with the sign
// kept. At 60 frames per second the time factor is 1, so 0.5 becomes 0.25 and -2 becomes -4; at 30
// it doubles.
float InputControl::AccelerateInput(float input) {
    return input * 0.25f * (std::fabs(input) * 4.0f) * world().time().smoothDeltaTime() * 60.0f;
}

// Asking for the current point again does nothing, even after arrival, because tempTransform is
// not cleared by the walk. A different point given midway replaces the destination.
void InputControl::MoveToNextPos(eng::GameObject* point) {
    if (!point || tempTransform == point) return;
    tempTransform = point;
    if (navMeshAgent) {
        // railStep also disables the agent on arrival, so it is switched back on before a new path
        // is requested.
        navMeshAgent->setEnabled(true);
        navMeshAgent->resume();  // the last arrival stopped it
        // The agent only plans (the body walks by the stick values it gives), so it is
        // wherever the last walk left it: it starts this one from the body.
        navMeshAgent->warp(transform().position());
    }
    zoomHold = false;
    DestPoint = point->transform().position();
    // A refused destination is only logged. changePoint is still raised below, so railStep runs
    // and can finish the walk.
    if (navMeshAgent && !navMeshAgent->setDestination(DestPoint))
        eng::Log::write("rail point " + point->name() + " cannot be reached by the navigation agent");
    changePoint = true;
}

// Performs one frame of the walk, or its arrival once less than 1 unit remains.
void InputControl::railStep() {
    if (!changePoint) return;
    eng::NavMeshAgent* agent = navMeshAgent.get();
    // Without an agent (or with a point it cannot reach) the walk ends where it is, so
    // the point's enemies still wake.
    float remaining = agent && agent->isActiveAndEnabled() ? agent->remainingDistance() : 0.0f;
    // A remaining distance above 0 can only come from an active agent, which is why agent is used
    // below without another null test.
    if (remaining >= 1.0f) {
        // Repeated every frame because the HUD handlers can set these flags again during the walk.
        zoomHold = false;
        reloadPress = false;
        sprintHold = true;
        if (auto* body = walker()) body->sprintActive = true;
        // The agent's velocity is in world space, while moveX is sideways and moveY forward
        // relative to the body. A body facing world +X with velocity (2, 0, 0) gets moveX 0 and
        // moveY 2.
        eng::Vec3 local = transform().inverseTransformDirection(agent->desiredVelocity());
        moveX = local.x;
        moveY = local.z;
        // The view turns with the walk.
        if (auto* look = lookControl()) {
            look->allowAim(true);
            look->setMouseData({local.x * 10.0f, local.z * 10.0f});
        }
        return;
    }
    sprintHold = false;
    if (auto* body = walker()) body->sprintActive = false;
    // Discards the input Update has just computed, so the player stands still on the arrival
    // frame. Normal control returns with the next Update.
    moveX = 0.0f;
    moveY = 0.0f;
    if (agent) {
        agent->stop();
        agent->setEnabled(false);
    }
    // Cleared before the enemies are alerted, so a new walk requested during that call would not
    // have its flag wiped.
    changePoint = false;
    // The story level's controller takes precedence; the level-mode one is used only when there is
    // none.
    if (auto* lc = LevelController::instance.get())
        lc->AlertEnemies();
    else if (auto* lm = LevelControllerLevelMode::instance.get())
        lm->AlertEnemies();
}

}  // namespace sf
