#pragma once
// Which keys and mouse buttons drive which game controls on the desktop, and
// which on-screen widgets those controls press. Read from JSON:
//   {
//     "mouseSensitivity": 1.0, "invertY": false,
//     "lookWidget": "UI_Aim",
//     "actions": { "Fire": {"keys": ["Mouse Left"], "widgets": ["ShootButton"]}, ... }
//   }
// Key names are the physical key names the window reports ("W", "Space",
// "Left Shift", "Escape", "F11"), matched without regard to case, plus
// "Mouse Left", "Mouse Right" and "Mouse Middle". Actions left out of a file
// keep their previous binding.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class Action : int {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    Fire,
    Zoom,
    Reload,
    Jump,
    Crouch,
    Run,
    Grenade,
    Flashbang,
    Use,
    Pause,
    SwitchWeapon,
    Hint,
    Objectives,
    AutoAim,
    Fullscreen,
    Overlay,
    Screenshot,
    Record,
    Count
};
constexpr int kActionCount = static_cast<int>(Action::Count);

const char* actionName(Action a);
bool actionFromName(std::string_view name, Action& out);

struct ActionBinding {
    std::vector<std::string> keys;
    std::vector<std::string> widgets;  // scene object names, first active one wins
};

class KeyBindings {
public:
    static KeyBindings defaults();

    // Applies a JSON document over the current bindings. On any error nothing
    // changes and `error` says what is wrong and where ("<source>: actions.Fire.keys[1]: ...").
    bool parse(std::string_view json, const std::string& source, std::string& error);
    bool loadFile(const std::string& path, std::string& error);
    // A player's own file over the shipped bindings: its keys, sensitivity and look
    // settings take over, but which on-screen buttons an action presses stays the game's,
    // so a copy saved by an older version does not hide buttons bound since (E on UNLOCK).
    bool loadUserFile(const std::string& path, std::string& error);
    std::string toJson() const;
    bool saveFile(const std::string& path, std::string& error) const;

    const ActionBinding& binding(Action a) const { return actions_[static_cast<size_t>(a)]; }
    ActionBinding& binding(Action a) { return actions_[static_cast<size_t>(a)]; }
    // Every action bound to the key (case-insensitive).
    std::vector<Action> actionsFor(std::string_view keyName) const;

    static bool isKnownKey(std::string_view name);
    static std::string normalise(std::string_view keyName);  // lower case, single spaces

    float mouseSensitivity = 1.0f;
    bool invertY = false;
    std::string lookWidget = "UI_Aim";

private:
    std::array<ActionBinding, kActionCount> actions_;
};

}  // namespace app
