#include "app/DesktopLaunch.hpp"

#include <SDL.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DesktopApp.hpp"
#include "app/headless/Runner.hpp"
#include "app/headless/bot/Bot.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/RectTransform.hpp"

using nlohmann::json;

namespace sfapp {
namespace {

struct LaunchOptions {
    app::DesktopOptions desktop;
    std::string prefsFile;
    std::string scene;
    std::string windowScript;
    std::uint64_t seed = 0;
    bool seedGiven = false;
};

bool parse(int argc, char** argv, LaunchOptions& o, std::string& reason) {
    auto& d = o.desktop;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                reason = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto integer = [&](long lo, long hi, long& out) {
            std::string s;
            if (!value(s)) return false;
            char* end = nullptr;
            out = std::strtol(s.c_str(), &end, 10);
            if (s.empty() || *end || out < lo || out > hi) {
                reason = a + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            return true;
        };
        long n = 0;
        std::string s;
        if (a == "--content") { if (!value(d.contentDir)) return false; continue; }
        if (a == "--prefs") { if (!value(o.prefsFile)) return false; continue; }
        if (a == "--scene") { if (!value(o.scene)) return false; continue; }
        if (a == "--window-script") { if (!value(o.windowScript)) return false; continue; }
        if (a == "--screenshot") { if (!value(d.screenshotPath)) return false; continue; }
        if (a == "--frames" || a == "--benchmark") {
            if (!integer(1, 10000000, n)) return false;
            d.frames = static_cast<int>(n);
            if (a == "--benchmark") {
                d.vsync = false;
                d.overlay = true;
            }
            continue;
        }
        if (a == "--width") { if (!integer(320, 7680, n)) return false; d.width = static_cast<int>(n); continue; }
        if (a == "--height") { if (!integer(240, 4320, n)) return false; d.height = static_cast<int>(n); continue; }
        if (a == "--seed") { if (!integer(0, 2147483647, n)) return false; o.seed = static_cast<std::uint64_t>(n); o.seedGiven = true; continue; }
        if (a == "--fixed-step") {
            if (!value(s)) return false;
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            if (*end || !(v > 0 && v <= 1)) {
                reason = "--fixed-step needs seconds in (0, 1]";
                return false;
            }
            d.fixedStep = static_cast<float>(v);
            continue;
        }
        if (a == "--fullscreen") { d.fullscreen = true; continue; }
        if (a == "--no-audio") { d.audio = false; continue; }
        if (a == "--no-vsync") { d.vsync = false; continue; }
        reason = "unknown option " + a;
        return false;
    }
    if (!d.screenshotPath.empty() && d.frames == 0) {
        reason = "--screenshot needs --frames N";
        return false;
    }
    return true;
}

// The bot's hands in the window: real key and mouse events, as a desktop player uses
// them (keys for the HUD actions that have one, the mouse for looking, fire and
// pointer clicks).
class WindowBotControls : public sfbot::Controls {
public:
    void beginFrame(eng::World& w) override {
        world_ = &w;
        if (clickUp_) {
            pushButton(clickX_, clickY_, SDL_BUTTON_LEFT, false);
            clickUp_ = false;
        }
        for (auto& k : tapKeys_) pushKey(k, false);
        tapKeys_.clear();
    }
    void tap(eng::GameObject& button, sfbot::Action a) override {
        if (const char* key = keyFor(a); key && running()) {
            pushKey(key, true);
            tapKeys_.push_back(key);
            return;
        }
        auto* rt = button.getComponent<eng::RectTransform>();
        if (!rt || clickUp_) return;
        eng::Vec2 c = rt->screenRect().center();
        clickX_ = static_cast<int>(std::lround(c.x));
        clickY_ = eng::Screen::of(*world_).height() - static_cast<int>(std::lround(c.y));
        pushMotion(clickX_, clickY_, 0, 0);
        pushButton(clickX_, clickY_, SDL_BUTTON_LEFT, true);
        clickUp_ = true;
    }
    void hold(eng::GameObject& button, sfbot::Action a, bool down) override {
        if (a == sfbot::Action::Fire) {
            if (down != fireDown_) pushButton(clickX_, clickY_, SDL_BUTTON_LEFT, down);
            fireDown_ = down;
            return;
        }
        if (const char* key = keyFor(a)) {
            setKey(key, down);
            return;
        }
        if (down) tap(button, a);
    }
    void stick(eng::GameObject*, eng::Vec2 v) override {
        // Eight directions from the keys, and run when pushed all the way.
        setKey("W", v.y > 0.35f);
        setKey("S", v.y < -0.35f);
        setKey("D", v.x > 0.35f);
        setKey("A", v.x < -0.35f);
        setKey("Left Shift", v.length() > 0.95f);
    }
    void look(eng::GameObject*, eng::Vec2 px) override {
        int dx = static_cast<int>(std::lround(px.x)), dy = static_cast<int>(std::lround(-px.y));
        if (dx != 0 || dy != 0) pushMotion(clickX_, clickY_, dx, dy);
    }
    void releaseAll() override {
        stick(nullptr, {});
        if (fireDown_) pushButton(clickX_, clickY_, SDL_BUTTON_LEFT, false);
        fireDown_ = false;
        for (auto it = held_.begin(); it != held_.end(); ++it)
            if (it->second) pushKey(it->first, false);
        held_.clear();
    }

private:
    bool running() const { return world_ && world_->time().timeScale > 0; }
    static const char* keyFor(sfbot::Action a) {
        switch (a) {
            case sfbot::Action::Reload: return "R";
            case sfbot::Action::Jump: return "Space";
            case sfbot::Action::Crouch: return "C";
            case sfbot::Action::Grenade: return "G";
            case sfbot::Action::Use: return "E";
            default: return nullptr;
        }
    }
    void setKey(const std::string& k, bool down) {
        bool& h = held_[k];
        if (h == down) return;
        h = down;
        pushKey(k, down);
    }
    static void pushMotion(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    static void pushButton(int x, int y, Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void pushKey(const std::string& name, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        SDL_PushEvent(&e);
    }

    eng::World* world_ = nullptr;
    std::map<std::string, bool> held_;
    std::vector<std::string> tapKeys_;
    bool clickUp_ = false, fireDown_ = false;
    int clickX_ = 640, clickY_ = 360;
};

// Plays a scripted window session through real SDL events, so the whole input path
// (window, key bindings, touch widgets, event system) is exercised:
//   {"steps": [{"frames": N}, {"until": {"scene": NAME}, "timeout": S},
//              {"click": "/Canvas/Button"}, {"key": "w", "frames": N}, {"mouse": [dx, dy]},
//              {"mark": PATH}, {"expectMoved": PATH, "min": METRES}, {"expectTurned": PATH, "min": DEGREES},
//              {"play": {"timeout": S, "start": {"level": N}, "expect": "won"}}]}
// A play step hands the controls to the bot until the mission's result shows.
class WindowScript {
public:
    bool load(const std::string& file, std::string& err) {
        std::ifstream in(file);
        if (!in) {
            err = "cannot read " + file;
            return false;
        }
        try {
            json doc = json::parse(in);
            if (!doc.contains("steps") || !doc["steps"].is_array()) {
                err = file + ": a window script is {\"steps\": [...]}";
                return false;
            }
            steps_ = doc["steps"];
        } catch (const json::exception& e) {
            err = file + ": " + e.what();
            return false;
        }
        return true;
    }

    // Called before each frame's world step.
    void tick(eng::World& world, long frame) {
        if (failed_ || index_ >= steps_.size()) return;
        if (frame < waitUntilFrame_) return;
        if (releaseKey_) {
            pushKey(*releaseKey_, false);
            releaseKey_.reset();
        }
        if (releaseClick_) {
            pushButton(clickX_, clickY_, false);
            releaseClick_ = false;
            waitUntilFrame_ = frame + 1;
            return;
        }
        const json& step = steps_[index_];
        auto next = [&](long wait) {
            ++index_;
            waitUntilFrame_ = frame + wait;
            untilStart_ = -1;
        };
        if (step.contains("key")) {  // before "frames": a key step has a frame count too
            releaseKey_ = step["key"].get<std::string>();
            pushKey(*releaseKey_, true);
            return next(step.value("frames", 1L));
        }
        if (step.contains("frames")) return next(step["frames"].get<long>());
        if (step.contains("until")) {
            if (untilStart_ < 0) untilStart_ = frame;
            std::string scene = step["until"].value("scene", std::string());
            if (world.activeSceneName == scene) return next(0);
            if (frame - untilStart_ > static_cast<long>(step.value("timeout", 30.0) * 60)) fail("timed out waiting for " + scene);
            return;
        }
        if (step.contains("click")) {
            std::string path = step["click"].get<std::string>();
            eng::GameObject* go = world.find(path);
            auto* rt = go ? go->getComponent<eng::RectTransform>() : nullptr;
            if (!rt || !go->activeInHierarchy()) return fail("no active user-interface element at " + path);
            eng::Vec2 c = rt->screenRect().center();
            // Engine screens have y up; windows have y down.
            clickX_ = static_cast<int>(std::lround(c.x));
            clickY_ = eng::Screen::of(world).height() - static_cast<int>(std::lround(c.y));
            pushMotion(clickX_, clickY_, 0, 0);
            pushButton(clickX_, clickY_, true);
            releaseClick_ = true;
            ++index_;
            return;
        }
        if (step.contains("mark")) {
            eng::GameObject* go = world.find(step["mark"].get<std::string>());
            if (!go) return fail("no object at " + step["mark"].get<std::string>());
            markPos_ = go->transform().position();
            markRot_ = go->transform().rotation();
            return next(0);
        }
        if (step.contains("expectMoved") || step.contains("expectTurned")) {
            bool moved = step.contains("expectMoved");
            std::string path = step[moved ? "expectMoved" : "expectTurned"].get<std::string>();
            eng::GameObject* go = world.find(path);
            if (!go) return fail("no object at " + path);
            double got = moved ? eng::Vec3::distance(go->transform().position(), markPos_)
                               : eng::Quat::angle(go->transform().rotation(), markRot_);
            double min = step.value("min", 0.1);
            if (got < min)
                return fail(path + (moved ? " moved " : " turned ") + std::to_string(got) + ", less than " +
                            std::to_string(min));
            std::printf("%s %s %.2f\n", path.c_str(), moved ? "moved" : "turned", got);
            return next(0);
        }
        if (step.contains("play")) {
            const json& p = step["play"];
            if (!bot_) {
                bot_ = std::make_unique<sfbot::Bot>(world, hands_, 1);
                sfbot::Goal g;
                if (p.contains("start") && p["start"].contains("level")) {
                    g.mode = sfbot::Goal::Mode::Level;
                    g.number = p["start"]["level"].get<int>();
                } else if (p.contains("start") && p["start"].contains("story")) {
                    g.mode = sfbot::Goal::Mode::Story;
                    g.number = p["start"]["story"].get<int>();
                }
                bot_->setGoal(g);
                playStart_ = world.time().unscaledTime();
            }
            if (world.time().unscaledTime() - playStart_ >= p.value("timeout", 300.0)) bot_->giveUp("timed out");
            if (!bot_->finished()) bot_->think();
            if (!bot_->finished()) return;
            hands_.releaseAll();
            const auto& st = bot_->stats();
            std::printf("play: %s in %.1f s, %d shots, %d hits, %d kills, %d deaths, health %d%s%s\n",
                        st.outcome.c_str(), st.seconds, st.shots, st.hits, st.kills, st.deaths, st.health,
                        st.reason.empty() ? "" : ": ", st.reason.c_str());
            std::string expect = p.value("expect", std::string("won"));
            bool ok = expect == "any" || st.outcome == expect;
            bot_.reset();
            if (!ok) return fail("the bot's mission ended " + st.outcome);
            return next(0);
        }
        if (step.contains("mouse")) {
            pushMotion(clickX_, clickY_, step["mouse"][0].get<int>(), step["mouse"][1].get<int>());
            return next(1);
        }
        fail("unknown window-script step " + step.dump());
    }
    bool failed() const { return failed_; }
    bool finished() const { return index_ >= steps_.size(); }

private:
    void fail(const std::string& why) {
        failed_ = true;
        eng::Log::write("window script: " + why);
    }
    static void pushMotion(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    static void pushButton(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void pushKey(const std::string& name, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // By scancode name ("W", "Space", "Left Shift"): the front end reads physical keys, and
        // a virtual display may have no keymap to go from key names to scancodes.
        e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        SDL_PushEvent(&e);
    }

    json steps_ = json::array();
    std::size_t index_ = 0;
    long waitUntilFrame_ = 0;
    long untilStart_ = -1;
    std::optional<std::string> releaseKey_;
    bool releaseClick_ = false;
    int clickX_ = 0, clickY_ = 0;
    bool failed_ = false;
    eng::Vec3 markPos_;
    eng::Quat markRot_;
    WindowBotControls hands_;
    std::unique_ptr<sfbot::Bot> bot_;
    double playStart_ = 0;
};

}  // namespace

int runDesktop(int argc, char** argv) {
    LaunchOptions o;
    o.desktop.contentDir = defaultContentDir(argv[0]);
    std::string reason;
    if (!parse(argc, argv, o, reason)) {
        std::fprintf(stderr, "game: %s\n", reason.c_str());
        return 2;
    }
    auto& prefs = eng::Prefs::instance();
    prefs.open(o.prefsFile.empty() ? eng::Prefs::defaultPath() : o.prefsFile);
    // The quality chosen on the settings screen in an earlier run holds from the start.
    if (prefs.hasKey("SelectedQuality")) eng::QualitySettings::setQualityLevel(prefs.getInt("SelectedQuality", 0));

    auto& services = eng::Services::instance();
    services.configure(eng::ServiceSettings::desktop());

    eng::World world;
    if (o.seedGiven) world.random().setSeed(o.seed);
    world.system<eng::ServicesSystem>();
    auto& sm = eng::SceneManager::of(world);
    std::vector<eng::ContentError> errors;
    if (!sm.setContent(o.desktop.contentDir, &errors)) {
        std::fprintf(stderr, "game: %s\n", errors.empty() ? "bad content" : errors.front().text().c_str());
        return 2;
    }
    int start = o.scene.empty() ? 0 : sm.indexOf(o.scene);
    if (start < 0) {
        std::fprintf(stderr, "game: unknown scene \"%s\"\n", o.scene.c_str());
        return 2;
    }

    WindowScript script;
    if (!o.windowScript.empty() && !script.load(o.windowScript, reason)) {
        std::fprintf(stderr, "game: %s\n", reason.c_str());
        return 2;
    }
    bool loaded = false;
    bool sceneFailed = false;
    o.desktop.beforeFrame = [&](eng::World& w, long frame) {
        // The first scene loads inside the loop so the front end's sounds are registered.
        if (!loaded) {
            loaded = true;
            if (!sm.loadSceneNow(start, &errors)) {
                sceneFailed = true;
                w.quit();
                return;
            }
        }
        if (!o.windowScript.empty()) script.tick(w, frame);
    };
    app::DesktopApp desktop;
    int rc = desktop.run(world, o.desktop);
    services.shutdown();
    if (sceneFailed) {
        std::fprintf(stderr, "game: scene %s has errors: %s\n", sm.nameOf(start).c_str(),
                     errors.empty() ? "?" : errors.front().text().c_str());
        return 2;
    }
    if (rc == 0 && !o.windowScript.empty()) {
        if (script.failed()) return 1;
        if (!script.finished()) {
            std::fprintf(stderr, "game: the window script did not finish in %d frames\n", o.desktop.frames);
            return 1;
        }
        std::printf("window script finished in scene %s\n", world.activeSceneName.c_str());
    }
    return rc;
}

}  // namespace sfapp
