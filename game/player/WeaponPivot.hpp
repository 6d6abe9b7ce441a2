#pragma once
// The weapon holder under the camera: it sways the weapon model against the look
// movement and plays the weapon's jump and land animations for the walker.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Animator;
}

namespace sf {

class FPSRigidBodyWalker;
class SmoothMouseLook;

class WeaponPivot : public eng::Component {
    ENG_COMPONENT(WeaponPivot, eng::Component)
public:
    eng::Ref<eng::Animator> PivotAnimatorComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<SmoothMouseLook> SmoothMouseLookComponent;
    bool noDeadzoneAiming = true;
    bool deadzoneLooking = false;
    bool deadzoneZooming = false;
    bool swayLeadingMode = false;
    float swayAmount = 1.0f;
    float neutralSpeed = 0.2f;
    float maxFreeAimFOV = 15.0f;

    void Start() override;
    void LateUpdate() override;

    void PlayJumpAnim();
    void PlayLandAnim();
    void ToggleDeadzoneZooming();
    void ToggleSwayLeadingMode();

private:
    eng::Quat base_{};
    float yawOffset_ = 0.0f, pitchOffset_ = 0.0f;
    float lastPitch_ = 0.0f;
};

}  // namespace sf
