#include "app/DesktopLaunch.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DesktopApp.hpp"
#include "app/headless/ArgReader.hpp"
#include "app/headless/Runner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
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
    ArgReader args(argc, argv);
    auto read = [&] {
        long n = 0;
        double v = 0;
        while (args.next()) {
            if (args.is("--content")) { if (!args.value(d.contentDir)) return false; continue; }
            if (args.is("--prefs")) { if (!args.value(o.prefsFile)) return false; continue; }
            if (args.is("--scene")) { if (!args.value(o.scene)) return false; continue; }
            if (args.is("--window-script")) { if (!args.value(o.windowScript)) return false; continue; }
            if (args.is("--screenshot")) { if (!args.value(d.screenshotPath)) return false; continue; }
            if (args.is("--frames") || args.is("--benchmark")) {
                if (!args.integer(1, 10000000, n)) return false;
                d.frames = static_cast<int>(n);
                if (args.is("--benchmark")) {
                    d.vsync = false;
                    d.overlay = true;
                }
                continue;
            }
            if (args.is("--width")) { if (!args.integer(320, 7680, n)) return false; d.width = static_cast<int>(n); continue; }
            if (args.is("--height")) { if (!args.integer(240, 4320, n)) return false; d.height = static_cast<int>(n); continue; }
            if (args.is("--seed")) { if (!args.integer(0, 2147483647, n)) return false; o.seed = static_cast<std::uint64_t>(n); o.seedGiven = true; continue; }
            if (args.is("--fixed-step")) {
                const char* expect = "seconds in (0, 1]";
                if (!args.number(v, expect)) return false;
                if (!(v > 0 && v <= 1)) return args.fail(std::string("--fixed-step needs ") + expect);
                d.fixedStep = static_cast<float>(v);
                continue;
            }
            if (args.is("--fullscreen")) { d.fullscreen = true; continue; }
            if (args.is("--no-audio")) { d.audio = false; continue; }
            if (args.is("--no-vsync")) { d.vsync = false; continue; }
            return args.unknown();
        }
        if (!d.screenshotPath.empty() && d.frames == 0) return args.fail("--screenshot needs --frames N");
        return true;
    };
    if (read()) return true;
    reason = args.reason;
    return false;
}

// Plays a scripted window session through real SDL events, so the whole input path
// (window, key bindings, touch widgets, event system) is exercised:
//   {"steps": [{"frames": N}, {"until": {"scene": NAME}, "timeout": S},
//              {"click": "/Canvas/Button"}, {"key": "w", "frames": N}, {"mouse": [dx, dy]},
//              {"mark": PATH}, {"expectMoved": PATH, "min": METRES}, {"expectTurned": PATH, "min": DEGREES}]}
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
