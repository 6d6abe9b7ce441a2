// The exit trigger completes objective 5 of the registered level.
#include "MissionTestWorld.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/StageTriggers.hpp"

namespace missiontest {
namespace {

// Sends colliders straight into an exit trigger's OnTriggerEnter and checks which objectives of
// the level held in the static instance end up completed. Only the "Player" collider completes
// one, and a level that is too short or absent must be tolerated.
class GameEndTest : public MissionWorldTest {
protected:
    sf::LevelController& level(int objectives) {
        auto& l = obj("Level").addComponent<sf::LevelController>();
        sf::LevelController::instance = &l;
        // Numbers start at 1, so objective 5 sits at index 4, and level(6) leaves one objective
        // beyond it that must stay open.
        for (int i = 0; i < objectives; ++i) l.objectives.push_back({"task", i + 1, false});
        return l;
    }
};

TEST_F(GameEndTest, PlayerAtTheExitCompletesObjectiveFive) {
    auto& l = level(6);
    auto& exit = obj("Exit").addComponent<sf::GameEnd>();
    exit.OnTriggerEnter(collider("Enemy"));
    EXPECT_FALSE(l.objectives[4].objectiveStatus);
    exit.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("here"));
    EXPECT_TRUE(l.objectives[4].objectiveStatus);
    for (int other : {0, 1, 2, 3, 5}) EXPECT_FALSE(l.objectives[other].objectiveStatus);
}

TEST_F(GameEndTest, LevelWithFewerObjectivesIsLeftAsItWas) {
    // Three objectives end at index 2, so the trigger finds no fifth one and only logs.
    auto& l = level(3);
    obj("Exit").addComponent<sf::GameEnd>().OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("no objective 5"));
    for (auto& o : l.objectives) EXPECT_FALSE(o.objectiveStatus);
}

TEST_F(GameEndTest, WithoutLevelNothingHappens) {
    sf::LevelController::instance.reset();
    obj("Exit").addComponent<sf::GameEnd>().OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(eng::Log::contains("here"));
}

}  // namespace
}  // namespace missiontest
