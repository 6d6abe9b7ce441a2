#pragma once
// The headless runner: plays a scripted session with a fixed frame step and no
// display, and reports what happened as JSON. Used by tests, benchmarks and bug reports.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.hpp"

namespace eng {
class ManualClock;
class World;
class Component;
class GameObject;
}  // namespace eng

namespace sfapp {

class Recorder;
struct Recording;

struct RunnerOptions {
    std::string contentDir;
    std::string scriptFile;        // empty: the demo session from the content folder
    std::optional<nlohmann::json> script;  // given directly (tests)
    std::string prefsFile;         // empty: in memory only
    std::string outFile;           // empty: stdout
    std::string scene;             // start scene name; empty: build index 0
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    double maxSeconds = 600.0;     // hard stop of unscaled game time
    // Game seconds from a download's request to the frame that sees its result; the
    // runner waits in real time for one that is not done by then (--download-latency).
    double downloadLatency = 0.5;
    bool verbose = false;          // every log line on stderr as it is written (--verbose)
    bool printSummary = false;     // one-line summary on stderr
    std::string recordFile;        // write a recording of the session
    std::string replayFile;        // play a recording instead of a script
    bool checkReplay = false;      // compare each replayed frame's state with the recording
};

struct RunnerResult {
    int exitCode = 0;              // 0 ok, 1 a step failed, 2 bad arguments or content
    std::string reason;            // one line for stderr when exitCode != 0
    nlohmann::json output;
};

class Runner {
public:
    explicit Runner(RunnerOptions opts);
    ~Runner();
    RunnerResult run();

    // Extension points for facilities that plug into the script language.
    using StepHandler = std::function<bool(eng::World&, const nlohmann::json& step, std::string& error)>;
    static void registerStep(const std::string& key, StepHandler handler);
    // Extra output sections (e.g. "analytics" from the services facility).
    using OutputHook = std::function<void(eng::World&, nlohmann::json& out)>;
    static void registerOutput(OutputHook hook);
    // Called right after the world is made and before the first scene loads.
    using SetupHook = std::function<void(eng::World&, const RunnerOptions&)>;
    static void registerSetup(SetupHook hook);
    // The runner whose script is playing, for step handlers that step frames themselves.
    static Runner* current();
    // Steps n frames as a "frames" step does; false at the --max-seconds limit.
    bool advanceFrames(long n) { return frames(n); }
    // Game state a facility set directly, outside the input (the development story level),
    // goes into the recording as an event that a replay applies at the same frame.
    void noteForRecording(nlohmann::json event);
    const RunnerOptions& options() const { return opts_; }

private:
    bool runStep(const nlohmann::json& step, std::size_t index);
    // The built-in steps, one handler per key; runStep's table lists them.
    bool stepFrames(const nlohmann::json& step);
    bool stepSeconds(const nlohmann::json& step);
    bool stepUntil(const nlohmann::json& step);
    bool stepCall(const nlohmann::json& step);
    bool stepSet(const nlohmann::json& step);
    bool stepDump(const nlohmann::json& step);
    bool stepPrefs(const nlohmann::json& step);
    bool stepClick(const nlohmann::json& step);
    bool stepService(const nlohmann::json& step);
    bool stepClock(const nlohmann::json& step);
    bool stepLoad(const nlohmann::json& step);
    // Touches a player makes on the controls, in their own handlers.
    bool stepHold(const nlohmann::json& step);
    bool stepRelease(const nlohmann::json& step);
    bool stepDrag(const nlohmann::json& step);
    bool stepRepeat(const nlohmann::json& step);
    // Reports the running step as failed, naming it; returns false.
    bool bad(const std::string& why);
    bool frames(long n);
    eng::Component* findTarget(const nlohmann::json& step, std::string& err);
    bool checkUntil(const nlohmann::json& cond, bool& met, std::string& err);
    // Steps frames until the condition holds; false with the reason on a timeout or a
    // bad condition (err empty when the run itself stopped).
    bool waitUntil(const nlohmann::json& cond, double timeout, std::string& err);
    // Where a touch on the element named by step[key] lands: its centre moved by "at".
    bool touchPoint(const nlohmann::json& step, const std::string& key, eng::Vec2& at, std::string& err);
    void restHeldFingers();
    void fail(const std::string& msg);
    // Plays the loaded recording's frames; false when a frame differs or an event is bad.
    bool replayFrames(const Recording& rec, nlohmann::json& report);

    RunnerOptions opts_;
    std::unique_ptr<eng::World> world_;
    nlohmann::json dumps_ = nlohmann::json::array();
    std::vector<std::string> errors_;
    long frameCount_ = 0;
    bool stoppedByLimit_ = false;
    std::size_t stepIndex_ = 0;
    std::string stepWhere_;        // "step N {...}", the prefix of the running step's errors
    std::shared_ptr<eng::ManualClock> clock_;
    std::unique_ptr<Recorder> recorder_;
    struct HeldTouch {
        int id = 0;
        eng::Vec2 at;
    };
    std::map<std::string, HeldTouch> held_;  // fingers still down after their step, by element path
    int nextTouchId_ = 0;
};

// What script steps share with other players of scripts (the window script):
// the component a step names by "object" and/or "component", and the conditions of
// "until" ({"scene"}, {"log"}, {"field", ...}). met says whether it holds now; false
// with err for a condition that can never hold.
eng::Component* findStepTarget(eng::World& world, const nlohmann::json& step, std::string& err);
// `held` answers the "held" condition (a finger a script left down on an element);
// without it that condition is an error.
bool untilConditionMet(eng::World& world, const nlohmann::json& cond, bool& met, std::string& err,
                       const std::function<bool(const std::string& path)>& held = {});

// Validates every content file; prints errors; returns the exit code.
int checkContent(const std::string& contentDir);

// Parses the command line of the `game` program (headless part). Returns false with
// a reason for bad arguments.
bool parseRunnerArgs(int argc, char** argv, RunnerOptions& opts, bool& checkContentOnly, std::string& reason);

// Why a content folder cannot be used ("" when it can), naming the folder.
std::string contentFolderProblem(const std::string& contentDir);

// The content folder next to the build (or the source tree's content/).
std::string defaultContentDir(const char* argv0);

}  // namespace sfapp
