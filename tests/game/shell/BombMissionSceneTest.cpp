// The bomb mission (story level object 2) in the real gameplay scene: reached through
// the development option and the menu, walked with the stick, played through its HUD.
#include "StoryLevelFixture.hpp"
#include "engine/core/Log.hpp"
#include "game/mission/TimerController.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

class BombMissionSceneTest : public StoryLevelTest {
protected:
    static constexpr const char* kLevel = "/StoryMode/Levels/StoryLevel2/";
    std::string bombButton() const { return std::string(kControls) + "BombButton"; }
    bool bombUsable() const {
        auto* b = object(bombButton());
        auto* button = b ? b->getComponent<eng::Button>() : nullptr;
        return button && b->activeInHierarchy() && button->interactable;
    }
    // The way from the south gate to the plant zone, round the crates.
    static inline const std::vector<eng::Vec2> kToZone = {{-2.0f, -9}, {-4.5f, 2}, {-5, 14}, {-6.5f, 23}};

    // Picks up the charge, walks into the zone and plants it: the countdown starts.
    void plantTheCharge() {
        EXPECT_FALSE(shown(bombButton())) << "no bomb button before the charge is picked up";
        ASSERT_TRUE(walk({{-2.5f, -16.5f}}));
        run(0.1);
        EXPECT_FALSE(shown(std::string(kLevel) + "BombPickup")) << "the charge is carried";
        EXPECT_TRUE(shown(bombButton()));
        EXPECT_FALSE(bombUsable()) << "PLANT BOMB shows disabled until the zone";
        ASSERT_TRUE(walk(kToZone));
        run(0.1);
        EXPECT_TRUE(bombUsable()) << "the zone makes PLANT BOMB usable";
        // Out of the zone and back.
        ASSERT_TRUE(walk({{-6.5f, 18}}));
        run(0.1);
        EXPECT_TRUE(shown(bombButton()));
        EXPECT_FALSE(bombUsable()) << "leaving the zone disables it";
        ASSERT_TRUE(walk({{-6.5f, 23}}));
        run(0.1);
        ASSERT_TRUE(bombUsable());

        tap(bombButton());
        EXPECT_FALSE(shown(bombButton()));
        EXPECT_TRUE(shown(std::string(kLevel) + "PlantedBomb"));
        EXPECT_TRUE(shown(std::string(kHud) + "Timer"));
        run(0.5);
        EXPECT_EQ(text(std::string(kHud) + "Timer"), "14 sec  to move away from the bomb");
    }
    int livingGuards() const {
        int n = 0;
        for (auto* cd : level()->gameObject().getComponentsInChildren<sf::CharacterDamage>())
            if (cd->hitPoints > 0) ++n;
        return n;
    }
};

// Running to the safe spot behind the ramp: the blast takes every guard with it and the
// bomb-complete screen follows two seconds later, leavable by REPLAY.
TEST_F(BombMissionSceneTest, PlantingAndRunningClearWins) {
    startStoryLevel(2);
    ASSERT_NE(level(), nullptr);
    ASSERT_NE(level()->plantedBomb.get(), nullptr) << "story level 2 is the bomb mission";
    const int guards = livingGuards();
    ASSERT_GE(guards, 4);
    // The guards are left standing: the player is tough enough at the easy difficulty
    // to walk the route under their fire, and the blast must take them.
    plantTheCharge();
    ASSERT_TRUE(walk({{-5, 14}, {-5, 9}}));
    EXPECT_FALSE(shown(bombButton())) << "out of the zone with the charge down: no spent PLANT BOMB comes back";
    const float clear =
        eng::Vec3::distance(body()->transform().position(), level()->plantedBomb->transform().position());
    EXPECT_GE(clear, 10.0f);
    ASSERT_TRUE(runUntil([&] { return eng::Log::contains("bomb distance="); }, 16.0));
    EXPECT_EQ(livingGuards(), 0) << "the blast took every guard";
    EXPECT_TRUE(shown(std::string(kLevel) + "Explosion"));
    const std::string done = std::string(kHud) + "BombCompleted";
    EXPECT_FALSE(shown(done));
    run(1.9);
    EXPECT_FALSE(shown(done)) << "two seconds after the blast";
    ASSERT_TRUE(runUntil([&] { return shown(done); }, 0.5));
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_FALSE(shown(std::string(kHud) + "GameOver"));

    tap(done + "/Buttons/ReplayButton");
    ASSERT_TRUE(runUntil([&] { return countLines("Loaded scene Gameplay") == 2; }, 6.0));
}

// Staying by the charge: the blast hurts the player, spares the guards, and the mission
// is lost.
TEST_F(BombMissionSceneTest, StandingCloseLoses) {
    startStoryLevel(2);
    clearGuards();
    plantTheCharge();
    const float hp = body()->getComponent<sf::FPSPlayer>()->hitPoints;
    ASSERT_TRUE(runUntil([&] { return eng::Log::contains("bomb distance="); }, 16.0));
    EXPECT_LE(eng::Vec3::distance(body()->transform().position(), level()->plantedBomb->transform().position()), 7.0f);
    EXPECT_EQ(body()->getComponent<sf::FPSPlayer>()->hitPoints, std::max(0.0f, hp - 200.0f));
    EXPECT_TRUE(shown(std::string(kHud) + "GameOver"));
    run(2.5);
    EXPECT_FALSE(shown(std::string(kHud) + "BombCompleted"));
}

// A continue at the depot revives the player at the south gate, the carried charge still
// carried.
TEST_F(BombMissionSceneTest, ContinueRevivesAtTheMissionStart) {
    startStoryLevel(2);
    auto* start = object(std::string(kLevel) + "PlayerStart");
    ASSERT_NE(start, nullptr);
    const eng::Vec3 gate = start->transform().position();
    clearGuards();
    ASSERT_TRUE(walk({{-2.5f, -16.5f}, {-2.0f, -9}, {-4.5f, 2}}));
    ASSERT_TRUE(shown(bombButton()));
    ASSERT_GT(flatDistance(body()->transform().position(), gate), 20.0f);
    dieAndContinue();
    EXPECT_LT(flatDistance(body()->transform().position(), gate), 0.5f) << "revived at the south gate";
    EXPECT_TRUE(shown(bombButton())) << "the charge is still carried";
}

}  // namespace
}  // namespace shelltest
