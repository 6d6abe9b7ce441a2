/*
 * Turns the look control's horizontal delta into target roll and yaw, adds a sine bob while the
 * walker can run, and eases the model toward the result. The rest rotation taken in Start is the
 * base of every pose, so offsets never accumulate.
 */
#include "game/player/GunSway.hpp"

#include <cmath>

#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GunSway) {
    t.field("swingSpeed", &GunSway::swingSpeed);
    t.field("gunBobRoll", &GunSway::gunBobRoll);
    t.field("gunBobYaw", &GunSway::gunBobYaw);
    t.field("swayAmount", &GunSway::swayAmount);
    t.field("rollSwayAmount", &GunSway::rollSwayAmount);
    t.field("sprintBobRollAmount", &GunSway::sprintBobRollAmount);
    t.field("FPSWalkerComponent", &GunSway::FPSWalkerComponent);
    t.field("SmoothMouseLookComponent", &GunSway::SmoothMouseLookComponent);
}

void GunSway::Start() { base_ = transform().localRotation(); }

void GunSway::LateUpdate() {
    float dt = world().time().deltaTime();
    if (dt <= 0.0f) return;
    float turn = 0.0f;
    if (auto* look = SmoothMouseLookComponent.get()) turn = look->horizontalDelta;
    // The sign makes the gun lag against the turn. At the defaults, a delta of 20 gives a roll of
    // -10 and a yaw of -16, both at their limits.
    float targetRoll = eng::mathf::clamp(-turn * rollSwayAmount, -gunBobRoll, gunBobRoll);
    float targetYaw = eng::mathf::clamp(-turn * swayAmount, -gunBobYaw, gunBobYaw);
    auto* walker = FPSWalkerComponent.get();
    if (walker && walker->canRun) {
        bobTime_ += dt;
        // Added after the clamp, so default roll can reach 12.5 degrees.
        targetRoll += std::sin(bobTime_ * 6.0f) * gunBobRoll * 0.25f * sprintBobRollAmount;
        targetYaw += std::sin(bobTime_ * 3.0f) * gunBobYaw * 0.1f * sprintBobRollAmount;
    }
    // Capped at 1 so a long frame lands on the target instead of overshooting.
    float k = eng::mathf::clamp01(dt * swingSpeed);
    roll_ = eng::mathf::lerp(roll_, targetRoll, k);
    yaw_ = eng::mathf::lerp(yaw_, targetYaw, k);
    transform().setLocalRotation(base_ * eng::Quat::euler(0.0f, yaw_, roll_));
}

}  // namespace sf
