/*
 * Accumulates look input into yaw and pitch angles and turns them into a rotation relative to the
 * mission's starting view. Start fixes that base rotation and clears the angles. Each Update then
 * takes the deltas from the input record, or from setMouseData when OnUI is set, applies limits
 * and recoil, and eases the object towards the result. The recoil offsets are kept apart from the
 * aim angles and added when the rotation is built.
 */
#include "game/player/SmoothMouseLook.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/player/CameraControl.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(SmoothMouseLook) {
    t.field("sensitivity", &SmoothMouseLook::sensitivity);
    t.field("sensitivityAmt", &SmoothMouseLook::sensitivityAmt);
    t.field("minimumX", &SmoothMouseLook::minimumX);
    t.field("maximumX", &SmoothMouseLook::maximumX);
    t.field("minimumY", &SmoothMouseLook::minimumY);
    t.field("maximumY", &SmoothMouseLook::maximumY);
    t.field("smoothSpeed", &SmoothMouseLook::smoothSpeed);
    t.field("dzAiming", &SmoothMouseLook::dzAiming);
    t.field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook);
    t.field("thirdPerson", &SmoothMouseLook::thirdPerson);
    t.field("canMouseLook", &SmoothMouseLook::canMouseLook);
    t.field("OnUI", &SmoothMouseLook::OnUI);
    t.field("input", &SmoothMouseLook::input);
    t.op("updateSensitivity", &SmoothMouseLook::updateSensitivity);
    t.op("allowAim", &SmoothMouseLook::allowAim);
    t.validate([](const SmoothMouseLook& l, std::vector<std::string>& errs) {
        if (l.minimumY > l.maximumY) errs.push_back("minimumY is above maximumY");
        if (l.minimumX > l.maximumX) errs.push_back("minimumX is above maximumX");
    });
}

void SmoothMouseLook::Start() {
    if (!input) {
        if (auto* cam = gameObject().getComponent<CameraControl>())
            if (auto* player = cam->playerObj.get()) input = player->getComponent<InputControl>();
    }
    if (auto* body = gameObject().getComponent<eng::Rigidbody>()) body->setFreezeRotation(true);

    eng::Vec3 start{};
    // Game type 0 takes its starting angles from the GameController; other types use the level
    // controller, first the one the manager holds and then the global instance. If none is found
    // the view starts at zero angles.
    if (GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::game_type) == 0) {
        if (auto* gc = GameController::instance.get()) start = gc->initialRotation;
    } else {
        LevelControllerLevelMode* level = nullptr;
        if (auto* gm = GameManagerLevelMode::instance.get()) level = gm->level.get();
        if (!level) level = LevelControllerLevelMode::instance.get();
        if (level) start = level->startRotationAngles;
    }
    originalRotation = eng::Quat::euler(start);
    transform().setRotation(originalRotation);
    rotationX = rotationY = 0.0f;
    // Update scales input by sensitivityAmt, which starts as a copy of the base sensitivity.
    sensitivityAmt = sensitivity;
}

void SmoothMouseLook::updateSensitivity() {
    float saved = eng::Prefs::instance().getFloat("Sensitivity", 0.5f);
    sensitivity = sensitivityFromSetting(saved);
}

void SmoothMouseLook::allowAim(bool allow) { canMouseLook = allow; }

void SmoothMouseLook::setMouseData(eng::Vec2 data) {
    pointerX = data.x / 10.0f;
    pointerY = data.y / 10.0f;
}

void SmoothMouseLook::Update() {
    if (!canMouseLook) return;
    auto* in = input.get();
    if (OnUI && in) {
        // This overwrites the shared input record, so whatever reads it later also sees the
        // pointer's values.
        in->lookX = pointerX;
        in->lookY = pointerY;
    }
    const auto& time = world().time();
    float scale = time.timeScale;
    // A paused game leaves the view alone, and the division by scale further down can't be by
    // zero.
    if (scale <= 0.0f || time.smoothDeltaTime() <= 0.0f) return;
    float lookX = in ? in->lookX : 0.0f;
    float lookY = in ? in->lookY : 0.0f;

    float previousX = rotationX;
    if (!dzAiming) {
        rotationX += lookX * sensitivityAmt * scale;
        rotationY += (invertVerticalLook ? -1.0f : 1.0f) * lookY * sensitivityAmt * scale;
    }
    // Near a limit the recoil becomes part of the aim, so the view never jumps back.
    if (maximumY - lookY * sensitivityAmt * scale < recoilY) {
        rotationY += recoilY;
        recoilY = 0.0f;
    }
    if (maximumX - lookX * sensitivityAmt * scale < recoilX) {
        rotationX += recoilX;
        recoilX = 0.0f;
    }
    // Whole turns are dropped before clamping, so with limits of ±360 yaw can go round without
    // end: 361 becomes 1.
    rotationX = std::fmod(rotationX, 360.0f);
    rotationX = eng::mathf::clamp(rotationX, minimumX, maximumX);
    // The limits shift by the recoil so that the sum stays in range: with a maximum of 85 and
    // recoil of 5, rotationY stops at 80.
    rotationY = eng::mathf::clamp(rotationY, minimumY - recoilY, maximumY - recoilY);
    inputY = rotationY + recoilY;

    eng::Quat yaw = eng::Quat::angleAxis(rotationX + recoilX, eng::Vec3::up());
    eng::Quat pitch = eng::Quat::angleAxis(rotationY + recoilY, eng::Vec3{-1, 0, 0});
    eng::Quat target = originalRotation * yaw * pitch;
    // The shortest angle hides the wrap: going from 359 to 1 gives 2, not -358. It is set before
    // the third-person exit, so it stays current there too.
    horizontalDelta = eng::mathf::deltaAngle(previousX, rotationX);

    if (thirdPerson) return;
    eng::Quat result;
    // For 0.1 seconds after playerMovedTime the view snaps to the target instead of easing.
    if (static_cast<float>(time.time()) < playerMovedTime + 0.1f)
        result = target;
    else
        result = eng::Quat::slerp(transform().rotation(), target, smoothSpeed * time.smoothDeltaTime() * 60.0f / scale);
    // Roll is removed, because interpolating between two level rotations can tilt the view.
    eng::Vec3 e = result.eulerAngles();
    transform().setRotation(eng::Quat::euler(e.x, e.y, 0.0f));
}

}  // namespace sf
