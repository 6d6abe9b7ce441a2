#pragma once
// Draws a DrawList with GL 3.3: instanced shapes (one draw call per shape and
// texture), per-vertex directional light with ambient, linear fog, blended
// shapes sorted back to front, camera-facing effects and a first-person pass.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/DrawList.hpp"
#include "app/render/GL.hpp"
#include "app/render/Image.hpp"
#include "app/render/Mat4.hpp"
#include "app/render/MeshData.hpp"
#include "app/render/Model.hpp"
#include "app/render/TextureCache.hpp"

namespace app {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;  // shapes drawn after culling
    int culled = 0;
    int triangles = 0;
    int effects = 0;    // billboards + tracers
    int shadowDraws = 0;  // draws into the shadow map (0 on frames that reuse it)
};

class Renderer3D {
public:
    Renderer3D() = default;
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // Needs a current GL context. Meshes by name are looked up under the
    // texture cache's content folder.
    bool init(TextureCache& textures, std::string& error);
    void shutdown();

    // A mesh by name: registered with addMesh, or read from meshes/<name>.obj
    // (or <name>.obj, or <name> itself) in the content folder. Missing or
    // broken files are reported once and give 0, which draws as a box.
    MeshId mesh(std::string_view name);
    MeshId addMesh(std::string_view name, const MeshData& data);

    // A model by name from models/<name>.glb in the content folder, its parts
    // uploaded. Missing or broken files are reported once (a content warning)
    // and give null: the caller draws its fallback shape.
    struct LoadedModel {
        struct Part {
            MeshId mesh = 0;
            eng::Color color = eng::Color::white();
            TextureId texture = kNoTexture;
            std::string material;
        };
        Model cpu;
        std::vector<Part> parts;
        float footY = 0;  // the lowest point at rest, for the shadow under a figure
    };
    const LoadedModel* model(std::string_view name);
    const LoadedModel* addModel(std::string_view name, Model data);

    // Draws into the current framebuffer of the given pixel size.
    void draw(const DrawList& list, int framebufferWidth, int framebufferHeight);

    // A picture of a model on a clear background, seen from its side and a little
    // above, filling `width` x `height` pixels: for menus that show what they sell.
    // `tint` multiplies every part's colour, or with `paint` replaces it (a skin's
    // finish over the whole gun, the parts keeping a little of their light and dark);
    // `texture`, when given, skins every part.
    // Leaves the framebuffer binding and viewport as it found them; false (with
    // `out` empty) without a GL context.
    bool renderThumbnail(const LoadedModel& model, int width, int height, eng::Color tint, TextureId texture,
                         Image& out, bool paint = false);

    // The 3D views at a share of the window's pixels (a software rasteriser's frame
    // costs about its pixel count): beginScaled aims drawing at a frame of its own,
    // `scale` times the window's size each way, and gives that size; finishScaled
    // stretches it over the window, where the interface then draws at full size.
    // A scale of 1 or more, or no GL, draws straight into the window.
    void beginScaled(int width, int height, float scale, int& drawWidth, int& drawHeight);
    void finishScaled();

    const RenderStats& stats() const { return stats_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLuint skinVbo = 0;  // joints and weights, for skinned meshes
        GLsizei indexCount = 0;
        float radius = 1;  // bounding sphere around the origin, for culling
        bool skinned = false;
    };
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, fog = -1, fogColor = -1, tex = -1,
              bones = -1, shadowMat = -1, shadowOffset = -1, shadowSet = -1, shadowTex = -1;
        bool build(const std::string& vs, const char* fs, std::string& error);
    };
    struct Instance {
        float model[16];
        float color[4];
        float uvst[4];
        float flags[4];
    };
    struct Batch {
        MeshId mesh;
        TextureId texture;
        bool mirrored;
        int first, count;
    };
    struct EffectVertex {
        float pos[3];
        float uv[2];
        float color[4];
        float style;
    };
    struct Frustum {
        Mat4 view;
        float tanX, tanY, nearZ, farZ, halfHeightPx;
        bool visible(eng::Vec3 centre, float radius) const;
        float projectedPx(eng::Vec3 centre, float radius) const;  // the sphere's radius on screen
        int lod(eng::Vec3 centre, float radius) const;  // 0 = finest
    };
    static constexpr int kShapeKinds = 6;
    static constexpr int kLods = 3;

    MeshId upload(std::string_view name, const MeshData& data, const ModelPart* skin = nullptr);
    MeshId meshFor(const DrawItem& item, int lod) const;
    void gather(const std::vector<DrawItem>& items, const Frustum& fr, eng::Vec3 eye, std::vector<Batch>& opaque,
                std::vector<Batch>& blended);
    void drawBatches(const std::vector<Batch>& batches);
    void bindInstances(int first);
    // Fills the sun's view (`shadowViewProj_`) for this frame and, when what casts
    // shadows there changed since the map was drawn, queues the casters' instances
    // in `casters_`. False when nothing casts a shadow here.
    bool prepareShadows(const DrawList& list);
    void drawShadowMap(int size);
    void drawSky(const DrawList& list, float aspect);
    void buildEffects(const DrawList& list);
    void drawEffects(const Mat4& viewProj);
    void setSceneUniforms(const Mat4& viewProj, const DrawList& list, bool shadows);

    TextureCache* textures_ = nullptr;
    static constexpr int kShadowVariants = 3;  // no shadows, one filtered lookup, four
    Program programs_[2][kShadowVariants][2];   // [skinned][shadow variant][textured]
    int variant_ = 0;                           // this pass's shadow variant
    GLuint fxProgram_ = 0;
    GLint fxViewProj_ = -1;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint fxVao_ = 0, fxVbo_ = 0;
    GLuint boneBuffer_ = 0, boneTexture_ = 0;  // joint matrices of the frame, as a buffer texture
    bool bonesReady_ = false;
    size_t fxCapacity_ = 0;
    GLuint depthProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    GLint depthViewProj_ = -1;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    GLuint thumbFbo_ = 0, thumbColor_ = 0, thumbDepth_ = 0;
    int thumbW_ = 0, thumbH_ = 0;
    GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    int scaledW_ = 0, scaledH_ = 0;  // the frame's size
    int windowW_ = 0, windowH_ = 0;  // what it stretches over
    GLint scaledTarget_ = -1;        // the framebuffer it stretches into; -1 when not drawing scaled
    int shadowSize_ = 0;
    std::uint64_t shadowKey_ = 0;  // what the map shows: casters, light and region
    Mat4 shadowViewProj_, shadowTexture_;
    eng::Vec3 shadowCentre_{1e9f, 1e9f, 0};  // the square's centre across the sun's view
    eng::Vec3 shadowLight_;
    std::vector<Batch> casters_;   // to draw into the map this frame; empty when it is current
    std::vector<std::pair<std::uint64_t, int>> casterKeys_;

    std::vector<GpuMesh> meshes_;  // MeshId = index + 1; the first six are the built-in shapes
    std::unordered_map<std::string, MeshId> meshByName_;
    std::unordered_map<std::string, bool> missingMeshes_;
    std::unordered_map<std::string, std::unique_ptr<LoadedModel>> models_;  // null: missing or broken
    std::unordered_map<MeshId, MeshId> farMesh_;  // a model part's far version

    MeshId lodMesh_[kShapeKinds][kLods] = {};
    std::vector<std::uint8_t> lods_;
    std::vector<Instance> instances_;
    std::vector<std::pair<std::uint64_t, int>> sortKeys_;
    std::vector<float> boneRows_;  // the frame's joint matrices as uploaded: three rows each
    std::vector<std::pair<float, int>> depthKeys_;
    std::vector<EffectVertex> fxAlpha_, fxAdd_;
    std::vector<std::pair<float, int>> fxOrder_;
    TextureId fxTexture_ = kNoTexture;  // the effects' atlas, when sprites are drawn
    RenderStats stats_;
};

}  // namespace app
