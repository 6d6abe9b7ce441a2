// The objective-complete panel: its message, growing in with critically damped
// smoothing when shown, and shrinking targets when hidden.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "game/mission/InteractionPanel.hpp"

namespace {

using devtest::DeviceTest;
using sf::InteractionPanel;

// Adds the objective panel to the device fixture and links it to the HUD, so tests can go through
// the HUD or call the panel directly.
class InteractionPanelTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the HUD and its object come from it.
        DeviceTest::SetUp();
        auto& go = hidden("ObjectivePanel", hudObj);
        // Hidden at scale zero is also how the typewriter leaves the panel, so tests start from
        // the state between two messages.
        go.transform().setLocalScale(eng::Vec3::zero());
        panel = &go.addComponent<InteractionPanel>();
        panel->description = &obj("Description", &go).addComponent<eng::Text>();
        panel->typeCharacterOffset = 0.05f;
        hud->objectivePanel = panel;
    }
    float scale() const { return panel->transform().localScale().x; }
    InteractionPanel* panel = nullptr;
};

// No frame runs here: the HUD call alone must set the text, activate the panel and start the
// scaling.
TEST_F(InteractionPanelTest, TheHudAnnouncesAnObjectiveThroughThePanel) {
    hud->ObjectiveCompleted(3);
    EXPECT_EQ(panel->message, "Congrats!\n\nObjective 3 is completed.");
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->targetScale, 1);
    EXPECT_TRUE(panel->isScaling);
}

// The condition also samples the scale as it is polled, so any shrinking or overshoot past 1 is
// caught. Smoothing just approaches its target, and exact equality with 1 holds because the panel
// snaps once it is close.
TEST_F(InteractionPanelTest, GrowsInSmoothlyAndSnapsToFullSize) {
    panel->InitPanel(1);
    float last = 0;
    bool monotonic = true;
    double took = runUntil([&] {
        monotonic &= scale() >= last && scale() <= 1.0f;
        last = scale();
        return !panel->isScaling;
    });
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(panel->currentScale, 1.0f);
    // Critically damped with 0.15 s: within 0.01 of full size after roughly 0.5 s.
    EXPECT_GT(took, 0.3);
    EXPECT_LT(took, 0.8);
    const auto s = panel->transform().localScale();
    EXPECT_EQ(s.y, 1.0f);
    EXPECT_EQ(s.z, 1.0f);
}

TEST_F(InteractionPanelTest, ShownAgainAfterTheTypewriterHidItGrowsFromNothing) {
    panel->InitPanel(1);
    runUntil([&] { return !panel->isScaling; });
    // The typewriter's end: scale zero, panel hidden.
    panel->transform().setLocalScale(eng::Vec3::zero());
    panel->gameObject().setActive(false);
    // Hiding the panel has already turned its target to zero, so InitPanel must set it back to 1.
    EXPECT_EQ(panel->targetScale, 0);
    EXPECT_TRUE(panel->isScaling);

    panel->InitPanel(4);
    EXPECT_EQ(panel->message, "Congrats!\n\nObjective 4 is completed.");
    world->step(devtest::kFrame);
    EXPECT_GT(scale(), 0.0f);
    // The first growth ended with currentScale at 1. Going on from there would show the panel at
    // full size straight away, so a small first step proves that it restarted from zero.
    EXPECT_LT(scale(), 0.5f);
}

TEST_F(InteractionPanelTest, ResetClearsTheDescription) {
    panel->description->text = "Congrats!";
    ASSERT_TRUE(panel->call("ResetPanel"));
    EXPECT_EQ(panel->description->text, "");
    panel->description.reset();
    panel->ResetPanel();  // no text widget: nothing to clear
}

// The difference must be less than the tolerance, not equal to it. 0.25 is exact in binary, so
// that case tests the boundary itself, and with a tolerance of 0 even equal values don't match.
TEST_F(InteractionPanelTest, IsApproximatelyUsesAStrictTolerance) {
    struct Case {
        float a, b, tolerance;
        bool want;
    };
    const Case cases[] = {
        {1.0f, 1.005f, 0.01f, true}, {1.0f, 0.995f, 0.01f, true}, {0.0f, 0.02f, 0.01f, false},
        {0.0f, 0.25f, 0.25f, false}, {3.0f, 3.0f, 0.0f, false},  {-1.0f, 1.0f, 3.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InteractionPanel::IsApproximately(c.a, c.b, c.tolerance), c.want)
            << c.a << " vs " << c.b << " within " << c.tolerance;
}

// A field missing from the scene data keeps its default. A negative time makes the load give no
// component at all, and the error has to name the field.
TEST_F(InteractionPanelTest, SceneDataKeepsTheDefaultsAndRefusesNegativeTimes) {
    std::string errors;
    auto* p = dynamic_cast<InteractionPanel*>(loadOne("InteractionPanel", {{"typeCharacterOffset", 0.04}}, errors));
    ASSERT_NE(p, nullptr) << errors;
    EXPECT_EQ(p->typeCharacterOffset, 0.04f);
    EXPECT_EQ(p->timeToScale, 0.15f);
    EXPECT_EQ(p->message, "");

    for (const char* field : {"timeToScale", "typeCharacterOffset"}) {
        SCOPED_TRACE(field);
        errors.clear();
        EXPECT_EQ(loadOne("InteractionPanel", {{field, -0.5}}, errors), nullptr);
        EXPECT_NE(errors.find(field), std::string::npos) << errors;
    }
}

}  // namespace
