#pragma once
// Small baked levels shared by the navigation tests.
#include <stdexcept>
#include <vector>

#include "engine/nav/NavMesh.hpp"

namespace navtest {

using eng::Vec3;

struct Level {
    std::vector<Vec3> verts;
    std::vector<int> tris;
    std::vector<eng::NavTriKind> kinds;
    void floor(Vec3 center, float sx, float sz) {
        eng::appendBox(verts, tris, center + Vec3{0, -0.1f, 0}, Vec3{sx, 0.2f, sz}, eng::Quat::identity(), &kinds,
                       eng::NavTriKind::Walkable);
    }
    void wall(Vec3 center, Vec3 size) {
        eng::appendBox(verts, tris, center, size, eng::Quat::identity(), &kinds, eng::NavTriKind::Obstacle);
    }
};

// 20 x 20 m floor at y = 0 with a 12 m wall across the middle (x -6..6, z -0.5..0.5) and a
// separate 6 x 6 m island centred at x = 30 that nothing can walk to.
inline Level wallLevel() {
    Level l;
    l.floor({0, 0, 0}, 20, 20);
    l.wall({0, 1, 0}, {12, 2, 1});
    l.floor({30, 0, 0}, 6, 6);
    return l;
}

inline bool insideWall(Vec3 p, float margin = 0.0f) {
    return p.x > -6 - margin && p.x < 6 + margin && p.z > -0.5f - margin && p.z < 0.5f + margin;
}

inline eng::NavMesh bake(const Level& l, const eng::NavSettings& s = {}) {
    eng::NavMesh m;
    eng::NavResult r = m.build(l.verts, l.tris, s, &l.kinds);
    if (!r) throw std::runtime_error(r.error);
    return m;
}

}  // namespace navtest
