#pragma once
// Queries on a baked NavMesh: nearest point, paths and surface ray casts.
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.hpp"

class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

enum class NavPathStatus { Complete, Partial, Invalid };

// A point on the mesh and the polygon holding it.
struct NavPoint {
    NavPolyRef poly = 0;
    Vec3 position;
    bool valid() const { return poly != 0; }
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<NavPolyRef> polys;  // corridor, start polygon first
    std::vector<Vec3> corners;      // straight path: start, turning points, end
    float length() const;           // along the corners; 0 for no path
};

struct NavRayHit {
    bool hit = false;     // false: the ray reached its end on the mesh
    float fraction = 1;   // of the way from start to end where it stopped
    Vec3 position;        // where it stopped, on the mesh
    Vec3 normal;          // of the edge it hit (horizontal)
};

// Distance along a polyline.
float polylineLength(const std::vector<Vec3>& pts);

class NavQuery {
public:
    static constexpr int kMaxPathPolys = 2048;

    explicit NavQuery(const NavMesh& mesh, int maxNodes = 8192);
    ~NavQuery();
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    bool valid() const { return query_ != nullptr; }

    // Nearest mesh point to p inside the box p +- halfExtents. Without extents the search
    // widens in steps (1 m, 4 m, 16 m across; twice that vertically) until something is found.
    NavPoint nearest(Vec3 p) const;
    NavPoint nearest(Vec3 p, Vec3 halfExtents) const;
    // Nearest mesh point no farther than maxDistance (3D) from p.
    NavPoint samplePosition(Vec3 p, float maxDistance) const;
    // True when p lies on the mesh, within `tolerance` horizontally and of the surface height.
    bool isOnMesh(Vec3 p, float tolerance = 0.1f) const;

    // Path between two points, both snapped to the mesh first. An unreachable end gives a
    // Partial path to the reachable point nearest it; an unsnappable end gives Invalid.
    NavPath findPath(Vec3 from, Vec3 to) const;
    NavPath findPath(const NavPoint& from, const NavPoint& to) const;
    // The same into `out`, reusing its storage: agents re-plan every few frames.
    void findPath(const NavPoint& from, const NavPoint& to, NavPath& out) const;

    // Walks from `from` toward `to` along the mesh surface, stopping at the first wall.
    NavRayHit raycast(Vec3 from, Vec3 to) const;

    // Corner points of a corridor from `from` to `to` (both on the corridor's polygons).
    std::vector<Vec3> straightPath(Vec3 from, Vec3 to, const NavPolyRef* polys, int count) const;
    // The same into `out` (cleared first), reusing its storage: agents ask every frame.
    void straightPath(Vec3 from, Vec3 to, const NavPolyRef* polys, int count, std::vector<Vec3>& out) const;

    dtNavMeshQuery* detour() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    const NavMesh& mesh() const { return *mesh_; }

private:
    const NavMesh* mesh_;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    mutable std::vector<float> points_;  // straightPath's corner buffer
};

}  // namespace eng
