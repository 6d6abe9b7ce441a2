/*
 * Holds the table that ties physical keys and mouse buttons to actions, and actions to on-screen
 * widgets, and moves it to and from JSON. A table normally starts from defaults(); loadFile() then
 * lays a file over it through parse(), and loadUserFile() does the same but puts the earlier
 * widget names back. Parsing fills a copy that replaces the table once the whole document has
 * passed. Lookups by key go through normalise() on both sides, so spelling differences in case and
 * spacing do not matter there.
 */
#include "app/platform/KeyBindings.hpp"

#include "engine/core/Reflect.hpp"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace app {

namespace {

// One name per Action, in the enum's order, since the enum value is the index. These names are
// also the keys under "actions" in the JSON, so renaming one makes saved files that use the old
// name fail to load. Adding an Action without a name here leaves a null pointer at the end of the
// array, which actionFromName() would then compare against.
constexpr const char* kActionNames[kActionCount] = {
    "MoveForward", "MoveBack", "MoveLeft", "MoveRight", "Fire",      "Zoom",  "Reload",     "Jump",      "Crouch",
    "Run",         "Grenade",  "Flashbang", "Use",      "Pause",     "SwitchWeapon", "Hint",  "Objectives",
    "AutoAim",     "Fullscreen",  "Overlay",  "Screenshot", "Record",
};

}  // namespace

// Action::Count and values cast from outside the range give "?" instead of reading past the table.
const char* actionName(Action a) {
    int i = static_cast<int>(a);
    return i >= 0 && i < kActionCount ? kActionNames[i] : "?";
}

// The match is exact, including case: "Fire" is found, "fire" is not. On false, `out` is left as
// it was, so callers must test the result before using it.
bool actionFromName(std::string_view name, Action& out) {
    for (int i = 0; i < kActionCount; ++i)
        if (name == kActionNames[i]) {
            out = static_cast<Action>(i);
            return true;
        }
    return false;
}

// A run of white space is only remembered, and written as one space when another character
// follows. Leading and trailing space therefore vanish: "  Left   Shift " becomes "left shift".
std::string KeyBindings::normalise(std::string_view keyName) {
    std::string out;
    bool space = false;
    for (char ch : keyName) {
        // The character functions take values of unsigned char; a negative char, such as a byte of
        // a UTF-8 sequence, would be undefined behaviour.
        auto c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

bool KeyBindings::isKnownKey(std::string_view name) {
    std::string n = normalise(name);
    // Mouse buttons have no scancode, so they are accepted by name before SDL is asked.
    if (n == "mouse left" || n == "mouse right" || n == "mouse middle") return true;
    // The window reports scancode names; SDL's table knows them without being started.
    return !n.empty() && SDL_GetScancodeFromName(std::string(name).c_str()) != SDL_SCANCODE_UNKNOWN;
}

KeyBindings KeyBindings::defaults() {
    KeyBindings k;
    // Replaces both lists of the action; an action set without widgets presses none.
    auto set = [&](Action a, std::vector<std::string> keys, std::vector<std::string> widgets = {}) {
        k.binding(a) = {std::move(keys), std::move(widgets)};
    };
    set(Action::MoveForward, {"W", "Up"});
    set(Action::MoveBack, {"S", "Down"});
    set(Action::MoveLeft, {"A", "Left"});
    set(Action::MoveRight, {"D", "Right"});
    set(Action::Fire, {"Mouse Left"}, {"ShootButton", "FireButton"});
    set(Action::Zoom, {"Mouse Right"}, {"ZoomButton"});
    set(Action::Reload, {"R"}, {"ReloadButton"});
    set(Action::Jump, {"Space"}, {"JumpButton"});
    set(Action::Crouch, {"C"}, {"CrouchButton"});
    set(Action::Run, {"Left Shift"}, {"RunButton"});
    set(Action::Grenade, {"G"}, {"GrenadeButton"});
    set(Action::Flashbang, {"F"}, {"FlashbangButton"});
    set(Action::Use, {"E"}, {"PickButton", "UnlockSecurityButton", "TypingButton", "ClimbButton", "OpenDoorButton", "AlarmOffButton",
                      "BombButton", "BreakPipeButton"});
    set(Action::Pause, {"Escape"}, {"PauseButton"});
    // The story's switch button, or level mode's gun button on show.
    set(Action::SwitchWeapon, {"Q"}, {"SwitchButton", "SecondaryGunButton", "MainGunButton"});
    set(Action::Hint, {"H"}, {"HintButton"});
    // Opens the objectives screen, or closes it when it is on show.
    set(Action::Objectives, {"Tab"}, {"CloseObjectivesButton", "ObjectivesButton"});
    // AUTO (fire when the sight is on an enemy), a touch-only button on the desktop.
    set(Action::AutoAim, {"T"}, {"AutoAimButton"});
    set(Action::Fullscreen, {"F11"});
    set(Action::Overlay, {"F3"});
    set(Action::Screenshot, {"F12"});
    set(Action::Record, {"F9"});
    return k;
}

bool KeyBindings::parse(std::string_view text, const std::string& source, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        error = source + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    // Returns false so that each check can report and leave in one statement, with the place in
    // the document put before the reason.
    auto fail = [&](const std::string& where, const std::string& what) {
        error = source + ": " + where + ": " + what;
        return false;
    };
    if (!doc.is_object()) return fail("top level", "expected an object");
    // Edits go to a copy, which starts as the current bindings so that settings missing from the
    // document keep their values. An error halfway through the actions then simply drops the copy.
    KeyBindings next = *this;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "mouseSensitivity") {
            // The type test has to come first, because get<double>() throws on a value that is not
            // a number.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 || v.get<double>() > 100)
                return fail(key, "expected a number above 0 and at most 100");
            next.mouseSensitivity = v.get<float>();
        } else if (key == "invertY") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            next.invertY = v.get<bool>();
        } else if (key == "lookWidget") {
            if (!v.is_string()) return fail(key, "expected a text");
            next.lookWidget = v.get<std::string>();
        } else if (key == "actions") {
            if (!v.is_object()) return fail(key, "expected an object of actions");
            for (auto a = v.begin(); a != v.end(); ++a) {
                const std::string where = "actions." + a.key();
                Action action;
                if (!actionFromName(a.key(), action)) return fail(where, "unknown action");
                if (!a.value().is_object()) return fail(where, "expected an object with \"keys\" and \"widgets\"");
                // Starting from the present binding lets an entry give just one of the two lists:
                // {"keys": ["K"]} changes the keys and keeps the widgets. A list that is given
                // replaces the old one whole, so an empty list unbinds.
                ActionBinding b = next.binding(action);
                for (auto f = a.value().begin(); f != a.value().end(); ++f) {
                    const std::string fw = where + "." + f.key();
                    if (f.key() != "keys" && f.key() != "widgets") return fail(fw, "unknown field");
                    if (!f.value().is_array()) return fail(fw, "expected a list of texts");
                    std::vector<std::string> list;
                    for (size_t i = 0; i < f.value().size(); ++i) {
                        const auto& e = f.value()[i];
                        const std::string ew = fw + "[" + std::to_string(i) + "]";
                        if (!e.is_string()) return fail(ew, "expected a text");
                        std::string s = e.get<std::string>();
                        // An empty key name already fails here as unknown; the empty test below is
                        // what catches an empty widget name.
                        if (f.key() == "keys" && !isKnownKey(s)) return fail(ew, "unknown key '" + s + "'");
                        if (s.empty()) return fail(ew, "empty name");
                        list.push_back(s);
                    }
                    (f.key() == "keys" ? b.keys : b.widgets) = std::move(list);
                }
                next.binding(action) = std::move(b);
            }
        } else {
            return fail(key, "unknown setting");
        }
    }
    *this = std::move(next);
    return true;
}

bool KeyBindings::loadFile(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    // The whole file is read before parsing, and its path serves as the source named in error
    // messages.
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parse(text, path, error);
}

bool KeyBindings::loadUserFile(const std::string& path, std::string& error) {
    // The copy must be taken before loading, which may overwrite the widget lists and lookWidget.
    // A failed load has changed nothing, so that path has nothing to restore.
    const KeyBindings game = *this;
    if (!loadFile(path, error)) return false;
    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        binding(a).widgets = game.binding(a).widgets;
    }
    lookWidget = game.lookWidget;
    return true;
}

std::string KeyBindings::toJson() const {
    // The ordered variant keeps insertion order, so the file lists actions in the enum's order
    // instead of alphabetically. The keys written are the ones parse() accepts, as it refuses
    // unknown settings.
    nlohmann::ordered_json doc;
    doc["mouseSensitivity"] = mouseSensitivity;
    doc["invertY"] = invertY;
    doc["lookWidget"] = lookWidget;
    nlohmann::ordered_json actions = nlohmann::ordered_json::object();
    for (int i = 0; i < kActionCount; ++i) {
        const ActionBinding& b = actions_[static_cast<size_t>(i)];
        nlohmann::ordered_json a;
        a["keys"] = b.keys;
        a["widgets"] = b.widgets;
        actions[kActionNames[i]] = a;
    }
    doc["actions"] = actions;
    return doc.dump(2) + "\n";
}

bool KeyBindings::saveFile(const std::string& path, std::string& error) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = path + ": cannot write";
        return false;
    }
    f << toJson();
    if (!f) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

// One key may drive several actions, which come back in the enum's order. An unbound key gives an
// empty list.
std::vector<Action> KeyBindings::actionsFor(std::string_view keyName) const {
    std::vector<Action> out;
    const std::string n = normalise(keyName);
    for (int i = 0; i < kActionCount; ++i)
        for (const std::string& k : actions_[static_cast<size_t>(i)].keys)
            if (normalise(k) == n) {
                out.push_back(static_cast<Action>(i));
                // Stops at the first match so that an action listing the same key twice is still
                // returned once.
                break;
            }
    return out;
}

}  // namespace app
