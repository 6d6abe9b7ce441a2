/*
 * Keeps the running animations in one vector and steps them on each update call. The factory
 * functions go through add, which appends a record and returns a Handle; the Handle's setters look
 * that record up by id and change it. update reads a start value with current, eases from it to
 * the end value and writes the result with apply. Ending a tween only sets its dead flag; the
 * sweep at the end of update is where records leave the vector, so indices stay fixed while
 * callbacks run.
 */
#include "engine/tween/TweenSystem.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

TweenSystem& TweenSystem::of(World& w) { return w.system<TweenSystem>(); }

// Records are looked up by id because growth of tweens_ moves them, which would break a kept
// pointer. Dead ones are skipped, so the setters of a Handle to an ended tween do nothing.
TweenSystem::Tween* TweenSystem::find(TweenId id) {
    for (Tween& t : tweens_)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

TweenSystem::Handle& TweenSystem::Handle::setEase(Ease e) {
    if (Tween* t = sys_->find(id_)) t->ease = e;
    return *this;
}
TweenSystem::Handle& TweenSystem::Handle::setIgnoreTimeScale(bool ignore) {
    if (Tween* t = sys_->find(id_)) t->unscaled = ignore;
    return *this;
}
TweenSystem::Handle& TweenSystem::Handle::setDelay(float seconds) {
    if (Tween* t = sys_->find(id_)) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenSystem::Handle& TweenSystem::Handle::setFrom(Vec3 from) {
    if (Tween* t = sys_->find(id_)) {
        t->from = from;
        t->hasFrom = true;
    }
    return *this;
}
TweenSystem::Handle& TweenSystem::Handle::setOnComplete(std::function<void()> fn) {
    if (Tween* t = sys_->find(id_)) t->onComplete = std::move(fn);
    return *this;
}
TweenSystem::Handle& TweenSystem::Handle::setOnUpdate(std::function<void(float)> fn) {
    if (Tween* t = sys_->find(id_)) t->onUpdate = std::move(fn);
    return *this;
}

// A negative time becomes 0, which lands on the target in the first update after the delay. Ids
// count up from 1 and are not reused.
TweenSystem::Handle TweenSystem::add(TweenKind kind, GameObject& go, Vec3 to, float time) {
    Tween t;
    t.id = next_++;
    t.kind = kind;
    t.target = &go;
    t.to = to;
    t.time = std::max(0.0f, time);
    tweens_.push_back(std::move(t));
    return Handle(*this, tweens_.back().id);
}

TweenSystem::Handle TweenSystem::move(GameObject& go, Vec3 to, float time) { return add(TweenKind::Move, go, to, time); }
TweenSystem::Handle TweenSystem::moveLocal(GameObject& go, Vec3 to, float time) {
    return add(TweenKind::MoveLocal, go, to, time);
}
TweenSystem::Handle TweenSystem::scale(GameObject& go, Vec3 to, float time) { return add(TweenKind::Scale, go, to, time); }
TweenSystem::Handle TweenSystem::moveAnchored(GameObject& go, Vec2 to, float time) {
    return add(TweenKind::AnchoredPosition, go, {to.x, to.y, 0}, time);
}
TweenSystem::Handle TweenSystem::alphaCanvasGroup(GameObject& go, float to, float time) {
    return add(TweenKind::CanvasGroupAlpha, go, {to, 0, 0}, time);
}
TweenSystem::Handle TweenSystem::value(GameObject& owner, float from, float to, float time) {
    Handle h = add(TweenKind::Value, owner, {to, 0, 0}, time);
    h.setFrom({from, 0, 0});
    return h;
}

Vec3 TweenSystem::current(const Tween& t, GameObject& go) const {
    switch (t.kind) {
        case TweenKind::Move: return go.transform().position();
        case TweenKind::MoveLocal: return go.transform().localPosition();
        case TweenKind::Scale: return go.transform().localScale();
        // Without the component the start reads as zero and apply writes nothing, yet the tween
        // still runs its time and its callbacks.
        case TweenKind::AnchoredPosition:
            if (auto* rt = go.getComponent<RectTransform>()) return {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
            return {};
        case TweenKind::CanvasGroupAlpha:
            if (auto* g = go.getComponent<CanvasGroup>()) return {g->alpha, 0, 0};
            return {};
        case TweenKind::Value: return t.from;
    }
    return {};
}

void TweenSystem::apply(Tween& t, GameObject& go, Vec3 v) {
    switch (t.kind) {
        case TweenKind::Move: go.transform().setPosition(v); break;
        case TweenKind::MoveLocal: go.transform().setLocalPosition(v); break;
        case TweenKind::Scale: go.transform().setLocalScale(v); break;
        case TweenKind::AnchoredPosition:
            if (auto* rt = go.getComponent<RectTransform>()) rt->anchoredPosition = {v.x, v.y};
            break;
        case TweenKind::CanvasGroupAlpha:
            if (auto* g = go.getComponent<CanvasGroup>()) g->alpha = v.x;
            break;
        case TweenKind::Value: break;
    }
    // Passes only the x part: the alpha for a canvas group tween, the x coordinate for a position.
    if (t.onUpdate) t.onUpdate(v.x);
}

void TweenSystem::update() {
    const Time& clock = world().time();
    // Index loop over the tweens present at the start: callbacks may add new ones.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead) continue;
        GameObject* go = tweens_[i].target.get();
        if (!go || go->isDestroyPending()) {
            tweens_[i].dead = true;
            continue;
        }
        float dt = tweens_[i].unscaled ? clock.unscaledDeltaTime() : clock.deltaTime();
        Tween* t = &tweens_[i];
        if (t->delay > 0) {
            t->delay -= dt;
            if (t->delay > 0) continue;
            // The part of the frame left over after the delay counts as running time: with delay
            // 0.1 and dt 0.25, delay falls to -0.15 and elapsed starts at 0.15.
            dt = -t->delay;
            t->delay = 0;
        }
        if (!t->started) {
            t->started = true;
            if (!t->hasFrom) t->from = current(*t, *go);
        }
        t->elapsed += dt;
        float p = t->time > 0 ? std::min(1.0f, t->elapsed / t->time) : 1.0f;
        bool done = p >= 1.0f;
        float k = done ? 1.0f : Easing::apply(t->ease, p);
        // Unclamped, because the back curves return fractions outside 0..1 and must carry past the
        // target. The last step writes t->to itself, free of rounding.
        apply(*t, *go, done ? t->to : Vec3::lerpUnclamped(t->from, t->to, k));
        t = &tweens_[i];  // the callback above may have grown the list
        if (done) {
            t->dead = true;
            // The callback is moved out first, since it may add tweens and so reallocate the
            // record that held it. dead is already set, so isTweening no longer counts this tween.
            if (auto fn = std::move(t->onComplete)) fn();
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

// Marks instead of erasing, since a callback may call this while update is walking the vector by
// index.
void TweenSystem::cancel(TweenId id) {
    if (Tween* t = find(id)) t->dead = true;
}

int TweenSystem::cancel(GameObject& go) {
    int n = 0;
    for (Tween& t : tweens_)
        if (!t.dead && t.target.get() == &go) {
            t.dead = true;
            ++n;
        }
    return n;
}

bool TweenSystem::isTweening(const GameObject& go) const {
    for (const Tween& t : tweens_)
        if (!t.dead && t.target.get() == &go) return true;
    return false;
}

bool TweenSystem::isRunning(TweenId id) const {
    for (const Tween& t : tweens_)
        if (t.id == id && !t.dead) return true;
    return false;
}

}  // namespace eng
