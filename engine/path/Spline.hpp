#pragma once
// A centripetal Catmull-Rom curve through control points, open or closed, measured by arc
// length. Centripetal parametrisation keeps uneven point spacing from making loops or cusps.
#include <vector>

#include "engine/math/Math.hpp"

namespace eng {

class CatmullRomSpline {
public:
    CatmullRomSpline() = default;
    CatmullRomSpline(std::vector<Vec3> points, bool closed) { set(std::move(points), closed); }
    void set(std::vector<Vec3> points, bool closed);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    // Curve pieces between consecutive points (closed curves also join the last to the first).
    int segmentCount() const;
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

    // u runs from 0 to segmentCount(); whole numbers are the control points.
    Vec3 pointAt(float u) const;
    // d is clamped to [0, length] on open curves and wrapped on closed ones.
    Vec3 pointAtDistance(float d) const;
    // Unit direction of travel at d (zero for a curve without length).
    Vec3 directionAtDistance(float d) const;
    // Arc length of the curve point nearest p (sampled, to within a few centimetres).
    float closestDistance(Vec3 p) const;

    static constexpr int kSamplesPerSegment = 24;

private:
    Vec3 control(int i) const;
    float paramAtDistance(float d) const;
    float wrapDistance(float d) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<float> cumulative_;  // arc length at each sample, sample k at u = k / kSamplesPerSegment
};

}  // namespace eng
