/*
 * Turns boxes declared in the scene into world-space triangles for the navigation bake, and passes
 * bake settings to the NavigationSystem. Enabling a source or a surface marks the sources dirty
 * there, while BuildNavMesh bakes or loads at once. The system's lowAvoidanceBeyond is shared by
 * the whole world, so the surface last enabled or disabled sets it.
 */
#include "engine/nav/NavMeshSource.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavigationSystem.hpp"

namespace eng {

ENG_REGISTER_RECORD(NavBox) {
    r.field("center", &NavBox::center);
    r.field("size", &NavBox::size);
}

namespace {
bool negative(Vec3 v) { return v.x < 0 || v.y < 0 || v.z < 0; }
}  // namespace

ENG_REGISTER_COMPONENT(NavMeshSource) {
    t.field("center", &NavMeshSource::center);
    t.field("size", &NavMeshSource::size);
    t.field("boxes", &NavMeshSource::boxes);
    t.field("walkable", &NavMeshSource::walkable);
    // Only negative sizes are errors; zero stays legal because it is how an object says it has no
    // box of its own.
    t.validate([](const NavMeshSource& s, std::vector<std::string>& errs) {
        if (negative(s.size)) errs.push_back("size must not be negative");
        for (std::size_t i = 0; i < s.boxes.size(); ++i)
            if (negative(s.boxes[i].size)) errs.push_back("boxes[" + std::to_string(i) + "].size must not be negative");
    });
}

void NavMeshSource::collect(std::vector<Vec3>& verts, std::vector<int>& tris, std::vector<NavTriKind>& kinds) const {
    const Transform& tr = transform();
    const NavTriKind kind = walkable ? NavTriKind::Walkable : NavTriKind::Obstacle;
    auto add = [&](Vec3 c, Vec3 s) {
        // Zero height passes, so a size of (4, 0, 4) gives a flat floor, while zero width or depth
        // leaves no area and is skipped.
        if (s.x <= 0 || s.y < 0 || s.z <= 0) return;
        const Vec3 h = s * 0.5f;
        Vec3 corners[8];
        // The bits follow the corner order appendBoxCorners expects: i = 5 is +x, -y, +z.
        // Transforming each corner, not just centre and size, keeps rotation and uneven scale
        // right.
        for (int i = 0; i < 8; ++i)
            corners[i] = tr.transformPoint(c + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
        appendBoxCorners(verts, tris, corners, &kinds, kind);
    };
    add(center, size);
    for (const NavBox& b : boxes) add(b.center, b.size);
}

void NavMeshSource::OnEnable() { world().system<NavigationSystem>().markSourcesDirty(); }

ENG_REGISTER_COMPONENT(NavMeshSurface) {
    t.field("agentRadius", &NavMeshSurface::agentRadius);
    t.field("agentHeight", &NavMeshSurface::agentHeight);
    t.field("maxClimb", &NavMeshSurface::maxClimb);
    t.field("maxSlope", &NavMeshSurface::maxSlope);
    t.field("cellSize", &NavMeshSurface::cellSize);
    t.field("tileSize", &NavMeshSurface::tileSize);
    t.field("bakedFile", &NavMeshSurface::bakedFile);
    t.field("lowAvoidanceBeyond", &NavMeshSurface::lowAvoidanceBeyond);
    t.op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
    t.validate([](const NavMeshSurface& s, std::vector<std::string>& errs) {
        if (std::string e = s.settings().validate(); !e.empty()) errs.push_back(e);
        if (!(s.lowAvoidanceBeyond >= 0.0f)) errs.push_back("lowAvoidanceBeyond must not be negative");
    });
}

// cellHeight and minRegionArea keep their NavSettings defaults, so the cell height is derived from
// the cell size.
NavSettings NavMeshSurface::settings() const {
    NavSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    s.tileSize = tileSize;
    return s;
}

// When bakedFile is set, this surface's bake settings are not passed on.
bool NavMeshSurface::BuildNavMesh() {
    NavigationSystem& nav = world().system<NavigationSystem>();
    return bakedFile.empty() ? nav.buildFromSources(settings()).ok() : nav.load(bakedFile).ok();
}

void NavMeshSurface::OnEnable() {
    NavigationSystem& nav = world().system<NavigationSystem>();
    nav.markSourcesDirty();
    nav.lowAvoidanceBeyond = lowAvoidanceBeyond;
}

void NavMeshSurface::OnDisable() {
    // Zero switches the distance rule off; the check covers a world with no NavigationSystem.
    if (auto* nav = world().findSystem<NavigationSystem>()) nav->lowAvoidanceBeyond = 0.0f;
}

}  // namespace eng
