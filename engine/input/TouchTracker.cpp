/*
 * Keeps one Finger record per touch between frames and turns each into a Touch when advance()
 * runs. The event methods only change records, so what touches() and find() return changes only on
 * advance() or clear(). A record whose end has been published stays until the following advance()
 * erases it.
 */
#include "engine/input/TouchTracker.hpp"

#include <algorithm>

namespace eng {

TouchTracker::Finger* TouchTracker::lookup(int id) {
    // Newest first: a finger id may be reused while its previous touch still awaits its Ended frame.
    for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
        if (it->id == id && !it->finished) return &*it;
    return nullptr;
}

void TouchTracker::begin(int id, Vec2 pos) {
    // A finger already ending gets a second record with the same id, so its old touch can still
    // finish.
    if (Finger* f = lookup(id); f && !f->ending) {
        f->pos = pos;
        return;
    }
    Finger f;
    f.id = id;
    f.pos = f.start = f.lastFramePos = pos;
    fingers_.push_back(f);
}

void TouchTracker::move(int id, Vec2 pos) {
    if (Finger* f = lookup(id); f && !f->ending) f->pos = pos;
}

void TouchTracker::end(int id, Vec2 pos) {
    if (Finger* f = lookup(id); f && !f->ending) {
        f->pos = pos;
        f->ending = true;
    }
}

void TouchTracker::end(int id) {
    if (Finger* f = lookup(id)) f->ending = true;
}

void TouchTracker::cancel(int id) {
    // An end not yet published becomes a cancel here, whereas cancelAll leaves fingers that are
    // already ending alone.
    if (Finger* f = lookup(id)) f->ending = f->canceled = true;
}

void TouchTracker::cancelAll() {
    for (Finger& f : fingers_)
        if (!f.finished && !f.ending) f.ending = f.canceled = true;
}

void TouchTracker::advance(float dt) {
    std::erase_if(fingers_, [](const Finger& f) { return f.finished; });
    frame_.clear();
    for (Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        t.rawPosition = f.start;
        f.sinceChange += dt;
        // Began wins over a waiting end and carries no delta; the end is published one frame
        // later.
        if (!f.reported) {
            t.phase = TouchPhase::Began;
            f.reported = true;
            f.sinceChange = 0;
        } else {
            t.deltaPosition = f.pos - f.lastFramePos;
            // Read before the reset below: two still frames and then a move, at 0.016 s each,
            // report 0.048.
            t.deltaTime = f.sinceChange;
            bool moved = !(t.deltaPosition == Vec2{});
            if (f.ending) {
                t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                f.finished = true;
            } else {
                t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            if (moved || f.ending) f.sinceChange = 0;
        }
        f.lastFramePos = f.pos;
        frame_.push_back(t);
    }
}

const Touch* TouchTracker::find(int id) const {
    // With a reused id the older touch is found first. The pointer goes stale when advance()
    // rebuilds the list.
    for (const Touch& t : frame_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool TouchTracker::isDown(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id && !f.finished) return true;
    return false;
}

void TouchTracker::clear() {
    fingers_.clear();
    frame_.clear();
}

}  // namespace eng
