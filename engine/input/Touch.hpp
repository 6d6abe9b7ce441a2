#pragma once
// One finger on the screen as seen during one frame.
#include "engine/math/Math.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;        // screen pixels, origin bottom-left
    Vec2 rawPosition;     // where the finger went down
    Vec2 deltaPosition;   // movement since the previous frame
    float deltaTime = 0;  // seconds since the touch last changed
    bool finished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

}  // namespace eng
