#pragma once
// The rectangle of a user-interface element inside its parent's rectangle. Scale
// and rotation (about z) come from the object's own transform; the placement on
// screen goes up the parents to the canvas.
#include <array>

#include "engine/core/Component.hpp"
#include "engine/ui/RectLayout.hpp"

namespace eng {

class Canvas;

class RectTransform : public Component {
    ENG_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{};

    // Own rectangle relative to the pivot, in canvas units.
    Rect rect() const;
    // Maps pivot-relative local points to screen pixels.
    Affine2 localToScreen() const;
    // Screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> worldCorners() const;
    Rect screenRect() const;  // bounding box of the corners
    Vec2 screenPosition() const { return localToScreen().origin; }  // the pivot on screen
    bool containsScreenPoint(Vec2 p) const;
    Vec2 screenToLocal(Vec2 p) const { return localToScreen().unapply(p); }
    Canvas* canvas() const;  // nearest canvas above (or on) this object
    void setSize(Vec2 size);  // keeps the anchors, changes sizeDelta
    void OnEnable() override;  // a canvas' own rectangle starts out describing the screen
    // Placement of any object's rectangle given its parent's rectangle and placement;
    // objects without a RectTransform fill their parent.
    static void place(const GameObject& go, const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
                      Affine2& toScreen);
    // The rectangle and placement of any object below a canvas (the screen for others).
    static void resolve(const GameObject& go, Rect& rect, Affine2& toScreen);
};

}  // namespace eng
