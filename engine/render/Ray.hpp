#pragma once
// A half line: origin and unit direction.
#include "engine/math/Math.hpp"

namespace eng {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
