/*
 * Makes the camera trail the player's eye point. Start places it there directly, and each
 * LateUpdate then eases it towards a freshly computed eyePosition, after the frame's ordinary
 * updates have run. velocity_ carries the easing from one frame to the next.
 */
#include "game/player/CameraControl.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(CameraControl) {
    t.field("camSmoothSpeed", &CameraControl::camSmoothSpeed);
    t.field("lerpSpeedAmt", &CameraControl::lerpSpeedAmt);
    t.field("allowThirdPerson", &CameraControl::allowThirdPerson);
    t.field("allowFirstPerson", &CameraControl::allowFirstPerson);
    t.field("thirdPersonActive", &CameraControl::thirdPersonActive);
    t.field("minZoom", &CameraControl::minZoom);
    t.field("maxZoom", &CameraControl::maxZoom);
    t.field("verticalMin", &CameraControl::verticalMin);
    t.field("verticalMax", &CameraControl::verticalMax);
    t.field("horizontalRotateSpeed", &CameraControl::horizontalRotateSpeed);
    t.field("verticalRotateSpeed", &CameraControl::verticalRotateSpeed);
    t.field("rotating", &CameraControl::rotating);
    t.field("disableFiring", &CameraControl::disableFiring);
    t.field("zoomDistance", &CameraControl::zoomDistance);
    t.field("currentDistance", &CameraControl::currentDistance);
    t.field("weaponObj", &CameraControl::weaponObj);
    t.field("playerObj", &CameraControl::playerObj);
    t.validate([](const CameraControl& c, std::vector<std::string>& errs) {
        if (c.camSmoothSpeed < 0.0f) errs.push_back("camSmoothSpeed must not be negative");
    });
}

void CameraControl::Start() {
    lerpSpeedAmt = camSmoothSpeed;
    // Jumping straight to the eye avoids a visible glide from wherever the scene placed the
    // camera.
    transform().setPosition(eyePosition());
}

// Without a player this returns the camera's current position, so a caller that applies it moves
// nothing.
eng::Vec3 CameraControl::eyePosition() const {
    auto* player = playerObj.get();
    if (!player) return transform().position();
    eng::Vec3 eye = player->transform().position();
    if (auto* walker = player->getComponent<FPSRigidBodyWalker>()) {
        eye.y += walker->standingCamHeight;
        eng::Vec3 right = transform().right();
        // Flattening the right vector keeps a lean from raising or lowering the eye when the
        // camera is rolled; the length test avoids normalizing a vector close to zero.
        right.y = 0.0f;
        if (right.length() > 1e-4f) eye = eye + right.normalized() * walker->leanPos;
    }
    return eye;
}

void CameraControl::LateUpdate() {
    if (!playerObj) return;
    const auto& time = world().time();
    // lerpSpeedAmt serves as the smoothing time, so larger values mean more lag. It moves by at
    // most 1 per second: going from 0.1 to 0.3 takes 0.2 s.
    lerpSpeedAmt = eng::mathf::moveTowards(lerpSpeedAmt, camSmoothSpeed, time.deltaTime());
    float dt = time.smoothDeltaTime();
    // No time has passed, as when paused, and smoothing derives a velocity by dividing by dt.
    if (dt <= 0.0f) return;
    transform().setPosition(
        eng::Vec3::smoothDamp(transform().position(), eyePosition(), velocity_, lerpSpeedAmt, 1e9f, dt));
}

}  // namespace sf
