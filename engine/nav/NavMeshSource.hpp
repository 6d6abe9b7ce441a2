#pragma once
// Scene-declared navigation geometry and bake settings.
//
//   {"type": "NavMeshSource", "fields": {"size": [1, 1, 1]}}              floor: the object's
//                                                                          scale is the box
//   {"type": "NavMeshSource", "fields": {"walkable": false,
//        "boxes": [{"center": [0, 1, 0], "size": [4, 2, 1]}]}}              obstacles
//   {"type": "NavMeshSurface", "fields": {"agentRadius": 0.4}}               optional settings
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/nav/NavMesh.hpp"

namespace eng {

struct NavBox {
    Vec3 center;
    Vec3 size = Vec3::one();
};

// Boxes of static geometry, in the object's local space (so the object's position, rotation
// and scale place them). With `walkable` false the boxes only block: their tops never
// become floor.
class NavMeshSource : public Component {
    ENG_COMPONENT(NavMeshSource, Component)
public:
    Vec3 center;
    Vec3 size = Vec3::one();  // the object's own box; zero size for none
    std::vector<NavBox> boxes;
    bool walkable = true;

    // Appends this source's triangles in world space.
    void collect(std::vector<Vec3>& verts, std::vector<int>& tris, std::vector<NavTriKind>& kinds) const;

    void OnEnable() override;
};

// Bake settings for the scene's sources, or a baked file to load instead.
class NavMeshSurface : public Component {
    ENG_COMPONENT(NavMeshSurface, Component)
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.0f;  // 0: derived from the radius
    int tileSize = 0;       // cells; 0: automatic
    std::string bakedFile;  // when set, loaded instead of baking the sources
    // Agents farther than this from the player avoid each other at low quality (0: never).
    float lowAvoidanceBeyond = 0.0f;

    NavSettings settings() const;
    // Bakes (or loads) now; false with the error logged.
    bool BuildNavMesh();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
