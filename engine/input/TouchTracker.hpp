#pragma once
// Turns raw finger events (from the window, the runner or a test) into the
// per-frame touch list. Events may arrive at any time between frames; advance()
// publishes them once per frame. A finger that goes down and up between two
// frames is still reported as Began on one frame and Ended on the next, so no
// tap is lost.
#include <vector>

#include "engine/input/Touch.hpp"

namespace eng {

class TouchTracker {
public:
    // A begin for a finger that is already down is taken as a move.
    void begin(int id, Vec2 pos);
    void move(int id, Vec2 pos);  // unknown fingers are ignored
    void end(int id, Vec2 pos);
    void end(int id);
    void cancel(int id);
    void cancelAll();  // e.g. when the window loses focus

    // Publishes the touches of a new frame that lasted dt seconds.
    void advance(float dt);
    const std::vector<Touch>& touches() const { return frame_; }
    const Touch* find(int id) const;
    bool isDown(int id) const;  // known and not yet reported as finished
    void clear();

private:
    struct Finger {
        int id = 0;
        Vec2 pos, start, lastFramePos;
        float sinceChange = 0;
        bool reported = false;  // Began already published
        bool ending = false, canceled = false;
        bool finished = false;  // Ended/Canceled already published
    };
    Finger* lookup(int id);
    std::vector<Finger> fingers_;  // in order of going down
    std::vector<Touch> frame_;
};

}  // namespace eng
