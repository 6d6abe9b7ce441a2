// Recordings of the real game: a session recorded by the runner replays with every
// frame's state equal, and a replay notices other content and changed behaviour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/headless/Recording.hpp"
#include "app/headless/Runner.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/System.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string content() { return std::string(SF_SOURCE_DIR) + "/content"; }

// Stands in for a code change: from a given frame on it writes a saved setting the
// game never writes.
bool gChangeBehaviour = false;
constexpr long kChangedFrame = 400;
class BehaviourChange : public eng::System {
public:
    explicit BehaviourChange(eng::World& w) : System(w) {}
    void update() override {
        if (gChangeBehaviour && world().time().frameCount() >= kChangedFrame)
            eng::Prefs::instance().setInt("recordingTestChange", 1);
    }
};
const bool kHooked = [] {
    sfapp::Runner::registerSetup([](eng::World& w, const sfapp::RunnerOptions&) { w.system<BehaviourChange>(); });
    return true;
}();

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("recording_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        gChangeBehaviour = false;
    }
    void TearDown() override {
        gChangeBehaviour = false;
        fs::remove_all(dir_);
    }
    // Boot, the menu's story button and difficulty into a mission, a saved setting and a
    // call along the way: input and direct steps both.
    sfapp::RunnerResult record(const std::string& file) {
        sfapp::RunnerOptions o;
        o.contentDir = content();
        o.recordFile = file;
        o.script = json::parse(R"({"steps": [
            {"until": {"scene": "MainMenu"}, "timeout": 10},
            {"frames": 150},
            {"click": "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/StoryButton"},
            {"frames": 210},
            {"prefs": {"int": {"cashKey": 777}}},
            {"click": "/Canvas/UIRoot/DifficultyScreen/EasyButton"},
            {"until": {"scene": "Gameplay"}, "timeout": 15},
            {"frames": 240}
        ]})");
        return sfapp::Runner(o).run();
    }
    sfapp::RunnerResult replay(const std::string& file, const std::string& contentDir = content()) {
        sfapp::RunnerOptions o;
        o.contentDir = contentDir;
        o.replayFile = file;
        o.checkReplay = true;
        return sfapp::Runner(o).run();
    }
    fs::path dir_;
};

TEST_F(RecordingTest, ARecordedSessionReplaysWithEveryFrameEqual) {
    const std::string file = (dir_ / "session.jsonl").string();
    const sfapp::RunnerResult rec = record(file);
    ASSERT_EQ(rec.exitCode, 0) << rec.reason;
    EXPECT_EQ(rec.output["scene"], "Gameplay");
    EXPECT_EQ(rec.output["recording"]["frames"], rec.output["frames"]);

    sfapp::Recording r;
    std::string err;
    ASSERT_TRUE(r.load(file, err)) << err;
    ASSERT_EQ(static_cast<long>(r.frames.size()), rec.output["frames"].get<long>());
    // The taps reached the file as touches, the saved setting as a step.
    int touches = 0, steps = 0;
    for (auto& f : r.frames)
        for (auto& e : f.events) {
            if (e[0] == "tb") ++touches;
            if (e[0] == "step") ++steps;
        }
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(steps, 1);

    const sfapp::RunnerResult rep = replay(file);
    ASSERT_EQ(rep.exitCode, 0) << rep.reason;
    EXPECT_TRUE(rep.output["replay"]["firstDifference"].is_null());
    EXPECT_EQ(rep.output["scene"], "Gameplay");
    EXPECT_EQ(rep.output["prefs"], rec.output["prefs"]);
    EXPECT_EQ(rep.output["prefs"]["cashKey"]["value"], 777);
}

TEST_F(RecordingTest, AChangedBehaviourIsReportedAtTheFirstFrameItShows) {
    const std::string file = (dir_ / "session.jsonl").string();
    ASSERT_EQ(record(file).exitCode, 0);
    gChangeBehaviour = true;
    const sfapp::RunnerResult rep = replay(file);
    EXPECT_EQ(rep.exitCode, 1);
    const json& diff = rep.output["replay"]["firstDifference"];
    ASSERT_TRUE(diff.is_object()) << rep.output["replay"].dump();
    // Frame counts start at 1 in the world and at 0 in the file.
    EXPECT_EQ(diff["frame"], kChangedFrame - 1);
    EXPECT_EQ(diff["differs"], json::array({"prefs"}));
    EXPECT_NE(rep.reason.find("differs from the recording"), std::string::npos) << rep.reason;
}

TEST_F(RecordingTest, OtherContentIsRefusedAndATornLastLineIsDropped) {
    const std::string file = (dir_ / "session.jsonl").string();
    ASSERT_EQ(record(file).exitCode, 0);

    const fs::path changed = dir_ / "content";
    fs::copy(content(), changed, fs::copy_options::recursive);
    std::ofstream(changed / "scripts" / "demo.json", std::ios::app) << "\n";
    const sfapp::RunnerResult refused = replay(file, changed.string());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.reason.find("other content"), std::string::npos) << refused.reason;

    // A crash while writing leaves half a line: the frames before it still replay.
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string torn = (dir_ / "torn.jsonl").string();
    std::ofstream(torn) << text.substr(0, text.size() - 40);
    sfapp::Recording r;
    std::string err;
    ASSERT_TRUE(r.load(torn, err)) << err;
    const sfapp::RunnerResult rep = replay(torn);
    EXPECT_EQ(rep.exitCode, 0) << rep.reason;
    EXPECT_EQ(rep.output["replay"]["frames"], r.frames.size());

    std::ofstream(dir_ / "bad.jsonl") << "{\"format\": \"something else\"}\n";
    const sfapp::RunnerResult bad = replay((dir_ / "bad.jsonl").string());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.reason.find("not a recording"), std::string::npos) << bad.reason;
}

}  // namespace
