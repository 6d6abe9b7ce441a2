#pragma once
// Draws an engine world: every camera's view of the scene's renderers, lights
// and particles, then the user-interface canvases. The game never sees this;
// it only reads the models the engine keeps.
#include <cstdint>
#include <string>
#include <vector>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "app/render/Decals.hpp"
#include "app/render/DesktopHud.hpp"
#include "app/render/DrawList.hpp"
#include "app/render/Particles.hpp"
#include "app/render/Renderer2D.hpp"
#include "app/render/Renderer3D.hpp"
#include "app/render/TextureCache.hpp"

namespace eng {
class Animator;
class Renderer;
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
    Shadows shadows;                // the sun's shadow map, in scenes with a sun
    Sky sky;                        // colours of the sky dome, in scenes with a sun
    // The 3D view's share of the window's width and height (0.25 to 1), stretched
    // over the window; the interface always draws at full size.
    float renderScale = 1;
    // Reads content/desktop/graphics.json's {"shadows": {...}, "sky": {...},
    // "renderScale": N}; fields left out keep their values. False with a reason
    // for a value of the wrong kind.
    bool load(const nlohmann::json& doc, std::string& err);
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
    // The cameras drawWorld draws, in order: the active ones from the last that sees
    // every layer on (a weapon camera sees only its own layers and draws over it).
    static std::vector<eng::Camera*> drawnCameras(eng::World& world);
    // Every canvas, back to front, in window pixels.
    void drawUi(eng::World& world, int width, int height);

    // Fills `list` with what `camera` sees (exposed for tools and tests).
    void gather(eng::World& world, const eng::Camera& camera, DrawList& list);

    SceneViewSettings settings;
    // Looks of particle effects and muzzle flashes, and the bullet marks' fading
    // (content/desktop/effects.json).
    Particles particles;
    Decals decals;
    const SceneViewStats& stats() const { return stats_; }

    // Extra motion of what hangs under the drawing camera (the first-person gun and
    // arms): turned by `rotation` about `pivot` and moved by `offset`, all in the
    // camera's own axes (x right, y up, z ahead). The game's transforms are untouched.
    struct ViewModelMotion {
        eng::Vec3 offset;
        eng::Quat rotation;
        eng::Vec3 pivot{0.15f, -0.2f, 0.4f};
    };
    ViewModelMotion viewModel;
    // Streaks the front end adds to the first camera's view (shots' tracers).
    std::vector<Tracer> tracers;
    std::vector<DrawItem> extraItems;  // and shapes (ejected shells)

    // The desktop layout: while the player uses keyboard and mouse the phone's
    // touch-only controls (objects named in `desktop.touchOnly`, with everything under
    // them) are not drawn, the desktop's key captions (`desktop.desktopOnly`) are, and
    // texts with a desktop wording show it; a touch brings the phone layout back.
    // Counters are never named.
    bool touchLayout = true;
    DesktopLayout desktop;

    // Rich-text tags (<b>, <color=...>, <size=...>) are taken out, not drawn.
    static std::string stripRichText(const std::string& text);

    // What a character's animator shows, remembered between frames so a state
    // that fades out keeps the time it had.
    struct PoseMemory {
        std::string state;
        float time = 0;
        std::string fading;  // the state being faded out
        float fadingTime = 0;
    };
    // The skeleton's pose for the animator's current state (its clip by the same
    // name, ignoring case), cross-faded from the previous state while the
    // animator's transition runs. Without an animator the model idles on `clock`.
    static void poseFor(const Model& model, const eng::Animator* animator, double clock, PoseMemory& memory,
                        std::vector<JointPose>& out);

private:
    void addParticles(const eng::ParticleSystem& ps, DrawList& list);
    void addModel(eng::World& world, const eng::Renderer& r, const Renderer3D::LoadedModel& m, DrawList& list);
    // A sprite's texture: pictures made at run time ("remote/..." names, held in
    // eng::PictureStore) are uploaded when first drawn and again when replaced;
    // anything else comes from the content folder.
    TextureId spriteTexture(const std::string& sprite);
    // "model:NAME[?tint=#RRGGBB|?texture=NAME]" sprites: a picture of the model,
    // made once when first shown (menus showing what they sell).
    static bool isModelSprite(const std::string& sprite);
    void makeModelPicture(const std::string& sprite);
    static constexpr int kModelPictureWidth = 512, kModelPictureHeight = 256;
    std::unordered_set<std::string> failedPictures_;

    Renderer3D& r3_;
    Renderer2D& r2_;
    TextureCache& textures_;
    DrawList list_;
    SceneViewStats stats_;
    std::uint32_t frame_ = 0;  // frames drawn: muzzle flashes turn anew on each
    std::unordered_map<std::string, std::uint64_t> uploadedRevision_;  // run-time pictures by name
    std::unordered_map<const eng::Renderer*, PoseMemory> poses_;
    std::vector<JointPose> pose_, fadePose_;
    std::vector<Mat4> palette_;
};

}  // namespace app
