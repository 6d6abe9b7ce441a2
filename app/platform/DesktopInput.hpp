#pragma once
// Turns window input into the engine's input model so the game sees what a
// phone would give it: touches stay touches; keys are fed by name; bound keys
// press the on-screen widgets they stand for (a finger held on the widget), WASD
// pushes the movement stick, and while the view is being played the captured
// mouse drags a finger over the look area. In menus, paused play and briefings
// (time scale 0) the mouse is an ordinary pointer.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/platform/InputEvent.hpp"
#include "app/platform/KeyBindings.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace app {

class DesktopInput {
public:
    // Finger ids used for the synthetic presses (window touches use 0 upwards).
    static constexpr int kWidgetFingerBase = 100;
    static constexpr int kStickFinger = 150;
    static constexpr int kLookFinger = 160;

    explicit DesktopInput(KeyBindings bindings = KeyBindings::defaults());
    void setBindings(KeyBindings b) { bindings_ = std::move(b); }
    const KeyBindings& bindings() const { return bindings_; }

    // One window event; call for each event of the frame, in order.
    void handle(const InputEvent& e, eng::World& world);
    // Once per frame after the events and before world.step().
    void update(eng::World& world);

    // Whether the view is being played with the mouse (the window should capture it).
    bool mouseLook() const { return mouseLook_; }
    void setMouseLookEnabled(bool on) { mouseLookEnabled_ = on; }
    // Front-end actions (full screen, overlay, screenshot) pressed since the last call.
    std::vector<Action> takeAppActions();

    bool actionHeld(Action a) const;
    // The stick direction the movement keys ask for (x right, y forward), unit length at most.
    eng::Vec2 moveDirection() const;

private:
    struct Finger {
        bool down = false;
        bool fresh = false;  // went down this frame; moves start on the next one
        bool lifting = false;  // reached the area's edge: comes up on the next frame
        eng::Vec2 pos, start;
    };
    void releaseAll(eng::World& world);
    void setHeld(const std::string& normalisedKey, bool down);
    eng::GameObject* widget(eng::World& world, const std::vector<std::string>& names) const;
    eng::GameObject* lookArea(eng::World& world) const;
    void updateStick(eng::World& world);
    void updateLook(eng::World& world, eng::GameObject* area);
    int touchId(std::int64_t windowFinger, bool create);

    KeyBindings bindings_;
    std::vector<std::string> held_;  // normalised key names
    std::array<bool, kActionCount> wasHeld_{};
    std::array<Finger, kActionCount> widgetFingers_{};
    Finger stick_, look_;
    eng::Vec2 lookDelta_;  // mouse motion since the last frame, y up
    bool lookNudge_ = false;  // alternates the resting look finger by a hair each frame
    eng::Vec2 lastAxes_;
    bool axesSet_ = false;
    std::vector<Action> appActions_;
    std::map<std::int64_t, int> touchIds_;
    bool mouseLook_ = false;
    bool freeFlyLook_ = false;  // captured mouse drives a free-fly camera (no look pad)
    eng::Vec2 freeFlyMouse_;
    bool mouseLookEnabled_ = true;
    bool released_ = false;  // the player let go of the mouse (pause) until play resumes
    bool focused_ = true;
    bool timeWasRunning_ = false;
    int screenHeight_ = 720;
};

}  // namespace app
