#pragma once
// Triangle meshes on the CPU side: the built-in primitive shapes and a small
// Wavefront OBJ reader. Triangles are wound so that cross(b - a, c - a) points
// out of the surface (clockwise as seen from outside in our left-handed view).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.hpp"

namespace app {

struct MeshVertex {
    eng::Vec3 position;
    eng::Vec3 normal;
    eng::Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the vertices (zero box when empty).
    void bounds(eng::Vec3& lo, eng::Vec3& hi) const;
};

// Unit primitives, sized like the usual engine defaults: box 1x1x1, sphere of
// diameter 1, capsule and cylinder of diameter 1 and height 2 along y, plane of
// 10x10 in xz facing up, quad of 1x1 in xy facing -z; all centred on the origin.
MeshData makeBox();
MeshData makeSphere(int slices = 20, int stacks = 14);
MeshData makeCylinder(int slices = 18);
MeshData makeCapsule(int slices = 18, int capStacks = 6);
MeshData makePlane();
MeshData makeQuad();

// Reads OBJ text (v, vt, vn, f with any of the v, v/t, v//n, v/t/n forms,
// negative indices, polygons). Right-handed files are mirrored on x to our
// left-handed space. Returns false and sets `error` ("line N: ...") on bad input.
bool parseObj(std::string_view text, MeshData& out, std::string& error);
bool loadObjFile(const std::string& path, MeshData& out, std::string& error);

}  // namespace app
