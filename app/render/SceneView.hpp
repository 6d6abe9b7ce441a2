#pragma once
// Draws an engine world: every camera's view of the scene's renderers, lights
// and particles, then the user-interface canvases. The game never sees this;
// it only reads the models the engine keeps.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/render/DrawList.hpp"
#include "app/render/Renderer2D.hpp"
#include "app/render/Renderer3D.hpp"
#include "app/render/TextureCache.hpp"

namespace eng {
class World;
class Camera;
class ParticleSystem;
}  // namespace eng

namespace app {

// Defaults for scenes that do not say: a scene's RenderSettings, when it has an
// active one, replaces the fog and the ambient light.
struct SceneViewSettings {
    Fog fog;                       // used when the scene has no RenderSettings
    DirectionalLight defaultLight;  // used when the scene has no directional light
    bool lightGlows = true;         // point and spot lights show as soft glows (muzzle flashes)
};

struct SceneViewStats {
    int cameras = 0;
    int renderers = 0;
    int particles = 0;
    int uiElements = 0;
};

class SceneView {
public:
    SceneView(Renderer3D& r3, Renderer2D& r2, TextureCache& textures) : r3_(r3), r2_(r2), textures_(textures) {}

    // The 3D view: cameras in depth order, the first clearing to its background,
    // later ones (weapon cameras) only clearing depth. Nothing but a clear when
    // there is no camera.
    void drawWorld(eng::World& world, int width, int height);
    // Every canvas, back to front, in window pixels.
    void drawUi(eng::World& world, int width, int height);

    // Fills `list` with what `camera` sees (exposed for tools and tests).
    void gather(eng::World& world, const eng::Camera& camera, DrawList& list);

    SceneViewSettings settings;
    const SceneViewStats& stats() const { return stats_; }

    // Rich-text tags (<b>, <color=...>, <size=...>) are taken out, not drawn.
    static std::string stripRichText(const std::string& text);

private:
    void addParticles(const eng::ParticleSystem& ps, DrawList& list);
    // A sprite's texture: pictures made at run time ("remote/..." names, held in
    // eng::PictureStore) are uploaded when first drawn and again when replaced;
    // anything else comes from the content folder.
    TextureId spriteTexture(const std::string& sprite);

    Renderer3D& r3_;
    Renderer2D& r2_;
    TextureCache& textures_;
    DrawList list_;
    SceneViewStats stats_;
    std::unordered_map<std::string, std::uint64_t> uploadedRevision_;  // run-time pictures by name
};

}  // namespace app
