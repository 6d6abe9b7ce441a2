/*
 * Plays short JSON scripts through the headless runner and judges a run by its exit code, its
 * reason and its report. The code is 0 when the script finishes, 1 when a step fails or the time
 * limit cuts it off, and 2 when options, content or start scene are refused. Two probe components
 * give the scripts something to count, set and call; a dump step copies their fields into the
 * report, where the tests read them in step order. Expected numbers rest on one update a frame and
 * sixty frames a second. The last test plays the shipped game instead of the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/headless/Runner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/settings/Prefs.hpp"
#include "common/TestFolder.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace runnertest {
// Counts frames and logs when it reaches its limit; ops and fields for the script steps.
class RunnerProbe : public eng::Component {
    ENG_COMPONENT(RunnerProbe, eng::Component)
public:
    // The fixture's counter brings a limit of its own: the scripts below find the log line at tick
    // 3, not 10.
    int limit = 10;
    int ticks = 0;
    bool reached = false;
    float scale = 1;
    void Update() override {
        // Testing for equality writes the line once. The count rises first, so a limit of 3 is
        // reached in the third update, and an Add that jumps past the limit beforehand means the
        // line never comes.
        if (++ticks == limit) {
            reached = true;
            eng::Log::write("limit reached");
        }
    }
    // Shares the counter with Update, so a dump shows frames and calls in one sum: 5 frames and a
    // button worth 100 read 105.
    void Add(int n) { ticks += n; }
    void NextScene() { eng::SceneManager::of(world()).loadScene("Next"); }
    // Draws from the world's own generator, which the run's seed decides, and logs the number so
    // that it shows in the report.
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

// Records what the controls of the "Controls" fixture scene deliver: a hold button's
// presses and the frames it was down, the stick's value and the look pad's summed deltas.
class RunnerControlsProbe : public eng::Component {
    ENG_COMPONENT(RunnerControlsProbe, eng::Component)
public:
    int presses = 0, lifts = 0, heldFrames = 0;
    bool down = false;
    float moveX = 0, moveY = 0, lookX = 0, lookY = 0;
    bool lookedFar = false;
    void Update() override {
        auto& in = eng::Input::of(world());
        moveX = in.axis("Joystick Move X");
        moveY = in.axis("Joystick Move Y");
        // The pad reports movement since the last frame, so the sum is the distance dragged so
        // far, while the stick's value above is a position and is simply replaced.
        lookX += in.axis("Joystick Look X");
        lookY += in.axis("Joystick Look Y");
        if (down) ++heldFrames;
        // The flag makes the log line come once, though the sum may stay above 200 in later
        // frames.
        if (lookX >= 200 && !lookedFar) {
            lookedFar = true;
            eng::Log::write("looked far");
        }
    }
    // Press and Lift are a pair: down holds between them, and equal counts of the two mean that no
    // finger is left on the button.
    void Press() {
        ++presses;
        down = true;
    }
    void Lift() {
        ++lifts;
        down = false;
    }
};
// lookedFar has no entry, so scripts learn of it through the log line instead.
ENG_REGISTER_COMPONENT(RunnerControlsProbe) {
    t.field("presses", &RunnerControlsProbe::presses);
    t.field("lifts", &RunnerControlsProbe::lifts);
    t.field("heldFrames", &RunnerControlsProbe::heldFrames);
    t.field("down", &RunnerControlsProbe::down);
    t.field("moveX", &RunnerControlsProbe::moveX);
    t.field("moveY", &RunnerControlsProbe::moveY);
    t.field("lookX", &RunnerControlsProbe::lookX);
    t.field("lookY", &RunnerControlsProbe::lookY);
    t.op("Press", &RunnerControlsProbe::Press);
    t.op("Lift", &RunnerControlsProbe::Lift);
}
}  // namespace runnertest

namespace {

std::string fixture() { return std::string(SF_SOURCE_DIR) + "/tests/app/headless/fixture"; }

// Takes the options by value and overwrites their content folder and script; seed, limit, scene
// and prefs file pass through as the caller set them. A fresh runner is made for each call, so
// nothing carries over in it.
sfapp::RunnerResult runScript(json steps, sfapp::RunnerOptions o = {}) {
    o.contentDir = fixture();
    o.script = json{{"steps", std::move(steps)}};
    sfapp::Runner r(o);
    return r.run();
}
// A script on the fixture's scene of touch controls; each "probe" step records the probe.
sfapp::RunnerResult runControls(const char* steps) {
    sfapp::RunnerOptions o;
    o.scene = "Controls";
    return runScript(json::parse(steps), o);
}
// at() throws for a dump that was not made, for instance because the script stopped early, which
// is why callers assert the exit code first.
json probeAt(const sfapp::RunnerResult& r, std::size_t i) { return r.output["dumps"].at(i)["fields"]; }

}  // namespace

TEST(RunnerTest, StepsRunInOrderAndTheReportHasEverySection) {
    // The log line comes at tick 3, so the first dump reads 3; the Add of 5 comes after it and
    // does not show. The wait for the field ends at once because reached was set along with the
    // log line.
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
    // Three frames up to the log line, 0.5 s at 60 frames a second, and one frame in which the
    // scene changes; the remaining steps take no frame.
    EXPECT_EQ(out["frames"], 3 + 30 + 1);
    for (const char* k : {"log", "analytics", "errors", "time"}) EXPECT_TRUE(out.contains(k)) << k;
}

TEST(RunnerTest, FailedStepsExitWithOneAndSayWhich) {
    // Each script fails at its first step, counted from 0. Among the numbers, 3000000000 is whole
    // but above the 2147483647 an int can hold, so it has to be refused instead of wrapping to a
    // negative argument.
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
    // Two of these waits need more frames than a 64-bit count can hold; the third,
    // 9000000000000000000, is just below the signed top of about 9.22e18. A count that wrapped
    // would turn negative or small and end the wait at once.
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
        // Kept in a variable so that it is still alive at the checks below: run() itself has to
        // clean up, not the destructor.
        sfapp::Runner runner(o);
        EXPECT_EQ(runner.run().exitCode, c.exitCode);
        EXPECT_EQ(dynamic_cast<eng::ManualClock*>(&eng::Clock::current()), nullptr);
        EXPECT_EQ(eng::World::current(), nullptr);
    }
}

TEST(RunnerTest, RunningAgainReportsOnlyTheNewRun) {
    sfapp::RunnerOptions o;
    o.contentDir = fixture();
    // Ends in an unknown step, so that the frame count, dumps and errors all have something in
    // them to carry over; without a reset the second run would report 4 frames, 2 dumps and 2
    // errors.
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
    const test::TestFolder folder;
    const fs::path dir = folder.path();
    sfapp::RunnerOptions o;
    o.prefsFile = (dir / "p.json").string();
    auto r = runScript(json::parse(R"([{"prefs": {"int": {"cashKey": 42}}}])"), o);
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // A second Prefs object reads the file from disk; the shared instance could still answer from
    // memory.
    eng::Prefs check;
    check.open(o.prefsFile);
    EXPECT_EQ(check.getInt("cashKey"), 42);
    // The instance is shared by all tests in the process; back in memory it no longer works on
    // this file.
    eng::Prefs::instance().openInMemory();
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
    auto missing = sfapp::Runner(o).run();
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.reason.find("the content folder /nonexistent does not exist"), std::string::npos)
        << missing.reason;
    o.contentDir = fixture();
    o.downloadLatency = -1;
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    // The same options are reused from here on, so the previous bad value is put right before the
    // next one goes in; otherwise the 2 could still come from the old one.
    o.downloadLatency = 0.5;
    o.dt = 0;
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    o.dt = 1e-300;  // a step the frame clock cannot add up
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
    o.dt = 1.0 / 60;
    o.scene = "Nowhere";
    EXPECT_EQ(sfapp::Runner(o).run().exitCode, 2);
}

TEST(RunnerTest, TappableWaitsUntilATouchWouldReachTheControl) {
    EXPECT_EQ(runScript(json::parse(R"([{"until": {"tappable": "/Canvas/Open"}, "timeout": 0.1}])")).exitCode, 0);
    // A covered button, an object outside the user interface and a path that leads nowhere are all
    // treated as not tappable yet: the wait runs out, whereas a click on /Counter fails with a
    // reason of its own.
    for (const char* path : {"/Canvas/Covered", "/Counter", "/Nowhere"}) {
        SCOPED_TRACE(path);
        auto r = runScript(json{{{"until", {{"tappable", path}}}, {"timeout", 0.1}}});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.reason.find("timed out"), std::string::npos) << r.reason;
    }
}

// "any" waits for the first of several moments, "when" runs a step only if its moment
// has come: a panel that shows only sometimes is closed when it is there.
TEST(RunnerTest, AnyWaitsForTheFirstConditionAndWhenSkipsAStepWhoseMomentDidNotCome) {
    // Had the skipped steps run, the covered click would have added two frames and the Add 1000,
    // giving 1104 ticks instead of 102.
    auto r = runScript(json::parse(R"([
        {"until": {"any": [{"log": "never"}, {"tappable": "/Canvas/Open"}]}, "timeout": 0.1},
        {"click": "/Canvas/Open", "when": {"tappable": "/Canvas/Open"}},
        {"click": "/Canvas/Covered", "when": {"tappable": "/Canvas/Covered"}},
        {"call": "Add", "object": "/Counter", "args": [1000], "when": {"log": "never"}},
        {"dump": "after", "object": "/Counter", "component": "RunnerProbe", "fields": ["ticks"]}
    ])"));
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // The open button's 100 and the two frames of its click; nothing else ran.
    EXPECT_EQ(r.output["dumps"][0]["fields"]["ticks"], 102);
    auto bad = runScript(json::parse(R"([{"until": {"any": []}}])"));
    EXPECT_NE(bad.reason.find("\"any\" needs a list of conditions"), std::string::npos) << bad.reason;
}

// A repeat plays its steps round after round until its condition holds; a failing step
// ends its round without failing the run, and rounds that never get there do.
TEST(RunnerTest, RepeatTriesAgainUntilItsConditionHolds) {
    // The inner wait has a timeout of 0 and a line that never comes, so a round costs one frame
    // and then fails. The limit of 3 is met after the third round, within the 5 allowed.
    auto r = runScript(json::parse(R"([
        {"repeat": [{"frames": 1}, {"until": {"log": "never"}, "timeout": 0}],
         "until": {"field": "reached", "component": "RunnerProbe"}, "times": 5},
        {"dump": "after", "object": "/Counter", "component": "RunnerProbe", "fields": ["ticks"]}
    ])"));
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    EXPECT_EQ(r.output["dumps"][0]["fields"]["ticks"], 3);  // the probe's limit: three rounds
    // A round that failed on the way leaves no trace once the repeat succeeds.
    EXPECT_TRUE(r.output["errors"].empty());
    auto never = runScript(json::parse(R"([
        {"repeat": [{"until": {"log": "never"}, "timeout": 0.05}],
         "until": {"field": "reached", "object": "/Hidden", "component": "RunnerProbe"}, "times": 2}
    ])"));
    EXPECT_EQ(never.exitCode, 1);
    EXPECT_NE(never.reason.find("still not met after 2 rounds; the last failed try: step 0"), std::string::npos)
        << never.reason;
    EXPECT_EQ(never.output["errors"].size(), 1u);
    for (const char* bad : {R"([{"repeat": [], "until": {"log": "x"}}])", R"([{"repeat": [{"frames": 1}]}])",
                            R"([{"repeat": [{"frames": 1}], "until": {"log": "x"}, "times": 0}])"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(runScript(json::parse(bad)).exitCode, 1);
    }
    // "held": a finger this script left down; a release can wait for one.
    auto held = runControls(R"([
        {"hold": "/Canvas/Fire"},
        {"until": {"held": "/Canvas/Fire"}, "timeout": 0},
        {"release": "/Canvas/Fire"},
        {"release": "/Canvas/Fire", "when": {"held": "/Canvas/Fire"}}
    ])");
    // The second release would fail as not held; that the run ends with 0 shows its "when" skipped
    // it.
    EXPECT_EQ(held.exitCode, 0) << held.reason;
}

TEST(RunnerTest, ClickPressesWhatATouchWouldHit) {
    // One frame plus two for each click makes 5. The click on the covered button is no failure:
    // the step passes although the button never hears of it.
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


TEST(RunnerTest, HoldKeepsAButtonDownForItsTimeUntilItsConditionOrUntilReleased) {
    // All four holds use the same button and the counters are never reset, so the numbers below
    // build on one another: 30 frames, then 0.25 s or 15 more to 45, then 15 until the condition
    // at 60. A dump without a field list carries the probe's registered fields.
    auto r = runControls(R"([
        {"hold": "/Canvas/Fire", "frames": 30},
        {"dump": "timed", "component": "RunnerControlsProbe"},
        {"hold": "/Canvas/Fire", "seconds": 0.25},
        {"dump": "seconds", "component": "RunnerControlsProbe"},
        {"hold": "/Canvas/Fire", "until": {"field": "heldFrames", "component": "RunnerControlsProbe", "equals": 60}},
        {"dump": "until", "component": "RunnerControlsProbe"},
        {"hold": "/Canvas/Fire"},
        {"frames": 9},
        {"dump": "still down", "component": "RunnerControlsProbe"},
        {"release": "/Canvas/Fire"},
        {"dump": "released", "component": "RunnerControlsProbe"}
    ])");
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    EXPECT_EQ(probeAt(r, 0)["presses"], 1);
    EXPECT_EQ(probeAt(r, 0)["lifts"], 1);
    EXPECT_EQ(probeAt(r, 0)["heldFrames"], 30);
    EXPECT_EQ(probeAt(r, 1)["heldFrames"], 30 + 15);
    EXPECT_EQ(probeAt(r, 2)["heldFrames"], 60);  // lifted once the condition held
    EXPECT_EQ(probeAt(r, 2)["lifts"], 3);
    EXPECT_EQ(probeAt(r, 3)["down"], true);
    // A hold without an end plays one frame of its own and leaves the finger down; the nine that
    // follow make ten.
    EXPECT_EQ(probeAt(r, 3)["heldFrames"], 60 + 10);
    EXPECT_EQ(probeAt(r, 3)["lifts"], 3);
    EXPECT_EQ(probeAt(r, 4)["down"], false);
    EXPECT_EQ(probeAt(r, 4)["presses"], 4);
    EXPECT_EQ(probeAt(r, 4)["lifts"], 4);
}

TEST(RunnerTest, DragsMoveTheStickAndTurnTheLookPad) {
    // The second stick drag goes on from where the held finger rests: (0, 50) plus (50, -50) is
    // (50, 0), and as 50 reads as 0.5, the stick ends at 0.5 to the right and 0 up.
    auto r = runControls(R"([
        {"drag": "/Canvas/Stick", "by": [0, 50], "frames": 10, "then": "hold"},
        {"frames": 5},
        {"dump": "stick held", "component": "RunnerControlsProbe"},
        {"drag": "/Canvas/Stick", "by": [50, -50], "frames": 5, "then": "hold"},
        {"dump": "stick moved on", "component": "RunnerControlsProbe"},
        {"release": "/Canvas/Stick"},
        {"dump": "stick let go", "component": "RunnerControlsProbe"},
        {"drag": "/Canvas/Look", "by": [120, -40], "frames": 12, "at": [0, 100]},
        {"dump": "looked", "component": "RunnerControlsProbe"},
        {"drag": "/Canvas/Look", "by": [4, 0], "frames": 1, "until": {"log": "looked far"}, "timeout": 2},
        {"dump": "looked far", "component": "RunnerControlsProbe"}
    ])");
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // Half of the stick's half size up, then on to its right edge at the centre line (a
    // resting finger trembles by a twentieth of a pixel).
    EXPECT_NEAR(probeAt(r, 0)["moveX"].get<float>(), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(probeAt(r, 0)["moveY"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(probeAt(r, 1)["moveX"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(probeAt(r, 1)["moveY"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(probeAt(r, 2)["moveY"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(probeAt(r, 2)["moveX"].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(probeAt(r, 3)["lookX"].get<float>(), 120.0f);
    EXPECT_FLOAT_EQ(probeAt(r, 3)["lookY"].get<float>(), -40.0f);
    // From 120 in moves of 4 a frame the sum meets 200 after 20 frames, a third of a second and
    // well within the timeout of 2.
    EXPECT_FLOAT_EQ(probeAt(r, 4)["lookX"].get<float>(), 200.0f);  // moved on until the condition held
    EXPECT_EQ(probeAt(r, 4)["presses"], 0);  // no touch reached the button
}

TEST(RunnerTest, SightedLooksWhereTheMainCameraPointsPastThePlayersOwnBody) {
    EXPECT_EQ(runControls(R"([{"until": {"sighted": "RunnerProbe"}, "timeout": 0.1}])").exitCode, 0);
    // Joystick is a known component type that is not in view, so the wait times out; the unknown
    // name below is reported by name instead.
    auto missed = runControls(R"([{"until": {"sighted": "Joystick"}, "timeout": 0.1}])");
    EXPECT_EQ(missed.exitCode, 1);
    EXPECT_NE(missed.reason.find("timed out"), std::string::npos) << missed.reason;
    auto unknown = runControls(R"([{"until": {"sighted": "Nothing"}}])");
    EXPECT_NE(unknown.reason.find("unknown component type \"Nothing\""), std::string::npos) << unknown.reason;
}

TEST(RunnerTest, TouchStepsRefuseWhatAFingerCannotDo) {
    // The double hold fails in its second step, after the first went well, so no step number is
    // compared here. The last two show that a touch whose condition never comes fails the run when
    // its timeout is up.
    struct Case {
        const char* steps;
        const char* reasonPart;
    } cases[] = {
        {R"([{"release": "/Canvas/Fire"}])", "is not held"},
        {R"([{"hold": "/Canvas/Fire"}, {"hold": "/Canvas/Fire"}])", "already held"},
        {R"([{"hold": "/Canvas/Off", "frames": 3}])", "is not active"},
        {R"([{"hold": "/Probe", "frames": 3}])", "not a user-interface element"},
        {R"([{"hold": "/Canvas/Fire", "frames": 0}])", "frames must be >= 1"},
        {R"([{"drag": "/Canvas/Stick", "frames": 3}])", "needs \"by\""},
        {R"([{"drag": "/Canvas/Stick", "by": [1e300, 0]}])", "must be [x, y]"},
        {R"([{"drag": "/Canvas/Stick", "by": [1, 0], "then": "stay"}])", "\"then\""},
        {R"([{"drag": "/Canvas/Look", "by": [1, 0], "until": {"log": "never"}, "timeout": 0.1}])", "timed out"},
        {R"([{"hold": "/Canvas/Fire", "until": {"log": "never"}, "timeout": 0.1}])", "timed out"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.steps);
        auto r = runControls(c.steps);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
    }
}

// The touch steps on the shipped game: a story mission started through the menu, FIRE
// held down, the stick pushed forward, the look pad turned until a soldier is in sight.
TEST(RunnerTest, TouchStepsPlayTheShippedStoryHud) {
    sfapp::RunnerOptions o;
    o.contentDir = std::string(SF_SOURCE_DIR) + "/content";
    // No scene is named, so the run begins where the content does and the script first waits for
    // the menu. It waits for a button to be tappable before it clicks: a click on a button still
    // covered would pass and press nothing, as the click test shows. An empty field list still
    // gives a dump its position and rotation.
    o.script = json::parse(R"({"steps": [
        {"until": {"scene": "MainMenu"}, "timeout": 10},
        {"until": {"tappable": "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/StoryButton"}, "timeout": 5},
        {"click": "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/StoryButton"},
        {"until": {"tappable": "/Canvas/UIRoot/DifficultyScreen/EasyButton"}, "timeout": 10},
        {"click": "/Canvas/UIRoot/DifficultyScreen/EasyButton"},
        {"until": {"scene": "Gameplay"}, "timeout": 15},
        {"until": {"tappable": "/StoryMode/HUD/Briefing/StartMissionButton"}, "timeout": 10},
        {"click": "/StoryMode/HUD/Briefing/StartMissionButton"},
        {"hold": "/StoryMode/HUD/Controls/ShootButton"},
        {"frames": 5},
        {"dump": "firing", "component": "InputControl", "fields": ["fireHold"]},
        {"release": "/StoryMode/HUD/Controls/ShootButton"},
        {"dump": "released", "component": "InputControl", "fields": ["fireHold"]},
        {"dump": "start", "component": "FPSPlayer", "fields": []},
        {"drag": "/StoryMode/HUD/Controls/Joystick", "by": [0, 80], "frames": 5, "then": "hold"},
        {"seconds": 1},
        {"release": "/StoryMode/HUD/Controls/Joystick"},
        {"dump": "walked", "component": "FPSPlayer", "fields": []},
        {"drag": "/StoryMode/HUD/Controls/UI_Aim", "by": [3, 0], "until": {"sighted": "CharacterDamage"}, "timeout": 20},
        {"dump": "aimed", "component": "SmoothMouseLook", "fields": []}
    ]})");
    auto r = sfapp::Runner(o).run();
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    // In step order: 0 firing, 1 released, 2 start, 3 walked, 4 aimed.
    const json& d = r.output["dumps"];
    EXPECT_EQ(d[0]["fields"]["fireHold"], true);
    EXPECT_EQ(d[1]["fields"]["fireHold"], false);
    // Forward is +z in the yard: the stick pushed up walks the player that way.
    EXPECT_GT(d[3]["position"][2].get<double>() - d[2]["position"][2].get<double>(), 1.0);
    // The soldiers stand ahead and to the side: the view turned to one of them.
    EXPECT_GT(std::fabs(d[4]["rotation"][1].get<double>()), 1.0);
}
