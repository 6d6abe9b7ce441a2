#pragma once
// A development fly-through camera: W/A/S/D (or the arrow keys) move along the view,
// Space/E rise and C/Q sink, Left Shift moves faster, and mouse motion turns the view
// (yaw about world up, pitch held within +-89 degrees so the view never flips).
// It runs on unscaled time, so it still flies while the game is paused (time scale 0).
// Put it on the object that carries the Camera.
#include "engine/core/Component.hpp"

namespace eng {

class Input;

class FreeFlyCamera : public Component {
    ENG_COMPONENT(FreeFlyCamera, Component)
public:
    float moveSpeed = 6;           // metres per second
    float fastMultiplier = 3;      // while Left Shift is held
    float lookSensitivity = 0.15f; // degrees per pixel of mouse movement
    bool invertY = false;          // mouse up looks down
    bool requireRightMouse = false; // turn only while the right button is held

    static constexpr float kMaxPitch = 89.0f;

    void OnEnable() override;
    void Update() override;

private:
    void look(const Input& in);
    void fly(const Input& in, float dt);

    // The pointer's first report jumps from the origin to wherever it is; that jump is
    // not a movement, so nothing turns until the mouse has been seen once.
    bool mouseSeen_ = false;
    // Yaw and pitch are kept here rather than read back from the rotation every frame
    // (no drift); they are taken again from the transform when something else turned it.
    float yaw_ = 0, pitch_ = 0;
    Quat applied_{};
    bool haveAngles_ = false;
};

}  // namespace eng
