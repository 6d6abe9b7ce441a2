#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless/Runner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/settings/Prefs.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace runnertest {
// Counts frames and logs when it reaches its limit; ops and fields for the script steps.
class RunnerProbe : public eng::Component {
    ENG_COMPONENT(RunnerProbe, eng::Component)
public:
    int limit = 10;
    int ticks = 0;
    bool reached = false;
    float scale = 1;
    void Update() override {
        if (++ticks == limit) {
            reached = true;
            eng::Log::write("limit reached");
        }
    }
    void Add(int n) { ticks += n; }
    void NextScene() { eng::SceneManager::of(world()).loadScene("Next"); }
    void Roll() { eng::Log::write("roll " + std::to_string(world().random().range(0, 1000))); }
};
ENG_REGISTER_COMPONENT(RunnerProbe) {
    t.field("limit", &RunnerProbe::limit);
    t.field("ticks", &RunnerProbe::ticks);
    t.field("reached", &RunnerProbe::reached);
    t.field("scale", &RunnerProbe::scale);
    t.op("Add", &RunnerProbe::Add);
    t.op("NextScene", &RunnerProbe::NextScene);
    t.op("Roll", &RunnerProbe::Roll);
}
}  // namespace runnertest

namespace {

std::string fixture() { return std::string(SF_SOURCE_DIR) + "/tests/app/headless/fixture"; }

sfapp::RunnerResult runScript(json steps, sfapp::RunnerOptions o = {}) {
    o.contentDir = fixture();
    o.script = json{{"steps", std::move(steps)}};
    sfapp::Runner r(o);
    return r.run();
}

}  // namespace

TEST(RunnerTest, StepsRunInOrderAndTheReportHasEverySection) {
    auto r = runScript(json::parse(R"([
        {"until": {"log": "limit reached"}, "timeout": 1},
        {"dump": "after", "component": "RunnerProbe", "fields": ["ticks", "reached"]},
        {"call": "Add", "object": "/Counter", "args": [5]},
        {"set": "scale", "component": "RunnerProbe", "value": 0.5},
        {"until": {"field": "reached", "component": "RunnerProbe", "equals": true}},
        {"dump": "hidden", "object": "/Hidden", "component": "RunnerProbe", "fields": ["ticks"]},
        {"prefs": {"int": {"cashKey": 7}, "text": {"typee": "story"}, "float": {"Sensitivity": 0.5}}},
        {"prefs": {"delete": ["typee"]}},
        {"seconds": 0.5},
        {"call": "NextScene", "component": "RunnerProbe"},
        {"frames": 1},
        {"until": {"scene": "Next"}, "timeout": 0.1}
    ])"));
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    const json& out = r.output;
    EXPECT_EQ(out["scene"], "Next");
    EXPECT_EQ(out["timeScale"], 1.0);
    EXPECT_EQ(out["dumps"][0]["fields"]["ticks"], 3);
    EXPECT_EQ(out["dumps"][0]["fields"]["reached"], true);
    EXPECT_EQ(out["dumps"][1]["fields"]["ticks"], 0);  // inactive objects don't update
    EXPECT_EQ(out["prefs"]["cashKey"], (json{{"kind", "int"}, {"value", 7}}));
    EXPECT_EQ(out["prefs"]["Sensitivity"]["kind"], "float");
    EXPECT_FALSE(out["prefs"].contains("typee"));
    EXPECT_EQ(out["frames"], 3 + 30 + 1);
    for (const char* k : {"log", "analytics", "errors", "time"}) EXPECT_TRUE(out.contains(k)) << k;
}

TEST(RunnerTest, FailedStepsExitWithOneAndSayWhich) {
    struct Case {
        const char* steps;
        const char* reasonPart;
    } cases[] = {
        {R"([{"until": {"log": "never"}, "timeout": 0.2}])", "timed out"},
        {R"([{"call": "Nope", "component": "RunnerProbe"}])", "no operation \"Nope\""},
        {R"([{"call": "Add", "object": "/Missing"}])", "no object at \"/Missing\""},
        {R"([{"set": "limit", "component": "RunnerProbe", "value": "x"}])", "expected an integer"},
        {R"([{"dance": true}])", "unknown step"},
        {R"([{"load": "Nowhere"}])", "unknown scene"},
        {R"([{"frames": -1}])", "frames must be >= 0"},
        {R"([{"call": "Add", "object": "/Counter", "args": [1e20]}])", "does not fit"},
        {R"([{"call": "Add", "object": "/Counter", "args": [3000000000]}])", "out of range"},
        {R"([{"clock": {"advance": 1e300}}, {"frames": 1}])", "clock advance out of range"},
        {R"([{"call": "Add", "object": "/Counter", "args": [1e300]}])", "out of range"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.steps);
        auto r = runScript(json::parse(c.steps));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find("step 0"), std::string::npos);
    }
}

TEST(RunnerTest, MaxSecondsStopsARunawayScript) {
    sfapp::RunnerOptions o;
    o.maxSeconds = 1;
    auto r = runScript(json::parse(R"([{"seconds": 100}])"), o);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_LE(r.output["frames"].get<int>(), 61);
}

TEST(RunnerTest, HugeWaitsRunIntoTheLimitInsteadOfWrappingAround) {
    for (const char* steps : {R"([{"seconds": 1e30}])", R"([{"seconds": 1e300}])", R"([{"frames": 9000000000000000000}])"}) {
        SCOPED_TRACE(steps);
        sfapp::RunnerOptions o;
        o.maxSeconds = 1;
        auto r = runScript(json::parse(steps), o);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.reason.find("max-seconds"), std::string::npos) << r.reason;
        EXPECT_GE(r.output["frames"].get<int>(), 59);
    }
}

// However a run ends (bad content, unknown scene, a failed step), it leaves no world
// behind and puts the system clock back.
TEST(RunnerTest, EveryExitRestoresTheClockAndDropsTheWorld) {
    struct Case {
        const char* name;
        const char* contentDir;  // null: the fixture
        const char* scene;
        int exitCode;
    } cases[] = {
        {"ok", nullptr, "", 0},
        {"bad content", "/nonexistent", "", 2},
        {"unknown scene", nullptr, "Nowhere", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sfapp::RunnerOptions o;
        o.contentDir = c.contentDir ? c.contentDir : fixture();
        o.scene = c.scene;
        o.script = json{{"steps", json::array()}};
        sfapp::Runner runner(o);
        EXPECT_EQ(runner.run().exitCode, c.exitCode);
        EXPECT_EQ(dynamic_cast<eng::ManualClock*>(&eng::Clock::current()), nullptr);
        EXPECT_EQ(eng::World::current(), nullptr);
    }
}

TEST(RunnerTest, RunningAgainReportsOnlyTheNewRun) {
    sfapp::RunnerOptions o;
    o.contentDir = fixture();
    o.script = json::parse(R"({"steps": [{"frames": 2}, {"dump": "d", "component": "RunnerProbe", "fields": ["limit"]},
                                         {"dance": true}]})");
    sfapp::Runner runner(o);
    auto first = runner.run();
    auto second = runner.run();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.output["frames"], 2);
    EXPECT_EQ(second.output["dumps"].size(), 1u);
    EXPECT_EQ(second.output["errors"].size(), 1u);
    EXPECT_EQ(first.output.dump(), second.output.dump());
}

TEST(RunnerTest, SameSeedSameReportDifferentSeedDifferentRolls) {
    json steps = json::parse(R"([{"call": "Roll", "component": "RunnerProbe"}, {"frames": 5},
                                 {"call": "Roll", "component": "RunnerProbe"}])");
    sfapp::RunnerOptions a;
    a.seed = 9;
    auto r1 = runScript(steps, a), r2 = runScript(steps, a);
    EXPECT_EQ(r1.output.dump(), r2.output.dump());
    a.seed = 10;
    auto r3 = runScript(steps, a);
    EXPECT_NE(r1.output["log"].dump(), r3.output["log"].dump());
}

TEST(RunnerTest, PrefsFileIsFreshWhenMissingAndWrittenAtTheEnd) {
    fs::path dir = fs::temp_directory_path() / ("runner-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    sfapp::RunnerOptions o;
    o.prefsFile = (dir / "p.json").string();
    auto r = runScript(json::parse(R"([{"prefs": {"int": {"cashKey": 42}}}])"), o);
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    eng::Prefs check;
    check.open(o.prefsFile);
    EXPECT_EQ(check.getInt("cashKey"), 42);
    eng::Prefs::instance().openInMemory();
    fs::remove_all(dir);
}

TEST(RunnerTest, BadArgumentsAndBadContentExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* reasonPart;
    } cases[] = {
        {{"--dt"}, "--dt needs a value"},
        {{"--dt", "fast"}, "needs a number"},
        {{"--seed", "-3"}, "non-negative integer"},
        {{"--max-seconds", "0"}, "must be > 0"},
        {{"--frobnicate"}, "unknown option"},
    };
    for (auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("game")};
        for (auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        sfapp::RunnerOptions o;
        bool check = false;
        std::string reason;
        EXPECT_FALSE(sfapp::parseRunnerArgs(static_cast<int>(argv.size()), argv.data(), o, check, reason));
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    }
    sfapp::RunnerOptions o;
    o.contentDir = "/nonexistent";
    o.script = json{{"steps", json::array()}};
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    o.contentDir = fixture();
    o.dt = 0;
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    o.dt = 1e-300;  // a step the frame clock cannot add up
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    o.dt = 1.0 / 60;
    o.scene = "Nowhere";
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
}

TEST(RunnerTest, ClickPressesWhatATouchWouldHit) {
    auto r = runScript(json::parse(R"([
        {"frames": 1},
        {"click": "/Canvas/Open"},
        {"click": "/Canvas/Covered"},
        {"dump": "after", "object": "/Counter", "component": "RunnerProbe", "fields": ["ticks"]}
    ])"));
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // 5 frames of updates plus the open button's 100; the covered button got nothing.
    EXPECT_EQ(r.output["dumps"][0]["fields"]["ticks"], 105);
    auto bad = runScript(json::parse(R"([{"click": "/Counter"}])"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.reason.find("not a user-interface element"), std::string::npos);
}
