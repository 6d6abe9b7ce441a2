/*
 * Supplies the engine's value types for points, colours, rotations and rays, with scalar helpers
 * beside them. The types hold plain floats and are mostly passed by value, so the operators return
 * new results and only the compound assignments change their left side. Rotations are quaternions:
 * multiply two to chain them, or multiply one by a vector to turn it. Public angles are in
 * degrees. Normalising and inverting test for near-zero length first and fall back to zero or
 * identity, which keeps infinities and NaN from spreading out of a degenerate input.
 */
#pragma once
// Vectors, quaternions and scalar helpers. Left-handed coordinates, y up, z forward.
// Euler angles are degrees applied z, then x, then y; read back in [0, 360).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Quat compares this with a squared length, so there it stands for a length of about 0.001, not
// 0.000001.
constexpr float kEpsilon = 1e-6f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison of both components, with no tolerance. Results that took different
    // arithmetic routes can differ in the last bit, so compare a distance with a limit for those.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
    // A vector of length 1e-5 or less comes back as zero instead of being blown up into an
    // arbitrary direction. Callers that need a unit vector must handle that zero result.
    Vec2 normalized() const { float l = length(); return l > 1e-5f ? *this / l : Vec2{}; }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; every other value selects z, with no range check, so callers keep i
    // within 0 to 2.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root. To compare with a distance, square the distance too: a limit of 3
    // becomes 9.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const { float l = length(); return l > 1e-5f ? *this / l : Vec3{}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments flips the sign. In these axes cross(up, forward)
    // is right: (1*1 - 0*0, 0, 0) = (1, 0, 0).
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    // Clamping t keeps the result on the segment between a and b. From 0 to 10, t = 1.5 gives 10
    // here but 15 from lerpUnclamped.
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
    static Vec3 project(Vec3 v, Vec3 onNormal);
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 clampMagnitude(Vec3 v, float maxLength);
    // Unsigned angle in degrees, 0..180.
    static float angle(Vec3 from, Vec3 to);
    // Angle in degrees from `from` to `to` around `axis`, -180..180.
    static float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
    static Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                           float deltaTime);
    static Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
    static Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color lerp(Color a, Color b, float t);
};

struct Quat {
    // The defaults form the identity rotation, so a Quat that was never assigned leaves vectors
    // unturned.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Hamilton product, which does not commute: (a * b) * v turns v by b first and then by a.
    // Chained rotations therefore read from right to left.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Valid for unit quaternions only, as the short form relies on length 1. A 90 degree turn
    // about y is (0, 0.707, 0, 0.707); for v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0)
    // and the last cross product adds (0, 0, -1), giving (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2 u x (u x v)
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;

    Quat normalized() const;
    // Builds the conjugate by negating x, y and z, then lets scaledInverse divide it by the
    // squared length of the original. For a unit quaternion that division changes nothing beyond
    // rounding.
    Quat inverse() const { return Quat{-x, -y, -z, w}.scaledInverse(*this); }
    Vec3 eulerAngles() const;  // degrees in [0, 360)

    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, Vec3 axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat slerp(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
    // A quaternion and its negation describe the same rotation, so a result near -1 means as close
    // a match as one near 1. Take the absolute value when comparing orientations.
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quat a, Quat b);  // degrees between two rotations

private:
    // Runs on the conjugate, with self as the quaternion being inverted. For (0, 0, 0, 2), n is 4
    // and w becomes 2 / 4 = 0.5, which multiplies back to 1. Near-zero input yields identity,
    // since dividing by n would overflow.
    Quat scaledInverse(const Quat& self) const {
        float n = self.x * self.x + self.y * self.y + self.z * self.z + self.w * self.w;
        if (n < kEpsilon) return identity();
        return {x / n, y / n, z / n, w / n};
    }
};

// A half line: origin and unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    // The distance is in world units only while direction has length 1, which nothing here
    // enforces.
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// Scalar helpers in the engine's usual style.
namespace mathf {
// Expects lo <= hi. A NaN fails both comparisons and passes through unchanged.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Finds how far v lies from a to b, so (10, 20, 15) gives 0.5. It also works with a above b,
// because both differences change sign. Equal ends would divide by zero and give 0 instead.
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
// Returns the target itself once it is within reach, so repeated calls settle exactly and do not
// oscillate. With target 10 and maxDelta 2, 3 becomes 5 and 9 becomes 10. A negative maxDelta
// moves away from the target.
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Wraps t into [0, length).
float repeat(float t, float length);
float pingPong(float t, float length);
// Shortest difference between two angles in degrees, -180..180.
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpAngle(float a, float b, float t);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
float smoothStep(float from, float to, float t);
// The tolerance scales with the larger magnitude but never drops below 8e-6, so values near zero
// can still match. The two limits meet at magnitude 8; around 1000 the tolerance is about 0.001.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Zero counts as positive, so the result is never 0 and can be used as a direction factor.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
}  // namespace mathf

}  // namespace eng
