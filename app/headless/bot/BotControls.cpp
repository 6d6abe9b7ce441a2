#include "app/headless/bot/BotControls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace sfbot {
namespace {

eng::Vec2 centreOf(const eng::GameObject& go) {
    auto* rt = go.getComponent<eng::RectTransform>();
    return rt ? rt->screenRect().center() : eng::Vec2{};
}

}  // namespace

void TouchControls::lift(Finger& f) {
    if (f.down) eng::Input::of(world_).endTouch(f.id, f.at);
    f.down = false;
    f.liftNextFrame = false;
}

void TouchControls::beginFrame(eng::World&) {
    // Taps pressed last frame come up now.
    for (auto it = taps_.begin(); it != taps_.end();) {
        if (it->second.liftNextFrame) {
            lift(it->second);
            it = taps_.erase(it);
        } else {
            it->second.liftNextFrame = true;
            ++it;
        }
    }
}

void TouchControls::tap(eng::GameObject& button, Action) {
    Finger f;
    f.id = newId();
    f.at = centreOf(button);
    f.down = true;
    eng::Input::of(world_).beginTouch(f.id, f.at);
    taps_[f.id] = f;
}

void TouchControls::hold(eng::GameObject& button, Action, bool down) {
    auto it = buttons_.find(button.instanceId());
    if (down) {
        if (it != buttons_.end() && it->second.down) return;
        Finger f;
        f.id = newId();
        f.at = centreOf(button);
        f.down = true;
        eng::Input::of(world_).beginTouch(f.id, f.at);
        buttons_[button.instanceId()] = f;
        return;
    }
    if (it == buttons_.end()) return;
    lift(it->second);
    buttons_.erase(it);
}

void TouchControls::stick(eng::GameObject* stickObject, eng::Vec2 value) {
    auto& in = eng::Input::of(world_);
    if (!stickObject || value.length() < 1e-3f) {
        lift(stick_);
        return;
    }
    auto* rt = stickObject->getComponent<eng::RectTransform>();
    if (!rt) return;
    eng::Rect r = rt->screenRect();
    float radius = std::min(r.size.x, r.size.y) * 0.5f;
    if (value.length() > 1.0f) value = value.normalized();
    if (!stick_.down) {
        stick_.id = newId();
        stickCentre_ = r.center();
        stick_.at = stickCentre_;
        stick_.down = true;
        in.beginTouch(stick_.id, stick_.at);
    }
    stick_.at = stickCentre_ + value * radius;
    in.moveTouch(stick_.id, stick_.at);
}

eng::Vec2 TouchControls::padStartPoint(eng::GameObject& pad) const {
    // A point of the pad that no button covers: the drag must land on the pad itself. First
    // the band above the grenade row, so a sideways drag stays off the buttons (a finger
    // over a button turns nothing).
    auto* rt = pad.getComponent<eng::RectTransform>();
    if (!rt) return {};
    eng::Rect r = rt->screenRect();
    auto* es = eng::EventSystem::current(world_);
    for (float fy : {0.7f, 0.55f, 0.4f, 0.85f, 0.25f})
        for (float fx : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
            eng::Vec2 p{r.min.x + r.size.x * fx, r.min.y + r.size.y * fy};
            if (!es) return p;
            if (eng::GameObject* hit = es->raycast(p); hit == &pad) return p;
        }
    return r.center();
}

void TouchControls::look(eng::GameObject* padObject, eng::Vec2 pixels) {
    auto& in = eng::Input::of(world_);
    // A resting finger keeps the last turn going: lift it when there is nothing to turn.
    if (!padObject || pixels.length() < 0.05f) {
        lift(look_);
        return;
    }
    auto* rt = padObject->getComponent<eng::RectTransform>();
    if (!rt) return;
    eng::Rect r = rt->screenRect();
    if (look_.down) {
        eng::Vec2 next = look_.at + pixels;
        // Near the pad's edge the finger comes up and goes down again at the middle.
        const float margin = 40.0f;
        if (next.x < r.min.x + margin || next.x > r.max().x - margin || next.y < r.min.y + margin ||
            next.y > r.max().y - margin) {
            lift(look_);
            return;
        }
        look_.at = next;
        in.moveTouch(look_.id, look_.at);
        return;
    }
    look_.id = newId();
    look_.at = padStartPoint(*padObject);
    look_.down = true;
    in.beginTouch(look_.id, look_.at);
}

void TouchControls::releaseAll() {
    lift(stick_);
    lift(look_);
    for (auto& [_, f] : buttons_) lift(f);
    buttons_.clear();
    for (auto& [_, f] : taps_) lift(f);
    taps_.clear();
}

}  // namespace sfbot
