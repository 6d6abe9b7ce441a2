/*
 * Answers spatial questions on a NavMesh through a Detour query: nearest point, on-mesh test, path
 * and ray. World points are first snapped to a polygon by nearest(); findPath then asks Detour for
 * a corridor of polygons, and straightPath pulls that into corners. Without a Detour mesh query_
 * stays null, and searches come back empty or invalid, a ray as blocked at its start. Const calls
 * share the points_ buffer and Detour's search state, so calls on one NavQuery must not overlap
 * between threads.
 */
#include "engine/nav/NavQuery.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>

namespace eng {

// Points (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7; an empty list or a single point gives 0.
float polylineLength(const std::vector<Vec3>& pts) {
    float d = 0.0f;
    for (std::size_t i = 1; i < pts.size(); ++i) d += Vec3::distance(pts[i - 1], pts[i]);
    return d;
}

float NavPath::length() const { return status == NavPathStatus::Invalid ? 0.0f : polylineLength(corners); }

NavQuery::NavQuery(const NavMesh& mesh, int maxNodes) : mesh_(&mesh), filter_(std::make_unique<dtQueryFilter>()) {
    if (!mesh.detour()) return;
    query_ = dtAllocNavMeshQuery();
    // A query that fails to initialise is freed at once, so a non-null query_ is always ready for
    // use.
    if (query_ && dtStatusFailed(query_->init(mesh.detour(), maxNodes))) {
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
    }
}

NavQuery::~NavQuery() {
    if (query_) dtFreeNavMeshQuery(query_);
}

NavPoint NavQuery::nearest(Vec3 p, Vec3 halfExtents) const {
    NavPoint out;
    if (!query_) return out;
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float pt[3];
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so both must be
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(c, e, filter_.get(), &ref, pt)) || !ref) return out;
    out.poly = ref;
    out.position = Vec3{pt[0], pt[1], pt[2]};
    return out;
}

NavPoint NavQuery::nearest(Vec3 p) const {
    // Small box first so a point between two floors picks the one it stands on.
    static const Vec3 kSteps[] = {{0.5f, 1.0f, 0.5f}, {2.0f, 4.0f, 2.0f}, {8.0f, 16.0f, 8.0f}};
    // A point 3 m above the only floor misses the first box (1 m up and down) and is found by the
    // second (4 m).
    for (const Vec3& e : kSteps) {
        NavPoint np = nearest(p, e);
        if (np.valid()) return np;
    }
    return {};
}

NavPoint NavQuery::samplePosition(Vec3 p, float maxDistance) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0.0f)) return {};
    NavPoint np = nearest(p, Vec3{maxDistance, maxDistance, maxDistance});
    // The search box reaches past the sphere at its corners: with maxDistance 2, a point 1.9 away
    // in both x and z is about 2.69 off and is dropped.
    if (np.valid() && Vec3::distance(np.position, p) > maxDistance + 1e-4f) return {};
    return np;
}

bool NavQuery::isOnMesh(Vec3 p, float tolerance) const {
    // Height gets at least maxClimb of slack: with tolerance 0.1 and maxClimb 0.4, a point 0.3
    // above the surface counts, one 0.2 beyond the edge does not.
    const float vertical = std::max(tolerance, mesh_->settings().maxClimb);
    NavPoint np = nearest(p, Vec3{tolerance, vertical, tolerance});
    if (!np.valid()) return false;
    const float dx = np.position.x - p.x, dz = np.position.z - p.z;
    return dx * dx + dz * dz <= tolerance * tolerance + 1e-6f && std::fabs(np.position.y - p.y) <= vertical;
}

std::vector<Vec3> NavQuery::straightPath(Vec3 from, Vec3 to, const NavPolyRef* polys, int count) const {
    std::vector<Vec3> out;
    straightPath(from, to, polys, count, out);
    return out;
}

void NavQuery::straightPath(Vec3 from, Vec3 to, const NavPolyRef* polys, int count, std::vector<Vec3>& out) const {
    out.clear();
    if (!query_ || count <= 0) return;
    // Room for both ends and a turn at each shared edge: 3 polygons have 2 such edges, so at most
    // 4 corners in a buffer of 5.
    const int maxPts = count + 2;
    // Borrows the member's storage and hands it back at the end, so repeated calls reuse one
    // allocation.
    std::vector<float> pts = std::move(points_);
    pts.resize(static_cast<std::size_t>(maxPts) * 3);
    int n = 0;
    const float s[3] = {from.x, from.y, from.z};
    const float e[3] = {to.x, to.y, to.z};
    if (!dtStatusFailed(query_->findStraightPath(s, e, polys, count, pts.data(), nullptr, nullptr, &n, maxPts))) {
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(Vec3{pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    }
    points_ = std::move(pts);
}

NavPath NavQuery::findPath(Vec3 from, Vec3 to) const { return findPath(nearest(from), nearest(to)); }

NavPath NavQuery::findPath(const NavPoint& from, const NavPoint& to) const {
    NavPath out;
    findPath(from, to, out);
    return out;
}

void NavQuery::findPath(const NavPoint& from, const NavPoint& to, NavPath& out) const {
    out.status = NavPathStatus::Invalid;
    out.polys.clear();
    out.corners.clear();
    if (!query_ || !from.valid() || !to.valid()) return;
    const float s[3] = {from.position.x, from.position.y, from.position.z};
    const float e[3] = {to.position.x, to.position.y, to.position.z};
    out.polys.resize(kMaxPathPolys);
    int n = 0;
    const dtStatus st = query_->findPath(from.poly, to.poly, s, e, filter_.get(), out.polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n <= 0) {
        out.polys.clear();
        return;
    }
    out.polys.resize(static_cast<std::size_t>(n));
    Vec3 end = to.position;
    // Detour also succeeds when the goal is out of reach or the corridor fills the buffer; the
    // last polygon then differs from the goal's.
    const bool partial = out.polys.back() != to.poly;
    if (partial) {
        float c[3];
        // Pulls the end back onto the last polygon reached, so the corners stay inside the
        // corridor.
        if (dtStatusSucceed(query_->closestPointOnPoly(out.polys.back(), e, c, nullptr))) end = Vec3{c[0], c[1], c[2]};
    }
    straightPath(from.position, end, out.polys.data(), n, out.corners);
    // Status is still Invalid here, so the polygons are dropped to match.
    if (out.corners.empty()) {
        out.polys.clear();
        return;
    }
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

NavRayHit NavQuery::raycast(Vec3 from, Vec3 to) const {
    NavRayHit hit;
    hit.position = from;
    NavPoint start = nearest(from);
    if (!start.valid()) {
        hit.hit = true;
        hit.fraction = 0.0f;
        return hit;
    }
    const float s[3] = {start.position.x, start.position.y, start.position.z};
    const float e[3] = {to.x, to.y, to.z};
    float t = 0.0f, normal[3] = {0, 0, 0};
    dtPolyRef path[256];
    int n = 0;
    if (dtStatusFailed(query_->raycast(start.poly, s, e, filter_.get(), &t, normal, path, &n, 256))) {
        hit.hit = true;
        hit.fraction = 0.0f;
        hit.position = start.position;
        return hit;
    }
    // Detour leaves t at a huge value when no wall is met. On a 10 m ray, t = 0.3 is a hit 3 m
    // from the snapped start, not from the raw one.
    hit.hit = t <= 1.0f;
    hit.fraction = hit.hit ? t : 1.0f;
    Vec3 p = Vec3::lerpUnclamped(start.position, to, hit.fraction);
    float h = p.y;
    // The ray is traced in the ground plane, so the interpolated height can be off the surface;
    // the last polygon crossed supplies it, and if that fails the interpolated one stays.
    if (n > 0) {
        const float q[3] = {p.x, p.y, p.z};
        if (dtStatusSucceed(query_->getPolyHeight(path[n - 1], q, &h))) p.y = h;
    }
    hit.position = p;
    hit.normal = Vec3{normal[0], normal[1], normal[2]};
    return hit;
}

}  // namespace eng
