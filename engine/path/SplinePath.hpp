#pragma once
// A path through points given in scene data, for PathFollower and anyone needing a curve.
//
//   {"type": "SplinePath", "fields": {"points": [[0,0,0], [0,5,2], [0,10,0]], "closed": false}}
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/path/Spline.hpp"

namespace eng {

class SplinePath : public Component {
    ENG_COMPONENT(SplinePath, Component)
public:
    // Control points in this object's local space: moving the object moves the path.
    std::vector<Vec3> points;
    bool closed = false;

    // World-space measures of the curve (rebuilt when the points or the transform change).
    float length() const;
    Vec3 pointAtDistance(float d) const;
    Vec3 directionAtDistance(float d) const;
    float closestDistance(Vec3 worldPoint) const;
    const CatmullRomSpline& curve() const;

private:
    mutable CatmullRomSpline curve_;
    mutable std::vector<Vec3> builtFrom_;
    mutable bool builtClosed_ = false;
    mutable Vec3 builtPos_, builtScale_;
    mutable Quat builtRot_;
    mutable bool built_ = false;
};

}  // namespace eng
