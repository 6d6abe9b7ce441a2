#pragma once
// Layout arithmetic of user-interface rectangles, independent of any object.
// Canvas space: units of the canvas' reference resolution, origin at the canvas'
// bottom-left corner, y up. Screen space: pixels, origin bottom-left, y up (the
// desktop front end flips its window coordinates before feeding them in).
#include "engine/math/Math.hpp"

namespace eng {

struct Rect {
    Vec2 min;   // bottom-left
    Vec2 size;
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    bool operator==(const Rect&) const = default;
};

// A 2D placement: origin plus the images of the unit x and y axes (rotation and scale).
struct Affine2 {
    Vec2 origin;
    Vec2 ax{1, 0};
    Vec2 ay{0, 1};
    Vec2 apply(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    // Inverse mapping; a degenerate placement (zero scale) maps everything to (0, 0).
    Vec2 unapply(Vec2 p) const;
    bool degenerate() const { return std::fabs(ax.x * ay.y - ay.x * ax.y) < 1e-12f; }
    Affine2 then(const Affine2& outer) const;  // this placement followed by outer
    static Affine2 trs(Vec2 position, float rotationDeg, Vec2 scale);
};

class RectLayout {
public:
    // Where a child rectangle sits inside its parent rectangle (both in the parent's local
    // space): the child's pivot point and its rectangle relative to that pivot.
    struct Placement {
        Vec2 pivotPosition;
        Rect local;  // min = -pivot * size
    };
    static Placement place(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                           Vec2 anchoredPosition);

    // Scale of a canvas with the given reference resolution on a screen: the log-average of
    // the width and height ratios weighted by match (0 = fit width, 1 = fit height).
    static float canvasScale(Vec2 referenceResolution, Vec2 screenSize, float matchWidthOrHeight);
    // The canvas size in canvas units, which fills the screen exactly.
    static Vec2 canvasSize(Vec2 screenSize, float scale) {
        return scale > 0 ? screenSize / scale : Vec2{};
    }
};

}  // namespace eng
