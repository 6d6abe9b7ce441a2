#pragma once
// Axis arithmetic of the on-screen controls, free of any widget.
#include "engine/math/Math.hpp"

namespace eng {

enum class StickAxes { Both, Horizontal, Vertical };

class StickMath {
public:
    // Stick value for a finger at `point` on a stick centred at `centre` whose handle may travel
    // `radius` units: the offset divided by the radius, kept inside the unit circle. Values whose
    // length is at or below deadZone read as zero (the rest is not rescaled). Axes that the stick
    // does not use read zero.
    static Vec2 stickValue(Vec2 centre, Vec2 point, float radius, float deadZone = 0.0f,
                           StickAxes axes = StickAxes::Both);
    // Radial dead zone with rescaling: below deadZone gives zero, otherwise the direction times
    // (length - deadZone) / (1 - deadZone).
    static Vec2 radialDeadZone(Vec2 v, float deadZone);
    // Look-pad value of one frame: the finger's movement in screen pixels turned into canvas
    // units (divided by the canvas scale) and multiplied by the sensitivity of each axis.
    static Vec2 lookValue(Vec2 deltaPixels, float canvasScale, Vec2 sensitivity);
};

}  // namespace eng
