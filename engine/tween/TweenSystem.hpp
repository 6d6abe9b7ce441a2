#pragma once
// Moves and scales objects (and user-interface rectangles) over a time with an
// easing curve. One TweenSystem per world, advanced after Update on scaled time
// (or unscaled time when asked), so a time scale of 0 holds ordinary tweens back.
//
//   auto& tw = TweenSystem::of(world);
//   tw.scale(*button, Vec3::one(), 0.3f).setEase(Ease::OutBack).setIgnoreTimeScale(true);
//
// A tween captures its start value when it starts (after its delay). When it ends it
// lands exactly on the target and then runs its completion callback; a tween whose
// object is destroyed, or that is cancelled, ends without a callback.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"
#include "engine/math/Math.hpp"
#include "engine/tween/Easing.hpp"

namespace eng {

class GameObject;

using TweenId = std::uint64_t;

enum class TweenKind { Move, MoveLocal, Scale, AnchoredPosition, CanvasGroupAlpha, Value };

class TweenSystem : public System {
public:
    explicit TweenSystem(World& w) : System(w) {}
    static TweenSystem& of(World& w);
    void update() override;

    // Handle for chaining settings right after creation.
    class Handle {
    public:
        Handle(TweenSystem& s, TweenId id) : sys_(&s), id_(id) {}
        Handle& setEase(Ease e);
        Handle& setIgnoreTimeScale(bool ignore = true);
        Handle& setDelay(float seconds);
        Handle& setFrom(Vec3 from);  // start here instead of the current value
        Handle& setOnComplete(std::function<void()> fn);
        Handle& setOnUpdate(std::function<void(float)> fn);  // Value tweens: the current value
        TweenId id() const { return id_; }

    private:
        TweenSystem* sys_;
        TweenId id_;
    };

    Handle move(GameObject& go, Vec3 to, float time);       // world position
    Handle moveLocal(GameObject& go, Vec3 to, float time);  // local position
    Handle scale(GameObject& go, Vec3 to, float time);      // local scale
    Handle moveAnchored(GameObject& go, Vec2 to, float time);  // the RectTransform's anchoredPosition
    Handle alphaCanvasGroup(GameObject& go, float to, float time);
    // A bare value from `from` to `to`, reported through setOnUpdate; tied to `owner`'s life.
    Handle value(GameObject& owner, float from, float to, float time);

    void cancel(TweenId id);
    int cancel(GameObject& go);  // every tween of the object; returns how many
    bool isTweening(const GameObject& go) const;
    bool isRunning(TweenId id) const;
    int count() const { return static_cast<int>(tweens_.size()); }

private:
    struct Tween {
        TweenId id;
        TweenKind kind;
        Ref<GameObject> target;
        Vec3 from, to;
        bool hasFrom = false;
        bool started = false;
        float time, elapsed = 0, delay = 0;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool dead = false;
        std::function<void()> onComplete;
        std::function<void(float)> onUpdate;
    };
    Handle add(TweenKind kind, GameObject& go, Vec3 to, float time);
    Tween* find(TweenId id);
    Vec3 current(const Tween& t, GameObject& go) const;
    void apply(Tween& t, GameObject& go, Vec3 v);
    std::vector<Tween> tweens_;
    TweenId next_ = 1;
};

}  // namespace eng
