/*
 * Holds the pure arithmetic that places a rectangle in its parent, chains and inverts 2D
 * placements, and scales a canvas to its screen.
 */
#include "engine/ui/RectLayout.hpp"

namespace eng {

Vec2 Affine2::unapply(Vec2 p) const {
    float det = ax.x * ay.y - ay.x * ax.y;
    if (std::fabs(det) < 1e-12f) return {};
    Vec2 d = p - origin;
    return {(d.x * ay.y - ay.x * d.y) / det, (ax.x * d.y - d.x * ax.y) / det};
}

Affine2 Affine2::then(const Affine2& outer) const {
    // The origin is a point and takes outer's full mapping; the axes are directions, so outer's
    // origin must stay out of them.
    return {outer.apply(origin), outer.ax * ax.x + outer.ay * ax.y, outer.ax * ay.x + outer.ay * ay.y};
}

Affine2 Affine2::trs(Vec2 position, float rotationDeg, Vec2 scale) {
    float r = rotationDeg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {position, Vec2{c, s} * scale.x, Vec2{-s, c} * scale.y};
}

RectLayout::Placement RectLayout::place(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                        Vec2 sizeDelta, Vec2 anchoredPosition) {
    Vec2 lo{parent.min.x + parent.size.x * anchorMin.x, parent.min.y + parent.size.y * anchorMin.y};
    Vec2 hi{parent.min.x + parent.size.x * anchorMax.x, parent.min.y + parent.size.y * anchorMax.y};
    // sizeDelta adds to the anchor span: anchors 0 and 1 in a 200 wide parent with -20 give 180.
    Vec2 size = hi - lo + sizeDelta;
    Vec2 pivotPos{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    // The anchored position is the pivot's offset from the pivot-weighted anchor point.
    pivotPos += anchoredPosition;
    return {pivotPos, Rect{{-pivot.x * size.x, -pivot.y * size.y}, size}};
}

float RectLayout::canvasScale(Vec2 ref, Vec2 screen, float match) {
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Averaging logarithms lets opposite ratios cancel: width doubled and height halved at match
    // 0.5 give lerp(1, -1) = 0, so scale 1.
    float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    return std::pow(2.0f, mathf::lerp(lw, lh, match));
}

}  // namespace eng
