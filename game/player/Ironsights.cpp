/*
 * Turns the player's aim, running and weapon state into camera, sound and gun movement. Start sets
 * the resting field of view and remembers where the gun holder rests. Update then works out the
 * aim pose from the vitals, the inventory and the weapon in hand, picks targets from it, and eases
 * the cameras and the gun holder towards them. The effects follow aimState_, the pose they last
 * acted on, so sounds and walking speed change once per transition. A weapon switch adds a drop
 * that Update eases into; lowerForSwitch must be followed by raiseAfterSwitch, which clears the
 * drop, or the gun stays down.
 */
#include "game/player/Ironsights.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

ENG_REGISTER_ENUM(zoomType, {"hold", 0}, {"toggle", 1}, {"both", 2});

ENG_REGISTER_COMPONENT(Ironsights) {
    t.field("defaultFov", &Ironsights::defaultFov);
    t.field("sprintFov", &Ironsights::sprintFov);
    t.field("weaponCamFovDiff", &Ironsights::weaponCamFovDiff);
    t.field("nextFov", &Ironsights::nextFov);
    t.field("newFov", &Ironsights::newFov);
    t.field("FovSmoothSpeed", &Ironsights::FovSmoothSpeed);
    t.field("zoomMode", &Ironsights::zoomMode);
    t.field("zoomSensitivity", &Ironsights::zoomSensitivity);
    t.field("sightsUpSnd", &Ironsights::sightsUpSnd);
    t.field("sightsDownSnd", &Ironsights::sightsDownSnd);
    t.field("zoomSfxState", &Ironsights::zoomSfxState);
    t.field("walkPositionBob", &Ironsights::walkPositionBob);
    t.field("sprintPositionBob", &Ironsights::sprintPositionBob);
    t.field("zoomPositionBob", &Ironsights::zoomPositionBob);
    t.field("walkBobSpeed", &Ironsights::walkBobSpeed);
    t.field("sprintBobSpeed", &Ironsights::sprintBobSpeed);
    t.field("sprintPose", &Ironsights::sprintPose);
    t.field("poseSpeed", &Ironsights::poseSpeed);
    t.field("aSource", &Ironsights::aSource);
    t.field("WeapCameraObj", &Ironsights::WeapCameraObj);
    t.field("mainCamera", &Ironsights::mainCamera);
    t.field("gunObj", &Ironsights::gunObj);
    t.field("CameraAnimatorComponent", &Ironsights::CameraAnimatorComponent);
    t.field("FPSPlayerComponent", &Ironsights::FPSPlayerComponent);
    t.field("FPSWalkerComponent", &Ironsights::FPSWalkerComponent);
    t.field("PlayerWeaponsComponent", &Ironsights::PlayerWeaponsComponent);
    t.field("SmoothMouseLookComponent", &Ironsights::SmoothMouseLookComponent);
    t.validate([](const Ironsights& s, std::vector<std::string>& errs) {
        if (s.defaultFov <= 0.0f || s.defaultFov >= 180.0f) errs.push_back("defaultFov must be within 0..180");
        if (s.sprintFov <= 0.0f || s.sprintFov >= 180.0f) errs.push_back("sprintFov must be within 0..180");
        if (s.FovSmoothSpeed < 0.0f) errs.push_back("FovSmoothSpeed must not be negative");
    });
}

void Ironsights::Start() {
    if (!mainCamera) mainCamera = gameObject().getComponent<eng::Camera>();
    if (!SmoothMouseLookComponent) SmoothMouseLookComponent = gameObject().getComponent<SmoothMouseLook>();
    if (auto* cam = mainCamera.get()) cam->fieldOfView = defaultFov;
    nextFov = newFov = defaultFov;
    // The bob and the switch moves are offsets from this rest position. Without a gun holder at
    // start haveGunBase_ stays false, and both Update and raiseAfterSwitch leave the holder alone.
    if (auto* gun = gunObj.get()) {
        gunBase_ = gun->transform().localPosition();
        haveGunBase_ = true;
    }
}

WeaponBehavior* Ironsights::weapon() const {
    auto* inv = PlayerWeaponsComponent.get();
    return inv ? inv->currentWeaponBehavior() : nullptr;
}

// Needs vitals, inventory and a weapon in hand, and slot 0 cannot aim. The ready time counts from
// the inventory's switchTime: with a switch at 10.0 and readyTimeAmt 0.6, the pose is still off at
// 10.5 and may come on at 10.7.
bool Ironsights::aimPoseActive() const {
    auto* vitals = FPSPlayerComponent.get();
    auto* inv = PlayerWeaponsComponent.get();
    auto* w = weapon();
    if (!vitals || !inv || !w) return false;
    float now = static_cast<float>(world().time().time());
    return vitals->zoomed && vitals->hitPoints > 1.0f && now - inv->switchTime > w->readyTimeAmt && !reloading &&
           inv->currentWeapon != 0;
}

// Stores the offset without moving anything; Update subtracts it from the target height, so the
// gun sinks smoothly.
void Ironsights::lowerForSwitch(float depth) { switchDrop_ = depth; }

void Ironsights::raiseAfterSwitch(float depth) {
    switchDrop_ = 0.0f;
    auto* gun = gunObj.get();
    if (!gun || !haveGunBase_) return;
    eng::Vec3 p = gun->transform().localPosition();
    // The holder jumps straight to `depth` below rest, and with the drop cleared above, Update
    // eases it back up. x and z keep their current values.
    p.y = gunBase_.y - depth;
    gun->transform().setLocalPosition(p);
}

void Ironsights::playSight(const std::string& clip) {
    auto* src = aSource.get();
    if (!src || clip.empty()) return;
    // Pitch follows the time scale, so at half speed the sound plays at pitch 0.5.
    src->pitch = world().time().timeScale;
    src->PlayOneShot(clip, 1.0f);
}

void Ironsights::Update() {
    const auto& time = world().time();
    auto* walker = FPSWalkerComponent.get();
    auto* vitals = FPSPlayerComponent.get();
    auto* look = SmoothMouseLookComponent.get();
    auto* w = weapon();
    bool aim = aimPoseActive();
    // Sprinting backwards or sideways without forward input does not count, so it gets neither the
    // sprint view nor the sprint pose.
    bool runningForward = walker && walker->sprintActive && walker->inputY > 0.0f && !walker->prone;

    // Field of view.
    if (aim && w) {
        nextFov = look && look->dzAiming ? w->zoomFOVDz : w->zoomFOV;
        // This is a smoothing time, so smaller is quicker: going into the aim takes about half as
        // long as the 0.18 used for leaving it.
        FovSmoothSpeed = 0.09f;
    } else {
        nextFov = runningForward ? sprintFov : defaultFov;
        FovSmoothSpeed = 0.18f;
    }
    if (auto* cam = mainCamera.get()) {
        float dt = time.deltaTime();
        // A paused game has a zero step, which gives the damping nothing to advance by.
        // fovVelocity_ carries the speed of the change from frame to frame, so a new target bends
        // the motion instead of restarting it.
        if (dt > 0.0f)
            cam->fieldOfView =
                eng::mathf::smoothDamp(cam->fieldOfView, nextFov, fovVelocity_, FovSmoothSpeed, 1e9f, dt);
        newFov = cam->fieldOfView;
        // The weapon camera keeps a fixed difference to the main one: with the defaults, 75 gives
        // 55, and 85 while sprinting gives 65.
        if (auto* wc = WeapCameraObj.get())
            if (auto* weaponCam = wc->getComponent<eng::Camera>())
                weaponCam->fieldOfView = cam->fieldOfView - weaponCamFovDiff;
    }

    // Aim effects: sounds, walking speed and look sensitivity follow the aim pose.
    bool skipEffects = vitals && vitals->canBackstab;
    // While this is skipped aimState_ keeps its old value, so a change of aim in the meantime is
    // caught up, with its sound, on the first frame the block runs again.
    if (!skipEffects) {
        bool quietWeapon = !w || w->unarmed || w->meleeActive;
        // Acts on the change of pose, not on the pose itself; otherwise the sound would start
        // again on each aiming frame.
        if (aim && !aimState_) {
            if (!quietWeapon) playSight(sightsUpSnd);
            if (walker) walker->zoomSpeed = true;
            aimState_ = true;
        } else if (!aim && aimState_) {
            if (!quietWeapon) playSight(sightsDownSnd);
            if (walker) walker->zoomSpeed = false;
            aimState_ = false;
        }
        if (look) {
            bool block = w && w->zoomIsBlock;
            // Computed afresh from the base sensitivity, so the factor never builds up: a
            // sensitivity of 4 and a weapon factor of 0.5 give 2 while aiming and 4 again
            // afterwards. A weapon whose zoom is a block keeps the full value.
            look->sensitivityAmt = aimState_ && w && !block ? look->sensitivity * w->zoomSensitivity : look->sensitivity;
        }
    }

    // Weapon bob and the camera animator's pose flags.
    bool moving = walker && walker->moving && walker->grounded;
    if (auto* anim = CameraAnimatorComponent.get()) {
        // Exactly one of the three flags is true: standing or airborne wins over sprinting, and
        // sprinting over walking.
        bool idle = !moving;
        bool sprint = !idle && runningForward;
        anim->SetBool("Idle", idle);
        anim->SetBool("Sprinting", sprint);
        anim->SetBool("Walking", !idle && !sprint);
    }
    if (auto* gun = gunObj.get(); gun && haveGunBase_) {
        // Aiming wins over running for the amplitude, while speed and pose look at running alone.
        eng::Vec3 amp = aimState_ ? zoomPositionBob : (runningForward ? sprintPositionBob : walkPositionBob);
        float speed = runningForward ? sprintBobSpeed : walkBobSpeed;
        eng::Vec3 target = gunBase_ + (runningForward ? sprintPose : eng::Vec3{});
        target.y -= switchDrop_;
        if (moving) {
            // The phase advances with movement only and is never reset, so the swing resumes where
            // it stopped. The two sines run at different rates (11.25 and 13.5 radians per second
            // at a speed of 9), which keeps the path from being a plain diagonal line.
            bobTime_ += time.deltaTime() * speed;
            target.x += std::sin(bobTime_ * 1.25f) * amp.x;
            target.y += std::sin(bobTime_ * 1.5f) * amp.y;
        }
        // Covers a share of the remaining distance per frame: at poseSpeed 8 and a step of 1/60 s
        // about 13 percent. The clamp stops a long frame from overshooting the target.
        gun->transform().setLocalPosition(eng::Vec3::lerp(gun->transform().localPosition(), target,
                                                          eng::mathf::clamp01(time.deltaTime() * poseSpeed)));
    }
}

}  // namespace sf
