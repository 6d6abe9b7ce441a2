/*
 * Stateless conversions from finger offsets to control values; a radius or canvas scale of zero or
 * less gives zero instead of a division by zero.
 */
#include "engine/input/StickMath.hpp"

namespace eng {

Vec2 StickMath::stickValue(Vec2 centre, Vec2 point, float radius, float deadZone, StickAxes axes) {
    if (radius <= 0) return {};
    Vec2 v = (point - centre) / radius;
    if (axes == StickAxes::Horizontal) v.y = 0;
    if (axes == StickAxes::Vertical) v.x = 0;
    float len = v.length();
    if (len <= deadZone) return {};
    // Shorter offsets keep their length. Offset (3, 4) at radius 2 has length 2.5 and becomes
    // (0.6, 0.8).
    return len > 1 ? v / len : v;
}

Vec2 StickMath::radialDeadZone(Vec2 v, float deadZone) {
    float len = v.length();
    if (len < deadZone || len <= 0) return {};
    if (deadZone >= 1) return {};
    return v / len * ((len - deadZone) / (1 - deadZone));
}

Vec2 StickMath::lookValue(Vec2 deltaPixels, float canvasScale, Vec2 sensitivity) {
    if (canvasScale <= 0) return {};
    Vec2 d = deltaPixels / canvasScale;
    return {d.x * sensitivity.x, d.y * sensitivity.y};
}

}  // namespace eng
