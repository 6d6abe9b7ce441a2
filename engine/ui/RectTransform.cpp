/*
 * Works out where an element's rectangle lies on screen by climbing its parents at each query;
 * nothing is cached here, so a changed anchor or parent shows in the next call. resolve recurses
 * up to an enabled root canvas or, failing that, the whole screen, and place then applies one
 * level at a time on the way back down. The other queries read the local rectangle and the
 * local-to-screen mapping that result.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Canvas.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::place(const GameObject& go, const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
                          Affine2& toScreen) {
    const Transform& tr = go.transform();
    // Only scale and the z angle are read from the transform; its local position has no effect, as
    // the anchors decide the place.
    Vec3 s = tr.localScale();
    float rotZ = tr.localEulerAngles().z;
    Vec2 pivotPos{};
    if (const auto* rt = go.getComponent<RectTransform>()) {
        auto p = RectLayout::place(parentRect, rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta,
                                   rt->anchoredPosition);
        pivotPos = p.pivotPosition;
        rect = p.local;
    } else {
        // pivotPos stays (0, 0), so the object shares its parent's origin; its own scale and
        // rotation still apply below.
        rect = parentRect;
    }
    toScreen = Affine2::trs(pivotPos, rotZ, {s.x, s.y}).then(parentToScreen);
}

void RectTransform::resolve(const GameObject& go, Rect& rect, Affine2& toScreen) {
    // A canvas that is disabled or not a root does not end the climb and is placed like any other
    // object.
    if (const auto* c = go.getComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) {
        rect = c->localRect();
        toScreen = c->toScreen();
        return;
    }
    Rect pr;
    Affine2 pa;
    if (const GameObject* p = go.parent()) {
        resolve(*p, pr, pa);
    } else {
        // pa keeps its identity default, so one unit is one pixel here.
        pr = {{0, 0}, Screen::of(go.world()).size()};
    }
    place(go, pr, pa, rect, toScreen);
}

Rect RectTransform::rect() const {
    Rect r;
    Affine2 a;
    resolve(gameObject(), r, a);
    return r;
}

Affine2 RectTransform::localToScreen() const {
    Rect r;
    Affine2 a;
    resolve(gameObject(), r, a);
    return a;
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    Rect r;
    Affine2 a;
    resolve(gameObject(), r, a);
    Vec2 lo = r.min, hi = r.max();
    return {a.apply(lo), a.apply({lo.x, hi.y}), a.apply(hi), a.apply({hi.x, lo.y})};
}

Rect RectTransform::screenRect() const {
    auto c = worldCorners();
    // For a rotated element the box is larger than the element: a 100 by 100 square turned by 45
    // degrees gives about 141 by 141.
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

bool RectTransform::containsScreenPoint(Vec2 p) const {
    Rect r;
    Affine2 a;
    resolve(gameObject(), r, a);
    // unapply returns (0, 0) for a degenerate placement, which lies inside a rectangle with a
    // centred pivot, so without the first test every point would hit.
    return !a.degenerate() && r.contains(a.unapply(p));  // a zero-scaled element is not hit
}

Canvas* RectTransform::canvas() const {
    for (GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* c = g->getComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::OnEnable() {
    if (Canvas* c = getComponent<Canvas>()) c->syncRectTransform();
}

// Corrects sizeDelta by the difference, since with spread anchors it is not the size itself: at
// width 300 with sizeDelta.x -20, asking for 250 gives -70.
void RectTransform::setSize(Vec2 size) { sizeDelta += size - rect().size; }

}  // namespace eng
