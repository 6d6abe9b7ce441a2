/*
 * Checks the matrix helpers against points whose images can be worked out by hand. The conventions
 * fixed here are a camera looking along +z, depth from -1 at the near plane to 1 at the far plane,
 * and column-style products where the right-hand matrix acts first.
 */
#include <gtest/gtest.h>

#include "app/render/Mat4.hpp"

using app::Mat4;
using eng::Quat;
using eng::Vec3;

namespace {
Vec3 project(const Mat4& m, Vec3 p) { return m.transformPoint(p); }
}  // namespace

TEST(RenderMath, PerspectiveMapsNearAndFarToClipRange) {
    Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100);
    EXPECT_NEAR(project(p, {0, 0, 0.5f}).z, -1, 1e-5f);
    EXPECT_NEAR(project(p, {0, 0, 100}).z, 1, 1e-4f);
    // A point on the top edge of the 60 degree view lands on y = +1.
    float t = std::tan(30 * eng::kDeg2Rad);
    // At distance 10 the top edge is 10 * tan(30°), about 5.77; the side edge is 16/9 of that,
    // about 10.26.
    EXPECT_NEAR(project(p, {0, t * 10, 10}).y, 1, 1e-5f);
    EXPECT_NEAR(project(p, {t * 10 * 16.0f / 9.0f, 0, 10}).x, 1, 1e-5f);
}

TEST(RenderMath, ViewPutsWhatTheCameraFacesInFront) {
    struct Case {
        Vec3 eye;
        Quat rot;
        Vec3 world;
        Vec3 view;
    } cases[] = {
        {{0, 0, 0}, Quat::identity(), {1, 2, 3}, {1, 2, 3}},
        {{0, 1, -5}, Quat::identity(), {0, 1, 0}, {0, 0, 5}},
        {{0, 0, 0}, Quat::euler(0, 90, 0), {4, 0, 0}, {0, 0, 4}},    // turned right: +x is ahead
        {{0, 0, 0}, Quat::euler(0, 90, 0), {0, 0, 4}, {-4, 0, 0}},   // and +z now on the left
        {{0, 0, 0}, Quat::euler(90, 0, 0), {0, -3, 0}, {0, 0, 3}},   // pitched down: looking at the ground
    };
    for (const auto& c : cases) {
        // The view matrix undoes the camera's pose: eye (0, 1, -5) sees (0, 1, 0) five units
        // ahead.
        Vec3 v = Mat4::view(c.eye, c.rot).transformPoint(c.world);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.view[k], 1e-4f) << "axis " << k;
    }
}

TEST(RenderMath, TrsAgreesWithQuaternionRotation) {
    Quat q = Quat::euler(30, -70, 15);
    Vec3 s{2, 0.5f, 3}, t{1, -2, 4}, p{0.3f, 1.2f, -0.7f};
    // Scale first, then rotate, then translate; another order gives a different point here.
    Vec3 expect = q * Vec3::scale(p, s) + t;
    Vec3 got = Mat4::trs(t, q, s).transformPoint(p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expect[k], 1e-5f);
    // The right-hand matrix moves the origin to p, then the left one transforms p, so the result
    // must equal the same expected point.
    Mat4 ab = Mat4::trs(t, q, s) * Mat4::trs(p, Quat::identity(), {1, 1, 1});
    Vec3 chained = ab.transformPoint({0, 0, 0});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(chained[k], expect[k], 1e-5f);
}
