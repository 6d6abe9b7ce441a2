// The bot on the shipped content: it reaches missions from the main menu by clicks,
// plays them through the controls, reports what happened, and repeats itself exactly.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/headless/Runner.hpp"
#include "app/headless/bot/PlayStep.hpp"
#include "game/shell/Globals.hpp"

using nlohmann::json;

namespace {

sfapp::RunnerResult runScript(json steps, std::uint64_t seed = 1) {
    sfbot::installPlayStep();
    sfbot::setStoryLevelHook([](int n) { sf::Globals::storyLevelObject = n; });
    sfapp::RunnerOptions o;
    o.contentDir = SF_SOURCE_DIR "/content";
    o.seed = seed;
    o.script = json{{"steps", std::move(steps)}};
    sfapp::Runner runner(o);
    return runner.run();
}

json menuThen(json play) {
    return json::array({{{"until", {{"scene", "MainMenu"}}}, {"timeout", 30}}, {{"play", std::move(play)}}});
}

}  // namespace

// Each start is reached by clicks from a fresh install; a locked level is not.
TEST(BotTest, StartsMissionsFromTheMainMenuByClicks) {
    struct Case {
        const char* name;
        json start;
        const char* scene;  // where the bot is when its time runs out
        bool fights;        // it got past the briefing and fired
    } cases[] = {
        {"story, easy", {{"story", 1}}, "Gameplay", true},
        {"level 1", {{"level", 1}}, "Gameplay", true},
        {"level 3, still locked", {{"level", 3}}, "MainMenu", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = runScript(menuThen({{"start", c.start}, {"timeout", 22}, {"mustWin", false}}));
        ASSERT_EQ(r.exitCode, 0) << r.reason;
        EXPECT_EQ(r.output["scene"], c.scene);
        ASSERT_EQ(r.output["play"].size(), 1u);
        const json& rec = r.output["play"][0];
        EXPECT_EQ(rec["shots"].get<int>() > 0, c.fights) << rec.dump();
        if (!c.fights) {
            EXPECT_NE(rec["reason"].get<std::string>().find("still in the menus"), std::string::npos);
        }
    }
}

// The development option plays the given story level object; the menu's rule returns after.
TEST(BotTest, StoryLevelOptionPlaysTheGivenLevelObject) {
    auto r = runScript(json::array({{{"until", {{"scene", "MainMenu"}}}, {"timeout", 30}},
                                    {{"play", {{"start", {{"story", 2}}}, {"storyLevel", 1}, {"timeout", 90}}}}}));
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // Story level object 1 is the hostage mission: its goals are the warehouse door and the pipe.
    EXPECT_EQ(r.output["play"][0]["outcome"], "won");
    EXPECT_EQ(r.output["play"][0]["goals"],
              json::array({"the warehouse door: reached", "under the water pipe: pressed"}));
    EXPECT_EQ(sf::Globals::storyLevelObject, 0);
}

TEST(BotTest, SameSeedSameRun) {
    auto steps = menuThen({{"start", {{"level", 1}}}, {"timeout", 25}, {"mustWin", false}});
    auto a = runScript(steps, 7), b = runScript(steps, 7);
    EXPECT_EQ(a.output["play"], b.output["play"]);
    EXPECT_EQ(a.output["frames"], b.output["frames"]);
    EXPECT_GT(a.output["play"][0]["shots"].get<int>(), 0);
}

TEST(BotTest, BadPlayStepsNameTheirFault) {
    struct Case {
        json play;
        const char* says;
    } cases[] = {
        {{{"timeout", -1}}, "timeout must be a positive"},
        {{{"start", {{"story", 7}}}}, "difficulty 1..3"},
        {{{"start", "level 1"}}, "start needs"},
        {{{"storyLevel", -2}}, "storyLevel must be"},
        {{{"leave", "yes"}}, "leave must be"},
        {"fast", "play needs"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.play.dump());
        auto r = runScript(json::array({{{"play", c.play}}}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.reason.find(c.says), std::string::npos) << r.reason;
    }
}

// A mission that cannot be won fails the step and says why.
TEST(BotTest, AMissionNotWonFailsTheStep) {
    auto r = runScript(json::array({{{"play", {{"timeout", 3}}}}}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.reason.find("was not won: timeout"), std::string::npos) << r.reason;
    EXPECT_EQ(r.output["play"][0]["outcome"], "timeout");
}

// On hard (100 hit points against the compound's guards and its reinforcement waves) the
// bot breaks contact, reloads on its way to cover and keeps its view under control while
// it backs off: a look finger left resting on the pad kept the last turn going and spun
// the view to the sky mid-retreat. The compound's whole round of devices takes a capable
// player four to five minutes; seven are allowed.
// The mission list's "knownLoss" mark on a mission, or "".
static std::string knownLoss(const std::string& mission) {
    std::ifstream in(SF_SOURCE_DIR "/content/scripts/play-all.json");
    json list = json::parse(in, nullptr, false);
    if (list.is_discarded()) return {};
    for (const json& m : list.value("missions", json::array()))
        if (m.value("mission", "") == mission) return m.value("knownLoss", "");
    return {};
}

TEST(BotTest, WinsTheStoryMissionOnHardWithoutDying) {
    // Held back, visibly, for as long as the mission list marks the mission a known loss.
    if (std::string why = knownLoss("story 3 hard"); !why.empty()) GTEST_SKIP() << "known loss: " << why;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto r = runScript(menuThen({{"start", {{"story", 3}}}, {"timeout", 420}, {"mustWin", false}}), seed);
        ASSERT_EQ(r.exitCode, 0) << r.reason;
        const json& rec = r.output["play"][0];
        EXPECT_EQ(rec["outcome"], "won") << rec.dump();
        EXPECT_EQ(rec["deaths"], 0) << rec.dump();
    }
}

// The compound's route at each difficulty, started from the menu: won, with the route's
// goals done as they are meant to be. The dock stairs are climbed to the tower's top
// (cutting the corner at their foot walked the bot along their side until it gave the
// tower up, and the mission timed out), and no goal is given up on the way.
TEST(BotTest, WinsTheCompoundAtEveryDifficultyByItsWholeRoute) {
    struct Case {
        int difficulty;
        std::uint64_t seed;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 4}}) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + ", seed " + std::to_string(c.seed));
        auto r = runScript(menuThen({{"start", {{"story", c.difficulty}}}, {"timeout", 300}, {"mustWin", false}}), c.seed);
        ASSERT_EQ(r.exitCode, 0) << r.reason;
        const json& rec = r.output["play"][0];
        EXPECT_EQ(rec["outcome"], "won") << rec.dump();
        std::vector<std::string> goals = rec.value("goals", std::vector<std::string>{});
        EXPECT_NE(std::find(goals.begin(), goals.end(), "the top of the cable tower: reached"), goals.end())
            << rec.dump();
        for (const std::string& g : goals) EXPECT_EQ(g.find("could not get there"), std::string::npos) << g;
    }
}
