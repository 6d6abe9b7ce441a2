// The hostage mission (story level object 1) in the real gameplay scene: reached through
// the development option and the menu, walked with the stick, played through its HUD.
#include "StoryLevelFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "game/mission/HostageLevelController.hpp"
#include "game/mission/TimerController.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

class HostageMissionSceneTest : public StoryLevelTest {
protected:
    static constexpr const char* kLevel = "/StoryMode/Levels/StoryLevel1/";
    sf::HostageLevelController* hostages() const {
        return level() ? level()->getComponent<sf::HostageLevelController>() : nullptr;
    }
    std::string pipeButton() const { return std::string(kControls) + "BreakPipeButton"; }

    // From the courtyard gate to the warehouse door, the guards out of the way: the
    // bottle comes in, the fires spread and the hint tells what to do.
    void arriveAtTheHostages() {
        startStoryLevel(1);
        ASSERT_NE(hostages(), nullptr) << "story level 1 is the hostage mission";
        EXPECT_FALSE(shown(std::string(kLevel) + "Cannery/Molotov"));
        EXPECT_FALSE(shown(pipeButton())) << "nothing to break before the fire";
        clearGuards();
        ASSERT_TRUE(walk({{0, 45}, {0, 53}}, [&] { return hostages()->molotovFired; }));
        ASSERT_TRUE(hostages()->molotovFired) << "the warehouse door is the arrival trigger";
        EXPECT_TRUE(shown(std::string(kLevel) + "Cannery/Molotov"));
        EXPECT_FALSE(shown(std::string(kHud) + "Controls")) << "the HUD goes while the bottle flies";
        ASSERT_TRUE(runUntil([&] { return shown(std::string(kHud) + "HintMenu"); }, 4.0));
        for (auto& fire : hostages()->fireObjs) EXPECT_TRUE(fire->activeInHierarchy());
        for (auto& h : hostages()->hostages) EXPECT_EQ(h->speed, 1.5f) << "the hostages struggle";
        // The hint shows at once, or a press away behind the menu's HINT button where it has one.
        const std::string menu = std::string(kHud) + "HintMenu/";
        if (shown(menu + "HintButton")) tap(menu + "HintButton");
        ASSERT_TRUE(shown(menu + "HintDetails"));
        const bool inPanel = object(menu + "HintDetails/Text") != nullptr;
        EXPECT_NE(text(menu + (inPanel ? "HintDetails/Text" : "HintDetails")).find("BREAK PIPE"), std::string::npos)
            << "the hint says what to do";
        EXPECT_TRUE(shown(std::string(kHud) + "Timer"));
        tap(menu + (inPanel ? "HintDetails/GotItButton" : "GotItButton"));
        EXPECT_TRUE(shown(std::string(kHud) + "Controls"));
    }
};

// The hostages are tied up and out of step until the player arrives; from under the pipe
// BREAK PIPE stops the countdown, the water puts the fires out one by one and the
// hostage-complete screen takes the player home.
TEST_F(HostageMissionSceneTest, ArrivalStartsTheFireAndBreakingThePipeSavesTheHostages) {
    startStoryLevel(1);
    ASSERT_NE(hostages(), nullptr);
    ASSERT_EQ(hostages()->hostages.size(), 3u);
    for (auto& h : hostages()->hostages) EXPECT_EQ(h->machine().currentState(0).name, std::string("TiedUp"));
    EXPECT_NE(hostages()->hostages[0]->machine().currentState(0).normalizedTime,
              hostages()->hostages[1]->machine().currentState(0).normalizedTime);
    restartWorld();

    arriveAtTheHostages();
    run(0.2);
    EXPECT_FALSE(shown(pipeButton())) << "the door is out of reach of the pipe";
    ASSERT_TRUE(walk({{0, 54.5f}}));
    run(0.1);
    ASSERT_TRUE(shown(pipeButton())) << "under the pipe";

    tap(pipeButton());
    EXPECT_FALSE(shown(std::string(kHud) + "Timer")) << "the countdown stops";
    run(0.1);
    EXPECT_FALSE(shown(pipeButton()));
    run(0.4);
    for (auto& piece : hostages()->breakablePipObjs) EXPECT_FALSE(piece->activeSelf());
    for (auto& jet : hostages()->waterStreams) EXPECT_TRUE(jet->activeSelf());
    for (auto& steam : hostages()->smokeObjs) EXPECT_TRUE(steam->activeSelf());
    const std::string done = std::string(kHud) + "HostageLevelComplete";
    ASSERT_TRUE(runUntil([&] { return shown(done); }, 8.0));
    for (auto& fire : hostages()->fireObjs) EXPECT_FALSE(fire->activeSelf()) << "the water put it out";
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_FALSE(shown(std::string(kHud) + "GameOver"));
    EXPECT_GE(sf::GameConfiguration::GetIntegerGameKeyValue("LevelsCleared"), sf::Globals::currentLevelNumber);

    tap(done + "/Buttons/HomeButton");
    ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 6.0));
}

// Waiting out the countdown burns the hostages: game over.
TEST_F(HostageMissionSceneTest, CountdownRunningOutIsGameOver) {
    arriveAtTheHostages();
    auto* timer = object(std::string(kHud) + "Timer")->getComponent<sf::TimerController>();
    ASSERT_NE(timer, nullptr);
    run(1.2);
    EXPECT_NE(text(std::string(kHud) + "Timer").find(" sec until the fire reaches the hostages"), std::string::npos)
        << text(std::string(kHud) + "Timer");
    ASSERT_TRUE(runUntil([&] { return shown(std::string(kHud) + "GameOver"); }, timer->totalTime + 2.0));
    EXPECT_TRUE(eng::Log::contains("timer ran out: hostages"));
    EXPECT_FALSE(shown(std::string(kHud) + "Timer")) << "no countdown left over the failure screen";
    EXPECT_FALSE(shown(std::string(kHud) + "HostageLevelComplete"));
    EXPECT_FALSE(shown(pipeButton()));
}

// A continue in the cannery revives the player at the cannery's gate, wherever the
// death came and whatever the other story levels' revival points are.
TEST_F(HostageMissionSceneTest, ContinueRevivesAtTheMissionStart) {
    startStoryLevel(1);
    auto* start = object(std::string(kLevel) + "PlayerStart");
    ASSERT_NE(start, nullptr);
    const eng::Vec3 gate = start->transform().position();
    EXPECT_LT(flatDistance(body()->transform().position(), gate), 0.5f) << "the mission starts at its gate";
    clearGuards();
    ASSERT_TRUE(walk({{0, 40}, {-8, 42}}));
    ASSERT_GT(flatDistance(body()->transform().position(), gate), 10.0f);
    dieAndContinue();
    EXPECT_LT(flatDistance(body()->transform().position(), gate), 0.5f) << "revived at the cannery's gate";
    EXPECT_NEAR(body()->transform().position().y, gate.y, 0.5f);
}

}  // namespace
}  // namespace shelltest
