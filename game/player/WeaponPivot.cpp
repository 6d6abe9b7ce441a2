/*
 * Turns the weapon holder a few degrees as the player looks around and fires the jump and land
 * triggers on its animator. Start records the resting rotation and the current pitch. LateUpdate
 * then turns each frame's look movement into yaw and pitch offsets, eases them back towards zero
 * and applies them on top of the resting rotation.
 */
#include "game/player/WeaponPivot.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(WeaponPivot) {
    t.field("PivotAnimatorComponent", &WeaponPivot::PivotAnimatorComponent);
    t.field("FPSWalkerComponent", &WeaponPivot::FPSWalkerComponent);
    t.field("SmoothMouseLookComponent", &WeaponPivot::SmoothMouseLookComponent);
    t.field("noDeadzoneAiming", &WeaponPivot::noDeadzoneAiming);
    t.field("deadzoneLooking", &WeaponPivot::deadzoneLooking);
    t.field("deadzoneZooming", &WeaponPivot::deadzoneZooming);
    t.field("swayLeadingMode", &WeaponPivot::swayLeadingMode);
    t.field("swayAmount", &WeaponPivot::swayAmount);
    t.field("neutralSpeed", &WeaponPivot::neutralSpeed);
    t.field("maxFreeAimFOV", &WeaponPivot::maxFreeAimFOV);
    t.op("PlayJumpAnim", &WeaponPivot::PlayJumpAnim);
    t.op("PlayLandAnim", &WeaponPivot::PlayLandAnim);
    t.op("ToggleDeadzoneZooming", &WeaponPivot::ToggleDeadzoneZooming);
    t.op("ToggleSwayLeadingMode", &WeaponPivot::ToggleSwayLeadingMode);
}

void WeaponPivot::Start() {
    if (!PivotAnimatorComponent) PivotAnimatorComponent = gameObject().getComponent<eng::Animator>();
    // Each frame's sway is applied to this stored rotation and not to the current one, so the
    // turns do not add up over time.
    base_ = transform().localRotation();
    if (auto* look = SmoothMouseLookComponent.get()) lastPitch_ = look->inputY;
}

// Just a walker with jumpingAnims off suppresses the trigger; with no walker set the animation
// still plays. PlayLandAnim follows the same rule.
void WeaponPivot::PlayJumpAnim() {
    auto* walker = FPSWalkerComponent.get();
    if (walker && !walker->jumpingAnims) return;
    if (auto* a = PivotAnimatorComponent.get()) a->SetTrigger("WeaponJump");
}

void WeaponPivot::PlayLandAnim() {
    auto* walker = FPSWalkerComponent.get();
    if (walker && !walker->jumpingAnims) return;
    if (auto* a = PivotAnimatorComponent.get()) a->SetTrigger("WeaponLand");
}

void WeaponPivot::ToggleDeadzoneZooming() { deadzoneZooming = !deadzoneZooming; }
void WeaponPivot::ToggleSwayLeadingMode() { swayLeadingMode = !swayLeadingMode; }

void WeaponPivot::LateUpdate() {
    auto* look = SmoothMouseLookComponent.get();
    float dt = world().time().deltaTime();
    if (!look || dt <= 0.0f) return;
    // The weapon trails the view (or leads it) and settles back at neutralSpeed.
    float dir = swayLeadingMode ? 1.0f : -1.0f;
    // The look component gives a horizontal delta but pitch as a running value, so the vertical
    // change is worked out from the previous frame.
    float pitchDelta = look->inputY - lastPitch_;
    lastPitch_ = look->inputY;
    // With swayAmount 1, trailing mode and a horizontalDelta of 10, the offset moves by -1 degree;
    // the clamp holds it within 5 degrees either way.
    yawOffset_ = eng::mathf::clamp(yawOffset_ + dir * look->horizontalDelta * 0.1f * swayAmount, -5.0f, 5.0f);
    pitchOffset_ = eng::mathf::clamp(pitchOffset_ + dir * pitchDelta * 0.1f * swayAmount, -5.0f, 5.0f);
    // At dt 0.02 and neutralSpeed 0.2, a tenth of the offset is removed this frame, so -1 becomes
    // -0.9. The lower bound avoids dividing by zero, and a frame longer than neutralSpeed
    // recentres fully.
    float settle = eng::mathf::clamp01(dt / std::max(neutralSpeed, 1e-3f));
    yawOffset_ = eng::mathf::lerp(yawOffset_, 0.0f, settle);
    pitchOffset_ = eng::mathf::lerp(pitchOffset_, 0.0f, settle);
    transform().setLocalRotation(base_ * eng::Quat::euler(-pitchOffset_, yawOffset_, 0.0f));
}

}  // namespace sf
