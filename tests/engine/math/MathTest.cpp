/*
 * Pins down the conventions of the math types: left-handed axes with Y up and Z forward, angles in
 * degrees, and helpers that approach a target without passing it. Rotations are judged by where
 * they send a direction or by the angle between them, not by their components.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.hpp"

using namespace eng;

namespace {
void expectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// The limit is in degrees.
bool sameRotation(Quat a, Quat b) { return Quat::angle(a, b) < 0.05f; }
}  // namespace

TEST(QuatTest, EulerDirectionsFollowLeftHandedYUp) {
    struct Case {
        Vec3 euler;
        Vec3 axis;
        Vec3 expected;
    } cases[] = {
        {{0, 90, 0}, Vec3::forward(), {1, 0, 0}},  // yaw right
        {{0, -90, 0}, Vec3::forward(), {-1, 0, 0}},
        {{90, 0, 0}, Vec3::forward(), {0, -1, 0}},  // pitch down
        {{0, 180, 0}, Vec3::forward(), {0, 0, -1}},
        {{0, 0, 90}, Vec3::up(), {-1, 0, 0}},      // roll left
        {{0, 90, 90}, Vec3::up(), {0, 0, 1}},      // z first, then y
        {{90, 90, 0}, Vec3::forward(), {0, -1, 0}},
    };
    // The order is z, x, y. For (0, 90, 90) the roll takes up to (-1, 0, 0) and the yaw then turns
    // that to (0, 0, 1). For (90, 90, 0) the pitched forward points straight down, which yaw
    // cannot change; yaw first would give (1, 0, 0).
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectVec(Quat::euler(c.euler) * c.axis, c.expected);
    }
}

TEST(QuatTest, EulerAnglesRoundTripAndStayIn0To360) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {45, 350, 5}, {89, 10, 0},
                          {-89, 200, 120}, {0, 359.5f, 0}, {30, 0, 180}, {90, 45, 0}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quat q = Quat::euler(e);
        Vec3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // The angles are not compared with the input, because several triples describe one
        // rotation and -10 has to come back inside 0..360. Only the rotation itself must survive.
        EXPECT_TRUE(sameRotation(Quat::euler(back), q));
    }
}

TEST(QuatTest, LookRotationSlerpAndRotateTowards) {
    Quat q = Quat::lookRotation({1, 0, 1});
    expectVec(q * Vec3::forward(), Vec3(1, 0, 1).normalized());
    expectVec(q * Vec3::up(), Vec3::up());
    Quat straightUp = Quat::lookRotation(Vec3::up());  // forward parallel to up still works
    expectVec(straightUp * Vec3::forward(), Vec3::up());
    Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
    // Halfway between yaw 0 and yaw 90 is yaw 45, whose forward is (1, 0, 1) normalized.
    expectVec(Quat::slerp(a, b, 0.5f) * Vec3::forward(), Vec3(1, 0, 1).normalized());
    EXPECT_NEAR(Quat::angle(a, Quat::rotateTowards(a, b, 30)), 30, 1e-2);
    EXPECT_TRUE(sameRotation(Quat::rotateTowards(a, b, 500), b));
    expectVec(Quat::fromToRotation(Vec3::forward(), Vec3::right()) * Vec3::forward(), Vec3::right());
    // Opposite vectors have a zero cross product and so define no axis; the half turn needs one
    // picked for it.
    expectVec(Quat::fromToRotation(Vec3::forward(), Vec3::back()) * Vec3::forward(), Vec3::back());
    expectVec(q.inverse() * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3));
}

TEST(VecTest, AnglesMovesAndProjections) {
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90, 1e-3);
    EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90, 1e-3);
    EXPECT_NEAR(Vec3::angle(Vec3::forward(), Vec3::back()), 180, 1e-3);
    expectVec(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    expectVec(Vec3::moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    expectVec(Vec3::projectOnPlane({1, 2, 3}, Vec3::up()), {1, 0, 3});
    expectVec(Vec3::clampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
}

TEST(ScalarTest, AngleHelpersAndSmoothDamp) {
    EXPECT_NEAR(mathf::deltaAngle(350, 10), 20, 1e-4);
    EXPECT_NEAR(mathf::deltaAngle(10, 350), -20, 1e-4);
    EXPECT_NEAR(mathf::repeat(-1, 360), 359, 1e-4);
    // The short way from 350 to 10 leads up through 360, so a step of 5 gives 355 and not 345.
    EXPECT_NEAR(mathf::moveTowardsAngle(350, 10, 5), 355, 1e-4);
    EXPECT_NEAR(mathf::inverseLerp(2, 4, 3), 0.5f, 1e-6);
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        // The velocity v carries over from call to call and must not be reset in the loop. 200
        // steps of 0.02 make 4 seconds, over 13 times the smoothing time.
        x = mathf::smoothDamp(x, 10, v, 0.3f, 1e9f, 0.02f);
        EXPECT_GE(x, prev - 1e-5f);  // approaches without overshoot
        EXPECT_LE(x, 10.0f + 1e-4f);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-2);
    Vec3 vel{};
    Vec3 p = Vec3::smoothDamp({0, 0, 0}, {0, 5, 0}, vel, 0.1f, 1e9f, 10.0f);
    expectVec(p, {0, 5, 0}, 1e-3f);  // a huge step lands on the target, no overshoot
}
