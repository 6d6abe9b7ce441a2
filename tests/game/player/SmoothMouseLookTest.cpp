// The look control, the sights' field of view and the camera placement, driven by
// setting the input record's look deltas frame by frame.
#include <gtest/gtest.h>

#include <memory>

#include "common/GameWorldTest.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/Ironsights.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace {

// Steps a small world frame by frame and checks where the look control, the sights and the camera
// end up. Look tests call makeView, whose first frame lets the control start, so anything read at
// start has to be in place before it. They then feed deltas through lookFrame, which applies each
// for a single frame. The field of view and camera tests build their own objects and run many
// frames, since those values ease towards their targets.
constexpr float kFrame = 1.0f / 60.0f;

// The pointers refer to objects owned by the world. They are null until makeView runs and stale
// once the world is replaced, until makeView runs again.
class SmoothMouseLookTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
    }

    // A view with a look control reading `input`; started with one frame.
    void makeView() {
        auto& p = world->createObject("Player");
        input = &p.addComponent<sf::InputControl>();
        auto& v = world->createObject("View");
        look = &v.addComponent<sf::SmoothMouseLook>();
        look->input = input;
        view = &v;
        world->step(kFrame);
    }
    // One frame with a look delta applied, taken without smoothing.
    void lookFrame(float x, float y) {
        input->lookX = x;
        input->lookY = y;
        // A time one second ahead makes the control treat the player as just moved, which switches
        // smoothing off. It is renewed for each frame because the clock moves on.
        look->playerMovedTime = static_cast<float>(world->time().time()) + 1.0f;
        world->step(kFrame);
        // Cleared so that a later step does not apply the same delta again.
        input->lookX = input->lookY = 0;
    }

    sf::InputControl* input = nullptr;
    sf::SmoothMouseLook* look = nullptr;
    eng::GameObject* view = nullptr;
};

TEST_F(SmoothMouseLookTest, SavedSensitivityMapsToTheBaseSensitivity) {
    makeView();
    struct Case {
        float saved, expected;
    } cases[] = {{0.5f, 1.75f}, {0.2f, 1.0f}, {1.0f, 3.0f}};
    for (auto c : cases) {
        eng::Prefs::instance().setFloat("Sensitivity", c.saved);
        look->updateSensitivity();
        EXPECT_FLOAT_EQ(look->sensitivity, c.expected) << c.saved;
    }
    // Without the deletion the last saved value, 1.0, would still give 3.0.
    eng::Prefs::instance().deleteKey("Sensitivity");
    look->updateSensitivity();
    EXPECT_FLOAT_EQ(look->sensitivity, 1.75f) << "absent reads as 0.5";
}

// Look input that arrives while turning is not allowed is lost, not stored: the later turn is
// 0.525 and does not include the first delta of 2.
TEST_F(SmoothMouseLookTest, TurnsOnlyWhileAllowedAndNotPaused) {
    makeView();
    lookFrame(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(look->rotationX, 0.0f) << "canMouseLook starts false";

    look->allowAim(true);
    look->sensitivityAmt = 0.525f;
    lookFrame(1.0f, 0.0f);
    EXPECT_NEAR(look->rotationX, 0.525f, 1e-4f);
    EXPECT_NEAR(view->transform().eulerAngles().y, 0.525f, 1e-2f);

    world->time().timeScale = 0.0f;
    lookFrame(10.0f, 10.0f);
    EXPECT_NEAR(look->rotationX, 0.525f, 1e-4f) << "a paused game does not turn";
}

// Recoil is taken off both ends of the range. With a limit of 85 and a recoil of 3, the pitch
// stops at 85 - 3 = 82 going up and at -85 - 3 = -88 going down, while inputY keeps its own limit
// of 85.
TEST_F(SmoothMouseLookTest, PitchStopsAtTheLimitLessRecoil) {
    makeView();
    look->allowAim(true);
    for (int i = 0; i < 40; ++i) lookFrame(0.0f, 10.0f);
    EXPECT_FLOAT_EQ(look->rotationY, 85.0f);
    look->recoilY = 3.0f;
    lookFrame(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(look->rotationY, 82.0f);
    EXPECT_FLOAT_EQ(look->inputY, 85.0f);
    for (int i = 0; i < 40; ++i) lookFrame(0.0f, -10.0f);
    EXPECT_FLOAT_EQ(look->rotationY, -88.0f);
}

TEST_F(SmoothMouseLookTest, StartFacesTheStoryOrLevelStartRotation) {
    // Story: the story controller's initial rotation.
    sf::GameConfiguration::SetIntegerGameKeyValue(sf::GameConfiguration::game_type, 0);
    auto& gcObj = world->createObject("GC");
    auto& gc = gcObj.addComponent<sf::GameController>();
    gc.initialRotation = {0, 90, 0};
    // Set before makeView, because the starting rotation is read in the control's first frame.
    sf::GameController::instance = &gc;
    makeView();
    EXPECT_NEAR(view->transform().eulerAngles().y, 90.0f, 1e-2f);
    // The controller lives in the world that is replaced next, so the shared reference is dropped
    // first.
    sf::GameController::instance.reset();

    // Level mode: the level's start angles.
    world = std::make_unique<eng::World>();
    sf::GameConfiguration::SetIntegerGameKeyValue(sf::GameConfiguration::game_type, 1);
    auto& lvObj = world->createObject("Level");
    auto& level = lvObj.addComponent<sf::LevelControllerLevelMode>();
    level.startRotationAngles = {0, 200, 0};
    sf::LevelControllerLevelMode::instance = &level;
    makeView();
    EXPECT_NEAR(view->transform().eulerAngles().y, 200.0f, 1e-2f);
    sf::LevelControllerLevelMode::instance.reset();
}

// Widening takes both the sprint flag and forward input. The 120 frames are two seconds, long
// enough for the eased value to come within 0.1 of its target.
TEST_F(SmoothMouseLookTest, FieldOfViewReturnsToDefaultOrRunningWide) {
    makeView();
    auto& walkerObj = world->createObject("Walker");
    auto& walker = walkerObj.addComponent<sf::FPSRigidBodyWalker>();  // no body: flags only
    auto& camObj = world->createObject("Camera");
    auto& cam = camObj.addComponent<eng::Camera>();
    auto& sights = camObj.addComponent<sf::Ironsights>();
    sights.FPSWalkerComponent = &walker;
    world->step(kFrame);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 75.0f);

    walker.sprintActive = true;
    walker.inputY = 1.0f;
    for (int i = 0; i < 120; ++i) world->step(kFrame);
    EXPECT_NEAR(cam.fieldOfView, 85.0f, 0.1f);
    // Forward input stays at 1, so clearing the sprint flag alone must bring the default view
    // back.
    walker.sprintActive = false;
    for (int i = 0; i < 120; ++i) world->step(kFrame);
    EXPECT_NEAR(cam.fieldOfView, 75.0f, 0.1f);
}

TEST_F(SmoothMouseLookTest, CameraFollowsTheEyeWithSmoothing) {
    auto& p = world->createObject("Player");
    auto& walker = p.addComponent<sf::FPSRigidBodyWalker>();
    (void)walker;
    auto& c = world->createObject("Camera");
    auto& control = c.addComponent<sf::CameraControl>();
    control.playerObj = &p;
    world->step(kFrame);
    // The player stands at the origin, so this is the eye height on its own.
    EXPECT_NEAR(c.transform().position().y, 0.89f, 1e-4f);
    p.transform().setPosition({0, 0, 3});
    world->step(kFrame);
    float z1 = c.transform().position().z;
    EXPECT_GT(z1, 0.0f);
    EXPECT_LT(z1, 3.0f) << "smoothed, not snapped";
    // One more second closes the rest of the gap to within 0.01.
    for (int i = 0; i < 60; ++i) world->step(kFrame);
    EXPECT_NEAR(c.transform().position().z, 3.0f, 0.01f);
}

}  // namespace
