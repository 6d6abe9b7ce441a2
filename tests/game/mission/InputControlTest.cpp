// The input record and the touch binding, on small worlds built in code: a player
// object with the record, an optional interface (canvas, event system, stick, a HUD
// button) and, for the rail walk, a navigation floor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TouchPad.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/shell/Globals.hpp"

namespace {

// Tests the player's input record and the touch binding by setting flags, axes or touches,
// stepping the world one frame and reading the record's fields back. makePlayer() stores the
// record in `input`, and makeTouchBinding() hands that pointer to the binding, so the player is
// built first unless a missing record is the point of the test. HUD elements are parented to the
// canvas and need makeInterface() before them. The tests that really walk also need a baked floor
// and a player with a navigation agent. Static controller pointers and saved preferences lie
// outside the world, so tests set them explicitly.
constexpr float kFrame = 1.0f / 60.0f;

// These pointers are static and outlive a test's world, so one left set would point at a destroyed
// object in the next test.
void clearLiveInstances() {
    sf::GameController::instance = nullptr;
    sf::GameManagerLevelMode::instance = nullptr;
    sf::LevelController::instance = nullptr;
    sf::LevelControllerLevelMode::instance = nullptr;
}

class InputControlTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        clearLiveInstances();
    }
    void TearDown() override {
        // The base goes first and the pointers are cleared last, so nothing done during teardown
        // can leave one set.
        GameWorldTest::TearDown();
        clearLiveInstances();
    }

    // The player root with the record (and the vitals unless told otherwise).
    sf::InputControl& makePlayer(bool withVitals = true) {
        world->beginLoad();
        // A second call adds another player and moves `player` and `input` to it; the first one
        // stays in the world. Without vitals, `vitals` keeps whatever it held before.
        player = &world->createObject("Player");
        player->setTag("Player");
        if (withVitals) vitals = &player->addComponent<sf::FPSPlayer>();
        input = &player->addComponent<sf::InputControl>();
        world->endLoad(false);
        return *input;
    }
    // `stick` may be null, which is how the look and button tests run. The binding gets the value
    // `input` has at this moment, so a later makePlayer() does not rewire it.
    sf::MobleInputController& makeTouchBinding(eng::Joystick* stick = nullptr) {
        world->beginLoad();
        auto& m = world->createObject("TouchControls").addComponent<sf::MobleInputController>();
        m.input = input;
        m.walker = stick;
        world->endLoad(false);
        return m;
    }

    // A 1280x720 canvas with its event dispatcher.
    void makeInterface() {
        canvas = &world->createObject("Canvas");
        canvas->addComponent<eng::Canvas>().referenceResolution = {1280, 720};
        canvas->addComponent<eng::RectTransform>();
        world->createObject("EventSystem").addComponent<eng::EventSystem>();
    }
    // An element centred at a screen point.
    eng::GameObject& element(const char* name, eng::Vec2 centre, eng::Vec2 size) {
        // The parent is the canvas, so makeInterface() must have run; resolve() below reads the
        // parent's rectangle.
        auto& go = world->createObject(name, canvas);
        auto& rt = go.addComponent<eng::RectTransform>();
        eng::Rect parentRect;
        eng::Affine2 a;
        eng::RectTransform::resolve(*go.parent(), parentRect, a);
        rt.anchorMin = rt.anchorMax = {0, 0};
        // With both anchors at the parent's lower corner, the position is an offset from that
        // corner. The screen point is first taken into the parent's space: if its rectangle starts
        // at (-640, -360), local (-440, -160) becomes (200, 200).
        rt.anchoredPosition = a.unapply(centre) - parentRect.min;
        rt.sizeDelta = size;
        go.addComponent<eng::Image>();
        return go;
    }

    eng::Input& in() { return eng::Input::of(*world); }

    // Plain pointers into objects held by the world; they are valid only until the world is torn
    // down.
    eng::GameObject* player = nullptr;
    eng::GameObject* canvas = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    sf::InputControl* input = nullptr;
};

TEST_F(InputControlTest, DirectionButtonsGiveOneAxisValueEach) {
    auto& rec = makePlayer();
    // Opposite buttons cancel to 0, and a diagonal keeps full strength on both axes, (-1, 1),
    // without being scaled to unit length.
    struct Case {
        bool left, right, forward, back;
        float x, y;
    } cases[] = {
        {false, false, false, false, 0, 0}, {true, false, false, false, -1, 0}, {false, true, false, false, 1, 0},
        {true, true, false, false, 0, 0},   {false, false, true, false, 0, 1},  {false, false, false, true, 0, -1},
        {false, false, true, true, 0, 0},   {true, false, true, false, -1, 1},
    };
    // Each row writes all four flags, so no button stays held from the row before.
    for (const auto& c : cases) {
        rec.leftHold = c.left;
        rec.rightHold = c.right;
        rec.forwardHold = c.forward;
        rec.backHold = c.back;
        world->step(kFrame);
        SCOPED_TRACE(::testing::Message() << c.left << c.right << c.forward << c.back);
        EXPECT_EQ(rec.moveXButton, c.x);
        EXPECT_EQ(rec.moveYButton, c.y);
        EXPECT_EQ(rec.moveX, c.x);  // no stick: the buttons alone
        EXPECT_EQ(rec.moveY, c.y);
    }
}

TEST_F(InputControlTest, JoystickAxesPassARadialDeadZoneAndAddToTheButtons) {
    auto& rec = makePlayer();
    // The zone has radius 0.25 and the rest is stretched back to 0..1. For (0.3, -0.4) the
    // direction is (0.6, -0.8), and a third of it gives (0.2, -0.26667).
    struct Case {
        eng::Vec2 axis;
        eng::Vec2 expected;
    } cases[] = {
        {{0.2f, 0.0f}, {0, 0}},                // inside the zone
        {{0.15f, 0.15f}, {0, 0}},              // diagonal, magnitude 0.21
        {{1.0f, 0.0f}, {1, 0}},                // the rim stays the rim
        {{0.625f, 0.0f}, {0.5f, 0}},           // (0.625 - 0.25) / 0.75
        {{0.3f, -0.4f}, {0.2f, -0.26667f}},    // magnitude 0.5 -> 1/3 along the same direction
    };
    for (const auto& c : cases) {
        in().setAxis("Joystick Move X", c.axis.x);
        in().setAxis("Joystick Move Y", c.axis.y);
        // The look stick gets the same pair swapped. The zone is radial, so the expected result is
        // swapped too, and a mix-up between the two sticks or their axes would show.
        in().setAxis("Joystick Look X", c.axis.y);
        in().setAxis("Joystick Look Y", c.axis.x);
        world->step(kFrame);
        SCOPED_TRACE(::testing::Message() << c.axis.x << "," << c.axis.y);
        EXPECT_NEAR(rec.moveInput.x, c.expected.x, 1e-4);
        EXPECT_NEAR(rec.moveInput.y, c.expected.y, 1e-4);
        EXPECT_NEAR(rec.lookInput.x, c.expected.y, 1e-4);
        EXPECT_NEAR(rec.lookInput.y, c.expected.x, 1e-4);
        EXPECT_NEAR(rec.moveX, c.expected.x, 1e-4);
    }
    rec.rightHold = true;
    in().setAxis("Joystick Move X", 0.625f);
    in().setAxis("Joystick Move Y", 0.0f);
    world->step(kFrame);
    // 1 from the button plus 0.5 from the stick: the sum is not limited to 1.
    EXPECT_NEAR(rec.moveX, 1.5f, 1e-4);
}

TEST_F(InputControlTest, FireIsReleasedWithoutVitalsOrWhileTheMapRestarts) {
    auto& lonely = makePlayer(false);
    lonely.fireHold = true;
    world->step(kFrame);
    // With no vitals on the object, a held fire button is dropped within one frame.
    EXPECT_FALSE(lonely.fireHold);

    auto& rec = makePlayer(true);
    eng::Prefs::instance().setString("isManualShoot", "YES");  // the fire button owns fireHold
    world->step(kFrame);
    rec.fireHold = true;
    world->step(kFrame);
    EXPECT_TRUE(rec.fireHold);
    // The flag has just survived a frame with manual shooting on, so its release in the next frame
    // can only come from the restart.
    vitals->restarting = true;
    world->step(kFrame);
    EXPECT_FALSE(rec.fireHold);
}

TEST_F(InputControlTest, ButtonOperationsSetTheirFlagsByName) {
    auto& rec = makePlayer();
    // PickWeapon has two rows because one call drives both usePress and useHold, and a row checks
    // one flag.
    struct Case {
        const char* op;
        bool sf::InputControl::*field;
    } cases[] = {
        {"SelectGrenade", &sf::InputControl::grenadeHold}, {"Zoom", &sf::InputControl::zoomHold},
        {"Reload", &sf::InputControl::reloadPress},        {"Crouch", &sf::InputControl::crouchHold},
        {"PickWeapon", &sf::InputControl::usePress},       {"PickWeapon", &sf::InputControl::useHold},
        {"WeaponOperateState", &sf::InputControl::AutoShoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // The operation is found by its name at run time, so renaming it breaks this test and not
        // the build.
        ASSERT_TRUE(rec.call(c.op, eng::Value(true)));
        EXPECT_TRUE(rec.*c.field);
        ASSERT_TRUE(rec.call(c.op, eng::Value(false)));
        EXPECT_FALSE(rec.*c.field);
    }
    rec.setPointer(3, -2);
    EXPECT_EQ(rec.myLook, (eng::Vec2{3, -2}));
}

TEST_F(InputControlTest, AutoShootHidesTheShootButtonAndStopFireClearsTheRightFlag) {
    auto& rec = makePlayer();
    auto& shoot = world->createObject("ShootButton");
    rec.ShootButton = &shoot;
    rec.WeaponOperateState(true);
    EXPECT_FALSE(shoot.activeSelf());
    sf::Globals::canShoot = true;
    // Both flags start true, so the one still true after StopFire() shows which of them it left
    // alone: with auto shoot on it clears the global one, with it off the record's own.
    rec.CanShoot = true;
    rec.StopFire();
    EXPECT_FALSE(sf::Globals::canShoot);
    EXPECT_TRUE(rec.CanShoot);

    rec.WeaponOperateState(false);
    EXPECT_TRUE(shoot.activeSelf());
    // Only the global flag needs setting again; the record's CanShoot is still true from the first
    // half.
    sf::Globals::canShoot = true;
    rec.StopFire();
    EXPECT_TRUE(sf::Globals::canShoot);
    EXPECT_FALSE(rec.CanShoot);
}

TEST_F(InputControlTest, BulletInfoAndPickUpButtonShowWhatTheyAreGiven) {
    auto& rec = makePlayer();
    auto& info = world->createObject("BulletInfo").addComponent<eng::Text>();
    auto& filler = world->createObject("BulletFiller").addComponent<eng::Image>();
    auto& pick = world->createObject("PickButton");
    auto& pickName = world->createObject("PickUpName").addComponent<eng::Text>();
    rec.BulletInfo = &info;
    rec.BulletFiller = &filler;
    rec.PickButton = &pick;
    rec.PickUpName = &pickName;

    // The clip size is the first argument and the rounds left the second, while the text shows
    // them the other way round. The filler gets 7 / 30, about 0.23.
    rec.setBulletInfo(30, 7);
    EXPECT_EQ(info.text, "7/30");
    EXPECT_NEAR(filler.fillAmount, 7.0f / 30.0f, 1e-6);
    rec.setBulletInfo(0, 0);  // a weapon without a clip size
    // A clip size of 0 must give an empty filler; dividing 0 by 0 would give NaN, which equals
    // nothing and would fail the check below.
    EXPECT_EQ(info.text, "0/0");
    EXPECT_EQ(filler.fillAmount, 0.0f);

    rec.ShowPickUpButton(false, "");
    EXPECT_FALSE(pick.activeSelf());
    rec.ShowPickUpButton(true, "AK47");
    EXPECT_TRUE(pick.activeSelf());
    EXPECT_EQ(pickName.text, "AK47");
}

TEST_F(InputControlTest, AccelerateInputGrowsWithTheSquareOfTheInput) {
    auto& rec = makePlayer();
    // The smoothed frame time needs some frames behind it; at zero, every expected value below
    // would be zero as well.
    run(0.5);
    const float smooth = world->time().smoothDeltaTime();
    ASSERT_GT(smooth, 0.0f);
    for (float v : {0.0f, 0.5f, -0.5f, 1.0f}) {
        SCOPED_TRACE(v);
        // v * |v| squares the size but keeps the sign: -0.5 gives -0.25. At a steady 60 frames per
        // second the factor smooth * 60 is about 1.
        EXPECT_NEAR(rec.AccelerateInput(v), v * std::fabs(v) * smooth * 60.0f, 1e-6);
    }
}

TEST_F(InputControlTest, TwoSwitchPressesReturnTheMainGunToItsFirstValue) {
    auto& rec = makePlayer();
    // A dormant story controller: only its fields and operations are used here.
    world->beginLoad();
    auto& holder = world->createObject("GameController");
    // Deactivated before the component is added, so the controller does not start up. That is why
    // `instance` is set by hand below.
    holder.setActive(false);
    auto& gc = holder.addComponent<sf::GameController>();
    world->endLoad(false);
    sf::GameController::instance = &gc;
    gc.mainGunIndex = 0;

    // The index goes 0, 1, 0 over the two calls, while selectNextPress simply follows the
    // argument.
    rec.SwitchWeapon(true);
    EXPECT_TRUE(rec.selectNextPress);
    EXPECT_EQ(gc.mainGunIndex, 1);
    rec.SwitchWeapon(false);
    EXPECT_FALSE(rec.selectNextPress);
    EXPECT_EQ(gc.mainGunIndex, 0);
    EXPECT_TRUE(eng::Log::contains("mainGunIndex 1"));

    // With the pointer null, the weapon index must be left out and only the flag set.
    sf::GameController::instance = nullptr;
    rec.SwitchWeapon(true);  // no mission controller: only the flag
    EXPECT_TRUE(rec.selectNextPress);
}

// ---- rail movement ----

class InputControlRailTest : public InputControlTest {
protected:
    // Returns void because ASSERT_TRUE needs it. A failed assert leaves only this function, and
    // the calling test carries on without a mesh.
    void makeFloor() {
        world->beginLoad();
        auto& floor = world->createObject("Floor");
        floor.transform().setPosition({0, -0.1f, 0});
        // A unit box scaled to 0.2 high and centred at -0.1 has its top at height 0, the height of
        // the rail points. At 40 wide it reaches 20 each way, well past points up to 8 away.
        floor.transform().setLocalScale({40, 0.2f, 40});
        floor.addComponent<eng::NavMeshSource>();
        world->endLoad();  // a scene load bakes the declared geometry
        ASSERT_TRUE(world->system<eng::NavigationSystem>().hasMesh()) << world->system<eng::NavigationSystem>().lastError();
    }
    // Unlike makePlayer(), this puts a navigation agent beside the record, which has to find it by
    // itself.
    sf::InputControl& makeWalker() {
        world->beginLoad();
        player = &world->createObject("Player");
        vitals = &player->addComponent<sf::FPSPlayer>();
        agent = &player->addComponent<eng::NavMeshAgent>();
        input = &player->addComponent<sf::InputControl>();
        world->endLoad(false);
        return *input;
    }
    eng::NavMeshAgent* agent = nullptr;
};

TEST_F(InputControlRailTest, WalksToTheRailPointSprintingThenStopsAndDisablesTheAgent) {
    makeFloor();
    auto& rec = makeWalker();
    eng::Prefs::instance().setString("isManualShoot", "YES");
    world->step(kFrame);
    ASSERT_EQ(rec.navMeshAgent.get(), agent);  // found on its own object
    auto& point = world->createObject("Point1");
    point.transform().setPosition({0, 0, 8});

    // Set beforehand so that the check below shows the walk order dropping the zoom.
    rec.zoomHold = true;
    rec.MoveToNextPos(&point);
    EXPECT_TRUE(rec.changePoint);
    EXPECT_FALSE(rec.zoomHold);
    EXPECT_EQ(rec.DestPoint, (eng::Vec3{0, 0, 8}));

    bool sawSprintForward = false;
    // At most ten seconds of frames, so a walk that never arrives fails the checks after the loop
    // instead of hanging.
    for (int i = 0; i < 60 * 10 && rec.changePoint; ++i) {
        // Pressed again before every step, because the walk has to keep clearing it, not just once
        // at its start.
        rec.reloadPress = true;
        world->step(kFrame);
        // changePoint is read again because the step may just have arrived and reset the sprint
        // and the axes.
        if (rec.changePoint && rec.sprintHold && rec.moveY > 0.5f) {
            sawSprintForward = true;
            EXPECT_FALSE(rec.reloadPress);
        }
    }
    EXPECT_TRUE(sawSprintForward);
    EXPECT_FALSE(rec.changePoint);
    EXPECT_FALSE(rec.sprintHold);
    EXPECT_EQ(rec.moveX, 0.0f);
    EXPECT_EQ(rec.moveY, 0.0f);
    EXPECT_FALSE(agent->enabled());
    // The walk may end a little short of the point, so this asks for less than 1 unit and not an
    // exact match.
    EXPECT_LT(eng::Vec3::distance(player->transform().position(), {0, 0, 8}), 1.0f);

    // The same point again is ignored; a new one walks again.
    rec.MoveToNextPos(&point);
    // The record remembers its last target after arriving, so naming it again does not restart the
    // walk.
    EXPECT_FALSE(rec.changePoint);
    auto& next = world->createObject("Point2");
    next.transform().setPosition({6, 0, 8});
    rec.MoveToNextPos(&next);
    EXPECT_TRUE(rec.changePoint);
    // Arrival switched the agent off, so a new target has to switch it on again before the player
    // can move.
    EXPECT_TRUE(agent->enabled());
    world->step(kFrame);
    EXPECT_TRUE(rec.sprintHold);
}

TEST_F(InputControlRailTest, TheWalkRunsTheBodyAndTurnsTheView) {
    makeFloor();
    world->beginLoad();
    player = &world->createObject("Player");
    vitals = &player->addComponent<sf::FPSPlayer>();
    agent = &player->addComponent<eng::NavMeshAgent>();
    auto& body = player->addComponent<sf::FPSRigidBodyWalker>();  // no physics body: it only keeps its flags
    input = &player->addComponent<sf::InputControl>();
    auto& camera = world->createObject("Camera", player);
    // Neither the body nor the camera is assigned to the record; the checks after the first step
    // need it to have found both.
    camera.setTag("fpsCamera");
    auto& look = camera.addComponent<sf::SmoothMouseLook>();
    world->endLoad(false);
    eng::Prefs::instance().setString("isManualShoot", "YES");
    world->step(kFrame);
    EXPECT_EQ(input->ref_FPSRigidBody.get(), player);
    EXPECT_EQ(input->smoothMouseLook.get(), &camera);
    EXPECT_EQ(input->walker(), &body);
    EXPECT_EQ(input->lookControl(), &look);
    // Standing still, the look control is off; it is on only in the checks made during the walk.
    EXPECT_FALSE(look.canMouseLook);

    auto& point = world->createObject("Point");
    point.transform().setPosition({4, 0, 8});
    input->MoveToNextPos(&point);
    bool fedTheView = false;
    for (int i = 0; i < 60 * 10 && input->changePoint; ++i) {
        world->step(kFrame);
        // The step that arrives also resets sprint and view, so the checks below would fail on
        // that last frame.
        if (!input->changePoint) break;
        EXPECT_TRUE(body.sprintActive);
        EXPECT_TRUE(look.canMouseLook);
        // The look control gets the walk's local velocity, ten times over, as its pointer delta.
        EXPECT_NEAR(look.pointerX, input->moveX, 1e-4f);
        EXPECT_NEAR(look.pointerY, input->moveY, 1e-4f);
        // Pointer and axes would also match if both stayed 0, so at least one frame must show a
        // real value.
        fedTheView = fedTheView || std::fabs(look.pointerY) > 0.1f;
    }
    EXPECT_TRUE(fedTheView);
    EXPECT_FALSE(input->changePoint);
    EXPECT_FALSE(body.sprintActive);
}

TEST_F(InputControlRailTest, APointWithoutAnAgentEndsTheWalkAtOnce) {
    auto& rec = makePlayer();
    eng::Prefs::instance().setString("isManualShoot", "YES");
    auto& point = world->createObject("Point");
    rec.MoveToNextPos(&point);
    rec.MoveToNextPos(nullptr);  // nothing to walk to: ignored
    // The null call must leave the earlier target in place.
    EXPECT_EQ(rec.tempTransform.get(), &point);
    world->step(kFrame);
    // With no agent nothing could ever bring the player to the point, so the walk has to end by
    // itself or the record would stay in it.
    EXPECT_FALSE(rec.changePoint);
    EXPECT_EQ(rec.moveY, 0.0f);
}

// ---- touch binding ----

class MobleInputControllerTest : public InputControlTest {};

TEST_F(MobleInputControllerTest, StickDrivesMovementAndFarPushesSprint) {
    makeInterface();
    auto& rec = makePlayer();
    auto& stickObj = element("Stick", {200, 200}, {200, 200});
    auto& stick = stickObj.addComponent<eng::Joystick>();
    makeTouchBinding(&stick);
    // The stick is 200 wide, so 100 from its centre is full deflection: a finger at x 250 reads
    // 0.5 and the record gets 1.0, twice that. Sprint depends on y in either direction and starts
    // somewhere between 0.8 and 0.95.
    struct Case {
        eng::Vec2 finger;
        float x, y;
        bool sprint;
    } cases[] = {
        {{250, 200}, 1.0f, 0.0f, false},
        {{200, 295}, 0.0f, 1.9f, true},    // y 0.95
        {{200, 105}, 0.0f, -1.9f, true},   // y -0.95
        {{200, 280}, 0.0f, 1.6f, false},   // y 0.8
    };
    for (const auto& c : cases) {
        in().beginTouch(0, c.finger);
        world->step(kFrame);
        SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
        EXPECT_NEAR(rec.moveX, c.x, 1e-4);
        EXPECT_NEAR(rec.moveY, c.y, 1e-4);
        EXPECT_EQ(rec.sprintHold, c.sprint);
        EXPECT_EQ(rec.lookX, 0.0f);  // the stick finger is on the HUD
        // Lifting the finger and stepping a frame lets the stick go back, so each row starts from
        // rest.
        in().endTouch(0);
        world->step(kFrame);
    }
}

TEST_F(MobleInputControllerTest, LookDragsBelowTheThresholdGiveNothing) {
    makePlayer();
    auto& m = makeTouchBinding();
    m.sensitivity = 0.5f;
    // Each axis has its own threshold: in the last row 0.1 across gives nothing while 12 up gives
    // 0.5 * 12 * 0.08 = 0.48. The factor 0.016 in the row above is 0.2 * 0.08.
    struct Case {
        float dx, dy;
        float lookX, lookY;
    } cases[] = {
        {0.05f, 0.0f, 0.0f, 0.0f},
        {0.2f, -0.2f, 0.5f * 0.016f, -0.5f * 0.016f},
        {0.1f, 12.0f, 0.0f, 0.5f * 12.0f * 0.08f},
    };
    eng::Vec2 pos{900, 400};
    in().beginTouch(0, pos);
    // The touch gets a frame at its starting point, so the first row measures its own small move
    // and nothing else.
    world->step(kFrame);
    for (const auto& c : cases) {
        // The rows add up: each delta is counted from where the previous row left the finger.
        pos += eng::Vec2{c.dx, c.dy};
        in().moveTouch(0, pos);
        world->step(kFrame);
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        EXPECT_NEAR(input->lookX, c.lookX, 1e-6);
        EXPECT_NEAR(input->lookY, c.lookY, 1e-6);
    }
    in().endTouch(0);
    world->step(kFrame);
    // The look must drop to zero on release, or the last drag would go on turning the view.
    EXPECT_EQ(input->lookX, 0.0f);
    EXPECT_EQ(input->lookY, 0.0f);
}

TEST_F(MobleInputControllerTest, ATouchThatStartsOnAHudButtonNeverTurnsTheView) {
    makeInterface();
    makePlayer();
    element("FireButton", {1100, 200}, {120, 120});
    makeTouchBinding();
    in().beginTouch(0, {1100, 200});
    world->step(kFrame);
    for (float x : {1120.f, 1140.f, 1200.f, 1260.f}) {  // slides off the button
        // y moves twice as fast as x. With the canvas at its reference size the button's top edge
        // is at 260: (1120, 240) is still on it and (1140, 280) is off. What counts is where the
        // touch began.
        in().moveTouch(0, {x, 200 + (x - 1100) * 2});
        world->step(kFrame);
        EXPECT_EQ(input->lookX, 0.0f) << x;
        EXPECT_EQ(input->lookY, 0.0f) << x;
    }
    // A second finger on open screen steers while the first stays on the button.
    in().beginTouch(1, {600, 400});
    world->step(kFrame);
    in().moveTouch(1, {610, 400});
    world->step(kFrame);
    // The binding has a sensitivity of 1 here; updateSensitivity(), which falls back to 0.5, is
    // never called. That gives 0.8.
    EXPECT_NEAR(input->lookX, 1.0f * 10.0f * 0.08f, 1e-5);
}

TEST_F(MobleInputControllerTest, DragsOnTheLookAreaTurnTheViewButtonsOnTopOfItDoNot) {
    makeInterface();
    makePlayer();
    auto& area = element("UI_Aim", {900, 360}, {760, 720});
    // The area covers x from 520 to 1280, so both touches below start inside it. The TouchPad is
    // what sets it apart from the button, which has only an image.
    area.addComponent<eng::TouchPad>();
    element("FireButton", {1100, 200}, {120, 120});  // drawn over the look area
    makeTouchBinding();
    in().beginTouch(0, {700, 400});
    world->step(kFrame);
    in().moveTouch(0, {710, 400});
    world->step(kFrame);
    EXPECT_NEAR(input->lookX, 1.0f * 10.0f * 0.08f, 1e-5) << "the look area is open screen for the view";
    in().endTouch(0, {710, 400});
    world->step(kFrame);
    // The first finger is already up and its release has had a frame, so any look value after this
    // would come from the second finger alone.
    in().beginTouch(1, {1100, 200});
    world->step(kFrame);
    in().moveTouch(1, {1110, 200});
    world->step(kFrame);
    EXPECT_EQ(input->lookX, 0.0f) << "a button above the area still keeps its finger";
}

TEST_F(MobleInputControllerTest, ReleasingRunEasesMoveYToZeroInAFifthOfASecond) {
    auto& rec = makePlayer();
    // The record's own update rewrites moveY from the joystick axes every frame; this
    // checks the button path on its own.
    rec.setEnabled(false);
    auto& m = makeTouchBinding();
    world->step(kFrame);
    m.runBtnPressed();
    EXPECT_TRUE(rec.sprintHold);
    EXPECT_EQ(rec.moveY, 1.0f);
    world->step(kFrame);
    world->step(kFrame);  // the frame the button comes up in
    m.runBtnUnPressed();
    EXPECT_FALSE(rec.sprintHold);
    int frames = 0;
    // The easing needs world steps to run; the limit of 60 ends the loop if moveY never gets to
    // zero.
    while (rec.moveY > 0.0f && frames < 60) {
        world->step(kFrame);
        ++frames;
    }
    EXPECT_EQ(rec.moveY, 0.0f);
    EXPECT_NEAR(frames, 11, 1);  // 12 steps of 5/60, the first in the release call

    m.walkBtnPreseed();
    EXPECT_EQ(rec.moveY, 1.0f);
    m.walkBtnUnPressed();
    // Unlike run, the walk button has no easing: moveY is back at 0 within the call, with no frame
    // stepped.
    EXPECT_EQ(rec.moveY, 0.0f);
}

TEST_F(MobleInputControllerTest, SavedSensitivityIsClampedIntoItsRange) {
    makePlayer();
    auto& m = makeTouchBinding();
    m.updateSensitivity();
    EXPECT_FLOAT_EQ(m.sensitivity, 0.5f);  // absent: the default
    // Saved values are held between 0.2 and 1.0: 0.1 is raised to 0.2, 1.5 is cut to 1.0, and
    // values inside the range or on its edge pass unchanged.
    struct Case {
        float saved, used;
    } cases[] = {{0.1f, 0.2f}, {1.5f, 1.0f}, {0.7f, 0.7f}, {0.2f, 0.2f}};
    for (const auto& c : cases) {
        eng::Prefs::instance().setFloat("Sensitivity", c.saved);
        // The preference is read when this is called, so every saved value needs its own call.
        m.updateSensitivity();
        EXPECT_FLOAT_EQ(m.sensitivity, c.used) << c.saved;
    }
}

TEST_F(MobleInputControllerTest, GrenadeAndZoomButtons) {
    auto& rec = makePlayer();
    auto& m = makeTouchBinding();
    m.selectGrenade();
    EXPECT_TRUE(rec.grenadeHold);
    EXPECT_TRUE(eng::Log::contains("gren"));
    m.deselectGrenade();
    EXPECT_FALSE(rec.grenadeHold);

    m.selectNextGrenade();
    // One press holds the flag for a short time without a release call: it is still set after 0.05
    // s and gone by 0.15 s.
    EXPECT_TRUE(rec.selectGrenPress);
    run(0.05);
    EXPECT_TRUE(rec.selectGrenPress);
    run(0.1);
    EXPECT_FALSE(rec.selectGrenPress);

    // The same call switches zoom on and off, so an odd number of clicks leaves it on.
    m.zoomBtnOnClick();
    EXPECT_TRUE(rec.zoomHold);
    m.zoomBtnOnClick();
    EXPECT_FALSE(rec.zoomHold);
}

TEST_F(MobleInputControllerTest, FindsTheRecordWhenTheSceneGivesNone) {
    auto& rec = makePlayer();
    world->beginLoad();
    // `input` is left unset on purpose, unlike in makeTouchBinding(); by the end of the first
    // frame the binding must have found the player's record.
    auto& m = world->createObject("TouchControls").addComponent<sf::MobleInputController>();
    world->endLoad(false);
    world->step(kFrame);
    EXPECT_EQ(m.input.get(), &rec);
}

TEST_F(MobleInputControllerTest, DisablingTheBindingStopsTheLook) {
    auto& rec = makePlayer();
    auto& m = makeTouchBinding();
    rec.lookX = 0.4f;
    rec.lookY = -0.3f;
    // The look is cleared in the disabling call itself. A disabled binding writes no further
    // values, so an old one would otherwise keep turning the view.
    m.setEnabled(false);
    EXPECT_EQ(rec.lookX, 0.0f);
    EXPECT_EQ(rec.lookY, 0.0f);
}

TEST_F(MobleInputControllerTest, MissingRecordOrStickIsSkipped) {
    world->beginLoad();
    // There is no player in this world either, so searching for a record finds nothing.
    auto& m = world->createObject("TouchControls").addComponent<sf::MobleInputController>();
    world->endLoad(false);
    in().beginTouch(0, {500, 500});
    world->step(kFrame);
    in().moveTouch(0, {540, 500});
    world->step(kFrame);
    m.runBtnPressed();
    m.runBtnUnPressed();
    m.selectNextGrenade();
    m.zoomBtnOnClick();
    // Longer than the grenade flag's hold time, so its delayed reset also runs with no record to
    // write to.
    run(0.2);
    EXPECT_FALSE(m.input) << "no record to fill, and none made up";
    EXPECT_TRUE(m.isActiveAndEnabled());
}

}  // namespace

namespace {

TEST_F(MobleInputControllerTest, StickFirstDragAnswersOnlyTheLevelTwoHint) {
    // The int limits come from damaged saves: no hint, and no overflow on the way.
    for (int level : {1, 2, 3, -2147483647 - 1, 2147483647}) {
        // The log outlasts a pass; without clearing it, the message from level 2 would still be
        // found at level 3.
        eng::Log::clear();
        eng::Prefs::instance().setInt("lvlSelected", level);
        // Every pass builds a new player and binding, because a binding that has already started
        // would keep the earlier level.
        makePlayer();
        auto& m = makeTouchBinding();
        world->step(kFrame);  // the binding remembers the level at its start
        m.OnStickFirstDrag();
        m.OnStickFirstDrag();
        // The message must be there for level 2 and absent for the other four values, so both
        // directions are checked in one comparison.
        EXPECT_EQ(eng::Log::contains("joystick first drag"), level == 2) << level;
    }
}

}  // namespace
