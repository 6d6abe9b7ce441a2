// Typing terminals: the HUD's typing button, the third-person typing view and what
// each terminal switches off when the typing ends.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/minimap/Minimap.hpp"
#include "game/mission/DisableTrigger.hpp"

namespace {

using devtest::DeviceTest;
using sf::DisableTrigger;

// Follows a typing terminal from the player's arrival to the end of the typing. SetUp gives the
// story controller a third-person rig: the controls to hide, and a body and camera to show.
// terminal() then builds a complete terminal and runs one frame, after which a test enters its
// trigger or starts the typing directly. The typing lasts anim_time seconds of game time, so the
// tests run frames before they look at what it completed.
class DisableTriggerTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        controls = &obj("Controls");
        body = &hidden("Body");
        bodyAnim = &body->addComponent<eng::Animator>();
        bodyAnim->parameters = {{"State", eng::AnimParamType::Int, 0}};
        cam = &hidden("ThirdPersonCam");
        story->controlsUI = controls;
        story->thirdPersonModel = body;
        story->thirdPersonCam = cam;
    }
    DisableTrigger& terminal(float offset, float seconds = 3) {
        // Built inactive, so that the offset, the time and the two positions are in place before
        // the terminal wakes. The single frame at the end lets it finish starting.
        auto& go = hidden("Terminal");
        go.addComponent<eng::BoxCollider>().isTrigger = true;
        go.addComponent<eng::MinimapMarker>();
        auto& t = go.addComponent<DisableTrigger>();
        t.animOffset = offset;
        t.anim_time = seconds;
        auto& c = obj("TypingCam");
        c.transform().setPosition({1, 2, 3});
        // The camera and body positions and angles all differ, so a mix-up of the two shows in the
        // tests.
        c.transform().setEulerAngles({0, 90, 0});
        auto& p = obj("TypingBody");
        p.transform().setPosition({4, 0, 6});
        p.transform().setEulerAngles({0, 180, 0});
        t.camPos = &c;
        t.charPos = &p;
        go.setActive(true);
        run(devtest::kFrame);
        return t;
    }
    eng::GameObject* controls = nullptr;
    eng::GameObject* body = nullptr;
    eng::Animator* bodyAnim = nullptr;
    eng::GameObject* cam = nullptr;
};

TEST_F(DisableTriggerTest, OffersTheTypingButtonOnlyToThePlayer) {
    auto& t = terminal(2);
    // The helper never sets gc, so the terminal has to find the story controller by itself.
    EXPECT_EQ(t.gc.get(), story);
    t.OnTriggerEnter(*stranger);
    EXPECT_FALSE(shown(hud->btn_typing));
    t.OnTriggerEnter(*player);
    EXPECT_TRUE(shown(hud->btn_typing));
    EXPECT_EQ(hud->currentDisableTrigger.get(), &t);
    t.OnTriggerExit(*stranger);
    EXPECT_TRUE(shown(hud->btn_typing));
    t.OnTriggerExit(*player);
    EXPECT_FALSE(shown(hud->btn_typing));
}

TEST_F(DisableTriggerTest, TypingShowsTheBodyAtTheTerminal) {
    auto& t = terminal(2);
    t.OnTriggerEnter(*player);
    hud->OnTypingClicked();
    EXPECT_FALSE(shown(hud->btn_typing));
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    // Distances and angles are compared with a small tolerance, because the poses pass through
    // float and quaternion arithmetic.
    EXPECT_LT(eng::Vec3::distance(body->transform().position(), {4, 0, 6}), 1e-4f);
    EXPECT_LT(eng::Vec3::distance(cam->transform().position(), {1, 2, 3}), 1e-4f);
    EXPECT_LT(eng::Quat::angle(body->transform().rotation(), eng::Quat::euler(0, 180, 0)), 0.01f);
    EXPECT_LT(eng::Quat::angle(cam->transform().rotation(), eng::Quat::euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(bodyAnim->GetInteger("State"), 2);
    EXPECT_TRUE(hudSound(7)) << "typing sound";
    EXPECT_FALSE(t.getComponent<eng::MinimapMarker>()->enabled());
}

TEST_F(DisableTriggerTest, TheOffsetDecidesWhatTheTypingCompletes) {
    struct Case {
        float offset;
        std::vector<int> completed;
        bool staysVisible;
    };
    // Offset 2 completes objective 3 and offset 1 completes objective 4, and both hide the
    // terminal. Offsets 0 and 3 complete nothing and leave it standing.
    const Case cases[] = {{2, {3}, false}, {1, {4}, false}, {0, {}, true}, {3, {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The cases share one world and one level, so objectives finished by the previous case are
        // reopened first.
        for (auto& o : level->objectives) o.objectiveStatus = false;
        auto& t = terminal(c.offset, 3);
        // Taken after terminal(), which runs a frame of its own, so that only the typing is
        // measured. The checks at 2.9 s and the wait that follows must add up to 3.0 s within
        // 0.05.
        const double start = world->time().time();
        t.EnableSecondaryCamAndPlayer();
        run(2.9);
        EXPECT_TRUE(hudSound(7));
        EXPECT_TRUE(body->activeSelf()) << "still typing";
        EXPECT_FALSE(controls->activeSelf());
        // Back in first person when the typing time is up: the controls return.
        const double took = runUntil([&] { return controls->activeSelf(); }, 1.0);
        EXPECT_NEAR(world->time().time() - start, 3.0, 0.05) << took;
        EXPECT_FALSE(hudSound(7));
        EXPECT_FALSE(body->activeSelf());
        EXPECT_FALSE(cam->activeSelf());
        EXPECT_EQ(completedObjectives(), c.completed);
        EXPECT_EQ(t.gameObject().activeSelf(), c.staysVisible);
    }
}

TEST_F(DisableTriggerTest, FloatStateParameterGetsTheOffsetAsIs) {
    // The parameter is a float this time and the offset is 1.5, a value that an integer parameter
    // could not hold.
    bodyAnim->parameters = {{"State", eng::AnimParamType::Float, 0}};
    auto& t = terminal(1.5f);
    t.EnableSecondaryCamAndPlayer();
    EXPECT_EQ(bodyAnim->GetFloat("State"), 1.5f);
}

TEST_F(DisableTriggerTest, WorksWithoutAThirdPersonRig) {
    // With no controls, body or camera, the switch of view has nothing to act on, yet the typing
    // must still run its second and complete objective 3.
    story->controlsUI.reset();
    story->thirdPersonModel.reset();
    story->thirdPersonCam.reset();
    auto& t = terminal(2, 1);
    t.EnableSecondaryCamAndPlayer();
    run(1.1);
    EXPECT_EQ(completedObjectives(), std::vector<int>{3});
}

TEST_F(DisableTriggerTest, SceneDataIsReadAndANegativeTypingTimeRefused) {
    std::string errors;
    // The whole number 2 in the scene data must be accepted for the float field.
    auto* t = dynamic_cast<DisableTrigger*>(loadOne("DisableTrigger", {{"animOffset", 2}, {"anim_time", 4.5}}, errors));
    ASSERT_NE(t, nullptr) << errors;
    EXPECT_EQ(t->animOffset, 2.0f);
    EXPECT_EQ(t->anim_time, 4.5f);

    // loadOne appends to the string, so text left from the first load could satisfy the searches
    // below.
    errors.clear();
    EXPECT_EQ(loadOne("DisableTrigger", {{"anim_time", -1}}, errors), nullptr);
    EXPECT_NE(errors.find("anim_time"), std::string::npos) << errors;
    // A refusal has to name both the field and the document it came from.
    EXPECT_NE(errors.find("scenes/devices.json"), std::string::npos) << errors;
}

}  // namespace
