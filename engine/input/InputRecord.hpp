#pragma once
// One raw input change as the feeding side gave it to Input, so a session's input
// can be written down and fed again in the same order (recordings, replays).
#include <cstdint>
#include <string>

#include "engine/math/Math.hpp"

namespace eng {

class Input;

struct InputRecord {
    enum class Kind : std::uint8_t {
        TouchBegin, TouchMove, TouchEnd, TouchLift, TouchCancel, CancelAllTouches,
        MousePosition, MouseButton, Scroll, Key, Axis, FrameAxis, Button, ResetAll,
    };
    Kind kind = Kind::ResetAll;
    int id = 0;         // finger id or mouse button
    Vec2 pos;           // touch or mouse position, scroll delta
    std::string name;   // key, axis or button name
    float value = 0;    // axis value
    bool down = false;  // key, button or mouse button state

    // Feeds this change to `in` exactly as the original call did.
    void applyTo(Input& in) const;
    static const char* kindName(Kind k);
    static bool kindFromName(const std::string& s, Kind& out);
};

// Sees every change fed to an Input while it is attached (Input::setTap).
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void onInput(const InputRecord& r) = 0;
};

}  // namespace eng
