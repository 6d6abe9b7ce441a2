/*
 * Buffers raw input as it arrives and turns it into per-frame state that game code can poll.
 * Feeding calls first report to the tap, if one is attached, then change pending values or queues;
 * preUpdate moves those into the fields the getters read. Keys, mouse buttons and virtual buttons
 * share one edge-detecting queue. Axes skip that stage and are readable as soon as they are set.
 */
#include "engine/input/Input.hpp"

#include <cctype>

#include "engine/core/World.hpp"

namespace eng {
namespace {
std::string lowerName(std::string_view s) {
    std::string r(s);
    // The unsigned char cast is needed because tolower is undefined for negative char values,
    // which non-ASCII bytes can be.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

Input& Input::of(World& w) { return w.system<Input>(); }

// One raw change per frame: a press and release between two frames still shows as
// down on one frame and up on the next.
void Input::publish(Flag& f) {
    f.down = f.up = false;
    while (!f.pending.empty()) {
        bool v = f.pending.front();
        f.pending.erase(f.pending.begin());
        // Repeats of the current state are dropped without using up the frame. From released, a
        // queue of down, down, up gives down this frame; the next frame skips the second down and
        // reports up.
        if (v == f.held) continue;
        f.held = v;
        (v ? f.down : f.up) = true;
        break;
    }
}

// Never inserts, so polling an unknown name leaves the map unchanged and reads as not pressed.
const Input::Flag* Input::lookup(const std::map<std::string, Flag, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

void Input::preUpdate() {
    touches_.advance(world().time().unscaledDeltaTime());
    // Must come before mouse_ is overwritten, since the delta is measured from the last published
    // position. Moves from (10, 10) to (14, 10) and then (20, 10) within one frame give a delta of
    // (10, 0).
    mouseDelta_ = pendingMouse_ - mouse_;
    mouse_ = pendingMouse_;
    scroll_ = pendingScroll_;
    pendingScroll_ = {};
    for (Flag& f : mouseButtons_) publish(f);
    for (auto& [name, f] : keys_) publish(f);
    for (auto& [name, f] : buttons_) publish(f);
}

// Dereferences tap_ unchecked, so callers test it first.
void Input::tell(InputRecord::Kind k, int id, Vec2 pos, std::string_view name, float value, bool down) {
    InputRecord r;
    r.kind = k;
    r.id = id;
    r.pos = pos;
    r.name = std::string(name);
    r.value = value;
    r.down = down;
    tap_->onInput(r);
}

void Input::beginTouch(int id, Vec2 pos) {
    if (tap_) tell(InputRecord::Kind::TouchBegin, id, pos);
    touches_.begin(id, pos);
}
void Input::moveTouch(int id, Vec2 pos) {
    if (tap_) tell(InputRecord::Kind::TouchMove, id, pos);
    touches_.move(id, pos);
}
void Input::endTouch(int id, Vec2 pos) {
    if (tap_) tell(InputRecord::Kind::TouchEnd, id, pos);
    touches_.end(id, pos);
}
void Input::endTouch(int id) {
    if (tap_) tell(InputRecord::Kind::TouchLift, id);
    touches_.end(id);
}
void Input::cancelTouch(int id) {
    if (tap_) tell(InputRecord::Kind::TouchCancel, id);
    touches_.cancel(id);
}
void Input::cancelAllTouches() {
    if (tap_) tell(InputRecord::Kind::CancelAllTouches);
    touches_.cancelAll();
}
void Input::setMousePosition(Vec2 pos) {
    if (tap_) tell(InputRecord::Kind::MousePosition, 0, pos);
    pendingMouse_ = pos;
}
void Input::addScroll(Vec2 delta) {
    if (tap_) tell(InputRecord::Kind::Scroll, 0, delta);
    pendingScroll_ += delta;
}

void Input::setMouseButton(int button, bool down) {
    if (tap_) tell(InputRecord::Kind::MouseButton, button, {}, {}, 0, down);
    // The tap has already seen the call, even when the index is out of range and nothing is queued
    // here.
    if (button >= 0 && button < 3) mouseButtons_[button].pending.push_back(down);
}

void Input::setKey(std::string_view name, bool down) {
    if (tap_) tell(InputRecord::Kind::Key, 0, {}, name, 0, down);
    keys_[lowerName(name)].pending.push_back(down);
}

// Queued changes go along with held state, so a key held at this moment reads as released without
// getKeyUp ever reporting it. The mouse position and the tap are kept.
void Input::resetAll() {
    if (tap_) tell(InputRecord::Kind::ResetAll);
    touches_.clear();
    for (Flag& f : mouseButtons_) f = {};
    keys_.clear();
    buttons_.clear();
    axes_.clear();
    scroll_ = pendingScroll_ = mouseDelta_ = {};
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].held; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].down; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].up; }

bool Input::getKey(std::string_view name) const {
    const Flag* f = lookup(keys_, lowerName(name));
    return f && f->held;
}
bool Input::getKeyDown(std::string_view name) const {
    const Flag* f = lookup(keys_, lowerName(name));
    return f && f->down;
}
bool Input::getKeyUp(std::string_view name) const {
    const Flag* f = lookup(keys_, lowerName(name));
    return f && f->up;
}
// Counts mouse buttons as well as keys, but not virtual buttons or touches.
bool Input::anyKey() const {
    for (auto& [n, f] : keys_)
        if (f.held) return true;
    for (const Flag& f : mouseButtons_)
        if (f.held) return true;
    return false;
}

void Input::setAxis(std::string_view name, float v) {
    if (tap_) tell(InputRecord::Kind::Axis, 0, {}, name, v);
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisValue{}).first;
    it->second = {v, -1};
}

void Input::setFrameAxis(std::string_view name, float v) {
    if (tap_) tell(InputRecord::Kind::FrameAxis, 0, {}, name, v);
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisValue{}).first;
    // Stamped with the current frame: a value set at frame count 12 reads back during 12 and as 0
    // from 13 on. A later setAxis on the same name makes it held again.
    it->second = {v, world().time().frameCount()};
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0;
    const AxisValue& a = it->second;
    return a.frame < 0 || a.frame == world().time().frameCount() ? a.value : 0.0f;
}

void Input::setButton(std::string_view name, bool down) {
    if (tap_) tell(InputRecord::Kind::Button, 0, {}, name, 0, down);
    // Virtual button names are case-sensitive, unlike key names.
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Flag{}).first;
    it->second.pending.push_back(down);
}
bool Input::getButton(std::string_view name) const {
    const Flag* f = lookup(buttons_, name);
    return f && f->held;
}
bool Input::getButtonDown(std::string_view name) const {
    const Flag* f = lookup(buttons_, name);
    return f && f->down;
}
bool Input::getButtonUp(std::string_view name) const {
    const Flag* f = lookup(buttons_, name);
    return f && f->up;
}

}  // namespace eng
