#pragma once
// Window-system input reduced to plain data, so nothing past the platform
// layer needs SDL. Positions are drawable pixels with the origin top-left.
#include <cstdint>
#include <string>

namespace app {

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    FingerDown,
    FingerMove,
    FingerUp,
    WindowResized,
    FocusLost,
    FocusGained,
    Quit,
};

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2, Other = 3 };

struct InputEvent {
    InputEventType type = InputEventType::Quit;
    // Keys: the physical key's name ("W", "Space", "Left Shift", "Escape",
    // "F11", "Return", "1"), independent of the keyboard layout.
    std::string key;
    bool repeat = false;  // key auto-repeat
    float x = 0, y = 0;   // mouse/finger position in pixels
    float dx = 0, dy = 0; // motion in pixels (mouse: relative even when the cursor is captured); wheel steps
    MouseButton button = MouseButton::Left;
    std::int64_t fingerId = 0;
    float pressure = 0;
    int width = 0, height = 0;  // WindowResized: new drawable size
};

const char* toString(InputEventType t);

}  // namespace app
