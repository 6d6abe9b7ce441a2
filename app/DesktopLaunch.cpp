/*
 * Starts the windowed game from a command line. runDesktop() parses the arguments, opens log,
 * settings, services and a hand-moved clock, builds the world and hands control to
 * DesktopApp::run(), which calls back through the hooks in DesktopOptions. Those hooks carry a
 * window script with its bot, a recorder that covers the session from its start, or a replay,
 * which excludes the other two. Script and bot push SDL events and so take the same input path as
 * a player, while a replay applies recorded events to the world directly. After the loop, the
 * outcome of script or replay decides the exit code.
 */
#include "app/DesktopLaunch.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DesktopApp.hpp"
#include "app/platform/Diag.hpp"
#include "app/platform/KeyBindings.hpp"
#include "app/headless/ArgReader.hpp"
#include "app/headless/Recording.hpp"
#include "app/headless/Runner.hpp"
#include "app/headless/bot/Bot.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/RectTransform.hpp"

using nlohmann::json;

namespace sfapp {
namespace {

// The desktop part goes to DesktopApp::run() once the hooks are filled in; the rest is used by
// runDesktop() itself. seedGiven tells --seed 0 from no --seed at all.
struct LaunchOptions {
    app::DesktopOptions desktop;
    std::string prefsFile;
    std::string scene;
    std::string windowScript;
    std::string recordFile;
    std::string replayFile;
    bool checkReplay = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool verbose = false;
};

// Reads the arguments in order, so a repeated option keeps its last value. On failure it returns
// false with the text for the user in reason, and o may be partly filled.
bool parse(int argc, char** argv, LaunchOptions& o, std::string& reason) {
    auto& d = o.desktop;
    ArgReader args(argc, argv);
    // A lambda, so that each failure inside can simply return false and the reason is copied out
    // of args in one place at the end.
    auto read = [&] {
        long n = 0;
        double v = 0;
        while (args.next()) {
            if (args.is("--content")) { if (!args.value(d.contentDir)) return false; continue; }
            if (args.is("--prefs")) { if (!args.value(o.prefsFile)) return false; continue; }
            if (args.is("--scene")) { if (!args.value(o.scene)) return false; continue; }
            if (args.is("--window-script")) { if (!args.value(o.windowScript)) return false; continue; }
            if (args.is("--record")) { if (!args.value(o.recordFile)) return false; continue; }
            if (args.is("--replay")) { if (!args.value(o.replayFile)) return false; continue; }
            if (args.is("--check")) { o.checkReplay = true; continue; }
            if (args.is("--screenshot")) { if (!args.value(d.screenshotPath)) return false; continue; }
            // --benchmark is --frames with vsync off and the overlay on. The count starts at 1
            // because 0 means no limit in DesktopOptions.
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
            // The range check keeps n at 0 or above, so the cast to unsigned loses nothing.
            if (args.is("--seed")) { if (!args.integer(0, 2147483647, n)) return false; o.seed = static_cast<std::uint64_t>(n); o.seedGiven = true; continue; }
            if (args.is("--fixed-step")) {
                const char* expect = "seconds in (0, 1]";
                if (!args.number(v, expect)) return false;
                // Written as a negated range so that NaN is refused as well: both comparisons are
                // false for it.
                if (!(v > 0 && v <= 1)) return args.fail(std::string("--fixed-step needs ") + expect);
                d.fixedStep = static_cast<float>(v);
                continue;
            }
            if (args.is("--fullscreen")) { d.fullscreen = true; continue; }
            if (args.is("--no-audio")) { d.audio = false; continue; }
            if (args.is("--no-vsync")) { d.vsync = false; continue; }
            if (args.is("--verbose")) { o.verbose = true; continue; }
            // These belong to the headless runner, so the user gets a hint instead of the message
            // for an unknown option.
            if (args.is("--script") || args.is("--out") || args.is("--dt") || args.is("--max-seconds") ||
                args.is("--download-latency"))
                return args.fail(args.option() + " is an option of the headless runner: add --headless");
            return args.unknown();
        }
        // Combinations are checked after the whole line is read, so --check may stand before or
        // after --replay.
        if (o.checkReplay && o.replayFile.empty()) return args.fail("--check needs --replay FILE");
        if (!o.replayFile.empty() && (!o.recordFile.empty() || !o.windowScript.empty() || !o.prefsFile.empty()))
            return args.fail("--replay plays a recording from its own saved settings: it takes no --record, "
                             "--window-script or --prefs");
        // Without a frame count the loop has no last frame, and the picture would not be taken.
        if (!d.screenshotPath.empty() && d.frames == 0) return args.fail("--screenshot needs --frames N");
        return true;
    };
    if (read()) return true;
    reason = args.reason;
    return false;
}

// The bot's hands in the window: real key and mouse events, as a desktop player uses
// them (keys for the HUD actions that have one, the mouse for looking, fire and
// pointer clicks).
// Real window events, pushed for SDL to deliver as if the player made them.
void pushMotion(int x, int y, int dx, int dy) {
    // Fields not set here stay zero. SDL_PushEvent copies the event, so a local is enough in this
    // helper and the three below.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}
void pushButton(int x, int y, bool down, int button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
// The touch and finger ids are fixed so that the release matches the press, which also means one
// finger at a time.
void pushFinger(float x, float y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;  // 0..1 across the window
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}
void pushKey(const std::string& name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // By scancode name ("W", "Space", "Left Shift"): the front end reads physical keys, and
    // a virtual display may have no keymap to go from key names to scancodes.
    e.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
    // Derived from the scancode so that the two agree. SDL compares scancode names without regard
    // to case, so a script's "w" works; an unknown name gives SDL_SCANCODE_UNKNOWN, and the event
    // is pushed all the same.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
}

// Turns the bot's wishes into key and mouse events spread over frames: a press goes out now and
// its release at the next beginFrame(). beginFrame() has to come before the other calls, since it
// sets the world they look at.
class WindowBotControls : public sfbot::Controls {
public:
    // The order matters: the old click is released, tapped keys go up, and only then is a waiting
    // click pressed. A click during play thus takes three frames: Escape down, then Escape up and
    // button down, then button up.
    void beginFrame(eng::World& w) override {
        world_ = &w;
        if (clickUp_) {
            pushButton(clickX_, clickY_, false);
            clickUp_ = false;
        }
        for (auto& k : tapKeys_) pushKey(k, false);
        tapKeys_.clear();
        if (pendingClick_) {
            pendingClick_ = false;
            click(pendingAt_);
        }
    }
    // Uses a key while the game runs, either the action's own or the one whose binding presses
    // this button now. With time standing still, as in a menu, it clicks even if the action has a
    // key.
    void tap(eng::GameObject& button, sfbot::Action a) override {
        const char* key = keyFor(a);
        if (!key && running()) key = keyShowing(button);
        if (key && running()) {
            pushKey(key, true);
            tapKeys_.push_back(key);
            return;
        }
        auto* rt = button.getComponent<eng::RectTransform>();
        // One click at a time: while a release or a postponed click is outstanding, the new tap is
        // dropped, and a caller that still wants it must tap again.
        if (!rt || clickUp_ || pendingClick_) return;
        eng::Vec2 c = rt->screenRect().center();
        if (running()) {
            // While the game runs the mouse looks; Escape hands the pointer back first.
            pushKey("Escape", true);
            tapKeys_.push_back("Escape");
            pendingClick_ = true;
            pendingAt_ = c;
            return;
        }
        click(c);
    }
    // Tries in turn the mouse button for fire, the action's own key, and the key bound to the
    // button on show. What is left over becomes a plain tap.
    void hold(eng::GameObject& button, sfbot::Action a, bool down) override {
        if (a == sfbot::Action::Fire) {
            // Sends an event only on a change, so it may be called with the same value frame after
            // frame.
            if (down != fireDown_) pushButton(clickX_, clickY_, down);
            fireDown_ = down;
            return;
        }
        if (const char* key = keyFor(a)) {
            setKey(key, down);
            return;
        }
        // A device button (UNLOCK) is held by the key that presses it. A click would only
        // tap it, and the Escape that frees the pointer for one pauses the game.
        if (const char* key = running() ? keyShowing(button) : nullptr; key || !down) {
            // The key is remembered per button, because at the release the button may be hidden or
            // the game paused, and keyShowing() would no longer give it. A release with neither a
            // key nor an entry does nothing.
            if (key) heldBy_[&button] = key;
            auto it = heldBy_.find(&button);
            if (it == heldBy_.end()) return;
            setKey(it->second, down);
            if (!down) heldBy_.erase(it);
            return;
        }
        // Reached only for a press with no key to hold.
        tap(button, a);
    }
    void stick(eng::GameObject*, eng::Vec2 v) override {
        // Eight directions from the keys, and run when pushed all the way.
        setKey("W", v.y > 0.35f);
        // For v = (0.5, 0.9) W and D are down, and Left Shift too, as the length is about 1.03.
        // Within 0.35 of the centre an axis presses nothing, so a zero vector lets go of all five
        // keys.
        setKey("S", v.y < -0.35f);
        setKey("D", v.x > 0.35f);
        setKey("A", v.x < -0.35f);
        setKey("Left Shift", v.length() > 0.95f);
    }
    void look(eng::GameObject*, eng::Vec2 px) override {
        // The vertical sign is turned over because window motion counts downwards. Movement that
        // rounds to 0 on both axes sends nothing, and the reported pointer position stays where
        // the last click was.
        int dx = static_cast<int>(std::lround(px.x)), dy = static_cast<int>(std::lround(-px.y));
        if (dx != 0 || dy != 0) pushMotion(clickX_, clickY_, dx, dy);
    }
    // Lets go of movement, held keys and fire, so that they do not stay down for the script steps
    // that follow a play step.
    void releaseAll() override {
        stick(nullptr, {});
        if (fireDown_) pushButton(clickX_, clickY_, false);
        fireDown_ = false;
        for (auto it = held_.begin(); it != held_.end(); ++it)
            if (it->second) pushKey(it->first, false);
        held_.clear();
        heldBy_.clear();
    }

private:
    void click(eng::Vec2 c) {
        clickX_ = static_cast<int>(std::lround(c.x));
        clickY_ = eng::Screen::of(*world_).height() - static_cast<int>(std::lround(c.y));
        // The pointer is moved first, so that it is already over the target when the button goes
        // down. The release waits for the next beginFrame() through clickUp_.
        pushMotion(clickX_, clickY_, 0, 0);
        pushButton(clickX_, clickY_, true);
        clickUp_ = true;
    }
    // A time scale of 0 is taken as a pause or menu, where the pointer is free and taps become
    // clicks.
    bool running() const { return world_ && world_->time().timeScale > 0; }
    // An action without a key here gives nullptr, which sends tap() and hold() on to their other
    // ways.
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
    // The key whose binding presses this very widget now: the first widget of its
    // binding on show is this one (as the desktop input picks it). The shipped keys.
    const char* keyShowing(const eng::GameObject& button) const {
        // Static, so the table is built once, on the first call, and stays in place after the call
        // returns a pointer to a key name.
        static const app::KeyBindings keys = app::KeyBindings::defaults();
        for (app::Action a : {app::Action::Use, app::Action::Hint, app::Action::Objectives}) {
            const app::ActionBinding& b = keys.binding(a);
            if (b.keys.empty()) continue;
            for (const std::string& name : b.widgets) {
                eng::GameObject* go = world_->find(name);
                // Names that are missing, hidden or without a RectTransform are passed over. The
                // first one on show settles the binding: if it is another widget, the key would
                // press that one, so the search moves on to the next action.
                if (!go || !go->activeInHierarchy() || !go->getComponent<eng::RectTransform>()) continue;
                if (go == &button) return b.keys.front().c_str();
                break;
            }
        }
        return nullptr;
    }
    void setKey(const std::string& k, bool down) {
        // A key seen for the first time starts as up, so releasing one that was never pressed
        // sends nothing, and repeated calls send only changes.
        bool& h = held_[k];
        if (h == down) return;
        h = down;
        pushKey(k, down);
    }
    eng::World* world_ = nullptr;
    std::map<std::string, bool> held_;
    std::map<const eng::GameObject*, std::string> heldBy_;  // device buttons held by a key
    std::vector<std::string> tapKeys_;
    bool clickUp_ = false, fireDown_ = false, pendingClick_ = false;
    eng::Vec2 pendingAt_;
    // The middle of a 1280 x 720 window, used for fire and looking until a first click moves it.
    int clickX_ = 640, clickY_ = 360;
};

// Plays a scripted window session through real SDL events, so the whole input path
// (window, key bindings, touch widgets, event system) is exercised:
//   {"steps": [{"frames": N}, {"until": CONDITION, "timeout": S},
//              {"click": "/Canvas/Button"}, {"key": "w", "frames": N}, {"mouse": [dx, dy]},
//              {"touch": [x, y]} (a tap at window pixels),
//              {"button": "left" | "right" | "middle", "frames": N},
//              {"mark": PATH}, {"expectMoved": PATH, "min": METRES}, {"expectTurned": PATH, "min": DEGREES},
//              {"screenshot": FILE} (this frame, beside --screenshot's file when the name is relative),
//              {"play": {"timeout": S, "start": {"level": N}, "expect": "won", "until": CONDITION}}]}
// CONDITION is one of the headless runner's ({"scene"}, {"log"}, {"field", ...}); the
// timeout counts seconds of game time (unscaled). A play step hands the controls to the
// bot until the mission's result shows (or, with "until", until the condition holds).
class WindowScript {
public:
    // Checks only the outer shape; the fields of a step are looked at when its turn comes. steps_
    // is replaced only when the file is good.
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
        // Runs at most one step a call. A step that is done moves index_ on, and one that has to
        // wait leaves it, so the same step is tried again next frame. After a failure nothing more
        // is played, though the window goes on.
        if (failed_ || index_ >= steps_.size()) return;
        if (frame < waitUntilFrame_) return;
        // A key goes up on the tick that starts the next step: held for 3 frames from frame 10, it
        // is released at frame 13 and the tick carries on.
        if (releaseKey_) {
            pushKey(*releaseKey_, false);
            releaseKey_.reset();
        }
        // A finger or click release uses up a tick of its own, so the game sees it before the next
        // step. Pressed at frame n, it is released at n + 1, and the following step runs at n + 2.
        if (releaseFinger_) {
            pushFinger(fingerX_, fingerY_, false);
            releaseFinger_ = false;
            waitUntilFrame_ = frame + 1;
            return;
        }
        if (releaseButton_) {
            pushButton(clickX_, clickY_, false, *releaseButton_);
            releaseButton_.reset();
        }
        if (releaseClick_) {
            pushButton(clickX_, clickY_, false);
            releaseClick_ = false;
            waitUntilFrame_ = frame + 1;
            return;
        }
        const json& step = steps_[index_];
        // Ends the current step and keeps the script idle until frame + wait. Even next(0) takes
        // effect only at the following tick. Resetting untilStart_ lets a later until step start
        // its own timeout.
        auto next = [&](long wait) {
            ++index_;
            waitUntilFrame_ = frame + wait;
            untilStart_ = -1;
        };
        if (step.contains("button")) return buttonStep(step, frame);  // before "frames", like a key
        if (step.contains("key")) {  // before "frames": a key step has a frame count too
            releaseKey_ = step["key"].get<std::string>();
            pushKey(*releaseKey_, true);
            return next(step.value("frames", 1L));
        }
        if (step.contains("frames")) return next(step["frames"].get<long>());
        if (step.contains("until")) {
            // While the condition does not hold, the step stays current and is asked again next
            // frame.
            if (untilStep(world, step)) next(0);
            return;
        }
        if (step.contains("click")) {
            std::string path = step["click"].get<std::string>();
            eng::GameObject* go = world.find(path);
            auto* rt = go ? go->getComponent<eng::RectTransform>() : nullptr;
            // The element has to be on show already. A script that cannot be sure of that puts an
            // until step before the click.
            if (!rt || !go->activeInHierarchy()) return fail("no active user-interface element at " + path);
            eng::Vec2 c = rt->screenRect().center();
            // Engine screens have y up; windows have y down.
            clickX_ = static_cast<int>(std::lround(c.x));
            // On a screen 720 high, a centre at y = 200 becomes window y = 520.
            clickY_ = eng::Screen::of(world).height() - static_cast<int>(std::lround(c.y));
            pushMotion(clickX_, clickY_, 0, 0);
            pushButton(clickX_, clickY_, true);
            releaseClick_ = true;
            // No wait is set here, because the release branch above sets it when the button goes
            // up.
            ++index_;
            return;
        }
        if (step.contains("mark")) {
            eng::GameObject* go = world.find(step["mark"].get<std::string>());
            if (!go) return fail("no object at " + step["mark"].get<std::string>());
            // There is one mark for the whole script: a later mark step replaces it, and the
            // expect steps compare with it whichever object they name.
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
            // The limit is a distance or an angle depending on the step, 0.1 if not given. With
            // "min": 2, a movement of 1.5 fails and one of exactly 2 passes.
            double min = step.value("min", 0.1);
            if (got < min)
                return fail(path + (moved ? " moved " : " turned ") + std::to_string(got) + ", less than " +
                            std::to_string(min));
            std::printf("%s %s %.2f\n", path.c_str(), moved ? "moved" : "turned", got);
            return next(0);
        }
        if (step.contains("touch")) {
            // SDL gives finger positions as fractions of the window: x = 320 on a width of 1280
            // becomes 0.25. The lower bound of 1 keeps an empty screen from causing a division by
            // zero.
            const float w = static_cast<float>(std::max(1, eng::Screen::of(world).width()));
            const float h = static_cast<float>(std::max(1, eng::Screen::of(world).height()));
            fingerX_ = step["touch"][0].get<float>() / w;
            fingerY_ = step["touch"][1].get<float>() / h;
            pushFinger(fingerX_, fingerY_, true);
            releaseFinger_ = true;
            ++index_;
            return;
        }
        if (step.contains("play")) {
            const json& p = step["play"];
            // The bot is made on the step's first tick and kept over the following ones. index_
            // does not move while it plays, so this branch is entered every frame. A start with
            // neither level nor story leaves the goal at its defaults.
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
            // "until" hands the controls back mid-mission (to look at a moment of it).
            bool stopped = false;
            if (p.contains("until")) {
                std::string err;
                try {
                    if (!untilConditionMet(world, p["until"], stopped, err)) return fail(err);
                } catch (const json::exception& e) {
                    return fail(std::string("bad play until: ") + e.what());
                }
                if (stopped) bot_->giveUp("stopped by its until condition");
            }
            // Counted in unscaled time, so pauses and menus use up the timeout too. Both giveUp()
            // calls rely on finished() turning true, as the step does not end before that.
            if (world.time().unscaledTime() - playStart_ >= p.value("timeout", 300.0)) bot_->giveUp("timed out");
            if (!bot_->finished()) bot_->think();
            if (!bot_->finished()) return;
            // The bot may stop in the middle of a movement; without this its keys would stay down
            // during the steps after it.
            hands_.releaseAll();
            const auto& st = bot_->stats();
            std::printf("play: %s in %.1f s, %d shots, %d hits, %d kills, %d deaths, health %d%s%s\n",
                        st.outcome.c_str(), st.seconds, st.shots, st.hits, st.kills, st.deaths, st.health,
                        st.reason.empty() ? "" : ": ", st.reason.c_str());
            std::string expect = p.value("expect", std::string("won"));
            // A stop by "until" counts as success whatever the outcome, and "any" accepts every
            // ending. Otherwise the outcome must equal "expect", which is "won" by default.
            bool ok = stopped || expect == "any" || st.outcome == expect;
            bot_.reset();
            if (!ok) return fail("the bot's mission ended " + st.outcome);
            return next(0);
        }
        if (step.contains("mouse")) {
            // Only the relative movement matters here; the position stays that of the last click.
            pushMotion(clickX_, clickY_, step["mouse"][0].get<int>(), step["mouse"][1].get<int>());
            return next(1);
        }
        if (step.contains("screenshot")) {
            if (!step["screenshot"].is_string() || step["screenshot"].get<std::string>().empty())
                return fail("\"screenshot\" names a PNG file");
            // Only the name is stored. DesktopApp asks for it after this same frame is drawn, so
            // the picture shows the moment of the step.
            shot_ = step["screenshot"].get<std::string>();
            return next(1);
        }
        fail("unknown window-script step " + step.dump());
    }
    bool failed() const { return failed_; }
    bool finished() const { return index_ >= steps_.size(); }
    // The picture a screenshot step asked for this frame, once; empty otherwise.
    std::string takeShot() { return std::exchange(shot_, {}); }

private:
    // One failure is final: tick() returns at once from then on, and runDesktop() turns it into
    // exit code 1.
    void fail(const std::string& why) {
        failed_ = true;
        eng::Log::error("window script: " + why);
    }

    // True once the condition holds; fails the script on a bad condition or when the
    // timeout (game seconds since the step began) runs out.
    bool untilStep(eng::World& world, const json& step) {
        const double now = world.time().unscaledTime();
        // A negative value marks a step that has not begun. One that begins at 12 s with the
        // default timeout fails on the first tick at 42 s or later.
        if (untilStart_ < 0) untilStart_ = now;
        bool met = false;
        std::string err;
        try {
            if (!untilConditionMet(world, step["until"], met, err)) {
                fail(err);
                return false;
            }
            const double timeout = step.value("timeout", 30.0);
            // A condition that comes true on the very tick the time runs out still passes, since
            // met is looked at first.
            if (!met && now - untilStart_ >= timeout)
                fail("timed out after " + std::to_string(timeout) + " s waiting for " + step["until"].dump());
        } catch (const json::exception& e) {
            fail(std::string("bad until step: ") + e.what());
        }
        return met;
    }

    // A mouse button pressed where the pointer is and held for "frames" frames.
    void buttonStep(const json& step, long frame) {
        // A value that is not a string becomes empty and matches no button, so the one message
        // below covers both kinds of mistake.
        const std::string name = step["button"].is_string() ? step["button"].get<std::string>() : "";
        int button = 0;
        if (name == "left") button = SDL_BUTTON_LEFT;
        if (name == "right") button = SDL_BUTTON_RIGHT;
        if (name == "middle") button = SDL_BUTTON_MIDDLE;
        if (!button) return fail("\"button\" is \"left\", \"right\" or \"middle\", not " + step["button"].dump());
        pushButton(clickX_, clickY_, true, button);
        releaseButton_ = button;
        ++index_;
        // At least one frame, so that press and release do not fall into the same tick; "frames":
        // 0 is taken as 1.
        waitUntilFrame_ = frame + std::max(1L, step.value("frames", 1L));
    }
    json steps_ = json::array();
    std::size_t index_ = 0;
    long waitUntilFrame_ = 0;
    double untilStart_ = -1;  // game time the current until step began
    // This and the other release fields hold what a step has pressed and tick() must let go of
    // before the next step starts.
    std::optional<std::string> releaseKey_;
    std::string shot_;
    std::optional<int> releaseButton_;
    bool releaseClick_ = false;
    // The pointer as the script last placed it. Mouse and button steps reuse it, so a button is
    // pressed where the last click was.
    int clickX_ = 0, clickY_ = 0;
    bool releaseFinger_ = false;
    float fingerX_ = 0, fingerY_ = 0;
    bool failed_ = false;
    eng::Vec3 markPos_;
    eng::Quat markRot_;
    // Has to outlive bot_, which is built on it. Members are destroyed in reverse order, so keep
    // it declared first.
    WindowBotControls hands_;
    std::unique_ptr<sfbot::Bot> bot_;
    double playStart_ = 0;
};

// Every log line goes to game.log in the data folder (the previous run's kept as
// game.log.1); the terminal gets warnings and errors, or everything with --verbose.
void setUpLog(const std::string& dataDir, bool verbose) {
    namespace fs = std::filesystem;
    if (verbose) eng::Log::setEcho(true);
    else eng::Log::setEchoLevel(eng::Log::Level::Warning);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const fs::path file = fs::path(dataDir) / "game.log";
    // The old log is moved away before the new one is opened. rename() replaces an existing
    // game.log.1, so one earlier log is kept; if it fails, that is passed over and the log is
    // opened anyway.
    if (fs::exists(file, ec)) fs::rename(file, fs::path(dataDir) / "game.log.1", ec);
    if (!eng::Log::setFile(file.string())) eng::Log::warning("game: cannot write the log file " + file.string());
}

// What the player must hear about the saved data before playing: a damaged file
// that was set aside, or a folder where progress cannot be saved.
std::vector<std::string> savedDataNotices(const eng::Prefs& prefs) {
    // Stays empty when nothing is wrong. Both notices can appear together, as a damaged file and a
    // folder that cannot be written are separate problems.
    std::vector<std::string> out;
    if (!prefs.setAsideFile().empty())
        out.push_back("Your saved progress was damaged and has been set aside (" +
                      std::filesystem::path(prefs.setAsideFile()).filename().string() + "). " +
                      (prefs.startedFromBackup() ? "The game started from the last backup."
                                                 : "The game started with fresh progress."));
    if (std::string why; !prefs.canSave(why)) out.push_back("Progress will not be saved: " + why + ".");
    // On screen the notices last only a few seconds; in the log they can be read later.
    for (auto& line : out) eng::Log::warning("notice: " + line);
    return out;
}

// Recording and replay in the window. Every session keeps its recording in memory from
// the start (inputs only, about 30 MB an hour), so F9 can save a session that replays
// from its first frame; --record writes one from the start.
class WindowRecording {
public:
    // Called before the first scene loads: what the session starts from.
    void begin(eng::World& world, const std::string& contentDir, std::uint64_t seed, const std::string& scene,
               std::shared_ptr<eng::ManualClock> clock) {
        // The header holds what a replay must put back before its first frame, and runDesktop()
        // reads these same fields when replaying. Screen size, random seed and clock must
        // therefore be final when begin() is called.
        RecordingHeader h;
        h.origin = "window";
        h.seed = seed;
        h.contentHash = contentHash(contentDir);
        h.scene = scene;
        h.screenWidth = eng::Screen::of(world).width();
        h.screenHeight = eng::Screen::of(world).height();
        h.clockUtcTicks = clock->utcTicks();
        h.clockOffsetTicks = clock->utcOffset().ticks;
        h.deviceId = eng::Services::instance().identity().deviceId();
        h.prefs = prefsSnapshot();
        rec_.startJournal(h);
        rec_.attach(world);
        clock_ = std::move(clock);
    }
    bool startFile(const std::string& path, std::string& err) { return rec_.openFile(path, err); }
    // F9: starts a file in the data folder, or closes the one being written.
    void toggle(const std::string& dataDir) {
        if (rec_.writingFile()) {
            rec_.closeFile();
            app::diag("desktop: recording saved to " + rec_.path() + " (" + std::to_string(rec_.frames()) + " frames)");
            return;
        }
        char name[64];
        const eng::DateTime now = eng::Clock::current().now();
        // The name comes from the engine's clock down to the second, so recordings started in
        // different seconds get different files.
        std::snprintf(name, sizeof name, "recording-%04d%02d%02d-%02d%02d%02d.jsonl", now.year(), now.month(), now.day(),
                      now.hour(), now.minute(), now.second());
        const std::string path = (std::filesystem::path(dataDir) / "recordings" / name).string();
        std::string err;
        if (rec_.openFile(path, err)) app::diag("desktop: recording to " + path + " from the start of the session (F9 stops)");
        else app::diag("desktop: " + err);
    }
    void beforeStep(eng::World& world) { rec_.beforeStep(world); }
    void afterStep(eng::World& world, float dt, double wall) {
        // The local clock follows the wall (a stall moves it on, not the capped step).
        const double advance = std::max(wall, 0.0);
        // The same amount goes into the recording, and a replay moves its clock by it. After a
        // stall of 2 s the clock is 2 s on, although the world stepped only 0.25 s.
        clock_->advanceSeconds(advance);
        rec_.afterStep(world, dt, advance);
    }
    // Written as a pair that WindowReplay::feed() recognises by its first element.
    void overlayAnswer(const char* a) { rec_.note({"overlay", a}); }
    void end() {
        // end() is also called after a replay, where begin() was not; no file is being written
        // then, so nothing is announced.
        if (rec_.writingFile())
            app::diag("desktop: recording saved to " + rec_.path() + " (" + std::to_string(rec_.frames()) + " frames)");
        rec_.close();
    }

private:
    Recorder rec_;
    // The same object the engine reads as its current clock, so moving it here moves the time the
    // game sees.
    std::shared_ptr<eng::ManualClock> clock_;
};

// Plays a recording back in the window (and compares each frame with it, --check).
class WindowReplay {
public:
    Recording rec;
    bool check = false;
    // Either this flag or badEvent makes the next feed() end the replay, and runDesktop() then
    // returns 1.
    bool differs = false;
    bool badEvent = false;

    bool feed(eng::World& world, long frame, float& dt) {
        // Returning false ends the window loop before the world steps. A recording of 100 frames
        // plays frames 0 to 99, and the call for frame 100 ends it.
        if (differs || badEvent || frame >= static_cast<long>(rec.frames.size())) return false;
        const RecordedFrame& f = rec.frames[static_cast<std::size_t>(frame)];
        for (const json& e : f.events) {
            // An event that is not an array, is empty or does not start with a string gets an
            // empty kind and is left to applyRecordedEvent() to judge.
            const std::string kind = e.is_array() && !e.empty() && e[0].is_string() ? e[0].get<std::string>() : "";
            bool ok = true;
            if (kind == "overlay") {
                ok = applyOverlayAnswer(e);
            } else if (kind == "step") {
                // Direct steps of a headless script have no window equivalent.
                ok = false;
            } else {
                ok = applyRecordedEvent(world, e);
            }
            // An event that cannot be applied ends the replay, because from there on the game
            // would have missed an input and could no longer match.
            if (!ok) {
                std::fprintf(stderr, "game: replay frame %ld: cannot play the event %s%s\n", frame, e.dump().c_str(),
                             kind == "step" ? " (a scripted step: replay this recording with --headless)" : "");
                badEvent = true;
                return false;
            }
        }
        dt = static_cast<float>(f.dt);
        // Kept until afterStep(), since the clock moved after the step while recording and has to
        // do the same here.
        clockAdvance_ = f.clock;
        return true;
    }
    void afterStep(eng::World& world, long frame, eng::ManualClock& clock) {
        // Moves on without --check too, as the game reads this clock either way.
        clock.advanceSeconds(clockAdvance_);
        if (!check || differs) return;
        const RecordedFrame& f = rec.frames[static_cast<std::size_t>(frame)];
        const std::vector<std::string> diff = digestDifferences(f.digest, stateDigest(world));
        if (diff.empty()) return;
        std::string what;
        for (const std::string& d : diff) what += (what.empty() ? "" : ", ") + d;
        std::fprintf(stderr, "game: replay frame %ld differs from the recording: %s\n", frame, what.c_str());
        // Only the first differing frame is reported, because later differences mostly follow from
        // it.
        differs = true;
    }

private:
    double clockAdvance_ = 0;
};

}  // namespace

// The set-up order counts: the log before the settings, so that notices reach the file, the clock
// before the world, and the script and recording after it. Returns 2 when the start fails through
// bad options, content, files or scene, 1 when the window, script or replay fails, and 0
// otherwise.
int runDesktop(int argc, char** argv) {
    LaunchOptions o;
    // Set before parsing, so that --content can replace it.
    o.desktop.contentDir = defaultContentDir(argv[0]);
    std::string reason;
    if (!parse(argc, argv, o, reason)) {
        std::fprintf(stderr, "game: %s (game --help lists the options)\n", reason.c_str());
        return 2;
    }
    if (std::string why = contentFolderProblem(o.desktop.contentDir); !why.empty()) {
        std::fprintf(stderr, "game: %s\n", why.c_str());
        return 2;
    }
    o.desktop.dataDir = app::DesktopApp::defaultDataDir();
    setUpLog(o.desktop.dataDir, o.verbose);
    WindowReplay replay;
    const bool replaying = !o.replayFile.empty();
    if (replaying) {
        if (!replay.rec.load(o.replayFile, reason)) {
            std::fprintf(stderr, "game: %s\n", reason.c_str());
            return 2;
        }
        const std::string hash = contentHash(o.desktop.contentDir);
        if (hash != replay.rec.header.contentHash) {
            std::fprintf(stderr,
                         "game: the recording %s was made with other content (content hash %s, this content folder "
                         "%s): it can only replay against the content it was recorded with\n",
                         o.replayFile.c_str(), replay.rec.header.contentHash.c_str(), hash.c_str());
            return 2;
        }
        replay.check = o.checkReplay;
        // The recording's header replaces any --seed, --scene, --width or --height given on the
        // command line.
        o.seed = replay.rec.header.seed;
        o.seedGiven = true;
        o.scene = replay.rec.header.scene;
        o.desktop.width = replay.rec.header.screenWidth;
        o.desktop.height = replay.rec.header.screenHeight;
    }
    auto& prefs = eng::Prefs::instance();
    if (replaying) {
        // A replay starts from the recorded settings and leaves the player's files alone.
        prefs.openInMemory();
        if (!restorePrefs(replay.rec.header.prefs, reason)) {
            std::fprintf(stderr, "game: %s: %s\n", o.replayFile.c_str(), reason.c_str());
            return 2;
        }
    } else {
        prefs.open(o.prefsFile.empty() ? eng::Prefs::defaultPath() : o.prefsFile);
        o.desktop.notices = savedDataNotices(prefs);
    }
    // The quality chosen on the settings screen in an earlier run holds from the start.
    if (prefs.hasKey("SelectedQuality")) eng::QualitySettings::setQualityLevel(prefs.getInt("SelectedQuality", 0));

    auto& services = eng::Services::instance();
    if (replaying || !o.recordFile.empty()) {
        // Recorded sessions reach only this machine, as headless runs do, so a replay
        // gets the same answers.
        eng::ServiceSettings recorded;
        recorded.http.loopbackOnly = true;
        services.configure(recorded);
    } else {
        services.configure(eng::ServiceSettings::desktop());
    }
    if (replaying) services.identity().useDeviceIdForThisRun(replay.rec.header.deviceId);
    // The local clock: from the recording, or the system's time now moved on with the wall.
    auto clock = std::make_shared<eng::ManualClock>();
    if (replaying) {
        clock->setUtcOffset(eng::TimeSpan{replay.rec.header.clockOffsetTicks});
        clock->setUtcTicks(replay.rec.header.clockUtcTicks);
    } else {
        // Read before setCurrent() below; after that, current() is the manual clock itself.
        eng::Clock& system = eng::Clock::current();
        const std::int64_t now = system.utcTicks();
        clock->setUtcOffset(system.utcOffsetAtUtc(now));
        clock->setUtcTicks(now);
    }
    // From now on the time the game reads stands still within a frame and moves once after each
    // step, by the recorder or the replay.
    eng::Clock::setCurrent(clock);

    eng::World world;
    // Seeded before a scene loads, so that randomness during loading follows the seed too. Without
    // --seed the world's own seed is used, and begin() records it all the same.
    if (o.seedGiven) world.random().setSeed(o.seed);
    world.system<eng::ServicesSystem>();
    auto& sm = eng::SceneManager::of(world);
    std::vector<eng::ContentError> errors;
    if (!sm.setContent(o.desktop.contentDir, &errors)) {
        std::fprintf(stderr, "game: %s\n", errors.empty() ? "bad content" : errors.front().text().c_str());
        return 2;
    }
    // No --scene means the first scene in the list. A negative index stands for an unknown name
    // and is refused.
    int start = o.scene.empty() ? 0 : sm.indexOf(o.scene);
    if (start < 0) {
        std::fprintf(stderr, "game: unknown scene \"%s\"\n", o.scene.c_str());
        return 2;
    }

    // Declared after the world, so it and its bot are destroyed before the world they refer to.
    WindowScript script;
    if (!o.windowScript.empty() && !script.load(o.windowScript, reason)) {
        std::fprintf(stderr, "game: %s\n", reason.c_str());
        return 2;
    }
    const std::string dataDir = o.desktop.dataDir.empty() ? app::DesktopApp::defaultDataDir() : o.desktop.dataDir;
    WindowRecording recording;
    if (replaying) {
        eng::Screen::of(world).setSize(o.desktop.width, o.desktop.height);
    } else {
        // Has to come before begin(), which copies the screen size into the header.
        eng::Screen::of(world).setSize(o.desktop.width, o.desktop.height);
        recording.begin(world, o.desktop.contentDir, world.random().seed(), sm.nameOf(start), clock);
        if (!o.recordFile.empty() && !recording.startFile(o.recordFile, reason)) {
            std::fprintf(stderr, "game: %s\n", reason.c_str());
            return 2;
        }
        // The hooks capture locals of this function by reference, so they may be called only while
        // it is running.
        o.desktop.onRecordKey = [&] { recording.toggle(dataDir); };
        o.desktop.onOverlayAnswer = [&](const char* a) { recording.overlayAnswer(a); };
    }
    bool loaded = false;
    bool sceneFailed = false;
    o.desktop.beforeFrame = [&](eng::World& w, long frame) {
        // The first scene loads inside the loop so the front end's sounds are registered.
        if (!loaded) {
            // Set before the attempt, so that a scene with errors is not loaded again on the next
            // frame.
            loaded = true;
            if (!sm.loadSceneNow(start, &errors)) {
                sceneFailed = true;
                // Ends the loop in the ordinary way, after this frame is finished; sceneFailed is
                // what turns the result into exit code 2 later.
                w.quit();
                return;
            }
        }
        // The window has already been polled in this frame, so events the script pushes here are
        // read at the start of the next one.
        if (!o.windowScript.empty()) script.tick(w, frame);
        if (!replaying) recording.beforeStep(w);
    };
    o.desktop.screenshotRequest = [&]() -> std::string {
        std::string name = script.takeShot();
        // An empty name means no picture for this frame. A relative one goes beside the
        // --screenshot file, or into the data folder without it: with --screenshot out/end.png,
        // "mid.png" becomes out/mid.png.
        if (name.empty() || std::filesystem::path(name).is_absolute()) return name;
        const std::filesystem::path dir = o.desktop.screenshotPath.empty()
                                              ? std::filesystem::path(dataDir)
                                              : std::filesystem::path(o.desktop.screenshotPath).parent_path();
        return (dir / name).string();
    };
    long replayedFrame = -1;
    if (replaying) {
        o.desktop.replayFrame = [&](eng::World& w, long frame, float& dt) {
            // afterStep is given no frame number, so it is kept here for the comparison with the
            // recording.
            replayedFrame = frame;
            return replay.feed(w, frame, dt);
        };
        // This run's own frame and wall times are ignored; the clock moves by the recorded amount
        // that feed() stored.
        o.desktop.afterStep = [&](eng::World& w, float, double) { replay.afterStep(w, replayedFrame, *clock); };
    } else {
        o.desktop.afterStep = [&](eng::World& w, float dt, double wall) { recording.afterStep(w, dt, wall); };
    }
    app::DesktopApp desktop;
    int rc = desktop.run(world, o.desktop);
    recording.end();
    services.shutdown();
    // The manual clock would stand still from here on, since nothing moves it after the loop, so
    // the system clock takes over again.
    eng::Clock::useSystem();
    eng::Log::setFile("");
    // Looked at before rc, which is 0 in this case because the loop ended by a normal quit.
    if (sceneFailed) {
        std::fprintf(stderr, "game: scene %s has errors: %s\n", sm.nameOf(start).c_str(),
                     errors.empty() ? "?" : errors.front().text().c_str());
        return 2;
    }
    if (replaying) {
        if (replay.differs || replay.badEvent) return 1;
        if (rc == 0)
            std::printf("replayed %ld of %zu frames%s\n", replayedFrame + 1, replay.rec.frames.size(),
                        replay.check ? ", every one equal to the recording" : "");
        return rc;
    }
    // The script is judged only when the window ran; a failed set-up keeps its own code.
    if (rc == 0 && !o.windowScript.empty()) {
        if (script.failed()) return 1;
        // The loop can end before the script does, by the frame count or a closed window, and an
        // unfinished script counts as a failure.
        if (!script.finished()) {
            std::fprintf(stderr, "game: the window script did not finish in %d frames\n", o.desktop.frames);
            return 1;
        }
        std::printf("window script finished in scene %s\n", world.activeSceneName.c_str());
    }
    return rc;
}

}  // namespace sfapp
