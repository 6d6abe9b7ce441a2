/*
 * Plays a game world without a window, from a JSON script or a recording, and gathers what
 * happened into a JSON report. Runner::run checks its options, sets up world, manual clock and
 * services, loads the first scene, then hands each step to runStep, which picks a handler by the
 * step's key. Script steps that need game time go through frames(), which moves world and clock
 * together and brackets each world step for the recorder, while replayFrames keeps its own loop
 * with recorded times. Handlers report trouble by returning false once errors_ holds the reason;
 * they share held_, the fingers still down, and run's cleanup undoes the process-wide settings.
 */
#include "app/headless/Runner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless/ArgReader.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/scene/SceneManager.hpp"
#include "app/headless/Recording.hpp"
#include "game/shell/Globals.hpp"
#include "engine/input/Screen.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/DateTime.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace sfapp {
namespace {

// Shared by every Runner in the process and kept in registration order, which is the order hooks
// run in and registered steps are tried in.
struct Registry {
    std::vector<std::pair<std::string, Runner::StepHandler>> steps;
    std::vector<Runner::OutputHook> outputs;
    std::vector<Runner::SetupHook> setups;
};
// A function-local static is built on the first call, so a registration made while other statics
// are being constructed finds the lists ready, whatever the order of initialisation across source
// files.
Registry& registry() {
    static Registry r;
    return r;
}
// Set by run() once its options have passed and cleared by its Cleanup, so it is null outside a
// run.
Runner* gCurrent = nullptr;

// Shortens a step for error messages: a dump of 130 characters becomes its first 117 and three
// dots, 120 in all, while one of exactly 120 stays whole.
std::string describe(const json& step) {
    std::string s = step.dump();
    return s.size() > 120 ? s.substr(0, 117) + "..." : s;
}

// Downloads reach the game at fixed game times (request time plus the latency), so
// a report never depends on how fast the machine or the server is.
void scheduleDownloads(eng::World& world, double latency) {
    // The callback keeps a bare pointer to the world, so unscheduleDownloads has to replace it
    // before the world is destroyed; Cleanup in run() does that.
    eng::World* w = &world;
    eng::Services::instance().http().scheduleDelivery([w] { return w->time().unscaledTime(); }, latency);
}
void unscheduleDownloads() { eng::Services::instance().http().scheduleDelivery({}, 0); }


}  // namespace

// Built-in keys are searched first, so a handler registered under "frames" or another of them is
// never reached. runStep does not note registered steps in a recording by itself; noteForRecording
// is there for what a replay has to repeat.
void Runner::registerStep(const std::string& key, StepHandler handler) {
    registry().steps.emplace_back(key, std::move(handler));
}
// Called at the end of run() while the world still exists, with the report after its built-in keys
// are filled in.
void Runner::registerOutput(OutputHook hook) { registry().outputs.push_back(std::move(hook)); }
// Called in run() after content and sounds are loaded and before the first scene is, so a hook can
// prepare what that scene finds.
void Runner::registerSetup(SetupHook hook) { registry().setups.push_back(std::move(hook)); }
Runner* Runner::current() { return gCurrent; }

Runner::Runner(RunnerOptions opts) : opts_(std::move(opts)) {}
Runner::~Runner() = default;

// The message goes to both the report's errors and the log. stepRepeat later cuts failed tries
// from errors_, and the log copy is what remains of them.
void Runner::fail(const std::string& msg) {
    errors_.push_back(msg);
    eng::Log::write("Runner: " + msg);
}

// Plays up to n frames and returns false as soon as the time limit is reached, with the reason
// already in errors_, so callers pass the false on without a message of their own. With n = 0 it
// succeeds without looking at the limit.
bool Runner::frames(long n) {
    const double limit = opts_.maxSeconds;
    for (long i = 0; i < n; ++i) {
        // The small slack counts a time that rounding left just under the limit as reached,
        // instead of playing one more frame. stoppedByLimit_ keeps the message single and tells
        // run() and stepRepeat to stop.
        if (world_->time().unscaledTime() + 1e-9 >= limit) {
            if (!stoppedByLimit_) fail("stopped at the --max-seconds limit of " + std::to_string(limit) + " s");
            stoppedByLimit_ = true;
            return false;
        }
        // The order matters: the held fingers move while the recorder still listens, so their
        // moves are recorded; beforeStep then stops the listening, so input the game feeds itself
        // during the step stays out; afterStep closes the frame and listens again.
        restHeldFingers();
        if (recorder_) recorder_->beforeStep(*world_);
        world_->step(static_cast<float>(opts_.dt));
        // The local clock moves with the session's unscaled time.
        if (clock_) clock_->advanceSeconds(opts_.dt);
        if (recorder_) recorder_->afterStep(*world_, opts_.dt);
        ++frameCount_;
    }
    return true;
}

eng::Component* Runner::findTarget(const json& step, std::string& err) { return findStepTarget(*world_, step, err); }

// Finds the component a step is about, or returns null with err set. "object" with "component"
// gives that type on that object, "object" alone gives the object's first component, and
// "component" alone gives the first of that type in the loaded scenes. With neither there is
// nothing to search for.
eng::Component* findStepTarget(eng::World& world, const json& step, std::string& err) {
    std::string type = step.value("component", std::string());
    const eng::TypeInfo* ti = nullptr;
    if (!type.empty()) {
        // The type is resolved before the object is looked up, so a misspelt type is named as such
        // and not reported as something the object lacks.
        ti = eng::TypeRegistry::find(type);
        if (!ti) {
            err = "unknown component type \"" + type + "\"";
            return nullptr;
        }
    }
    if (step.contains("object")) {
        if (!step["object"].is_string()) {
            err = "\"object\" must be a path like \"/Root/Child\"";
            return nullptr;
        }
        std::string path = step["object"].get<std::string>();
        eng::GameObject* go = world.find(path);
        if (!go) {
            err = "no object at \"" + path + "\"";
            return nullptr;
        }
        // Without a type any component serves as a handle to its object, and the first in the list
        // is taken. An object that has none cannot be a target this way.
        if (!ti) {
            if (go->components().empty()) {
                err = "object \"" + path + "\" has no components";
                return nullptr;
            }
            return go->components().front().get();
        }
        eng::Component* c = go->getComponent(*ti);
        if (!c) err = "object \"" + path + "\" has no " + type;
        return c;
    }
    if (!ti) {
        err = "give \"object\" or \"component\"";
        return nullptr;
    }
    // The second search, with the flag on, runs only if the first finds nothing, so its extra
    // matches never win over one from the first search.
    auto all = world.findComponentsOfType(*ti, false);
    if (all.empty()) all = world.findComponentsOfType(*ti, true);
    if (all.empty()) {
        err = "no " + type + " in the loaded scenes";
        return nullptr;
    }
    return all.front();
}

static eng::Value toValue(const json& j, std::string& err) {
    if (j.is_boolean()) return eng::Value(j.get<bool>());
    // Signedness is asked before the value is read. Taken as a signed number, 18446744073709551615
    // would turn into -1 and pass the range check.
    if (j.is_number_integer()) {
        bool fits = j.is_number_unsigned() ? eng::reflect_detail::fitsInteger<int>(j.get<unsigned long long>())
                                           : eng::reflect_detail::fitsInteger<int>(j.get<long long>());
        if (!fits) err = "argument " + j.dump() + " is out of range";
        return fits ? eng::Value(j.get<int>()) : eng::Value();
    }
    // Integers have been dealt with above, so what arrives here was written with a fraction or an
    // exponent. It is checked as a double before it is narrowed to float.
    if (j.is_number()) {
        if (!eng::reflect_detail::fitsFloat<float>(j.get<double>())) {
            err = "argument " + j.dump() + " is out of range";
            return {};
        }
        return eng::Value(j.get<float>());
    }
    if (j.is_string()) return eng::Value(j.get<std::string>());
    if (j.is_null()) return {};
    // Just arrays of three numbers are accepted; an array of another length falls through to the
    // unsupported error at the end.
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        for (auto& x : j)
            if (!eng::reflect_detail::fitsFloat<float>(x.get<double>())) {
                err = "argument " + j.dump() + " is out of range";
                return {};
            }
        return eng::Value(eng::Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
    }
    // The function is given no world, so it asks for the current one. A path that finds nothing,
    // or no current world, sets err along with a null object.
    if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        auto* w = eng::World::current();
        eng::GameObject* go = w ? w->find(j["object"].get<std::string>()) : nullptr;
        if (!go) err = "no object at \"" + j["object"].get<std::string>() + "\"";
        return eng::Value(go);
    }
    err = "unsupported argument " + j.dump();
    return {};
}

namespace {
// Reads a pixel pair for "at" and "by". A missing key is a success that leaves out as the caller
// set it, so a caller that needs the key has to test for it first. The bound of a million pixels
// is checked on the doubles, before they are narrowed to float.
bool readOffset(const json& step, const char* key, eng::Vec2& out, std::string& err) {
    if (!step.contains(key)) return true;
    const json& v = step[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()) ||
        std::fabs(v[0].get<double>()) > 1e6 || std::fabs(v[1].get<double>()) > 1e6) {
        err = std::string("\"") + key + "\" must be [x, y] in pixels";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}
}  // namespace

// Where a touch on the element named by step[key] lands (its centre, moved by "at").
static bool touchPointIn(eng::World& world, const json& step, const std::string& key, eng::Vec2& at, std::string& err) {
    // The step must hold the key: operator[] on a const json inserts nothing and may not be asked
    // for a missing key. The dispatch in runStep and the callers' own contains() tests see to
    // that.
    if (!step[key].is_string()) {
        err = key + " needs an object path";
        return false;
    }
    std::string path = step[key].get<std::string>();
    eng::GameObject* go = world.find(path);
    if (!go) {
        err = "no object at \"" + path + "\"";
        return false;
    }
    if (!go->activeInHierarchy()) {
        err = "\"" + path + "\" is not active";
        return false;
    }
    auto* rt = go->getComponent<eng::RectTransform>();
    if (!rt) {
        err = "\"" + path + "\" is not a user-interface element";
        return false;
    }
    eng::Vec2 offset;
    if (!readOffset(step, "at", offset, err)) return false;
    // With the element's centre at (640, 360) and "at" of [10, -20], the touch lands at (650,
    // 340). Without "at" the offset is zero and the centre itself is used.
    at = rt->screenRect().center() + offset;
    return true;
}

// Supplies the lookup behind {"held": PATH}, as the fingers are known to the Runner and not to the
// world.
bool Runner::checkUntil(const json& cond, bool& met, std::string& err) {
    return untilConditionMet(*world_, cond, met, err,
                             [this](const std::string& path) { return held_.count(path) > 0; });
}

// Two results are kept apart: the return value says whether the condition could be understood, met
// whether it holds now. A malformed condition returns false with err set and ends a wait, while
// something not there yet returns true with met false, so the wait goes on. The first key found
// decides, so {"scene": A, "log": B} looks at the scene alone.
bool untilConditionMet(eng::World& world, const json& cond, bool& met, std::string& err,
                       const std::function<bool(const std::string& path)>& held) {
    met = false;
    if (!cond.is_object()) {
        err = "\"until\" needs {\"scene\"}, {\"log\"}, {\"tappable\"}, {\"sighted\"}, {\"held\"}, {\"field\"} or {\"any\"}";
        return false;
    }
    if (cond.contains("scene")) {
        met = world.activeSceneName == cond["scene"].get<std::string>();
        return true;
    }
    if (cond.contains("log")) {
        met = eng::Log::contains(cond["log"].get<std::string>());
        return true;
    }
    if (cond.contains("any")) {
        // Whichever comes first (a panel that may or may not show, and what follows it).
        if (!cond["any"].is_array() || cond["any"].empty()) {
            err = "\"any\" needs a list of conditions";
            return false;
        }
        // The list is tried in order and the first condition that holds ends it, so later ones are
        // not even checked for form. Each inner call resets met, which is why it is false when the
        // loop runs out.
        for (const json& c : cond["any"]) {
            if (!untilConditionMet(world, c, met, err, held)) return false;
            if (met) return true;
        }
        return true;
    }
    if (cond.contains("held")) {
        // A finger this script left down on the element (a hold or a drag).
        if (!cond["held"].is_string()) {
            err = "\"held\" needs an object path";
            return false;
        }
        // Callers without scripted fingers pass an empty function, and the condition is then
        // refused instead of waited for in vain.
        if (!held) {
            err = "\"held\" is a condition of headless scripts";
            return false;
        }
        met = held(cond["held"].get<std::string>());
        return true;
    }
    if (cond.contains("tappable")) {
        // A touch on the element would reach it now: shown, not covered (by a screen
        // change's cover, a popup) and pressable. Until then a click would go astray.
        if (!cond["tappable"].is_string()) {
            err = "\"tappable\" needs an object path";
            return false;
        }
        eng::Vec2 at;
        std::string e;
        if (!touchPointIn(world, cond, "tappable", at, e)) return true;  // may appear later
        eng::GameObject* go = world.find(cond["tappable"].get<std::string>());
        auto* events = eng::EventSystem::current(world);
        // The ray may hit a child of the element, such as its label, so the climb through the
        // parents accepts a hit on the element or anything below it. Without an event system the
        // loop does not start and met stays false.
        for (eng::GameObject* o = events ? events->raycast(at) : nullptr; o && !met; o = o->parent()) met = o == go;
        // An element that has no Selectable needs only to be hit; one that has must be
        // interactable as well.
        if (auto* control = met ? go->getComponent<eng::Selectable>() : nullptr) met = control->isInteractable();
        return true;
    }
    if (cond.contains("sighted")) {
        // The centre of the main camera's view (the crosshair) rests on something that
        // carries a TYPE component, on the object hit or above it: what a shot fired now
        // would meet. The player's own body ("Player" and below) does not count.
        if (!cond["sighted"].is_string()) {
            err = "\"sighted\" needs a component type";
            return false;
        }
        const eng::TypeInfo* ti = eng::TypeRegistry::find(cond["sighted"].get<std::string>());
        if (!ti) {
            err = "unknown component type \"" + cond["sighted"].get<std::string>() + "\"";
            return false;
        }
        eng::GameObject* cam = world.findWithTag("MainCamera");
        if (!cam) return true;
        auto ownBody = [](eng::GameObject* o) {
            for (; o; o = o->parent())
                if (o->tag() == "Player") return true;
            return false;
        };
        // Hits without an object and on the player's own body are passed over, and the first one
        // left decides. The break keeps later hits from counting, so a target listed after a wall
        // is not sighted. Q::Ignore and the 1000 unit reach apply to each such look.
        for (auto& hit : eng::Physics::RaycastAll(world, cam->transform().position(), cam->transform().forward(),
                                                  1000.0f, eng::Physics::AllLayers, eng::Physics::Q::Ignore)) {
            if (!hit.gameObject || ownBody(hit.gameObject)) continue;
            for (eng::GameObject* o = hit.gameObject; o && !met; o = o->parent()) met = o->getComponent(*ti) != nullptr;
            break;
        }
        return true;
    }
    if (cond.contains("field")) {
        std::string e;
        eng::Component* c = findStepTarget(world, cond, e);
        if (!c) return true;  // may appear later
        const eng::FieldInfo* f = c->typeInfo().findField(cond["field"].get<std::string>());
        if (!f) {
            err = "no field \"" + cond["field"].get<std::string>() + "\" on " + c->typeInfo().name;
            return false;
        }
        // With "equals" the field's JSON form is compared with the given value, where 3 and 3.0
        // count as equal. Without it only a boolean field that is true will do: a number, even a
        // nonzero one, never meets the condition.
        json v = f->get(*c);
        met = cond.contains("equals") ? v == cond["equals"] : v.is_boolean() && v.get<bool>();
        return true;
    }
    err = "\"until\" needs {\"scene\"}, {\"log\"}, {\"tappable\"}, {\"sighted\"}, {\"held\"}, {\"field\"} or {\"any\"}";
    return false;
}

// Zero is allowed here and plays nothing, unlike the "frames" option of hold and drag, which
// starts at 1.
bool Runner::stepFrames(const json& step) {
    if (!step["frames"].is_number_integer() || step["frames"].get<long>() < 0) return bad("frames must be >= 0");
    return frames(step["frames"].get<long>());
}

bool Runner::stepSeconds(const json& step) {
    if (!step["seconds"].is_number() || step["seconds"].get<double>() < 0) return bad("seconds must be >= 0");
    // Capped before the conversion: a huge number of seconds runs into --max-seconds.
    double n = std::ceil(step["seconds"].get<double>() / opts_.dt - 1e-9);
    return frames(n < 1e15 ? static_cast<long>(n) : static_cast<long>(1e15));
}

// Plays single frames until the condition holds. It is checked before the first frame, so one that
// already holds costs no time: a timeout of 1 s at a dt of 0.25 gives five checks and four frames.
// The timeout counts unscaled game time. A false with an empty err means that frames() hit the
// run's limit and has reported it, so callers must not add a message.
bool Runner::waitUntil(const json& cond, double timeout, std::string& err) {
    err.clear();
    double start = world_->time().unscaledTime();
    while (true) {
        bool met = false;
        if (!checkUntil(cond, met, err)) return false;
        if (met) return true;
        if (world_->time().unscaledTime() - start >= timeout - 1e-9) {
            err = "timed out after " + std::to_string(timeout) + " s";
            return false;
        }
        if (!frames(1)) return false;
    }
}

// Without "timeout" the wait lasts 30 s of game time, the same default that hold and drag use.
bool Runner::stepUntil(const json& step) {
    std::string err;
    if (!waitUntil(step["until"], step.value("timeout", 30.0), err)) return err.empty() ? false : bad(err);
    return true;
}

// The shape of the argument depends on how many there are: none, or an empty list, passes an empty
// value, [5] passes a plain 5, and [5, "a"] passes a list of two. A one-element list is therefore
// never passed as a list.
bool Runner::stepCall(const json& step) {
    std::string err;
    eng::Component* c = findTarget(step, err);
    if (!c) return bad(err);
    eng::Value arg;
    if (step.contains("args")) {
        const json& a = step["args"];
        if (!a.is_array()) return bad("args must be a list");
        if (a.size() == 1) arg = toValue(a[0], err);
        else if (a.size() > 1) {
            eng::ValueList list;
            for (auto& x : a) list.push_back(toValue(x, err));
            arg = eng::Value(std::move(list));
        }
        // toValue leaves err alone when it succeeds, so a bad argument anywhere in the list is
        // still seen here and the method is not called.
        if (!err.empty()) return bad(err);
    }
    if (!c->call(step["call"].get<std::string>(), arg, nullptr, &err)) return bad(err);
    return true;
}

// Writes a component's field by name through its reflected setter, which turns down a value it
// cannot take and says why in err.
bool Runner::stepSet(const json& step) {
    std::string err;
    eng::Component* c = findTarget(step, err);
    if (!c) return bad(err);
    const eng::FieldInfo* f = c->typeInfo().findField(step["set"].get<std::string>());
    if (!f) return bad("no field \"" + step["set"].get<std::string>() + "\" on " + c->typeInfo().name);
    eng::FieldReadContext ctx;
    if (!step.contains("value")) return bad("\"set\" needs a \"value\"");
    if (!f->set(*c, step["value"], &ctx, err)) return bad(err);
    return true;
}

// Adds one snapshot of a component to dumps_, which run() puts into the report. "fields" limits it
// to the named ones, otherwise all fields are read. The record is appended at the very end, so an
// unknown field name fails the step without leaving half a record.
bool Runner::stepDump(const json& step) {
    std::string err;
    eng::Component* c = findTarget(step, err);
    json rec = {{"label", step["dump"]}};
    if (!c) return bad(err);
    json fields = json::object();
    if (step.contains("fields")) {
        for (auto& name : step["fields"]) {
            const eng::FieldInfo* f = c->typeInfo().findField(name.get<std::string>());
            if (!f) return bad("no field \"" + name.get<std::string>() + "\" on " + c->typeInfo().name);
            fields[name.get<std::string>()] = f->get(*c);
        }
    } else {
        for (auto* f : c->typeInfo().allFields()) fields[f->name] = f->get(*c);
    }
    rec["object"] = c->gameObject().path();
    rec["position"] = eng::FieldCodec<eng::Vec3>::write(c->transform().position());
    rec["rotation"] = eng::FieldCodec<eng::Vec3>::write(c->transform().eulerAngles());
    rec["component"] = c->typeInfo().name;
    rec["fields"] = fields;
    dumps_.push_back(rec);
    return true;
}

// Takes groups by kind, as in {"delete": ["old"], "int": {"coins": 5}}. Entries are written as
// they are read, so those ahead of a bad one stay in effect though the step fails.
bool Runner::stepPrefs(const json& step) {
    auto& p = eng::Prefs::instance();
    const json& pr = step["prefs"];
    if (!pr.is_object()) return bad("prefs must be an object");
    for (auto it = pr.begin(); it != pr.end(); ++it) {
        const std::string& kind = it.key();
        // A json object is walked in key order, not in the order it was written, so "delete" comes
        // before "float", "int" and "text": a key that is both deleted and set in one step ends up
        // set.
        if (kind == "delete") {
            for (auto& k : it.value()) p.deleteKey(k.get<std::string>());
            continue;
        }
        if (kind != "int" && kind != "float" && kind != "text") return bad("unknown prefs kind \"" + kind + "\"");
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
            if (kind == "int") {
                if (!kv.value().is_number_integer()) return bad(kv.key() + ": expected an integer");
                p.setInt(kv.key(), kv.value().get<std::int32_t>());
            } else if (kind == "float") {
                if (!kv.value().is_number()) return bad(kv.key() + ": expected a number");
                p.setFloat(kv.key(), kv.value().get<float>());
            } else {
                if (!kv.value().is_string()) return bad(kv.key() + ": expected a text");
                p.setString(kv.key(), kv.value().get<std::string>());
            }
        }
    }
    return true;
}

bool Runner::stepClick(const json& step) {
    // A touch pressed and released at the centre of the element, a frame apart:
    // whatever the event system finds there (the button, or what covers it) gets it.
    std::string err;
    eng::Vec2 at;
    if (!touchPoint(step, "click", at, err)) return bad(err);
    auto& input = eng::Input::of(*world_);
    // Clicks number their touches from 7000 by step index, holds and drags from 8000 by a counter,
    // so a click can be played while another finger stays down. Inside a repeat the index stays
    // that of the repeat step, and a completed click ends its touch before the next one begins.
    const int touchId = 7000 + static_cast<int>(stepIndex_);
    input.beginTouch(touchId, at);
    if (!frames(1)) return false;
    // The press had a frame of its own above, and the release gets one here, so a click takes two
    // frames and the game has seen all of it when the next step starts.
    input.endTouch(touchId, at);
    return frames(1);
}

bool Runner::stepService(const json& step) {
    std::string err;
    if (!eng::Services::instance().applyServiceStep(step["service"], err)) return bad(err);
    return true;
}

bool Runner::stepClock(const json& step) {
    // {"clock": {"advance": seconds}} or {"clock": {"set": [y, m, d, h, min, s]}}
    const json& c = step["clock"];
    if (!c.is_object()) return bad("clock needs {\"advance\": S} or {\"set\": [y, m, d, h, min, s]}");
    // The advance is applied before "set" is looked at, so in a step that holds both the set time
    // is what remains.
    if (c.contains("advance")) {
        if (!c["advance"].is_number()) return bad("clock advance needs seconds");
        // About three centuries either way; more overflows the clock's ticks.
        if (std::fabs(c["advance"].get<double>()) > 1e10) return bad("clock advance out of range");
        clock_->advanceSeconds(c["advance"].get<double>());
    }
    if (c.contains("set")) {
        const json& v = c["set"];
        if (!v.is_array() || v.size() < 3 || v.size() > 6) return bad("clock set needs [y, m, d, h, min, s]");
        // Month and day start at 1 and the time at midnight. The list must give at least year,
        // month and day, so [2030, 5, 1] means 00:00:00 on that day and just the time parts can be
        // left to their defaults.
        int f[6] = {0, 1, 1, 0, 0, 0};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number_integer()) return bad("clock set needs integers");
            f[i] = v[i].get<int>();
        }
        auto dt = eng::DateTime::fromCivil(f[0], f[1], f[2], f[3], f[4], f[5]);
        if (!dt) return bad("not a valid date and time");
        clock_->setNow(*dt);
    }
    return true;
}

// Takes a scene index as a number or a scene name as a text; both end in the same bounds check.
// The load happens at once and plays no frame, so the new scene's first frame belongs to the next
// step that plays one.
bool Runner::stepLoad(const json& step) {
    auto& sm = eng::SceneManager::of(*world_);
    const json& s = step["load"];
    int index = s.is_number_integer() ? s.get<int>() : sm.indexOf(s.get<std::string>());
    if (index < 0 || index >= sm.sceneCount()) return bad("unknown scene");
    if (!sm.loadSceneNow(index)) return bad(sm.lastErrors().empty() ? "load failed" : sm.lastErrors().front().text());
    return true;
}

// ---- touches on the controls --------------------------------------------------
//
// Each goes through eng::Input as a finger would: the event system hit-tests it, so a
// hold lands on whatever covers the element, and a drag that starts on the stick or the
// look pad moves that widget. Offsets are screen pixels (the runner's screen is the
// canvas's 1280 x 720 reference size), y up.

namespace {

// A step's "frames" or "seconds" as a frame count; 0 when it has neither.
bool readDuration(const json& step, double dt, long& n, std::string& err) {
    n = 0;
    if (step.contains("frames")) {
        if (!step["frames"].is_number_integer() || step["frames"].get<long>() < 1) {
            err = "frames must be >= 1";
            return false;
        }
        n = step["frames"].get<long>();
    } else if (step.contains("seconds")) {
        // Written as a negated comparison so that NaN is refused too. The upper bound keeps the
        // conversion below in range: 1e9 s at the smallest allowed dt of 0.0001 is 1e13 frames.
        if (!step["seconds"].is_number() || !(step["seconds"].get<double>() > 0) ||
            step["seconds"].get<double>() > 1e9) {
            err = "seconds must be > 0";
            return false;
        }
        // At least one frame, because 0 tells the caller that no duration was given, and a tiny
        // positive time would otherwise round down to it.
        n = std::max(1L, static_cast<long>(std::ceil(step["seconds"].get<double>() / dt - 1e-9)));
    }
    return true;
}
}  // namespace

// A finger left down is never quite still: it trembles by a twentieth of a pixel, so
// the look area reads it as resting (a stationary touch would keep its last turn going)
// and no button or stick notices.
void Runner::restHeldFingers() {
    if (held_.empty()) return;
    auto& input = eng::Input::of(*world_);
    // Odd frames add the offset and even frames return to the stored point, so the position
    // differs from one frame to the next without drifting. The stored finger.at is left as it is,
    // and a later lift or drag starts from the exact place.
    const eng::Vec2 tremble = frameCount_ % 2 ? eng::Vec2{0.05f, 0.0f} : eng::Vec2{};
    for (auto& [path, finger] : held_) input.moveTouch(finger.id, finger.at + tremble);
}

bool Runner::touchPoint(const json& step, const std::string& key, eng::Vec2& at, std::string& err) {
    return touchPointIn(*world_, step, key, at, err);
}

// {"hold": PATH, "frames": N | "seconds": S | "until": COND, "timeout": S, "at": [x, y]}:
// the finger goes down on the element and lifts after the time or once the condition
// holds; with none of them it stays down until {"release": PATH}.
bool Runner::stepHold(const json& step) {
    std::string err;
    eng::Vec2 at;
    if (!touchPoint(step, "hold", at, err)) return bad(err);
    const std::string path = step["hold"].get<std::string>();
    // Held fingers are kept by path, one to each. A second finger under the same path would
    // overwrite the first, which could then no longer be lifted.
    if (held_.count(path)) return bad("\"" + path + "\" is already held");
    long n = 0;
    if (!readDuration(step, opts_.dt, n, err)) return bad(err);
    auto& input = eng::Input::of(*world_);
    const int id = 8000 + nextTouchId_++;
    input.beginTouch(id, at);
    // Entered before any frame is played, so restHeldFingers keeps the finger alive from the first
    // frame on and a {"held": PATH} condition can see it.
    held_[path] = {id, at};
    if (n == 0 && !step.contains("until")) return frames(1);
    bool ok = true;
    // "until" takes precedence over a frame count when both are given. One frame is played before
    // the first check, so that the game has received the touch when the condition is looked at.
    if (step.contains("until")) {
        if (!frames(1)) return false;
        ok = waitUntil(step["until"], step.value("timeout", 30.0), err);
    } else {
        ok = frames(n);
    }
    // Lifted whatever happened, so a failed wait leaves no finger on the screen.
    held_.erase(path);
    // The finger has left held_ and the touch ends before another frame is played; otherwise
    // restHeldFingers would go on moving a touch that has been lifted.
    input.endTouch(id, at);
    if (!ok) return err.empty() ? false : bad(err);
    return frames(1);
}

// {"release": PATH}: lifts the finger a hold or a drag left down on the element.
bool Runner::stepRelease(const json& step) {
    if (!step["release"].is_string()) return bad("release needs an object path");
    auto it = held_.find(step["release"].get<std::string>());
    if (it == held_.end()) return bad("\"" + step["release"].get<std::string>() + "\" is not held");
    // The touch ends at its stored point while the iterator is still valid; the erase below
    // invalidates it. The frame after that lets the game see the release.
    eng::Input::of(*world_).endTouch(it->second.id, it->second.at);
    held_.erase(it);
    return frames(1);
}

// {"drag": PATH, "by": [dx, dy], "frames": N, "then": "lift" | "hold", "at": [x, y],
//  "until": COND, "timeout": S}: a finger goes down on the element (or the one a step
// left there carries on) and moves by the offset over N frames (default 1), then lifts
// or stays down. With "until" it keeps moving at that pace until the condition holds.
bool Runner::stepDrag(const json& step) {
    if (!step["drag"].is_string()) return bad("drag needs an object path");
    const std::string path = step["drag"].get<std::string>();
    std::string err;
    eng::Vec2 by;
    // Asked for explicitly because readOffset accepts a missing key, which would make this a drag
    // by zero pixels.
    if (!step.contains("by")) return bad("drag needs \"by\": [dx, dy]");
    if (!readOffset(step, "by", by, err)) return bad(err);
    // readDuration would accept seconds as well, so they are turned down before it is called.
    if (step.contains("seconds")) return bad("a drag takes \"frames\"");
    long n = 0;
    if (!readDuration(step, opts_.dt, n, err)) return bad(err);
    if (n == 0) n = 1;
    const std::string then = step.value("then", std::string("lift"));
    if (then != "lift" && then != "hold") return bad("\"then\" is \"lift\" or \"hold\"");

    auto& input = eng::Input::of(*world_);
    HeldTouch finger;
    // A finger left on this path carries on from where it is, with no new press, and "at" plays no
    // part. It is taken out of held_ for the time of the drag, because restHeldFingers would
    // otherwise pull it back to its old point in each frame.
    if (auto it = held_.find(path); it != held_.end()) {
        finger = it->second;
        held_.erase(it);
    } else {
        if (!touchPoint(step, "drag", finger.at, err)) return bad(err);
        finger.id = 8000 + nextTouchId_++;
        input.beginTouch(finger.id, finger.at);
        if (!frames(1)) return false;
    }
    const eng::Vec2 from = finger.at;
    bool ok = true;
    const bool until = step.contains("until");
    const double timeout = step.value("timeout", 30.0);
    const double start = world_->time().unscaledTime();
    // Without "until" the loop ends once n moves are made. With it, the condition and the timeout
    // are checked before each move, so a condition that already holds leaves the finger where it
    // is, and the count may run past n.
    for (long i = 1; ok; ++i) {
        if (until) {
            bool met = false;
            if (!checkUntil(step["until"], met, err)) {
                ok = false;
                break;
            }
            if (met) break;
            if (world_->time().unscaledTime() - start >= timeout - 1e-9) {
                err = "timed out after " + std::to_string(timeout) + " s";
                ok = false;
                break;
            }
        } else if (i > n) {
            break;
        }
        // Each position is worked out from the starting point, so rounding does not add up. By
        // [100, 0] over 4 frames moves to 25, 50, 75 and 100; with "until" still unmet, the fifth
        // move goes on to 125.
        finger.at = from + by * (static_cast<float>(i) / static_cast<float>(n));
        input.moveTouch(finger.id, finger.at);
        ok = frames(1);
    }
    // A drag that failed lifts its finger even with "then": "hold", so no touch is left behind by
    // it.
    if (!ok || then == "lift") {
        input.endTouch(finger.id, finger.at);
        if (!ok) return err.empty() ? false : bad(err);
        return frames(1);
    }
    // Stored with its new position, from which a later drag or release continues. The last move
    // already had its frame, so none is added here.
    held_[path] = finger;
    return true;
}

// {"repeat": [STEP, ...], "until": COND, "times": N}: plays the steps round after round
// until the condition holds (checked before each round and after the last); a step that
// fails ends its round, not the run, the way a player tries again. Fails when N rounds
// (default 10) leave the condition unmet.
bool Runner::stepRepeat(const json& step) {
    const json& body = step["repeat"];
    if (!body.is_array() || body.empty()) return bad("repeat needs a list of steps");
    if (!step.contains("until")) return bad("repeat needs an \"until\" condition");
    // The type is checked on the raw JSON because reading the value as an int would quietly turn
    // 2.5 into 2.
    if (!step.value("times", json(10)).is_number_integer()) return bad("times must be 1 to 1000");
    const int times = step.value("times", 10);
    if (times < 1 || times > 1000) return bad("times must be 1 to 1000");
    // The inner runStep calls overwrite stepIndex_ and stepWhere_. Both are put back after each
    // round, so that a message about the condition names the repeat and not its last inner step.
    const std::size_t index = stepIndex_;
    const std::string where = stepWhere_;
    std::string lastFailure;
    // The condition is checked once more than there are rounds: with times = 3 the steps run in
    // rounds 0, 1 and 2, and round 3 checks and then leaves the loop. Nothing is played if the
    // condition holds at the start.
    for (int round = 0;; ++round) {
        bool met = false;
        std::string err;
        if (!checkUntil(step["until"], met, err)) return bad(err);
        if (met) return true;
        if (round == times) break;
        const std::size_t errorsBefore = errors_.size();
        for (const json& inner : body) {
            // An inner step that fails skips the rest of its round. The exception is the run's
            // time limit, which no new try can get past: it ends the repeat and its error stays in
            // the report.
            if (runStep(inner, index)) continue;
            if (stoppedByLimit_) return false;
            if (errors_.size() > errorsBefore) lastFailure = errors_.back();
            break;
        }
        // A failed try is not the run's failure: its error leaves the report (the log keeps it).
        errors_.resize(errorsBefore);
        stepIndex_ = index;
        stepWhere_ = where;
    }
    return bad("still not met after " + std::to_string(times) + " rounds" +
               (lastFailure.empty() ? "" : "; the last failed try: " + lastFailure));
}

// Puts the step's position and text in front of the reason and returns false, so a handler can
// fail in a single return statement.
bool Runner::bad(const std::string& why) {
    fail(stepWhere_ + ": " + why);
    return false;
}

bool Runner::runStep(const json& step, std::size_t index) {
    // A step is an object with one key naming what it does; the first key of this table
    // that the step holds picks its handler, then the steps other facilities register.
    using Handler = bool (Runner::*)(const json&);
    static const std::pair<const char*, Handler> builtIn[] = {
        // The touch steps and repeat come first: "frames", "seconds" and "until" are
        // options of theirs.
        {"repeat", &Runner::stepRepeat},
        {"hold", &Runner::stepHold},
        {"release", &Runner::stepRelease},
        {"drag", &Runner::stepDrag},
        {"frames", &Runner::stepFrames},
        {"seconds", &Runner::stepSeconds},
        {"until", &Runner::stepUntil},
        {"call", &Runner::stepCall},
        {"set", &Runner::stepSet},
        {"dump", &Runner::stepDump},
        {"prefs", &Runner::stepPrefs},
        {"click", &Runner::stepClick},
        {"service", &Runner::stepService},
        {"clock", &Runner::stepClock},
        {"load", &Runner::stepLoad},
    };
    // Set before the first check, since bad() builds its message from stepWhere_ and stepClick
    // takes its touch id from stepIndex_.
    stepIndex_ = index;
    stepWhere_ = "step " + std::to_string(index) + " " + describe(step);
    if (!step.is_object()) return bad("a step must be an object");
    // Steps that act on the game directly go into a recording as they are; input steps
    // (click and the like) reach it through the input they feed.
    if (recorder_) {
        for (const char* direct : {"call", "set", "prefs", "service", "clock", "load"}) {
            if (step.contains(direct)) {
                // Noted before "when" is looked at and before the handler runs, with the step as a
                // whole, so a replay decides "when" for itself at the same point. A repeat is not
                // in the list: its inner steps come through here one by one.
                recorder_->note({"step", step});
                break;
            }
        }
    }
    // Handlers read many values with get<T>(), which throws on a wrong type. Caught here, such a
    // mistake fails the one step with its position and does not end the process.
    try {
        // "when": the step is for a moment that may not come (a panel shown only sometimes).
        if (step.contains("when")) {
            bool met = false;
            std::string err;
            // An unmet "when" skips the step as a success, so the script carries on; only a
            // malformed condition fails it.
            if (!checkUntil(step["when"], met, err)) return bad(err);
            if (!met) return true;
        }
        for (auto& [key, handler] : builtIn)
            if (step.contains(key)) return (this->*handler)(step);
        // Reached only when no built-in key matched. The first registered key the step contains is
        // used and the rest are not tried.
        for (auto& [key, handler] : registry().steps) {
            if (!step.contains(key)) continue;
            std::string err;
            if (!handler(*world_, step, err)) return bad(err);
            return true;
        }
        return bad("unknown step");
    } catch (const json::exception& e) {
        return bad(std::string("bad step: ") + e.what());
    }
}

// Does nothing when the run is not being recorded, so callers need not ask first.
void Runner::noteForRecording(json event) {
    if (recorder_) recorder_->note(std::move(event));
}

// Plays the recorded frames one after another: the events that came before a frame, the world
// step, the clock, then the digest if checking is on. It does not go through frames(), because the
// tremble of held fingers is already among the events and the recorded times take the place of dt.
// It stops at the first event it cannot play or the first difference, with the reason in errors_.
bool Runner::replayFrames(const Recording& rec, json& report) {
    report = {{"file", opts_.replayFile}, {"origin", rec.header.origin}, {"frames", rec.frames.size()},
              {"checked", opts_.checkReplay}, {"firstDifference", nullptr}};
    for (std::size_t n = 0; n < rec.frames.size(); ++n) {
        const RecordedFrame& f = rec.frames[n];
        stepWhere_ = "replay frame " + std::to_string(n);
        for (const json& e : f.events) {
            // Anything that is not a list starting with a text gets an empty kind and goes on to
            // applyRecordedEvent, whose false for an unknown event ends the replay.
            const std::string kind = e.is_array() && !e.empty() && e[0].is_string() ? e[0].get<std::string>() : "";
            bool ok = true;
            if (kind == "step") {
                // A recorded step runs through the same handlers as in a script. Those that
                // runStep records act on the game directly and play no frames, so the frame count
                // stays that of the recording.
                if (e.size() != 2 || !runStep(e[1], n)) ok = false;
            } else if (kind == "storyLevel") {
                if (e.size() != 2 || !e[1].is_number_integer()) ok = false;
                else sf::Globals::storyLevelObject = e[1].get<int>();
            } else if (kind == "loadScene") {
                auto& sm = eng::SceneManager::of(*world_);
                ok = e.size() == 2 && e[1].is_string() && sm.indexOf(e[1].get<std::string>()) >= 0 &&
                     sm.loadSceneNow(sm.indexOf(e[1].get<std::string>()));
            } else if (kind == "overlay") {
                ok = applyOverlayAnswer(e);
            } else {
                ok = applyRecordedEvent(*world_, e);
            }
            if (!ok) {
                fail("replay frame " + std::to_string(n) + ": cannot play the event " + e.dump());
                return false;
            }
        }
        // The world takes the recorded frame time while the clock moves by its own recorded
        // amount, because the two can differ in a recording made in a window.
        world_->step(static_cast<float>(f.dt));
        clock_->advanceSeconds(f.clock);
        ++frameCount_;
        if (!opts_.checkReplay) continue;
        // Compared only after both world and clock have moved. The report keeps the frame number
        // and both digests of the first difference; later frames build on that state and would add
        // nothing.
        const json now = stateDigest(*world_);
        const std::vector<std::string> diff = digestDifferences(f.digest, now);
        if (!diff.empty()) {
            std::string what;
            for (const std::string& d : diff) what += (what.empty() ? "" : ", ") + d;
            report["firstDifference"] = {{"frame", n}, {"differs", diff}, {"recorded", f.digest}, {"replayed", now}};
            fail("replay frame " + std::to_string(n) + " differs from the recording: " + what);
            return false;
        }
    }
    return true;
}

// Runs one script or one replay from a fresh world. Exit code 2 means the run could not start,
// with a reason and no report; 1 means that errors came up, with the report still filled in and
// the first error as the reason.
RunnerResult Runner::run() {
    RunnerResult result;
    auto argError = [&](const std::string& why) {
        result.exitCode = 2;
        result.reason = why;
        return result;
    };
    // Tinier steps vanish when added to the float frame time: the clock would stand still
    // and no --max-seconds limit would ever stop the run.
    if (!(opts_.dt >= 1e-4 && opts_.dt <= 1.0)) return argError("--dt must be between 0.0001 and 1 (seconds)");
    // This range and the one for dt are tested in negated form, so NaN, for which every comparison
    // is false, is refused as well.
    if (!(opts_.downloadLatency >= 0 && opts_.downloadLatency <= 60))
        return argError("--download-latency must be between 0 and 60 (seconds)");
    if (std::string why = contentFolderProblem(opts_.contentDir); !why.empty()) return argError(why);

    json script = json{{"steps", json::array()}};
    // A script handed over in memory comes first, then the named file, then scripts/demo.json in
    // the content folder.
    if (opts_.script) {
        script = *opts_.script;
    } else {
        std::string file = opts_.scriptFile.empty() ? (fs::path(opts_.contentDir) / "scripts/demo.json").string()
                                                    : opts_.scriptFile;
        std::ifstream in(file);
        if (!in) return argError("cannot read script " + file);
        try {
            script = json::parse(in);
        } catch (const json::exception& e) {
            return argError("script " + file + " is not valid JSON: " + e.what());
        }
    }
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array())
        return argError("a script is {\"steps\": [...]}");

    Recording recording;
    const bool replay = !opts_.replayFile.empty();
    if (replay) {
        std::string err;
        if (!recording.load(opts_.replayFile, err)) return argError(err);
        const std::string hash = contentHash(opts_.contentDir);
        if (hash != recording.header.contentHash)
            return argError("the recording " + opts_.replayFile + " was made with other content (content hash " +
                            recording.header.contentHash + ", this content folder " + hash +
                            "): it can only replay against the content it was recorded with");
        // A replay takes seed and first scene from the recording, whatever the options said, as
        // both shape each frame that follows.
        opts_.seed = recording.header.seed;
        opts_.scene = recording.header.scene;
    }

    // A runner may be run again: each run reports only itself.
    dumps_ = json::array();
    errors_.clear();
    frameCount_ = 0;
    stoppedByLimit_ = false;
    held_.clear();
    eng::Log::clear();
    eng::Application::resetQuitting();
    auto& prefs = eng::Prefs::instance();
    if (replay) {
        // A replay starts from the recorded settings and leaves every file alone.
        prefs.openInMemory();
        std::string err;
        if (!restorePrefs(recording.header.prefs, err)) return argError(opts_.replayFile + ": " + err);
    } else if (opts_.prefsFile.empty()) {
        prefs.openInMemory();
        prefs.deleteAll();
    } else {
        prefs.open(opts_.prefsFile);
    }

    // Whatever way this run ends, the process is left as it was found: no world, the
    // system clock.
    struct Cleanup {
        Runner& r;
        // Runs on every return from here on, early ones included. The download callback goes
        // before the world it points to, the recorder before the world it is attached to, and the
        // system clock is back in place before the manual one is let go.
        ~Cleanup() {
            gCurrent = nullptr;
            unscheduleDownloads();
            eng::Log::setEcho(false);
            r.recorder_.reset();
            r.world_.reset();
            eng::Clock::useSystem();
            r.clock_.reset();
        }
    } cleanup{*this};
    gCurrent = this;
    world_ = std::make_unique<eng::World>();
    // Seeded before any scene is loaded, so random numbers drawn during the load also follow from
    // the seed.
    world_->random().setSeed(opts_.seed);
    // Outside services: simulated backends that record instead of writing or launching,
    // and a local clock that starts at a fixed date so runs repeat exactly.
    auto& services = eng::Services::instance();
    eng::ServiceSettings serviceSettings;
    serviceSettings.http.loopbackOnly = true;  // the same report with or without a network
    services.configure(serviceSettings);
    // Derived from the seed, so two runs with the same seed share a device id. A replay puts the
    // recorded id in its place further down.
    services.identity().useDeviceIdForThisRun(eng::AppIdentity::uuidV4FromSeed(opts_.seed));
    services.log().clear();
    clock_ = std::make_shared<eng::ManualClock>();
    // The recording may come from a session in a window, with its own start time, time zone
    // offset, screen size and device id. All of them are in place before the first scene loads and
    // can read them.
    if (replay) {
        clock_->setUtcOffset(eng::TimeSpan{recording.header.clockOffsetTicks});
        clock_->setUtcTicks(recording.header.clockUtcTicks);
        services.identity().useDeviceIdForThisRun(recording.header.deviceId);
        eng::Screen::of(*world_).setSize(recording.header.screenWidth, recording.header.screenHeight);
    }
    eng::Clock::setCurrent(clock_);
    scheduleDownloads(*world_, opts_.downloadLatency);
    if (opts_.verbose) eng::Log::setEcho(true);
    world_->system<eng::ServicesSystem>();
    auto& sm = eng::SceneManager::of(*world_);
    std::vector<eng::ContentError> contentErrors;
    if (!sm.setContent(opts_.contentDir, &contentErrors))
        return argError(contentErrors.empty() ? "bad content" : contentErrors.front().text());
    if (std::string err; !eng::AudioSystem::of(*world_).clips().loadContentList(opts_.contentDir, err))
        return argError(err);
    for (auto& hook : registry().setups) hook(*world_, opts_);

    // Without a scene option the run starts in scene 0.
    int startIndex = 0;
    if (!opts_.scene.empty()) {
        startIndex = sm.indexOf(opts_.scene);
        if (startIndex < 0) return argError("unknown scene \"" + opts_.scene + "\"");
    }
    if (!opts_.recordFile.empty()) {
        // Taken before the first scene writes anything: the settings the session started from.
        RecordingHeader h;
        h.seed = opts_.seed;
        h.contentHash = contentHash(opts_.contentDir);
        h.scene = sm.nameOf(startIndex);
        h.screenWidth = eng::Screen::of(*world_).width();
        h.screenHeight = eng::Screen::of(*world_).height();
        h.clockUtcTicks = clock_->utcTicks();
        h.clockOffsetTicks = clock_->utcOffset().ticks;
        h.deviceId = services.identity().deviceId();
        h.prefs = prefsSnapshot();
        recorder_ = std::make_unique<Recorder>();
        std::string err;
        if (!recorder_->open(opts_.recordFile, h, err)) return argError(err);
    }
    if (!sm.loadSceneNow(startIndex, &contentErrors))
        return argError("scene " + sm.nameOf(startIndex) + " has errors: " + contentErrors.front().text());
    if (recorder_) {
        // Attached only after the load, because a replay repeats that load itself from the scene
        // named in the header. What is noted from here on belongs to the first frame.
        recorder_->attach(*world_);
        // The story level the session was started on (--story-level) is not in the saved settings.
        if (sf::Globals::storyLevelObject != 0) recorder_->note({"storyLevel", sf::Globals::storyLevelObject});
    }

    json replayReport;
    if (replay) {
        // The result can be ignored: a replay that fails has put its reason into errors_, which
        // sets the exit code below.
        replayFrames(recording, replayReport);
    } else {
        const json& steps = script["steps"];
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // The first step that fails ends the script, since later steps count on the state it
            // should have left.
            if (!runStep(steps[i], i)) break;
            // Also stops after a step that reports success although the time limit was reached
            // while it ran.
            if (stoppedByLimit_) break;
        }
    }
    // Closed before quit(), so nothing that quitting sets off enters the recording. The object
    // itself is kept, because the report still asks it for the frame count.
    if (recorder_) recorder_->close();
    world_->quit();  // flushes the saved settings, as on quit

    // Collected after quit(), so the log and the settings shown include what quitting changed.
    json out;
    out["scene"] = world_->activeSceneName;
    out["timeScale"] = world_->time().timeScale;
    out["frames"] = frameCount_;
    out["time"] = world_->time().unscaledTime();
    out["log"] = eng::Log::lines();
    out["analytics"] = services.analyticsEvents();
    out["services"] = services.recordedEvents();
    out["prefs"] = prefsSnapshot();  // the same form the recordings keep
    out["dumps"] = dumps_;
    out["errors"] = errors_;
    if (recorder_) out["recording"] = {{"file", opts_.recordFile}, {"frames", recorder_->frames()}};
    if (replay) out["replay"] = replayReport;
    for (auto& hook : registry().outputs) hook(*world_, out);
    result.output = out;
    if (!errors_.empty()) {
        result.exitCode = 1;
        result.reason = errors_.front();
    }
    // Flushed here to learn whether the file could be written. A failure replaces the reason but
    // keeps an exit code that is already set. Replays and runs without a settings file keep their
    // settings in memory and skip this.
    if (!replay && !opts_.prefsFile.empty() && !prefs.flush()) {
        result.exitCode = result.exitCode ? result.exitCode : 1;
        result.reason = "could not write " + opts_.prefsFile;
    }
    return result;
}

// Returns an empty text when the folder can be used, otherwise a message ready to show. The checks
// go from the folder to its manifest, so the message names the first thing that is wrong. With the
// error_code forms, a failing file system call leads to a message and not to an exception.
std::string contentFolderProblem(const std::string& contentDir) {
    std::error_code ec;
    if (!fs::exists(contentDir, ec)) return "the content folder " + contentDir + " does not exist (--content DIR)";
    if (!fs::is_directory(contentDir, ec)) return "the content folder " + contentDir + " is not a folder (--content DIR)";
    if (!fs::exists(fs::path(contentDir) / "manifest.json", ec))
        return "the content folder " + contentDir + " has no manifest.json (--content DIR)";
    return {};
}

// Checks a content folder without playing anything: 0 if no error was found, 2 otherwise. Errors
// are collected across all files and printed together, so one pass shows everything there is to
// mend.
int checkContent(const std::string& contentDir) {
    if (std::string why = contentFolderProblem(contentDir); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    eng::ContentStore store(contentDir);
    std::vector<eng::ContentError> errors;
    auto files = store.listJsonFiles();
    if (files.empty()) {
        std::fprintf(stderr, "no content files in %s\n", contentDir.c_str());
        return 2;
    }
    eng::World scratch;
    eng::SceneInstantiator inst(scratch, store);
    for (auto& f : files) {
        json doc;
        if (!store.readJson(f, doc, errors)) continue;
        // Only paths that begin with one of these folders are validated as object trees:
        // "scenes/a.json" is, "data/scenes/a.json" is not. Other files just have to be readable
        // JSON at this point.
        bool sceneLike = f.rfind("scenes/", 0) == 0 || f.rfind("prefabs/", 0) == 0;
        if (sceneLike) inst.validate(doc, f, errors);
    }
    eng::SceneManager sm(scratch);
    sm.setContent(contentDir, &errors);
    if (std::string err; !eng::AudioClipBank().loadContentList(contentDir, err))
        errors.push_back({eng::AudioClipBank::kContentListPath, "", err});
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    std::fprintf(stderr, "%zu content files checked, %zu errors\n", files.size(), errors.size());
    return errors.empty() ? 0 : 2;
}

// Looks for content/manifest.json beside the executable and then in each folder above it, stopping
// short of the root. From /opt/game/bin/app it tries /opt/game/bin, /opt/game and /opt. If none
// has it, the source folder set at build time is used, or else "content" in the working folder.
std::string defaultContentDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Used when /proc/self/exe cannot be resolved. With no argv0 either, the path stays empty and
    // the search loop is skipped.
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / "content" / "manifest.json", ec)) return (p / "content").string();
    }
#ifdef SF_SOURCE_DIR
    return std::string(SF_SOURCE_DIR) + "/content";
#else
    return "content";
#endif
}

// Fills the options from the command line, or returns false with the reason. An option given twice
// keeps its last value, and options read before an error stay filled in. The lambda lets each
// failing path end at the one place that copies the reason out.
bool parseRunnerArgs(int argc, char** argv, RunnerOptions& o, bool& checkOnly, std::string& reason) {
    checkOnly = false;
    ArgReader args(argc, argv);
    auto read = [&] {
        std::string s;
        double d = 0;
        while (args.next()) {
            if (args.is("--headless")) continue;
            if (args.is("--check-content")) { checkOnly = true; continue; }
            if (args.is("--script")) { if (!args.value(o.scriptFile)) return false; continue; }
            if (args.is("--prefs")) { if (!args.value(o.prefsFile)) return false; continue; }
            if (args.is("--out")) { if (!args.value(o.outFile)) return false; continue; }
            if (args.is("--content")) { if (!args.value(o.contentDir)) return false; continue; }
            if (args.is("--scene")) { if (!args.value(o.scene)) return false; continue; }
            if (args.is("--dt")) { if (!args.number(d)) return false; o.dt = d; continue; }
            if (args.is("--record")) { if (!args.value(o.recordFile)) return false; continue; }
            if (args.is("--replay")) { if (!args.value(o.replayFile)) return false; continue; }
            if (args.is("--check")) { o.checkReplay = true; continue; }
            if (args.is("--max-seconds")) {
                if (!args.number(d)) return false;
                if (d <= 0) return args.fail("--max-seconds must be > 0");
                o.maxSeconds = d;
                continue;
            }
            if (args.is("--download-latency")) { if (!args.number(d)) return false; o.downloadLatency = d; continue; }
            if (args.is("--verbose")) { o.verbose = true; continue; }
            if (args.is("--seed")) {
                if (!args.value(s)) return false;
                char* end = nullptr;
                unsigned long long v = std::strtoull(s.c_str(), &end, 10);
                // strtoull accepts a minus sign and wraps, so "-1" would become
                // 18446744073709551615; the sign is therefore refused by hand. The test on end
                // turns down trailing text, as in "12x".
                if (s.empty() || !end || *end || s[0] == '-') return args.fail("--seed needs a non-negative integer");
                o.seed = v;
                continue;
            }
            return args.unknown();
        }
        // Rules between options are checked after the loop, so the order in which they were typed
        // makes no difference.
        if (o.checkReplay && o.replayFile.empty()) return args.fail("--check needs --replay FILE");
        if (!o.replayFile.empty() && (!o.scriptFile.empty() || !o.recordFile.empty() || !o.prefsFile.empty()))
            return args.fail("--replay plays a recording from its own saved settings: it takes no --script, "
                             "--record or --prefs");
        return true;
    };
    if (read()) return true;
    reason = args.reason;
    return false;
}

}  // namespace sfapp
