#pragma once
// Per-world input state for one frame: touches, mouse, keys by name, named axes
// and virtual buttons. The desktop front end, the headless runner and tests feed
// raw events at any time; preUpdate publishes them at the start of the frame's
// input phase, so every component sees the same state during Update.
//
// Coordinates are screen pixels with the origin at the bottom-left, y up.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.hpp"
#include "engine/input/InputRecord.hpp"
#include "engine/input/TouchTracker.hpp"

namespace eng {

class Input : public System {
public:
    explicit Input(World& w) : System(w) {}
    static Input& of(World& w);
    int order() const override { return -100; }  // before the user-interface dispatch
    void preUpdate() override;

    // ---- feeding (front end, runner, tests) ----
    void beginTouch(int id, Vec2 pos);
    void moveTouch(int id, Vec2 pos);
    void endTouch(int id, Vec2 pos);
    void endTouch(int id);
    void cancelTouch(int id);
    void cancelAllTouches();
    void setMousePosition(Vec2 pos);
    void setMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
    void addScroll(Vec2 delta);
    // Keys by lower-case name ("a", "escape", "space", "left shift"...).
    void setKey(std::string_view name, bool down);
    // Whether the mouse also acts as a user-interface pointer (desktop without touch emulation).
    bool mousePresent = false;
    // Clears every finger, key, button and axis (scene changes, focus loss).
    void resetAll();
    // Every feeding call above (and the axis and button setters below) is shown to the
    // tap while one is attached; null detaches. The tap must outlive its attachment.
    void setTap(InputTap* tap) { tap_ = tap; }

    // ---- reading (game code) ----
    int touchCount() const { return static_cast<int>(touches_.touches().size()); }
    const Touch& getTouch(int index) const { return touches_.touches().at(index); }
    const std::vector<Touch>& touches() const { return touches_.touches(); }
    const Touch* findTouch(int fingerId) const { return touches_.find(fingerId); }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScrollDelta() const { return scroll_; }
    bool getMouseButton(int b) const;
    bool getMouseButtonDown(int b) const;
    bool getMouseButtonUp(int b) const;
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool anyKey() const;

    // ---- named axes and virtual buttons (on-screen controls) ----
    // A held axis keeps its value until set again; a frame axis (look deltas) reads its
    // value only during the frame it was set in and 0 afterwards.
    void setAxis(std::string_view name, float v);
    void setFrameAxis(std::string_view name, float v);
    float axis(std::string_view name) const;  // unknown names read 0
    void setButton(std::string_view name, bool down);
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

private:
    struct Flag {
        bool held = false, down = false, up = false;
        std::vector<bool> pending;  // raw changes since the last publish, oldest first
    };
    static void publish(Flag& f);
    static const Flag* lookup(const std::map<std::string, Flag, std::less<>>& m, std::string_view name);
    struct AxisValue {
        float value = 0;
        long long frame = -1;  // -1: held
    };

    void tell(InputRecord::Kind k, int id = 0, Vec2 pos = {}, std::string_view name = {}, float value = 0,
              bool down = false);
    InputTap* tap_ = nullptr;
    TouchTracker touches_;
    Vec2 mouse_, pendingMouse_, mouseDelta_, scroll_, pendingScroll_;
    Flag mouseButtons_[3];
    std::map<std::string, Flag, std::less<>> keys_, buttons_;
    std::map<std::string, AxisValue, std::less<>> axes_;
};

}  // namespace eng
