/*
 * Evaluates a smooth curve through control points and lets callers address it by distance. set()
 * samples the curve into cumulative_, a table of arc lengths that does not decrease; distance
 * lookups search it for a curve parameter and hand that to pointAt(). Fewer than two points leave
 * the table empty, and the length is then 0.
 */
#include "engine/path/Spline.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void CatmullRomSpline::set(std::vector<Vec3> points, bool closed) {
    points_ = std::move(points);
    closed_ = closed;
    cumulative_.clear();
    const int segs = segmentCount();
    if (segs <= 0) return;
    // Three open points make 2 segments, so 48 steps and 49 entries, the first being 0. points_
    // and closed_ must be set by now, as pointAt() reads them.
    const int n = segs * kSamplesPerSegment;
    cumulative_.reserve(static_cast<std::size_t>(n) + 1);
    cumulative_.push_back(0.0f);
    Vec3 prev = pointAt(0.0f);
    for (int k = 1; k <= n; ++k) {
        const Vec3 p = pointAt(static_cast<float>(k) / kSamplesPerSegment);
        cumulative_.push_back(cumulative_.back() + Vec3::distance(prev, p));
        prev = p;
    }
}

int CatmullRomSpline::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 CatmullRomSpline::control(int i) const {
    const int n = static_cast<int>(points_.size());
    // The added n keeps a negative index in range: -1 of 4 points becomes 3.
    if (closed_) return points_[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open ends continue straight, so the curve leaves the first point toward the second.
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i >= n) return points_[static_cast<std::size_t>(n - 1)] * 2.0f - points_[static_cast<std::size_t>(n - 2)];
    return points_[static_cast<std::size_t>(i)];
}

Vec3 CatmullRomSpline::pointAt(float u) const {
    if (points_.empty()) return Vec3{};
    const int segs = segmentCount();
    if (segs == 0) return points_[0];
    u = mathf::clamp(u, 0.0f, static_cast<float>(segs));
    // At u = segs the floor names a segment past the last one; the min keeps the last segment with
    // f = 1, its end point.
    int i = std::min(static_cast<int>(std::floor(u)), segs - 1);
    const float f = u - static_cast<float>(i);
    const Vec3 p0 = control(i - 1), p1 = control(i), p2 = control(i + 1), p3 = control(i + 2);
    // Barry-Goldman pyramid with knot spacing sqrt(distance); tiny spacings are padded so
    // repeated points do not divide by zero.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(Vec3::distance(a, b)), 1e-4f); };
    // Neighbour distances 1, 4, 1 give knots 0, 1, 3, 4, and f = 0.5 gives t = 2. At t1 the blend
    // returns p1 and at t2 it returns p2, so the curve passes through its points.
    const float t0 = 0.0f, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    const float t = t1 + (t2 - t1) * f;
    const Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    const Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    const Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    const Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    const Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

float CatmullRomSpline::wrapDistance(float d) const {
    const float len = length();
    if (len <= 0.0f) return 0.0f;
    if (closed_) return mathf::repeat(d, len);
    return mathf::clamp(d, 0.0f, len);
}

float CatmullRomSpline::paramAtDistance(float d) const {
    if (cumulative_.size() < 2) return 0.0f;
    d = wrapDistance(d);
    // Finds the first entry greater than d, which passes over runs of equal entries. With entries
    // 0, 1, 3 and d = 2, k is 2 and frac 0.5, giving sample 1.5, or u = 0.0625.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    if (it == cumulative_.end()) return static_cast<float>(segmentCount());
    const std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - cumulative_.begin(), 1));
    const float a = cumulative_[k - 1], b = cumulative_[k];
    const float frac = b > a ? (d - a) / (b - a) : 0.0f;
    return (static_cast<float>(k - 1) + frac) / kSamplesPerSegment;
}

Vec3 CatmullRomSpline::pointAtDistance(float d) const { return pointAt(paramAtDistance(d)); }

Vec3 CatmullRomSpline::directionAtDistance(float d) const {
    const float len = length();
    if (len <= 0.0f) return Vec3{};
    // Half-width of the finite difference: 0.005 on a curve of length 5, capped at 0.01 for long
    // ones.
    const float h = std::min(0.01f, len * 0.001f);
    float a = d - h, b = d + h;
    if (!closed_) {
        a = mathf::clamp(a, 0.0f, len);
        b = mathf::clamp(b, 0.0f, len);
        // At d = 7 on length 5 both ends clamp to 5 and would give a zero vector, so a moves back
        // to 4.995.
        if (b - a < h) {
            // Past an end: look along the last stretch of curve.
            if (a <= 0.0f) b = h;
            else a = len - h;
        }
    }
    return (pointAtDistance(b) - pointAtDistance(a)).normalized();
}

float CatmullRomSpline::closestDistance(Vec3 p) const {
    if (cumulative_.size() < 2) return 0.0f;
    const int n = static_cast<int>(cumulative_.size());
    int best = 0;
    float bestD = 1e30f;
    for (int k = 0; k < n; ++k) {
        const float d = (pointAt(static_cast<float>(k) / kSamplesPerSegment) - p).sqrLength();
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    // Refine between the neighbouring samples.
    const float lo = cumulative_[static_cast<std::size_t>(std::max(best - 1, 0))];
    const float hi = cumulative_[static_cast<std::size_t>(std::min(best + 1, n - 1))];
    float bestS = cumulative_[static_cast<std::size_t>(best)];
    for (int i = 0; i <= 32; ++i) {
        const float s = lo + (hi - lo) * static_cast<float>(i) / 32.0f;
        const float d = (pointAtDistance(s) - p).sqrLength();
        if (d < bestD) {
            bestD = d;
            bestS = s;
        }
    }
    return bestS;
}

}  // namespace eng
