// The rope climb: the HUD's climb button, the third-person climb along the rope's path,
// the arrival at the top in first person, the story stage switches and the dismount.
#include "MissionTestWorld.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/path/PathFollower.hpp"
#include "engine/path/SplinePath.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/RopeClimp.hpp"
#include "game/mission/UIController.hpp"

namespace missiontest {
namespace {

// Follows a rope climb from the button offer to the return to first person, and the separate
// dismount started by StopClimbing. The fixture supplies a HUD and the shared body, camera,
// controls and player rig; a test then adds a level-mode controller, a story controller, both or
// neither. Controllers must be published before rope() is called, because the rope looks for them
// in its first frame. After that a climb hides the controls, runs the figure along the path and
// finally moves the rig to the top.
class RopeClimpTest : public MissionWorldTest {
protected:
    void SetUp() override {
        MissionWorldTest::SetUp();
        // The controller references are static, so they are cleared to keep one test's choice of
        // controllers out of the next.
        sf::GameController::instance.reset();
        sf::GameManagerLevelMode::instance.reset();
        // Inactive controllers: only their data and plain operations are used.
        auto& hudObj = obj("HUD");
        hudObj.setActive(false);
        hud = &hudObj.addComponent<sf::UIController>();
        // Six sources give indices 0 to 5. The climb uses index 4, which starts disabled so that
        // switching it on is visible.
        for (int i = 0; i < 6; ++i) sources.push_back(&hudObj.addComponent<eng::AudioSource>());
        sources[4]->setEnabled(false);
        hud->btn_climb = &obj("ClimbButton");
        hud->btn_climb->setActive(false);
        sf::UIController::instanse = hud;

        body = &obj("ThirdPersonBody");
        body->setActive(false);
        cam = &obj("ThirdPersonCam");
        cam->setActive(false);
        controls = &obj("Controls");
        rig = &obj("PlayerRig");
        // A recognisable start position: a rig still at (1, 2, 3) has not been moved.
        rig->transform().setPosition({1, 2, 3});
    }

    // Publishes a level-mode controller that shares the fixture's objects, so the same checks work
    // for either controller.
    void levelMode() {
        auto& go = obj("LevelMode");
        go.setActive(false);
        auto& m = go.addComponent<sf::GameManagerLevelMode>();
        m.thirdPersonModel = body;
        m.thirdPersonCam = cam;
        m.controlsUI = controls;
        m.mainPlayer = rig;
        sf::GameManagerLevelMode::instance = &m;
    }

    sf::GameController& story() {
        auto& go = obj("Story");
        go.setActive(false);
        auto& s = go.addComponent<sf::GameController>();
        s.thirdPersonModel = body;
        s.thirdPersonCam = cam;
        s.controlsUI = controls;
        s.mainPlayer = rig;
        for (int i = 0; i < 4; ++i) {
            auto& st = obj("Stage" + std::to_string(i));
            // Stages 0 to 2 start shown and stage 3 hidden, so both the reveal of 3 and the later
            // hiding of 2 can be observed.
            st.setActive(i != 3);
            s.stage.push_back(&st);
        }
        sf::GameController::instance = &s;
        return s;
    }

    // A straight rope 200 units high, climbed at 100 units a second.
    sf::RopeClimp& rope() {
        // All the rope's references are filled in before endLoad, so it never runs half
        // configured.
        world->beginLoad();
        auto& pathObj = obj("RopePath");
        pathObj.addComponent<eng::SplinePath>().points = {{0, 0, 0}, {0, 100, 0}, {0, 200, 0}};
        model = &obj("RopeFigure");
        auto& follower = model->addComponent<eng::PathFollower>();
        follower.path = pathObj.getComponent<eng::SplinePath>();
        // The figure must wait for the climb to start it; otherwise it could move along the path
        // on its own.
        follower.playOnStart = false;
        follower.speed = 100;
        model->setActive(false);
        auto& r = obj("Rope").addComponent<sf::RopeClimp>();
        r.PlayerRopeModel = model;
        r.charPos = &obj("CharPos");
        // The body, camera and top get different positions, so a mix-up between them would fail a
        // comparison.
        r.charPos->transform().setPosition({5, 0, 5});
        r.charPos->transform().setEulerAngles({0, 90, 0});
        r.camPos = &obj("CamPos");
        r.camPos->transform().setPosition({7, 1, 7});
        r.targetPos = &obj("Top");
        r.targetPos->transform().setPosition({0, 200, 2});
        world->endLoad(false);
        world->step(kFrame);  // first frame: finds the controllers
        return r;
    }

    sf::UIController* hud = nullptr;
    std::vector<eng::AudioSource*> sources;
    eng::GameObject *body = nullptr, *cam = nullptr, *controls = nullptr, *rig = nullptr, *model = nullptr;
};

TEST_F(RopeClimpTest, PlayerAtTheRopeIsOfferedTheClimbButton) {
    levelMode();
    auto& r = rope();
    r.OnTriggerEnter(collider("Enemy"));
    EXPECT_FALSE(hud->btn_climb->activeSelf());
    r.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(hud->btn_climb->activeSelf());
    // The HUD must hold this rope, since its button acts on the registered one.
    EXPECT_EQ(hud->ropeClimb.get(), &r);
    r.OnTriggerExit(collider("Player"));
    EXPECT_FALSE(hud->btn_climb->activeSelf());
}

TEST_F(RopeClimpTest, ClimbShowsTheFigureWithTheCameraOnIt) {
    levelMode();
    auto& r = rope();
    EXPECT_EQ(r.gm.get(), sf::GameManagerLevelMode::instance.get());
    EXPECT_FALSE(r.gc);
    ASSERT_TRUE(hud->ropeClimb.get() == nullptr);
    // Registered by hand here, without a trigger entry, to test the button's route separately.
    hud->RegisterRopeTrigger(&r);
    hud->OnClimbClicked();  // the HUD button reaches it by name

    EXPECT_TRUE(r.player_moving);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    // The camera becomes a child of the moving figure, so its fixed local offset makes it follow
    // the climb.
    EXPECT_EQ(cam->parent(), model);
    EXPECT_EQ(cam->transform().localPosition(), (eng::Vec3{-5.4f, -0.8f, -3.3f}));
    eng::Vec3 e = cam->transform().localEulerAngles();
    EXPECT_NEAR(e.y, 40, 1e-2);
    // Angles read back in the 0 to 360 range, so a tilt of -5 degrees appears as 355.
    EXPECT_NEAR(e.z, 355, 1e-2);
    EXPECT_EQ(body->transform().position(), (eng::Vec3{5, 0, 5}));
    EXPECT_NEAR(body->transform().eulerAngles().y, 90, 1e-2);
    EXPECT_TRUE(sources[4]->enabled());
}

TEST_F(RopeClimpTest, AtTheTopThePlayerIsBackInFirstPerson) {
    levelMode();
    auto& r = rope();
    r.EnableSecondaryCamAndClimb();
    // 1.4 s is 84 frames, and 84 / 60 * 100 gives 140 units, just short of the arrival.
    run(1.4);  // 140 of the 151 units
    EXPECT_TRUE(r.player_moving);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{1, 2, 3}));
    // Twelve more frames bring the total to 160 units, past the arrival point.
    run(0.2);
    EXPECT_FALSE(r.player_moving);
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{0, 200, 2}));
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FALSE(sources[4]->enabled());
    // EnableFirstPerson of the level-mode controller.
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
}

TEST_F(RopeClimpTest, StoryRopeSwitchesItsStages) {
    levelMode();  // present, but the story controller comes first
    auto& s = story();
    auto& r = rope();
    // With both controllers published, the rope binds to the story one.
    EXPECT_EQ(r.gc.get(), &s);
    r.EnableSecondaryCamAndClimb();
    EXPECT_TRUE(s.stage[3]->activeSelf());
    // Stage 2 stays visible during the climb and is hidden only on arrival, so the player does not
    // see it vanish midway.
    EXPECT_TRUE(s.stage[2]->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    run(1.6);
    EXPECT_FALSE(r.player_moving);
    EXPECT_FALSE(s.stage[2]->activeSelf());
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{0, 200, 2}));
}

TEST_F(RopeClimpTest, LevelModeRopeLeavesStageObjectsAlone) {
    auto& stage = obj("SomeStage");
    levelMode();
    auto& r = rope();
    r.EnableSecondaryCamAndClimb();
    // 1.6 s is 96 frames, or 160 units of travel, enough to finish the climb.
    run(1.6);
    EXPECT_TRUE(stage.activeSelf());
    EXPECT_FALSE(r.player_moving);
}

// Neither controller was published before rope(), so the climb is refused with a log line and the
// figure stays hidden.
TEST_F(RopeClimpTest, WithoutControllersTheButtonDoesNothing) {
    auto& r = rope();
    r.EnableSecondaryCamAndClimb();
    EXPECT_FALSE(r.player_moving);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(eng::Log::contains("no mission controller to climb with"));
    // Stopping must also cope with having no controller; the second of frames that follows would
    // expose any delayed move of the rig.
    r.StopClimbing();
    run(1.0);
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{1, 2, 3}));
}

TEST_F(RopeClimpTest, StopClimbingPlaysTheDismountThenReturnsToFirstPerson) {
    levelMode();
    auto& anim = body->addComponent<eng::Animator>();
    // The animator only knows declared parameters, so State is added with a start value of 0 for
    // the test to watch.
    anim.parameters.push_back({"State", eng::AnimParamType::Int, 0});
    body->setActive(true);
    // The dismount ends with the rig at the body's position, so the body gets one that differs
    // from the rig's and the rope top's.
    body->transform().setPosition({9, 9, 9});
    auto& r = rope();
    r.animOffset = 2;
    r.anim_time = 1;
    controls->setActive(false);
    r.StopClimbing();
    // 27 frames, then 6 more below: the checks at 0.45 s and 0.55 s bracket the moment State
    // changes to 3.
    run(0.45);
    EXPECT_EQ(anim.GetInteger("State"), 0);
    run(0.1);
    EXPECT_EQ(anim.GetInteger("State"), 3);
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{1, 2, 3}));
    // The rig moves only after the animation has had its time: not by 0.55 s, but by 1.55 s.
    run(1.0);
    EXPECT_EQ(rig->transform().position(), (eng::Vec3{9, 9, 9}));
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(body->activeSelf());
}

}  // namespace
}  // namespace missiontest
