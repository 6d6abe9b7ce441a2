#pragma once
// The look control: turns the input record's look deltas into yaw and pitch with
// limits, smoothing and the weapon's recoil offsets, and sets a mission's starting
// view. It rotates its own object (the view); the camera controller places it.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class InputControl;

class SmoothMouseLook : public eng::Component {
    ENG_COMPONENT(SmoothMouseLook, eng::Component)
public:
    float sensitivity = 4.0f;
    float sensitivityAmt = 4.0f;
    float minimumX = -360.0f, maximumX = 360.0f;
    float minimumY = -85.0f, maximumY = 85.0f;
    float rotationX = 0.0f, rotationY = 0.0f;
    float inputY = 0.0f;           // pitch including recoil
    float horizontalDelta = 0.0f;  // yaw change of the last frame
    float smoothSpeed = 0.35f;
    float playerMovedTime = 0.0f;
    eng::Quat originalRotation{};
    float recoilX = 0.0f, recoilY = 0.0f;
    bool dzAiming = false;
    bool invertVerticalLook = false;
    bool thirdPerson = false;
    bool canMouseLook = false;
    bool OnUI = false;
    float pointerX = 0.0f, pointerY = 0.0f;
    eng::Ref<InputControl> input;  // found through the camera controller when empty

    void Start() override;
    void Update() override;

    void updateSensitivity();
    void allowAim(bool allow);
    void setMouseData(eng::Vec2 data);

    // The saved look setting as a base sensitivity: 0.5 gives 1.75.
    static float sensitivityFromSetting(float saved) { return saved * 2.5f + 0.5f; }
};

}  // namespace sf
