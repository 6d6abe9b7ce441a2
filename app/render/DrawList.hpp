#pragma once
// What one 3D frame shows, as plain data: a camera, lighting and fog, the
// world's shapes, the first-person shapes and short-lived effects. Filled
// by the scene adapter (or a tool) and consumed by Renderer3D.
#include <cstdint>
#include <vector>

#include "app/render/Mat4.hpp"
#include "app/render/TextureCache.hpp"
#include "engine/math/Math.hpp"

namespace app {

using MeshId = std::uint32_t;  // from Renderer3D::mesh(name); 0 = none

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };

struct Viewport {
    // Fraction of the window, origin bottom-left (0, 0, 1, 1 = whole window).
    float x = 0, y = 0, w = 1, h = 1;
};

struct CameraView {
    eng::Vec3 position;
    eng::Quat rotation;  // looks along rotation * +z, up is rotation * +y
    float fovY = 60;     // degrees, vertical
    float nearClip = 0.3f;
    float farClip = 1000;
    Viewport viewport;
    bool clearColor = true;
    eng::Color background{0.45f, 0.55f, 0.65f, 1};
};

struct DirectionalLight {
    eng::Vec3 direction{0.3f, -1.0f, 0.45f};  // the way the light travels
    eng::Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    eng::Color ambient{0.38f, 0.4f, 0.45f, 1};
};

struct Fog {
    bool enabled = false;
    eng::Color color{0.6f, 0.65f, 0.7f, 1};
    float start = 30;
    float end = 200;
};

// The sun's shadow map: a square of `distance` metres ahead of the eye seen from
// the sun, `size` texels across; lookups are filtered over `softness` texels so
// edges fade. Sunlit surfaces in shadow keep `1 - strength` of the sun.
struct Shadows {
    bool enabled = false;
    int size = 1024;
    float distance = 50;
    float softness = 1.0f;
    float strength = 0.7f;
    int taps = 4;  // 1: one filtered lookup, 4: four of them around the point
};

// A sky dome drawn where nothing else is: from the horizon's colour (the fog's,
// when there is fog) up to the zenith's, with a glow around the sun.
struct Sky {
    bool enabled = false;
    eng::Color zenith{0.26f, 0.45f, 0.78f, 1};
    eng::Color horizon{0.72f, 0.8f, 0.88f, 1};
    eng::Color ground{0.42f, 0.4f, 0.36f, 1};
    float sunGlow = 0.5f;
};

struct DrawItem {
    ShapeKind shape = ShapeKind::Box;
    MeshId mesh = 0;  // ShapeKind::Mesh only; an unknown mesh draws as a box
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale{1, 1, 1};
    eng::Color color = eng::Color::white();  // alpha < 1 draws blended, after opaque shapes
    TextureId texture = kNoTexture;
    eng::Vec2 tiling{1, 1};
    eng::Vec2 offset{0, 0};
    bool unlit = false;  // ignores light and fog (fireballs, emissive glows)
    int bones = -1;      // skinned meshes: first of the joint matrices in DrawList::bonePalette
    float worldUv = 0;   // > 0: the texture tiles in world space, repeating every 1/worldUv metres
    bool castShadow = false;  // drawn into the sun's shadow map
};

enum class BillboardStyle : std::uint8_t {
    SoftDisc,  // smoke, dust, impact puffs
    Flash,     // bright star-shaped muzzle flash
    Solid,     // plain camera-facing square
    Sprite,    // a cell of an effect texture (uv0..uv1 of `texture`)
};

struct Billboard {
    eng::Vec3 position;
    float size = 0.5f;      // world units across
    float rotation = 0;     // degrees around the view axis
    eng::Color color = eng::Color::white();
    BillboardStyle style = BillboardStyle::SoftDisc;
    bool additive = false;  // glows add light; smoke blends over
    TextureId texture = kNoTexture;  // Sprite only: every sprite of a frame shares one atlas
    eng::Vec2 uv0{0, 0}, uv1{1, 1};
};

struct Tracer {
    eng::Vec3 from, to;
    float width = 0.03f;
    eng::Color color{1, 0.9f, 0.6f, 0.9f};
};

struct DrawList {
    CameraView camera;
    DirectionalLight light;
    Fog fog;
    Shadows shadows;
    Sky sky;
    std::vector<DrawItem> items;
    std::vector<Billboard> billboards;
    std::vector<Tracer> tracers;
    std::vector<Mat4> bonePalette;  // skinned items' joint matrices, each item's in a run

    // Hands and weapon: drawn after the world with the depth buffer cleared,
    // through their own field of view and near plane from the same eye.
    std::vector<DrawItem> firstPerson;
    float firstPersonFovY = 55;
    float firstPersonNear = 0.01f;
    float firstPersonFar = 50;

    void clear() {
        items.clear();
        billboards.clear();
        tracers.clear();
        bonePalette.clear();
        firstPerson.clear();
    }
};

}  // namespace app
