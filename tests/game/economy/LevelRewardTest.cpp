// The level-reward panel of level mode: the five rewards, weapons never given twice,
// and the close button handing back to the level-mode controller a second later.
#include <map>

#include "EconomyFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/economy/LevelReward.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/UIController.hpp"

namespace econtest {
namespace {

using sf::GameConfiguration;
using sf::LevelReward;

// The base fixture gives each test fresh settings, services and an empty world, and build() fills
// that world. The pointers kept below refer to objects owned by the world, so a test that replaces
// the world must call build() again before it uses them.
class LevelRewardTest : public EconomyTest {
protected:
    // The result screen's HUD and the level-mode controller, then the reward panel as
    // the controller opens it.
    LevelReward& build() {
        // Fields are filled in between beginLoad and endLoad, before the components wake, so the
        // panel starts with its pictures and close button already wired, as scene data would be.
        world->beginLoad();
        auto& hud = obj("HUD").addComponent<sf::UIController>();
        hud.missionCompleteParent = resultScreen = &obj("MissionComplete", &hud.gameObject());
        // Hidden from the start, so finding it active later shows that the close sequence opened
        // it.
        resultScreen->setActive(false);
        obj("GameManager").addComponent<sf::GameManagerLevelMode>().ui = &hud;
        auto& panelObj = obj("LevelRewardPanel");
        panel = &panelObj.addComponent<eng::CanvasGroup>();
        panel->alpha = 1;
        panel->blocksRaycasts = true;
        auto& r = panelObj.addComponent<LevelReward>();
        // The order matters: roll n belongs to entry n - 1, so roll 3 lights "Cash" at index 2.
        for (const char* name : {"Sniper", "Shotgun", "Cash", "Health", "Grenades"}) {
            auto& picture = obj(name, &panelObj);
            picture.setActive(false);
            r.levelRewards.push_back(&picture);
        }
        r.close = closeButton = &obj("Close", &panelObj).addComponent<eng::Button>();
        world->endLoad(false);
        world->time().timeScale = 1;  // play runs on through the win sequence
        step();
        reward = &r;
        return r;
    }
    std::vector<bool> pictures() const {
        std::vector<bool> on;
        for (auto& p : reward->levelRewards) on.push_back(p->activeSelf());
        return on;
    }
    // Takes in all five keys a reward can change, with 0 for a key not yet written. Comparing
    // whole maps makes a change to a wrong key fail as well as a missing one.
    static std::map<std::string, int> saved() {
        std::map<std::string, int> out;
        for (const char* key : {"amSniper", "shotgun", "cashKey", "inv_count", "grenadeAmo"}) out[key] = stored(key);
        return out;
    }

    LevelReward* reward = nullptr;
    eng::CanvasGroup* panel = nullptr;
    eng::Button* closeButton = nullptr;
    eng::GameObject* resultScreen = nullptr;
};

TEST_F(LevelRewardTest, EachRollGivesItsRewardAndShowsItsPicture) {
    struct Case {
        int roll;
        std::map<std::string, int> after;
    };
    // Cash, kits and grenades start above zero to tell adding from overwriting: 40 + 500 = 540, 1
    // + 2 = 3 and 2 + 3 = 5.
    const std::map<std::string, int> before{{"amSniper", 0}, {"shotgun", 0}, {"cashKey", 40}, {"inv_count", 1}, {"grenadeAmo", 2}};
    // Copies the starting values and changes one key, so every case also states that the other
    // four stay as they were.
    auto with = [&](const char* key, int v) {
        auto m = before;
        m[key] = v;
        return m;
    };
    const Case cases[] = {
        {1, with("amSniper", 1)}, {2, with("shotgun", 1)}, {3, with("cashKey", 540)},
        {4, with("inv_count", 3)}, {5, with("grenadeAmo", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        // The old world is destroyed before the next is made, so two never exist together. Saved
        // settings live outside the world and carry over, which is why they are written again
        // before each build.
        world.reset();
        world = std::make_unique<eng::World>();
        for (const auto& [key, v] : before) put(key, v);
        build();
        EXPECT_TRUE(reward->giveByRoll(c.roll));
        EXPECT_EQ(saved(), c.after);
        std::vector<bool> expected(5, false);
        expected[static_cast<std::size_t>(c.roll - 1)] = true;
        EXPECT_EQ(pictures(), expected);
    }
}

// Ownership is met in two ways: roll 1 is refused for a weapon saved before the panel was built,
// the second roll 2 for one given a moment ago. A refused roll must leave the pictures alone, so
// only index 1 stays lit.
TEST_F(LevelRewardTest, OwnedWeaponIsNeverGivenAgain) {
    put("amSniper", 1);
    build();
    EXPECT_FALSE(reward->giveByRoll(1));
    EXPECT_TRUE(reward->giveByRoll(2));
    EXPECT_FALSE(reward->giveByRoll(2));
    EXPECT_EQ(stored("amSniper"), 1);
    EXPECT_EQ(pictures(), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(LevelRewardTest, DrawGivesEveryRewardWhileNothingIsOwnedAndOnlyTheRepeatableOnesOnceBothWeaponsAre) {
    struct Case {
        bool sniperOwned, shotgunOwned;
        std::vector<int> possible;
    };
    const Case cases[] = {
        {false, false, {1, 2, 3, 4, 5}},
        {true, false, {2, 3, 4, 5}},
        {true, true, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sniperOwned) + std::to_string(c.shotgunOwned));
        world.reset();
        world = std::make_unique<eng::World>();
        build();
        std::map<int, int> rolls;
        const int draws = 3000;
        for (int i = 0; i < draws; ++i) {
            // Without this, a weapon given by one draw would count as owned in the next and drop
            // out of the possible rolls.
            prefs().deleteAll();
            if (c.sniperOwned) put("amSniper", 1);
            if (c.shotgunOwned) put("shotgun", 1);
            reward->GiveReward();
            ++rolls[reward->lastRoll()];
            // Exactly one picture: the one of the reward given.
            std::vector<bool> expected(5, false);
            // The panel is reused for all 3000 draws, so this also needs the previous draw's
            // picture to be hidden again.
            expected[static_cast<std::size_t>(reward->lastRoll() - 1)] = true;
            ASSERT_EQ(pictures(), expected);
        }
        std::vector<int> seen;
        for (const auto& [roll, n] : rolls) {
            seen.push_back(roll);
            // Possible rewards must be equally likely. With both weapons owned each share is 1/3,
            // so a roll passes with about 880 to 1120 of the 3000 draws.
            EXPECT_NEAR(n / double(draws), 1.0 / c.possible.size(), 0.04) << "roll " << roll;
        }
        // The map keeps its keys sorted, so the list can be compared directly; it fails on a
        // reward that never came up as well as on one that should not have.
        EXPECT_EQ(seen, c.possible);
    }
}

TEST_F(LevelRewardTest, CloseWorksOncePerOpeningAndShowsTheResultASecondLater) {
    build();
    reward->GiveReward();
    EXPECT_TRUE(closeButton->interactable);
    int presses = 0;
    // build() attaches no click listener, so this one calls Close and counts the presses the
    // button lets through.
    closeButton->onClick.addListener([&](const eng::Value&) {
        ++presses;
        reward->Close();
    });
    closeButton->Press();
    closeButton->Press();  // not pressable any more
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(closeButton->interactable);
    // Counted from the press, the extra call comes at 0.5 s, the panel must still show at 0.9 s
    // and must be gone at 1.1 s.
    run(0.5);
    reward->Close();  // a call from code in the same opening schedules nothing more
    run(0.4);
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_FALSE(resultScreen->activeSelf());
    run(0.2);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
    EXPECT_FALSE(panel->blocksRaycasts);
    EXPECT_TRUE(resultScreen->activeSelf());
    // Hidden by hand to catch a second hand-over: one scheduled by the call at 0.5 s would fall
    // due at 1.5 s, within the next second of play, and show the screen again.
    resultScreen->setActive(false);
    run(1.0);
    EXPECT_FALSE(resultScreen->activeSelf());
    // The next opening has its own press.
    reward->GiveReward();
    EXPECT_TRUE(closeButton->interactable);
}

TEST_F(LevelRewardTest, ClosingWithoutALevelModeControllerOnlyHidesThePanel) {
    world->beginLoad();
    auto& panelObj = obj("LevelRewardPanel");
    auto& fade = panelObj.addComponent<eng::CanvasGroup>();
    fade.alpha = 1;
    auto& r = panelObj.addComponent<LevelReward>();
    world->endLoad(false);
    r.GiveReward();  // no pictures, no close button: the reward is still saved
    // The draw is random, so the check only asks that some saved value has left zero.
    EXPECT_NE(saved(), (std::map<std::string, int>{{"amSniper", 0}, {"shotgun", 0}, {"cashKey", 0}, {"inv_count", 0}, {"grenadeAmo", 0}}));
    r.Close();
    run(1.1);
    EXPECT_FLOAT_EQ(fade.alpha, 0.0f);
    EXPECT_TRUE(eng::Log::contains("LevelReward"));
}

// The grenades go to the carried count; the "grenade" slot marker keeps its text, so the
// grenade weapon stays available in the next mission.
TEST_F(LevelRewardTest, GrenadeRewardAddsCarriedGrenadesAndKeepsTheSlotMarker) {
    prefs().setString("grenade", "equipped");
    prefs().setInt("grenadeAmo", 7);
    build();
    reward->GiveGrenade();
    EXPECT_EQ(stored("grenadeAmo"), 10);
    reward->GiveGrenade();
    EXPECT_EQ(stored("grenadeAmo"), 13);
    EXPECT_EQ(prefs().getString("grenade"), "equipped");
}

}  // namespace
}  // namespace econtest
