/*
 * Verifies generated shapes and OBJ import by geometry rather than by fixed vertex lists, so
 * tessellation may change freely. Triangle winding is tested with cross products: closed shapes
 * against the direction from the origin, flat ones against a known normal. The parser tests feed
 * short OBJ texts and check mirroring, index handling and the line number in error messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/MeshData.hpp"

using namespace app;
using eng::Vec3;

namespace {

// Every triangle of a closed shape centred on the origin must face away from it.
void expectOutwardWinding(const MeshData& m, const char* what) {
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]].position;
        const Vec3& b = m.vertices[m.indices[i + 1]].position;
        const Vec3& c = m.vertices[m.indices[i + 2]].position;
        Vec3 n = Vec3::cross(b - a, c - a);
        // For a convex shape around the origin the centroid itself points outwards, so a positive
        // dot product with the face normal means correct winding. The test would not suit a
        // concave or off-centre mesh.
        Vec3 centroid = (a + b + c) / 3.0f;
        // A collapsed triangle, such as one at a sphere's pole, has a zero normal; catching it
        // first keeps it from being reported as facing inwards.
        ASSERT_GT(n.length(), 1e-7f) << what << ": degenerate triangle " << i / 3;
        ASSERT_GT(Vec3::dot(n, centroid), 0.0f) << what << ": triangle " << i / 3 << " faces inwards";
    }
    // Checks length only, not the direction of the stored normals.
    for (const auto& v : m.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f) << what;
}

}  // namespace

TEST(MeshData, ClosedShapesAreWoundOutwardsWithUnitNormals) {
    expectOutwardWinding(makeBox(), "box");
    expectOutwardWinding(makeSphere(), "sphere");
    // Low segment counts bring out mistakes at poles and seams that a fine mesh could hide.
    expectOutwardWinding(makeSphere(8, 5), "coarse sphere");
    expectOutwardWinding(makeCylinder(), "cylinder");
    expectOutwardWinding(makeCapsule(), "capsule");
    expectOutwardWinding(makeCapsule(8, 2), "coarse capsule");
}

TEST(MeshData, ShapesHaveTheUsualUnitSizes) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 lo, hi;
    } cases[] = {
        {"box", makeBox(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere", makeSphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cylinder", makeCylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule", makeCapsule(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"plane", makePlane(), {-5, 0, -5}, {5, 0, 5}},
        {"quad", makeQuad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        Vec3 lo, hi;
        c.mesh.bounds(lo, hi);
        for (int k = 0; k < 3; ++k) {
            // The 0.01 tolerance is needed because a polygon's corners may miss the exact extreme
            // of the circle on an axis.
            EXPECT_NEAR(lo[k], c.lo[k], 0.01f) << c.name << " axis " << k;  // round shapes are polygons
            EXPECT_NEAR(hi[k], c.hi[k], 0.01f) << c.name << " axis " << k;
        }
    }
}

TEST(MeshData, FlatShapesFaceTheirNormal) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 normal;
    } cases[] = {{"plane", makePlane(), {0, 1, 0}}, {"quad", makeQuad(), {0, 0, -1}}};
    // These shapes lie in a plane through the origin, so the centroid test for closed shapes would
    // give zero here; the expected normal is given instead.
    for (const auto& c : cases)
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const Vec3& a = c.mesh.vertices[c.mesh.indices[i]].position;
            const Vec3& b = c.mesh.vertices[c.mesh.indices[i + 1]].position;
            const Vec3& d = c.mesh.vertices[c.mesh.indices[i + 2]].position;
            EXPECT_GT(Vec3::dot(Vec3::cross(b - a, d - a), c.normal), 0.0f) << c.name;
        }
}

TEST(MeshData, ObjIsMirroredIntoLeftHandedSpaceKeepingFrontFaces) {
    // A counter-clockwise (front-facing, right-handed) square facing +z,
    // written with negative indices and a texture index.
    const char* obj =
        "# test\n"
        "o square\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "f -4/-4 -3/-3 -2/-2 -1/-1\n";
    // Negative indices count back from the latest entry: with four vertices, -4 is the first and
    // -1 the fourth.
    MeshData m;
    std::string err;
    ASSERT_TRUE(parseObj(obj, m, err)) << err;
    // The four-cornered face is split into two triangles.
    ASSERT_EQ(m.triangleCount(), 2u);
    Vec3 lo, hi;
    m.bounds(lo, hi);
    // Negating x moves the square from 0..1 to -1..0.
    EXPECT_FLOAT_EQ(lo.x, -1);
    EXPECT_FLOAT_EQ(hi.x, 0);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        // Mirroring alone would reverse the winding: corners (0,0), (-1,0), (-1,1) give a normal
        // with z = -1. The parser must also swap the corner order for this to come out positive.
        Vec3 n = Vec3::cross(b.position - a.position, c.position - a.position);
        // Mirroring x turns a +z facing square into one still facing +z.
        EXPECT_GT(n.z, 0) << "triangle " << i / 3;
        EXPECT_NEAR(a.normal.z, 1, 1e-5f);  // computed from the geometry when the file has none
    }
    // The third corner keeps its texture coordinate (1,1): neither u nor v is flipped along with
    // x.
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 1);
    EXPECT_FLOAT_EQ(m.vertices[2].uv.y, 1);
}

TEST(MeshData, ObjNormalsAreReadAndMirrored) {
    MeshData m;
    std::string err;
    // The double slash leaves out the texture index. The normal (0.6, 0, 0.8) already has unit
    // length, so only the sign of x should change.
    ASSERT_TRUE(parseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0.6 0 0.8\nf 1//1 2//1 3//1\n", m, err)) << err;
    EXPECT_NEAR(m.vertices[0].normal.x, -0.6f, 1e-6f);
    EXPECT_NEAR(m.vertices[0].normal.z, 0.8f, 1e-6f);
}

TEST(MeshData, BadObjNamesTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: bad vertex index '3'"},
        {"v 0 0\n", "line 1: expected three numbers"},
        {"v 0 zero 0\n", "line 1: bad number"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "line 4: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "line 4: bad texture index"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: bad vertex index '0'"},
        {"v 0 0 0\n", "no faces"},
        {"", "no faces"},
    };
    // OBJ indices start at 1, so 0 is as invalid as 3 in a file with two vertices. A text without
    // faces is an error too, and has no line to name.
    for (const auto& c : cases) {
        MeshData m;
        std::string err;
        EXPECT_FALSE(parseObj(c.text, m, err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
    }
}

TEST(MeshData, MissingObjFileIsAnErrorNotACrash) {
    MeshData m;
    std::string err;
    EXPECT_FALSE(loadObjFile("/nonexistent/dir/thing.obj", m, err));
    EXPECT_NE(err.find("/nonexistent/dir/thing.obj"), std::string::npos);
}
