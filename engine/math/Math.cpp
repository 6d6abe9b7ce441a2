/*
 * Vector, colour, quaternion and scalar helpers that take and return angles in degrees and work in
 * radians inside. The quaternion functions build on each other: euler chains angleAxis turns, and
 * rotateTowards measures with angle, then moves by slerp, which hands nearly equal rotations to
 * lerp. Nothing is stored between calls; the smoothDamp family keeps its motion in the caller's
 * velocity, so the same variable must be passed on every step.
 */
#include "engine/math/Math.hpp"

namespace eng {

Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = d.length();
    // Returning the target itself prevents overshoot and avoids dividing by a tiny distance.
    if (dist <= maxDelta || dist < kEpsilon) return target;
    return current + d / dist * maxDelta;
}

Vec3 Vec3::project(Vec3 v, Vec3 n) {
    float sq = n.sqrLength();
    // A near-zero normal projects to zero, so projectOnPlane then returns v unchanged. Dividing by
    // the squared length below means n need not be a unit vector.
    if (sq < kEpsilon) return {};
    return n * (dot(v, n) / sq);
}

Vec3 Vec3::projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }

Vec3 Vec3::clampMagnitude(Vec3 v, float maxLength) {
    float sq = v.sqrLength();
    if (sq > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

float Vec3::angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrLength() * to.sqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1, where acos would give NaN.
    float d = mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float Vec3::signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    Vec3 c = cross(from, to);
    // The angle counts as positive when the turn's cross product points to the same side as axis.
    float s = mathf::sign(dot(axis, c));
    return a * s;
}

Vec3 Vec3::smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: at x = 1 it gives 1 / 2.715, about 0.368.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Shortening the distance to chase limits the speed. The working target moves with it, so
    // originalTo keeps the real goal for the overshoot test.
    change = clampMagnitude(change, maxChange);
    target = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    // A positive dot product means the step went past the goal; snapping there also leaves the
    // velocity at zero.
    if (dot(originalTo - current, output - originalTo) > 0) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : Vec3{};
    }
    return output;
}

Color Color::lerp(Color a, Color b, float t) {
    t = mathf::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < kEpsilon) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::angleAxis(float deg, Vec3 axis) {
    Vec3 a = axis.normalized();
    // Quaternions store half the angle: 90 degrees about (0, 1, 0) gives about (0, 0.707, 0,
    // 0.707).
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 arrives negative and becomes 270. The next line turns values a
    // hair below 360 into 0.
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix elements for R = Ry * Rx * Rz.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, col 2
    float sx = mathf::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near 90 degrees of x turn, both arguments of each atan2 below shrink towards zero and the
    // angles become noise.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put all of the remaining turn on y.
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        // Only y - z is defined at +90 and y + z at -90, so euler(90, 50, 20) reads back as about
        // (90, 30, 0).
        ey = std::atan2(sx > 0 ? m01 : -m01, m00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < kEpsilon) return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrLength() < kEpsilon) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = Vec3::cross(std::fabs(f.z) < 0.9f ? Vec3::forward() : Vec3::right(), f);
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Matrix columns: r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch solves first for a component known to be large, with s four times its size, so
    // the divisions stay stable. A half turn about y has trace -1 and m11 = 1, giving s = 4 and
    // q.y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite vectors the general formula below shrinks to zero, so turn 180 degrees about
    // any perpendicular axis. The second cross product covers a lying along the right axis.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < kEpsilon) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product and 1 + d are in the ratio of the half angle's sine and cosine, so
    // normalizing is enough and no trigonometry is needed.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = mathf::clamp01(t);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = mathf::clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // The sine of a tiny angle would be a near-zero divisor in the weights below.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(mathf::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quat::angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // acos magnifies rounding near 1, so rotations less than about 0.16 degrees apart read as 0,
    // and rotateTowards then returns its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a < 1e-4f) return to;
    // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3.
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

namespace mathf {
float repeat(float t, float length) {
    if (length <= 0) return 0;
    // floor handles negatives too: repeat(-30, 360) is 330. The clamp absorbs rounding at the
    // ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // Folds the second half back: t = 5 with length 3 gives 3 - 2 = 1.
    return length - std::fabs(t - length);
}
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // Picks the short way round: 10 to 350 is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Restates the target next to current, so the result may leave 0..360: from 350 to 10 by 5,
    // the target becomes 370 and the result 355.
    target = current + d;
    return moveTowards(current, target, maxDelta);
}
float lerpAngle(float a, float b, float t) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * clamp01(t);
}
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Detects overshoot in either direction: going from 0 to 10, an output of 10.2 makes both
    // sides true and snaps to 10.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The curve is flat at both ends: t = 0.25 becomes about 0.156.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace mathf

}  // namespace eng
