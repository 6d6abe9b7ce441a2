// Leaving a stage retires its radar markers (and hides a numbered stage).
#include "MissionTestWorld.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MapMarker.hpp"
#include "game/mission/StageTriggers.hpp"

namespace missiontest {
namespace {

// Checks how a stage trigger switches off the radar markers of a stage the player has left. The
// fixture publishes a story controller with three stages, each with one marker two levels down. A
// non-zero stage number selects a stage from that list, while the default works on the trigger's
// own surroundings.
class PreviousStageTriggerTest : public MissionWorldTest {
protected:
    void SetUp() override {
        MissionWorldTest::SetUp();
        auto& storyObj = obj("Story");
        // Deactivated before the controller is added, so the test uses it as plain data.
        storyObj.setActive(false);
        story = &storyObj.addComponent<sf::GameController>();
        sf::GameController::instance = story;
        for (int i = 0; i < 3; ++i) {
            auto& stage = obj("Stage" + std::to_string(i));
            story->stage.push_back(&stage);
            // The marker sits below Group, so a search of the stage's direct children would not
            // find it.
            markers.push_back(&obj("Enemy", &obj("Group", &stage)).addComponent<sf::MapMarker>());
        }
    }
    sf::GameController* story = nullptr;
    std::vector<sf::MapMarker*> markers;
};

TEST_F(PreviousStageTriggerTest, NumberedStageLosesItsMarkersAndIsHidden) {
    auto& trigger = obj("Trigger").addComponent<sf::PreviousStageTrigger>();
    trigger.prevStageNum = 1;
    trigger.OnTriggerEnter(collider("Enemy"));
    EXPECT_TRUE(markers[1]->isActive);

    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("prevStage"));
    EXPECT_FALSE(markers[1]->isActive);
    EXPECT_FALSE(story->stage[1]->activeSelf());
    // Stages 0 and 2 prove that only the numbered stage was touched.
    for (int other : {0, 2}) {
        EXPECT_TRUE(markers[other]->isActive);
        EXPECT_TRUE(story->stage[other]->activeSelf());
    }
}

TEST_F(PreviousStageTriggerTest, StageZeroRetiresTheMarkersBesideTheTrigger) {
    auto& section = obj("Section");
    auto* beside = &obj("Enemy", &section).addComponent<sf::MapMarker>();
    // An inactive object with a marker: the search must include sleeping objects, or this marker
    // would stay on.
    auto& hidden = obj("Sleeping", &section);
    hidden.setActive(false);
    auto* asleep = &hidden.addComponent<sf::MapMarker>();
    auto& trigger = obj("Trigger", &section).addComponent<sf::PreviousStageTrigger>();
    // prevStageNum keeps its default, so the Section branch is handled and listed stage 0 stays as
    // it was.
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_FALSE(beside->isActive);
    EXPECT_FALSE(asleep->isActive);
    EXPECT_TRUE(section.activeSelf());
    EXPECT_TRUE(markers[0]->isActive);
    EXPECT_TRUE(story->stage[0]->activeSelf());
}

TEST_F(PreviousStageTriggerTest, StageMissingFromTheListIsLoggedNotFatal) {
    auto& trigger = obj("Trigger").addComponent<sf::PreviousStageTrigger>();
    // The list holds indices 0 to 2, so 7 is past the end.
    trigger.prevStageNum = 7;
    trigger.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("has no stage 7"));
    for (auto* m : markers) EXPECT_TRUE(m->isActive);
}

}  // namespace
}  // namespace missiontest
