/*
 * Turns local control points into a world-space curve and answers distance queries on it. The
 * queries go through curve(), which rebuilds its cached spline when the points, the closed flag or
 * the transform differ from those it was last built from.
 */
#include "engine/path/SplinePath.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(SplinePath) {
    t.field("points", &SplinePath::points);
    t.field("closed", &SplinePath::closed);
    t.validate([](const SplinePath& p, std::vector<std::string>& errs) {
        if (p.points.size() < 2) errs.push_back("points needs at least 2 entries");
    });
}

const CatmullRomSpline& SplinePath::curve() const {
    const Transform& tr = transform();
    const Vec3 pos = tr.position(), scale = tr.lossyScale();
    const Quat rot = tr.rotation();
    // Comparing the inputs themselves lets scripts edit the public fields freely, without
    // announcing a change.
    if (!built_ || builtFrom_ != points || builtClosed_ != closed || !(builtPos_ == pos) || !(builtScale_ == scale) ||
        !(builtRot_ == rot)) {
        std::vector<Vec3> world;
        world.reserve(points.size());
        // Transformed before the curve is measured, so lengths include the object's scale.
        for (const Vec3& p : points) world.push_back(tr.transformPoint(p));
        curve_.set(std::move(world), closed);
        builtFrom_ = points;
        builtClosed_ = closed;
        builtPos_ = pos;
        builtScale_ = scale;
        builtRot_ = rot;
        built_ = true;
    }
    // Refers to the cache, so its contents change with a later rebuild.
    return curve_;
}

float SplinePath::length() const { return curve().length(); }
Vec3 SplinePath::pointAtDistance(float d) const { return curve().pointAtDistance(d); }
Vec3 SplinePath::directionAtDistance(float d) const { return curve().directionAtDistance(d); }
float SplinePath::closestDistance(Vec3 worldPoint) const { return curve().closestDistance(worldPoint); }

}  // namespace eng
