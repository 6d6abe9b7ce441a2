#pragma once
// Navigation mesh baked with Recast from static walkable geometry, stored as Detour tiles.
// Small levels bake into one tile; large ones are split into a grid of tiles so the
// polygon and vertex limits of a single Detour tile never bite.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.hpp"

class dtNavMesh;

namespace eng {

// Detour polygon reference (32-bit build of the library).
using NavPolyRef = std::uint32_t;

// Outcome of a navigation operation that can fail on bad input: empty error means success.
struct NavResult {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static NavResult fail(std::string why) { return NavResult{std::move(why)}; }
};

struct NavSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;   // highest step an agent walks up, metres
    float maxSlope = 45.0f;  // steepest walkable slope, degrees
    // Voxel size. 0 derives it from the agent radius (radius / 3, clamped) and the
    // cell height as half the cell size.
    float cellSize = 0.0f;
    float cellHeight = 0.0f;
    // Tile edge in cells. 0 picks a single tile for small levels and 128-cell tiles otherwise.
    int tileSize = 0;
    float minRegionArea = 2.0f;  // walkable islands smaller than this (m^2) are dropped

    // Cell sizes after the automatic derivation.
    float resolvedCellSize() const;
    float resolvedCellHeight() const;
    // Empty when the values are usable, else what is wrong with them.
    std::string validate() const;
};

// Per-triangle flag for NavMesh::build: obstacles block agents but never become walkable.
enum class NavTriKind : std::uint8_t { Obstacle = 0, Walkable = 1 };

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from a triangle soup (3 indices per triangle). Both windings are accepted;
    // a triangle is walkable when its slope is within maxSlope. `kinds`, when given,
    // has one entry per triangle. Replaces any previous mesh; on failure the mesh is empty.
    NavResult build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& settings,
                    const std::vector<NavTriKind>* kinds = nullptr);

    // Baked mesh as a versioned, checksummed binary.
    std::vector<std::uint8_t> serialize() const;
    // `source` names the data in error messages (usually the file path).
    NavResult deserialize(const std::uint8_t* data, std::size_t size, const std::string& source = "navmesh data");
    NavResult save(const std::string& path) const;
    NavResult load(const std::string& path);

    void clear();
    bool empty() const { return polyCount_ == 0; }
    int polyCount() const { return polyCount_; }
    int tileCount() const { return tileCount_; }
    // Settings the mesh was baked with (cell sizes resolved).
    const NavSettings& settings() const { return settings_; }
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }

    dtNavMesh* detour() const { return mesh_; }

    static constexpr std::uint32_t kFileVersion = 1;

private:
    void adopt(dtNavMesh* mesh, const NavSettings& s, Vec3 bmin, Vec3 bmax);

    dtNavMesh* mesh_ = nullptr;
    NavSettings settings_;
    Vec3 bmin_, bmax_;
    int polyCount_ = 0;
    int tileCount_ = 0;
};

// Appends a box given by its 8 corners (index bits: 1 = +x, 2 = +y, 4 = +z) to a triangle
// soup, so any affine placement works. `kinds`, when given, gets one entry per triangle.
void appendBoxCorners(std::vector<Vec3>& verts, std::vector<int>& tris, const Vec3 (&corners)[8],
                      std::vector<NavTriKind>* kinds = nullptr, NavTriKind kind = NavTriKind::Walkable);

// Appends an oriented box (12 triangles) to a triangle soup. `kinds`, when given, receives
// one entry per added triangle.
void appendBox(std::vector<Vec3>& verts, std::vector<int>& tris, Vec3 center, Vec3 size,
               const Quat& rotation = Quat::identity(), std::vector<NavTriKind>* kinds = nullptr,
               NavTriKind kind = NavTriKind::Walkable);

}  // namespace eng
