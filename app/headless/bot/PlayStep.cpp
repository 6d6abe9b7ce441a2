/*
 * Runs one bot mission as a scripted "play" step, and builds on that a batch run over a whole list
 * of missions. playStep() checks the step's JSON, alternates the bot's thinking with single frames
 * until there is a result or a limit, and appends a record to an array shared by the whole
 * process. installPlayStep() registers the step together with the array's reset and its output, so
 * it must run before a session that uses "play". playAll() turns the list into a script, runs it,
 * pairs the records with the list by position and reports the result.
 */
#include "app/headless/bot/PlayStep.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless/bot/Bot.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/Prefs.hpp"

using nlohmann::json;

namespace sfbot {
namespace {

// A function-local static is built on first use, so the hook can be set at any point of startup.
// It may be empty, hence the test before each call.
StoryLevelHook& storyLevelHook() {
    static StoryLevelHook h;
    return h;
}

// The array's size also goes into each bot's seed: with session seed 2 and three missions
// recorded, that is 2000006 + 3 = 2000009. Missions in one session therefore get different seeds.
json& playRecords() {
    static json records = json::array();
    return records;
}

// Success is judged by err alone, so err must be empty on entry. On failure g may already be
// partly filled. Without "start" the goal keeps its default mode.
bool parseGoal(const json& p, Goal& g, std::string& err) {
    g = {};
    if (p.contains("start")) {
        const json& s = p["start"];
        if (s.is_object() && s.contains("story") && s["story"].is_number_integer()) {
            g.mode = Goal::Mode::Story;
            g.number = s["story"].get<int>();
            if (g.number < 1 || g.number > 3) err = "start story needs a difficulty 1..3";
        } else if (s.is_object() && s.contains("level") && s["level"].is_number_integer()) {
            g.mode = Goal::Mode::Level;
            g.number = s["level"].get<int>();
            if (g.number < 1 || g.number > 99) err = "start level needs a level 1..99";
        } else {
            err = "start needs {\"story\": difficulty} or {\"level\": number}";
        }
    }
    if (p.contains("leave")) {
        if (!p["leave"].is_boolean()) err = "leave must be true or false";
        else g.leave = p["leave"].get<bool>();
    }
    return err.empty();
}

// Bad input returns false with err set before the hook or the bot is touched, and leaves no
// record. Once the loop has run, a record is added whatever the outcome.
bool playStep(eng::World& w, const json& step, std::string& err) {
    const json& p = step["play"];
    if (!p.is_object()) {
        err = "play needs {\"timeout\": seconds}";
        return false;
    }
    sfapp::Runner* runner = sfapp::Runner::current();
    if (!runner) {
        err = "play runs only inside a runner session";
        return false;
    }
    double timeout = 300;
    if (p.contains("timeout")) {
        if (!p["timeout"].is_number() || p["timeout"].get<double>() <= 0) {
            err = "timeout must be a positive number of seconds";
            return false;
        }
        timeout = p["timeout"].get<double>();
    }
    Goal goal;
    if (!parseGoal(p, goal, err)) return false;
    int storyLevel = 0;
    if (p.contains("storyLevel")) {
        if (!p["storyLevel"].is_number_integer() || p["storyLevel"].get<int>() < 0) {
            err = "storyLevel must be a level object number (1-based)";
            return false;
        }
        storyLevel = p["storyLevel"].get<int>();
    }
    bool mustWin = p.value("mustWin", true);
    std::string label = p.value("mission", std::string());

    // The hook gets the level before the bot starts and 0 after the loop. No return lies between
    // the two calls, so an early exit added there would leave the level set for later missions.
    if (storyLevel > 0 && storyLevelHook()) storyLevelHook()(storyLevel);
    auto& prefs = eng::Prefs::instance();
    const int cashBefore = prefs.getInt("cashKey", 0);

    TouchControls hands(w);
    // Each play step draws its own numbers: the session seed and the step's place.
    Bot bot(w, hands, runner->options().seed * 1000003ull + playRecords().size());
    bot.setGoal(goal);
    const double start = w.time().unscaledTime();
    bool limit = false;
    while (!bot.finished()) {
        // The small tolerance lets a sum of frame times that falls just short through rounding
        // count as the full timeout, instead of costing one more frame.
        if (w.time().unscaledTime() - start >= timeout - 1e-9) {
            bot.giveUp("no result after " + std::to_string(static_cast<int>(timeout)) + " s");
            break;
        }
        bot.think();
        // think() itself can finish the bot; leaving here avoids playing another frame after the
        // result.
        if (bot.finished()) break;
        if (!runner->advanceFrames(1)) {
            bot.giveUp("stopped at the --max-seconds limit");
            limit = true;
            break;
        }
    }
    // Reached from every way out of the loop, so no finger stays pressed into the menu or the next
    // step.
    hands.releaseAll();
    if (storyLevel > 0 && storyLevelHook()) storyLevelHook()(0);
    // A mission that ended any other way than by its result screen's buttons leaves the
    // game where it stood; the next one starts from a fresh main menu, as after a restart.
    bool restarted = false;
    if (goal.leave && w.activeSceneName != "MainMenu") {
        auto& sm = eng::SceneManager::of(w);
        // Not input: a recording notes it so that its replay restarts at the same frame.
        runner->noteForRecording({"loadScene", "MainMenu"});
        // The flag follows the load's own result, so the record says "restarted" only when the
        // scene change was reported as done.
        restarted = sm.loadSceneNow(sm.indexOf("MainMenu"));
    }

    const PlayStats& s = bot.stats();
    // Seconds keep one decimal: 83.46 becomes 834.6, rounds to 835 and is stored as 83.5.
    json rec = {{"mission", label},
                {"outcome", s.outcome},
                {"seconds", std::round(s.seconds * 10.0) / 10.0},
                {"shots", s.shots},
                {"hits", s.hits},
                {"kills", s.kills},
                {"headShots", s.headShots},
                {"grenades", s.grenades},
                {"deaths", s.deaths},
                {"health", s.health},
                {"cashBefore", cashBefore},
                {"cashAfter", prefs.getInt("cashKey", 0)}};
    if (!s.reason.empty()) rec["reason"] = s.reason;
    if (!s.goals.empty()) rec["goals"] = s.goals;
    if (restarted) rec["restarted"] = true;
    playRecords().push_back(rec);
    // The session's time limit ends the step with err left empty; the record has already been
    // added above, so the interrupted mission still appears in the report.
    if (limit) return false;
    // Any outcome other than "won" fails the step unless mustWin is false, in which case the loss
    // is only recorded.
    if (s.outcome != "won" && mustWin) {
        err = (label.empty() ? std::string("the mission") : label) + " was not won: " + s.outcome +
              (s.reason.empty() ? "" : " (" + s.reason + ")");
        return false;
    }
    return true;
}

}  // namespace

void setStoryLevelHook(StoryLevelHook hook) { storyLevelHook() = std::move(hook); }

void installPlayStep() {
    // A second call must do nothing, or the step, the reset and the output would be registered
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    sfapp::Runner::registerStep("play", playStep);
    // Emptying the array at setup keeps records of an earlier runner in the same process out of
    // this one's report and seeds.
    sfapp::Runner::registerSetup([](eng::World&, const sfapp::RunnerOptions&) { playRecords() = json::array(); });
    sfapp::Runner::registerOutput([](eng::World&, json& out) {
        if (!playRecords().empty()) out["play"] = playRecords();
    });
}

// Returns null when the list cannot be opened, is not valid JSON or has no "missions" array;
// playAll() tests for exactly that.
json playAllScript(const std::string& contentDir) {
    // The missions are content: the list next to the scenes says which there are.
    std::filesystem::path file = std::filesystem::path(contentDir) / "scripts" / "play-all.json";
    std::ifstream in(file);
    if (!in) return {};
    // The false argument turns parse exceptions off, so bad JSON comes back as a discarded value,
    // which has to be tested before anything is looked up in it.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("missions") || !doc["missions"].is_array()) return {};
    json steps = json::array();
    // This waiting step comes on top of one step per mission; playAll() allows for it when it
    // compares counts.
    steps.push_back({{"until", {{"scene", "MainMenu"}}}, {"timeout", 30}});
    for (const json& m : doc["missions"]) {
        json play = m;
        play.erase("knownLoss");  // read by playAll, not by the step
        play["leave"] = true;
        // A lost mission must not fail its step, so that the run goes on; playAll() judges the
        // outcomes afterwards.
        play["mustWin"] = false;
        // A mission's own timeout wins, then the list's, then 300 seconds.
        if (!play.contains("timeout")) play["timeout"] = doc.value("timeout", 300);
        steps.push_back({{"play", play}});
    }
    return {{"steps", steps}};
}

std::string playTable(const json& missions) {
    std::ostringstream out;
    // snprintf cuts a row at 255 characters rather than overrunning the buffer. The reason and the
    // known-loss note go straight to the stream, so they are never cut.
    char line[256];
    std::snprintf(line, sizeof line, "%-22s %-8s %7s %6s %5s %6s %7s %7s %s\n", "mission", "outcome", "seconds",
                  "shots", "hits", "kills", "deaths", "health", "cash");
    out << line;
    for (const json& m : missions) {
        std::snprintf(line, sizeof line, "%-22s %-8s %7.1f %6d %5d %6d %7d %7d %d -> %d", m.value("mission", "").c_str(),
                      m.value("outcome", "").c_str(), m.value("seconds", 0.0), m.value("shots", 0), m.value("hits", 0),
                      m.value("kills", 0), m.value("deaths", 0), m.value("health", -1), m.value("cashBefore", 0),
                      m.value("cashAfter", 0));
        out << line;
        if (m.contains("reason")) out << "  (" << m["reason"].get<std::string>() << ")";
        if (m.contains("knownLoss")) out << "  [known loss: " << m["knownLoss"].get<std::string>() << "]";
        out << "\n";
    }
    return out.str();
}

// Returns 0 when the run passes, 1 when it does not, and 2 when the list is unusable, the runner
// ends with code 2 or the result file cannot be written.
int playAll(sfapp::RunnerOptions opts) {
    installPlayStep();
    json script = playAllScript(opts.contentDir);
    if (script.is_null()) {
        std::fprintf(stderr, "game: %s/scripts/play-all.json is missing or not {\"missions\": [...]}\n",
                     opts.contentDir.c_str());
        return 2;
    }
    // The path is taken away from the runner because playAll() writes its own summary there at the
    // end.
    std::string outFile = opts.outFile;
    opts.outFile.clear();
    opts.script = script;
    opts.prefsFile.clear();  // a fresh install, in memory
    // Set this high so that the missions' own timeouts, not the session limit, normally end them.
    opts.maxSeconds = 1e7;
    sfapp::Runner runner(opts);
    sfapp::RunnerResult r = runner.run();
    if (r.exitCode == 2) {
        std::fprintf(stderr, "game: %s\n", r.reason.c_str());
        return 2;
    }
    json missions = r.output.value("play", json::array());
    // A mission the list marks as a known loss (with the finding that explains it) is
    // played and reported like the others but does not fail the run; a win there is
    // reported too, so the mark is dropped as soon as the bot or the content is fixed.
    std::ifstream listIn(std::filesystem::path(opts.contentDir) / "scripts" / "play-all.json");
    json list = json::parse(listIn, nullptr, false);
    int knownLosses = 0, knownWins = 0;
    // Pairing by index relies on the records being appended in list order, one for each mission
    // played. The list is read again because the script's steps have had "knownLoss" removed.
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const json* entry = nullptr;
        if (!list.is_discarded() && list.contains("missions") && i < list["missions"].size())
            entry = &list["missions"][i];
        if (entry && entry->contains("knownLoss") && (*entry)["knownLoss"].is_string()) {
            missions[i]["knownLoss"] = (*entry)["knownLoss"];
            if (missions[i].value("outcome", "") == "won") ++knownWins;
            else ++knownLosses;
        }
    }
    std::fputs(playTable(missions).c_str(), stdout);
    // Every mission must have left a record: twelve missions make 13 steps, so 12 records pass and
    // 11 do not. An empty run never passes.
    bool allWon = !missions.empty() && missions.size() + 1 == script["steps"].size();
    for (const json& m : missions)
        if (m.value("outcome", "") != "won" && !m.contains("knownLoss")) allWon = false;
    // A non-zero exit code fails the run even if each recorded mission was won, but the table and
    // the result file are still produced.
    if (r.exitCode != 0) {
        std::fprintf(stderr, "game: %s\n", r.reason.c_str());
        allWon = false;
    }
    if (!outFile.empty()) {
        std::ofstream out(outFile, std::ios::binary);
        out << json{{"missions", missions}}.dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "game: cannot write %s\n", outFile.c_str());
            return 2;
        }
    }
    // Known losses do not prevent "all won", so their number is printed after it.
    std::printf("%zu missions, %s", missions.size(), allWon ? "all won" : "NOT all won");
    if (knownLosses) std::printf(" (%d known %s not won)", knownLosses, knownLosses == 1 ? "loss" : "losses");
    if (knownWins) std::printf(" (%d marked as known losses won: drop their mark)", knownWins);
    std::printf("\n");
    return allWon ? 0 : 1;
}

}  // namespace sfbot
