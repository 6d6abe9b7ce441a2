#pragma once
// Rolls and yaws the weapon model with the look movement, and more while running.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class FPSRigidBodyWalker;
class SmoothMouseLook;

class GunSway : public eng::Component {
    ENG_COMPONENT(GunSway, eng::Component)
public:
    float swingSpeed = 9.0f;
    float gunBobRoll = 10.0f;
    float gunBobYaw = 16.0f;
    float swayAmount = 1.0f;
    float rollSwayAmount = 1.0f;
    float sprintBobRollAmount = 1.0f;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<SmoothMouseLook> SmoothMouseLookComponent;

    void Start() override;
    void LateUpdate() override;

private:
    eng::Quat base_{};
    float roll_ = 0.0f, yaw_ = 0.0f, bobTime_ = 0.0f;
};

}  // namespace sf
