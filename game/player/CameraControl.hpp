#pragma once
// Places the first-person camera at the player's eye with a little smoothing, so
// steps and landings do not jolt the view. The third-person mode stays off here.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class FPSRigidBodyWalker;

class CameraControl : public eng::Component {
    ENG_COMPONENT(CameraControl, eng::Component)
public:
    float camSmoothSpeed = 0.075f;  // position smoothing time; the walker raises it after a step lift
    float lerpSpeedAmt = 0.075f;    // smoothing time in use
    bool allowThirdPerson = true;
    bool allowFirstPerson = true;
    bool thirdPersonActive = false;
    float minZoom = 1.45f, maxZoom = 10.0f;
    float verticalMin = -25.0f, verticalMax = 85.0f;
    float horizontalRotateSpeed = 5.0f, verticalRotateSpeed = 5.0f;
    // Third-person state read by the weapon and the vitals; it stays idle while the
    // third-person view is off.
    bool rotating = false;        // the third-person camera is being turned round the player
    bool disableFiring = false;   // no shots in the third-person view
    float zoomDistance = 0.0f;    // camera distance behind the player
    float currentDistance = 0.0f;
    eng::Ref<eng::GameObject> weaponObj;  // the weapon holder (carries the inventory)
    eng::Ref<eng::GameObject> playerObj;  // the player's body (carries the input record and walker)

    void Start() override;
    void LateUpdate() override;

    // Where the eye is this frame: the body's position, the walker's camera height and lean.
    eng::Vec3 eyePosition() const;

private:
    eng::Vec3 velocity_{};
};

}  // namespace sf
