/*
 * Draws a DrawList with OpenGL 3.3. draw() culls and sorts the items into batches, and packs the
 * instances of the world, the first-person view and the shadow casters into one buffer that is
 * uploaded once. It then draws the shadow map, first-person parts, world, sky, blended items and
 * effects, in an order the depth test depends on. Meshes live in meshes_ and are named by ids that
 * start at 1. init() has to succeed before anything is drawn. beginScaled() and finishScaled() go
 * around draw() to render at a lower resolution, and renderThumbnail() sends a small list of its
 * own through draw().
 */
#include "app/render/Renderer3D.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "app/platform/Diag.hpp"

namespace app {

using eng::Color;
using eng::Quat;
using eng::Vec3;

namespace {

// Lighting and fog distance are worked out per vertex: a software rasteriser
// pays per fragment, so the fragment stage only blends colour, texture and fog.
// Compiled twice: plain, and with SKINNED defined for characters, whose vertices
// follow up to four joints. Every character's joint matrices of the frame sit in
// one buffer texture (a joint's three rows, three texels), each instance naming
// its first, so all soldiers' boots (say) are one instanced draw.
const char* kSceneVsBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUVST;
layout(location = 9) in vec4 iFlags;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uShadowMat;     // world -> shadow map texture space
uniform float uShadowOffset;
uniform vec3 uFog;           // start, end, enabled
out vec4 vColor;
out vec3 vSun;
out vec3 vShadow;
out vec2 vUV;
out float vFog;
#ifdef SKINNED
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform samplerBuffer uBones;
#endif
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
#ifdef SKINNED
    // The weighted rows of the joints' matrices (a vertex's unused joints weigh 0),
    // applied to the vertex before the figure's own matrix: no matrix product per vertex.
    ivec4 b = (ivec4(int(iFlags.z)) + ivec4(aJoints)) * 3;
    vec4 r0 = texelFetch(uBones, b.x) * aWeights.x + texelFetch(uBones, b.y) * aWeights.y +
              texelFetch(uBones, b.z) * aWeights.z + texelFetch(uBones, b.w) * aWeights.w;
    vec4 r1 = texelFetch(uBones, b.x + 1) * aWeights.x + texelFetch(uBones, b.y + 1) * aWeights.y +
              texelFetch(uBones, b.z + 1) * aWeights.z + texelFetch(uBones, b.w + 1) * aWeights.w;
    vec4 r2 = texelFetch(uBones, b.x + 2) * aWeights.x + texelFetch(uBones, b.y + 2) * aWeights.y +
              texelFetch(uBones, b.z + 2) * aWeights.z + texelFetch(uBones, b.w + 2) * aWeights.w;
    vec4 p4 = vec4(aPos, 1.0);
    vec3 pos = vec3(dot(r0, p4), dot(r1, p4), dot(r2, p4));
    vec3 nrm = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#else
    vec3 pos = aPos;
    vec3 nrm = aNormal;
#endif
    vec4 wp = M * vec4(pos, 1.0);
    gl_Position = uViewProj * wp;
    mat3 m3 = mat3(M);
    // Inverse-transpose of a TRS matrix without inverting: divide by scale squared.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (nrm / max(s2, vec3(1e-8))));
    float d = max(dot(n, -uLightDir), 0.0);
    // Hemisphere ambient: surfaces facing up get the sky's share, facing down the ground's.
    vec3 ambient = uAmbient * mix(vec3(0.72, 0.68, 0.62), vec3(1.12, 1.14, 1.2), n.y * 0.5 + 0.5);
    // The sun's share is kept apart so the fragment stage can take it away in shadow.
    vColor = vec4(iColor.rgb * mix(ambient, vec3(1.0), iFlags.x), iColor.a);
    vSun = iColor.rgb * uLightColor * (d * (1.0 - iFlags.x));
#if SHADOW_TAPS > 0
    // Looked up a little off the surface, towards the light, so flat ground does not shadow itself.
    vShadow = (uShadowMat * vec4(wp.xyz + n * uShadowOffset, 1.0)).xyz;
#else
    vShadow = vec3(0.0);
#endif
    vUV = vec2(aUV.x, 1.0 - aUV.y) * iUVST.xy + iUVST.zw;
    if (iFlags.y > 0.0) {
        // Textured primitives (walls, ground) tile in world space, a repeat per 1/iFlags.y metres.
        vec3 an = abs(n);
        vec2 w = an.x > an.y && an.x > an.z ? wp.zy : (an.y > an.z ? wp.xz : wp.xy);
        vUV = w * iFlags.y;
    }
    // The fog's share, linear in view depth (the projection copies it into w), so it
    // interpolates exactly; clamped per fragment. Unlit shapes stay clear of it.
    vFog = uFog.z > 0.5 && iFlags.x < 0.5 ? (uFog.y - gl_Position.w) / max(uFog.y - uFog.x, 1e-4) : 1.0;
}
)";

// vColor holds the ambient or unlit share and vSun the sunlight, which is added here after the
// shadow is taken off. With strength 0.6 a fully shadowed pixel keeps 0.4 of its sun. The lookup
// depth is capped at 1, which passes against the cleared map, so points beyond the square's depth
// count as lit. The fade covers the outer tenth of the square on every side.
const char* kSceneFsBody = R"(
in vec4 vColor;
in vec3 vSun;
in vec3 vShadow;
in vec2 vUV;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
#if SHADOW_TAPS > 0
uniform sampler2DShadow uShadow;
uniform vec2 uShadowSet;  // spread (texture units), strength
#endif
out vec4 oColor;
void main() {
    vec4 c = vColor;
#if SHADOW_TAPS > 0
    // Percentage-closer filtering: each lookup compares and blends four texels;
    // four of them around the point spread the edge further. A variant per count:
    // a software rasteriser runs both sides of a branch.
    vec3 p = vec3(vShadow.xy, min(vShadow.z, 1.0));
#if SHADOW_TAPS > 1
    float o = uShadowSet.x;
    float s = 0.25 * (texture(uShadow, p + vec3(-o, -o * 0.4, 0.0)) + texture(uShadow, p + vec3(o, o * 0.4, 0.0)) +
                      texture(uShadow, p + vec3(-o * 0.4, o, 0.0)) + texture(uShadow, p + vec3(o * 0.4, -o, 0.0)));
#else
    float s = texture(uShadow, p);
#endif
    // Faded out towards the square's edges, so its end is not a line on the ground.
    vec2 e = abs(vShadow.xy - 0.5);
    s = mix(s, 1.0, smoothstep(0.4, 0.5, max(e.x, e.y)));
    c.rgb += vSun * (1.0 - uShadowSet.y * (1.0 - s));
#else
    c.rgb += vSun;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUV);
#endif
    c.rgb = mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0));
    oColor = c;
}
)";

// Positions arrive in world space, since buildEffects has already turned the quads towards the
// camera. The style is flat because the fragment stage picks its shape by comparing it with
// thresholds.
const char* kFxVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aStyle;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
flat out float vStyle;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUV = aUV;
    vColor = aColor;
    vStyle = aStyle;
}
)";

// Effect shapes are drawn procedurally, but for sprites from the effects' atlas.
const char* kFxFs = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
flat in float vStyle;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    if (vStyle > 3.5) {            // sprite: the atlas cell, tinted
        vec4 t = texture(uTex, vUV);
        if (t.a * vColor.a <= 0.003) discard;
        oColor = vec4(vColor.rgb * t.rgb, vColor.a * t.a);
        return;
    }
    vec2 p = vUV * 2.0 - 1.0;
    float r = length(p);
    float a;
    if (vStyle < 0.5) {            // soft disc
        a = clamp(1.0 - r, 0.0, 1.0);
        a = a * a * (3.0 - 2.0 * a);
    } else if (vStyle < 1.5) {     // flash: bright core with spikes
        float ang = atan(p.y, p.x);
        float spikes = 0.3 + 0.7 * pow(abs(cos(ang * 2.5)), 8.0);
        float core = clamp(1.0 - r * 2.2, 0.0, 1.0);
        float rays = clamp(1.0 - r / spikes, 0.0, 1.0);
        a = max(core, rays * rays);
    } else if (vStyle < 2.5) {     // solid
        a = 1.0;
    } else {                       // tracer: bright centre line, faded tail
        float t = 1.0 - abs(p.y);
        a = t * t * mix(0.2, 1.0, vUV.x);
    }
    if (a <= 0.003) discard;
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The sun's view for the shadow map: depth only.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";
// Empty on purpose: the shadow framebuffer has no colour attachment, and the depth is written
// without any help from here.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the whole view at the far plane, so the depth test
// leaves only the pixels nothing else covered.
// The sky: a grid over the whole view at the far plane, so the depth test leaves
// only the pixels nothing else covered. Its colours are worked out per grid point
// and blended across each cell, so the sky costs a software rasteriser no more
// than a plain fill.
constexpr int kSkyCols = 16, kSkyRows = 10;
const char* kSkyVs = R"(#version 330 core
uniform vec3 uRight;  // camera axes scaled by the half-view's tangents
uniform vec3 uUp;
uniform vec3 uFwd;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform float uGlow;
uniform vec2 uCells;
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    int cx = cell % int(uCells.x), cy = cell / int(uCells.x);
    // Two triangles a cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int dx = corner == 1 || corner == 2 || corner == 4 ? 1 : 0;
    int dy = corner == 2 || corner == 4 || corner == 5 ? 1 : 0;
    vec2 p = vec2(float(cx + dx), float(cy + dy)) / uCells * 2.0 - 1.0;
    gl_Position = vec4(p, 1.0, 1.0);
    vec3 d = normalize(uFwd + uRight * p.x + uUp * p.y);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.55)) : mix(uHorizon, uGround, clamp(-d.y * 5.0, 0.0, 1.0));
    float s = max(dot(d, uSunDir), 0.0);
    vColor = c + uSunColor * (uGlow * 0.35 * pow(s, 10.0));
}
)";
const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Must stay in step with the thresholds in kFxFs: 0 is the soft disc, 1 the flash, 2 the solid,
// and what lies between 2.5 and 3.5 is a tracer.
constexpr float kStyleTracer = 3.0f;
// Above 3.5 the shader reads the atlas instead of working out a shape.
constexpr float kStyleSprite = 4.0f;
// Below this projected radius (pixels) a model part with a far version draws it.
constexpr float kFarModelPx = 150.0f;
constexpr double kFirstPersonDepth = 0.02;  // the share of the depth range the hands and gun take

// A bounding sphere must grow with the largest axis to still hold an unevenly scaled mesh; signs
// are dropped because a negative scale only mirrors.
float maxAbsScale(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

Renderer3D::~Renderer3D() { shutdown(); }

// Looks up every uniform once after linking. A variant without some uniform gets -1 for it, which
// glUniform calls ignore, so one Program type serves all variants.
bool Renderer3D::Program::build(const std::string& vs, const char* fs, std::string& error) {
    id = gl::buildProgram(vs.c_str(), fs, error);
    if (!id) return false;
    viewProj = glGetUniformLocation(id, "uViewProj");
    lightDir = glGetUniformLocation(id, "uLightDir");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    fog = glGetUniformLocation(id, "uFog");
    fogColor = glGetUniformLocation(id, "uFogColor");
    tex = glGetUniformLocation(id, "uTex");
    bones = glGetUniformLocation(id, "uBones");
    shadowMat = glGetUniformLocation(id, "uShadowMat");
    shadowOffset = glGetUniformLocation(id, "uShadowOffset");
    shadowSet = glGetUniformLocation(id, "uShadowSet");
    shadowTex = glGetUniformLocation(id, "uShadow");
    return true;
}

// Needs a current context with its functions loaded. On failure it returns early and leaves what
// was built so far to shutdown().
bool Renderer3D::init(TextureCache& textures, std::string& error) {
    textures_ = &textures;
    // A variant per choice rather than a branch: a software rasteriser pays for
    // both sides of a branch, so an untextured part would pay for a texture lookup.
    for (int skinned = 0; skinned < 2; ++skinned)
        for (int v = 0; v < kShadowVariants; ++v)
            for (int textured = 0; textured < 2; ++textured) {
                // v picks the character after SHADOW_TAPS: variant 0 gives 0, variant 1 gives 1
                // and variant 2 gives 4. setSceneUniforms chooses variant_ by the same numbering.
                // The #version line has to come first in the source, so the defines are placed
                // between it and the body.
                const std::string head = std::string("#version 330 core\n#define SHADOW_TAPS ") + "014"[v] + "\n";
                const std::string vs = head + (skinned ? "#define SKINNED\n" : "") + kSceneVsBody;
                const std::string fs = head + (textured ? "#define TEXTURED\n" : "") + kSceneFsBody;
                if (!programs_[skinned][v][textured].build(vs, fs.c_str(), error)) return false;
            }
    fxProgram_ = gl::buildProgram(kFxVs, kFxFs, error);
    if (!fxProgram_) return false;
    fxViewProj_ = glGetUniformLocation(fxProgram_, "uViewProj");
    depthProgram_ = gl::buildProgram(kDepthVs, kDepthFs, error);
    if (!depthProgram_) return false;
    depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    skyProgram_ = gl::buildProgram(kSkyVs, kSkyFs, error);
    if (!skyProgram_) return false;
    glGenVertexArrays(1, &skyVao_);

    // Made before the first upload(), which binds it while setting up each mesh's instance
    // attributes.
    glGenBuffers(1, &instanceVbo_);
    // Order matches ShapeKind so a shape's MeshId is its kind + 1.
    upload("#box", makeBox());
    upload("#sphere", makeSphere());
    upload("#capsule", makeCapsule());
    upload("#cylinder", makeCylinder());
    upload("#plane", makePlane());
    upload("#quad", makeQuad());
    // Coarser rounds for shapes that cover few pixels: a software rasteriser
    // spends most of a busy frame on vertices, not on pixels.
    for (int k = 0; k < kShapeKinds; ++k)
        for (int l = 0; l < kLods; ++l) lodMesh_[k][l] = static_cast<MeshId>(k + 1);
    // The loop above pointed every level of every shape at its full mesh. These lines replace the
    // two coarser levels of the round shapes, so boxes, planes and quads draw the same mesh at any
    // distance. Their ids come after the six base shapes and so do not disturb the kind + 1 rule.
    lodMesh_[1][1] = upload("#sphere-mid", makeSphere(12, 8));
    lodMesh_[1][2] = upload("#sphere-low", makeSphere(8, 5));
    lodMesh_[2][1] = upload("#capsule-mid", makeCapsule(12, 4));
    lodMesh_[2][2] = upload("#capsule-low", makeCapsule(8, 2));
    lodMesh_[3][1] = upload("#cylinder-mid", makeCylinder(12));
    lodMesh_[3][2] = upload("#cylinder-low", makeCylinder(8));

    glGenVertexArrays(1, &fxVao_);
    glGenBuffers(1, &fxVbo_);
    // The vertex array remembers the buffer and layout set here. The buffer gets its storage
    // later, in drawEffects, and keeps its name when it grows, so this set-up is needed only once.
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    const GLsizei stride = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, style)));
    glBindVertexArray(0);
    return true;
}

// Also run by the destructor. Without loaded GL functions there is nothing to delete and no way to
// call them, hence the early return. Handles are zeroed as they are deleted, so a second call
// finds nothing left to do.
void Renderer3D::shutdown() {
    if (!gl::loaded()) return;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
    }
    meshes_.clear();
    meshByName_.clear();
    models_.clear();
    farMesh_.clear();
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (fxVbo_) glDeleteBuffers(1, &fxVbo_);
    if (fxVao_) glDeleteVertexArrays(1, &fxVao_);
    if (boneBuffer_) glDeleteBuffers(1, &boneBuffer_);
    if (boneTexture_) glDeleteTextures(1, &boneTexture_);
    boneBuffer_ = boneTexture_ = 0;
    for (auto& byShadow : programs_)
        for (auto& pair : byShadow)
            for (Program& p : pair) {
                if (p.id) glDeleteProgram(p.id);
                p = {};
            }
    if (fxProgram_) glDeleteProgram(fxProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (thumbFbo_) glDeleteFramebuffers(1, &thumbFbo_);
    if (thumbColor_) glDeleteTextures(1, &thumbColor_);
    if (thumbDepth_) glDeleteTextures(1, &thumbDepth_);
    thumbFbo_ = thumbColor_ = thumbDepth_ = 0;
    thumbW_ = thumbH_ = 0;
    if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
    if (scaledColor_) glDeleteTextures(1, &scaledColor_);
    if (scaledDepth_) glDeleteTextures(1, &scaledDepth_);
    scaledFbo_ = scaledColor_ = scaledDepth_ = 0;
    scaledW_ = scaledH_ = 0;
    scaledTarget_ = -1;
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    depthProgram_ = skyProgram_ = skyVao_ = shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
    shadowKey_ = 0;
    // The capacities go back to zero with their buffers; otherwise a later draw would believe the
    // new, empty buffers already had room and write into no storage.
    instanceVbo_ = fxVbo_ = fxVao_ = fxProgram_ = 0;
    instanceCapacity_ = fxCapacity_ = 0;
}

// Puts a mesh on the GPU and returns its id. skin is given for parts of characters and may be
// null. The name is the identity: uploading under a known name swaps the buffers behind the same
// id.
MeshId Renderer3D::upload(std::string_view name, const MeshData& data, const ModelPart* skin) {
    GpuMesh g;
    float r2 = 0;
    // The radius is measured from the mesh's origin, not from its middle, because culling puts the
    // sphere at the item's position. A mesh modelled far from its origin therefore gets a large
    // sphere.
    for (const auto& v : data.vertices) r2 = std::max(r2, v.position.sqrLength());
    g.radius = std::sqrt(r2);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is, which makes the index buffer part of the array's state;
    // drawing later binds just the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei vs = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // A part counts as skinned only with one set of joints and one of weights per vertex.
    // Otherwise it is drawn as a plain mesh.
    if (skin && skin->joints.size() == data.vertices.size() && skin->weights.size() == data.vertices.size()) {
        // Joints (bytes, read as floats) then weights, in one buffer of two runs.
        g.skinned = true;
        const size_t n = data.vertices.size();
        // For 100 vertices the joints take 400 bytes and the weights 1600, so the weights start at
        // byte 400.
        const size_t jointBytes = n * 4, weightBytes = n * sizeof(float) * 4;
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(jointBytes + weightBytes), nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(jointBytes), skin->joints.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(jointBytes), static_cast<GLsizeiptr>(weightBytes),
                        skin->weights.data());
        glEnableVertexAttribArray(10);
        // GL_FALSE leaves the bytes unscaled: joint 5 reaches the shader as 5.0, not as 5/255, and
        // can be turned back into an index.
        glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4, nullptr);
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 4, reinterpret_cast<void*>(jointBytes));
        // An animated limb reaches beyond the rest pose's sphere.
        g.radius *= 1.5f;
    }
    // Per-instance attributes; their pointers are re-aimed per batch in drawBatches.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Locations 3 to 6 are the model matrix, 7 the colour, 8 the tiling and offset, 9 the flags. A
    // divisor of 1 moves them on once per instance instead of once per vertex.
    for (GLuint loc = 3; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);

    std::string key(name);
    if (auto it = meshByName_.find(key); it != meshByName_.end()) {
        // Replacing a mesh keeps its id so existing handles follow the change.
        GpuMesh& old = meshes_[it->second - 1];
        // The old buffers are deleted before the record is overwritten, as their names would be
        // lost afterwards.
        glDeleteVertexArrays(1, &old.vao);
        glDeleteBuffers(1, &old.vbo);
        glDeleteBuffers(1, &old.ebo);
        if (old.skinVbo) glDeleteBuffers(1, &old.skinVbo);
        old = g;
        return it->second;
    }
    meshes_.push_back(g);
    // Taken after the push, so the first mesh is 1 and 0 stays free to mean none. Every lookup in
    // meshes_ subtracts 1 again.
    auto id = static_cast<MeshId>(meshes_.size());
    meshByName_[key] = id;
    return id;
}

// An empty mesh is refused with 0. Registering a name also forgets an earlier failure to find it
// on disk.
MeshId Renderer3D::addMesh(std::string_view name, const MeshData& data) {
    if (data.indices.empty()) return 0;
    missingMeshes_.erase(std::string(name));
    return upload(name, data);
}

// Finds a mesh by name, loading it from the content directory the first time. Registered names are
// looked up first, so meshes from addMesh and the built-in ones never touch the disk.
MeshId Renderer3D::mesh(std::string_view name) {
    if (name.empty()) return 0;
    std::string key(name);
    if (auto it = meshByName_.find(key); it != meshByName_.end()) return it->second;
    if (missingMeshes_.count(key)) return 0;
    namespace fs = std::filesystem;
    const fs::path root(textures_ ? textures_->contentDir() : std::string("."));
    std::error_code ec;
    std::string found;
    // The first regular file wins: the meshes folder, then the content root with .obj added, then
    // the name taken as a path with its own extension.
    for (fs::path p : {root / "meshes" / (key + ".obj"), root / (key + ".obj"), root / key}) {
        if (fs::is_regular_file(p, ec)) {
            found = p.string();
            break;
        }
    }
    std::string err;
    MeshData data;
    if (found.empty()) err = "mesh '" + key + "' not found under " + root.string();
    else if (!loadObjFile(found, data, err)) err = "mesh '" + key + "': " + err;
    if (!err.empty()) {
        // Failures are remembered, so a missing file is reported once and not searched for on
        // every frame.
        missingMeshes_[key] = true;
        diag(err);
        return 0;
    }
    return upload(key, data);
}

// Uploads a model's parts and keeps the CPU copy for its skeleton, clips and bounds. Adding a name
// again replaces the model, which ends the life of the pointer returned for it before; the mesh
// ids carry on, as upload() finds them by name.
const Renderer3D::LoadedModel* Renderer3D::addModel(std::string_view name, Model data) {
    auto lm = std::make_unique<LoadedModel>();
    lm->cpu = std::move(data);
    eng::Vec3 lo, hi;
    lm->cpu.bounds(lo, hi);
    lm->footY = lo.y;
    for (size_t i = 0; i < lm->cpu.parts.size(); ++i) {
        const ModelPart& p = lm->cpu.parts[i];
        if (p.mesh.indices.empty()) continue;
        LoadedModel::Part gp;
        // Named by the part's place in the file, so skipping an empty part does not shift the
        // names of those after it. Static models pass no skin.
        gp.mesh = upload("#model/" + std::string(name) + "/" + std::to_string(i), p.mesh,
                         lm->cpu.skinned() ? &p : nullptr);
        gp.color = p.color;
        gp.material = p.material;
        // Looked up once here; the part then carries the texture's id, or kNoTexture when it names
        // none.
        gp.texture = p.texture.empty() || !textures_ ? kNoTexture : textures_->find(p.texture);
        lm->parts.push_back(gp);
    }
    auto& slot = models_[std::string(name)];
    slot = std::move(lm);
    return slot.get();
}

// Returns the model, loading it and its far version at first use, or null when it has none. The
// caller then draws a plain shape instead.
const Renderer3D::LoadedModel* Renderer3D::model(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string key(name);
    if (auto it = models_.find(key); it != models_.end()) return it->second.get();
    namespace fs = std::filesystem;
    const fs::path path = fs::path(textures_ ? textures_->contentDir() : std::string(".")) / "models" / (key + ".glb");
    Model data;
    std::string err;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) err = "not found";
    else if (!loadGlbFile(path.string(), data, err)) err = "unreadable: " + err;
    if (!err.empty()) {
        diag("content warning: model '" + key + "' (models/" + key + ".glb) " + err + "; drawing its shape instead");
        // A null entry marks the failure: the lookup above returns it from then on, so the warning
        // appears once.
        models_[key] = nullptr;
        return nullptr;
    }
    const LoadedModel* m = addModel(key, std::move(data));
    // A far version (<name>_far.glb, the same parts with fewer sides) stands in for figures that cover few pixels.
    const fs::path farPath = path.parent_path() / (key + "_far.glb");
    Model far;
    std::string farErr;
    if (m && fs::is_regular_file(farPath, ec)) {
        // The near figure's joint matrices also drive the far mesh, whose vertices refer to joints
        // by number, so the two skeletons must at least have the same number of joints.
        if (!loadGlbFile(farPath.string(), far, farErr) || far.joints.size() != m->cpu.joints.size()) {
            diag("content warning: model '" + key + "_far' " + (farErr.empty() ? "has another skeleton" : farErr));
        } else if (const LoadedModel* f = addModel(key + "_far", std::move(far))) {
            // Parts are paired by material name, since the far file may hold them in another
            // order. A part without a partner gets no entry in farMesh_ and keeps its near mesh at
            // every distance.
            for (const auto& part : m->parts)
                for (const auto& fp : f->parts)
                    if (fp.material == part.material) farMesh_[part.mesh] = fp.mesh;
        }
    }
    return m;
}

// Chooses the mesh an item is drawn with. gather() and its emit step must ask with the same lod,
// or the batch would differ from what was sorted.
MeshId Renderer3D::meshFor(const DrawItem& item, int lod) const {
    if (item.shape == ShapeKind::Mesh) {
        // An unknown id falls back to mesh 1, the box, so the callers can index meshes_ without a
        // check of their own.
        if (item.mesh < 1 || item.mesh > meshes_.size()) return 1;
        // Files have at most one far version, so levels 1 and 2 both mean it.
        if (lod > 0)
            if (auto it = farMesh_.find(item.mesh); it != farMesh_.end()) return it->second;
        return item.mesh;
    }
    // Needs a lod of 0 to 2, the levels that Frustum::lod returns.
    return lodMesh_[static_cast<int>(item.shape)][lod];
}

// The radius in pixels of a sphere of radius r at c. With a 60 degree view (tanY 0.577), half the
// height 540 pixels, r 1 and a depth of 10, that is 1 / 5.77 * 540, about 94. The depth is held at
// the near plane, so a sphere at or behind the eye counts as large instead of dividing by zero or
// turning negative.
float Renderer3D::Frustum::projectedPx(Vec3 c, float r) const {
    const float z = std::max(view.transformPoint(c).z, nearZ);
    return r / (z * tanY) * halfHeightPx;
}

// Full detail above a radius of 60 pixels, the middle level above 15, the coarsest below that.
int Renderer3D::Frustum::lod(Vec3 c, float r) const {
    const float px = projectedPx(c, r);
    return px > 60.0f ? 0 : px > 15.0f ? 1 : 2;
}

// Tests a world-space sphere against the six planes of the view. It may keep a sphere that lies
// just outside a corner, but does not drop one that reaches into the view.
bool Renderer3D::Frustum::visible(Vec3 c, float r) const {
    Vec3 p = view.transformPoint(c);
    if (p.z + r < nearZ || p.z - r > farZ) return false;
    // p.x - tanX * p.z is the distance beyond the side plane times the length of the plane's
    // normal. kx divides that length out, so the result can be compared with r.
    const float kx = 1.0f / std::sqrt(1.0f + tanX * tanX);
    const float ky = 1.0f / std::sqrt(1.0f + tanY * tanY);
    if ((p.x - tanX * p.z) * kx > r || (-p.x - tanX * p.z) * kx > r) return false;
    if ((p.y - tanY * p.z) * ky > r || (-p.y - tanY * p.z) * ky > r) return false;
    return true;
}

// Culls the items, picks their level of detail, sorts them, and appends the survivors to
// instances_ as runs that share one draw call. It appends and does not clear, so the world and the
// first-person items can sit in the same buffer. sortKeys_, depthKeys_ and lods_ are scratch space
// that the next call reuses.
void Renderer3D::gather(const std::vector<DrawItem>& items, const Frustum& fr, Vec3 eye, std::vector<Batch>& opaque,
                        std::vector<Batch>& blended) {
    sortKeys_.clear();
    depthKeys_.clear();
    // Indexed like items. Entries of culled items keep stale values, which does no harm because
    // emit runs only over items that got a key.
    lods_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        float radius = meshes_[meshFor(it, 0) - 1].radius * maxAbsScale(it.scale);
        if (!fr.visible(it.position, radius)) {
            ++stats_.culled;
            continue;
        }
        int lod = fr.lod(it.position, radius);
        // A model's far version (a fifth of the triangles) reads the same until a
        // figure stands near: each triangle costs a software rasteriser's one
        // drawing thread its set-up, however few pixels it covers.
        if (lod == 0 && it.shape == ShapeKind::Mesh && farMesh_.count(it.mesh) &&
            fr.projectedPx(it.position, radius) < kFarModelPx)
            lod = 1;
        lods_[i] = static_cast<std::uint8_t>(lod);
        MeshId id = meshFor(it, lod);
        // Anything see-through leaves the batching order and is sorted by distance alone, as
        // blending gives the right colour only from back to front.
        if (it.color.a < 0.999f) {
            depthKeys_.push_back({(it.position - eye).sqrLength(), static_cast<int>(i)});
        } else {
            // An odd number of negative scales turns the triangles' winding round. Such items need
            // the other face culled and so cannot share a batch with unmirrored ones.
            bool mirrored = it.scale.x * it.scale.y * it.scale.z < 0;
            // Within a batch, nearer instances first: the depth test then skips the
            // pixels of what stands behind them, and pixels are what a software
            // rasteriser spends a frame on.
            const float dist = std::sqrt((it.position - eye).sqrLength());
            // Steps of 1/64 unit, reversed so that near is high: a distance of 10 gives 65535 -
            // 640 = 64895. Beyond about 1024 units everything counts as equally far.
            const auto nearness = static_cast<std::uint64_t>(65535.0f - std::min(dist * 64.0f, 65535.0f));
            // From the top: mirrored in bit 63, the mesh from bit 32, the texture in bits 16 to
            // 31, nearness in the lowest 16. Items of one mesh and texture thus end up side by
            // side. Texture ids above 0xffff share a value here, which costs batches but mixes no
            // textures, since emit compares the full id.
            std::uint64_t key = (static_cast<std::uint64_t>(mirrored) << 63) |
                                (static_cast<std::uint64_t>(id) << 32) |
                                (static_cast<std::uint64_t>(std::min<TextureId>(it.texture, 0xffff)) << 16) | nearness;
            sortKeys_.push_back({key, static_cast<int>(i)});
        }
    }
    // Models (higher ids) before the built-in shapes: the big boxes of floors and
    // walls come last, so the depth test skips their pixels behind figures and props.
    std::sort(sortKeys_.begin(), sortKeys_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // Farthest first, so each see-through item is blended over what lies behind it.
    std::sort(depthKeys_.begin(), depthKeys_.end(), [](auto& a, auto& b) { return a.first > b.first; });

    // Writes one instance and either lengthens the last batch or opens a new one. Batches are runs
    // of neighbours in instances_, so the order of the calls decides how many draw calls there
    // are.
    auto emit = [&](size_t src, std::vector<Batch>& out) {
        const DrawItem& it = items[src];
        MeshId id = meshFor(it, lods_[src]);
        bool mirrored = it.scale.x * it.scale.y * it.scale.z < 0;
        Instance inst;
        Mat4 m = Mat4::trs(it.position, it.rotation, it.scale);
        std::copy(m.m, m.m + 16, inst.model);
        inst.color[0] = it.color.r;
        inst.color[1] = it.color.g;
        inst.color[2] = it.color.b;
        inst.color[3] = it.color.a;
        inst.uvst[0] = it.tiling.x;
        inst.uvst[1] = it.tiling.y;
        inst.uvst[2] = it.offset.x;
        inst.uvst[3] = it.offset.y;
        inst.flags[0] = it.unlit ? 1.0f : 0.0f;
        inst.flags[1] = it.worldUv;
        // The first joint of this figure in the frame's palette. Items without joints have a
        // negative number, which becomes 0 and is not read by the plain shader.
        inst.flags[2] = static_cast<float>(std::max(it.bones, 0));
        inst.flags[3] = 0.0f;
        int index = static_cast<int>(instances_.size());
        instances_.push_back(inst);
        if (!out.empty()) {
            Batch& b = out.back();
            // The last condition makes sure the new instance directly follows the batch's run, as
            // a batch is stored just as a start and a count.
            if (b.mesh == id && b.texture == it.texture && b.mirrored == mirrored && b.first + b.count == index) {
                ++b.count;
                return;
            }
        }
        out.push_back({id, it.texture, mirrored, index, 1});
    };
    for (auto& k : sortKeys_) emit(static_cast<size_t>(k.second), opaque);
    for (auto& k : depthKeys_) emit(static_cast<size_t>(k.second), blended);
}

// Aims the instance attributes of the bound vertex array at the batch starting at first. OpenGL
// 3.3 has no draw call that takes a base instance, so the start goes into the pointers as a byte
// offset. The caller binds the vertex array beforehand, because the pointers are stored in it.
void Renderer3D::bindInstances(int first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto base = static_cast<size_t>(first) * sizeof(Instance);
    const GLsizei st = sizeof(Instance);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(static_cast<GLuint>(3 + c), 4, GL_FLOAT, GL_FALSE, st,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(float) * 4 * c));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, uvst)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, flags)));
}

namespace {

// Folds one value into a running hash. The order matters, so the same casters listed in another
// order give another key.
std::uint64_t mixKey(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// The float's exact bits, copied rather than cast, so the smallest movement changes the key.
std::uint64_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// Places the shadow square, works out its matrices and collects its casters. The result says
// whether the scene is to be drawn with shadows. casters_ is filled only when the map has to be
// drawn again, so true with no casters means the present map is used. It adds to instances_ and
// therefore has to run after gather() and before the upload.
bool Renderer3D::prepareShadows(const DrawList& list) {
    casters_.clear();
    const Shadows& set = list.shadows;
    if (!set.enabled || set.size < 64 || set.distance <= 0) return false;
    Vec3 ld = list.light.direction.normalized();
    // A direction of no length, or a sun at or close to the horizon, gives no shadows; a grazing
    // sun would stretch them without end.
    if (ld.sqrLength() < 0.5f || ld.y > -0.05f) return false;  // no sun above the horizon
    const CameraView& cam = list.camera;
    const float h = set.distance * 0.5f;
    // The square reaches a little behind the eye and mostly ahead of it.
    Vec3 ahead = cam.rotation * Vec3::forward();
    // Flattened, so looking up or down does not pull the square towards the eye's feet. Looking
    // straight down leaves no direction, and the square is then centred on the eye.
    ahead.y = 0;
    ahead = ahead.sqrLength() > 1e-6f ? ahead.normalized() : Vec3{};
    // For a distance of 40, h is 20 and the centre lies 12 ahead, so on level ground the square
    // reaches roughly from 8 behind the eye to 32 ahead.
    const Vec3 centre = cam.position + ahead * (h * 0.6f);
    // With the sun almost overhead, up is nearly parallel to its direction and gives no usable
    // side axis, so forward takes its place.
    const Quat lr = Quat::lookRotation(ld, std::fabs(ld.y) > 0.99f ? Vec3::forward() : Vec3::up());
    const Mat4 lightView = Mat4::view({0, 0, 0}, lr);
    // The square moves in steps of whole texels, an eighth of its side at a time,
    // so a still map is reused and a moved one does not shimmer.
    Vec3 lc = lightView.transformPoint(centre);
    const float step = 2 * h / 8;
    // It stays where it was until the eye has gone most of a step further, so a
    // camera swaying about a step's edge does not redraw the map every frame.
    if (std::fabs(lc.x - shadowCentre_.x) > step * 0.75f || std::fabs(lc.y - shadowCentre_.y) > step * 0.75f ||
        !(shadowLight_ == ld)) {
        // For a distance of 40 the step is 5: a light-space x of 12.4 is rounded to 10 and stays
        // there until x leaves the range 6.25 to 13.75.
        shadowCentre_ = {std::round(lc.x / step) * step, std::round(lc.y / step) * step, 0};
        shadowLight_ = ld;
    }
    lc.x = shadowCentre_.x;
    lc.y = shadowCentre_.y;
    // Half the depth of the box along the light, never less than 40, so a small square still takes
    // in tall things above it.
    const float zr = std::max(h * 1.5f, 40.0f);
    Mat4 ortho;
    ortho.at(0, 0) = 1 / h;
    ortho.at(0, 3) = -lc.x / h;
    ortho.at(1, 1) = 1 / h;
    ortho.at(1, 3) = -lc.y / h;
    ortho.at(2, 2) = 1 / zr;
    ortho.at(2, 3) = -lc.z / zr;
    shadowViewProj_ = ortho * lightView;
    Mat4 bias;
    // Turns clip space, -1 to 1, into texture space, 0 to 1: each axis is halved and moved by 0.5.
    // The shader can then use the result directly as coordinates and reference depth.
    for (int i = 0; i < 3; ++i) {
        bias.at(i, i) = 0.5f;
        bias.at(i, 3) = 0.5f;
    }
    shadowTexture_ = bias * shadowViewProj_;

    // Casters: opaque shapes inside the square.
    std::uint64_t key = mixKey(mixKey(mixKey(0, floatBits(lc.x)), floatBits(lc.y)), static_cast<std::uint64_t>(set.size));
    key = mixKey(mixKey(mixKey(key, floatBits(ld.x)), floatBits(ld.y)), floatBits(ld.z));
    casterKeys_.clear();
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        // See-through items cast nothing. Figures with joints are left out too, because the depth
        // shader applies no joint matrices.
        if (!it.castShadow || it.color.a < 0.999f || it.bones >= 0) continue;
        const MeshId id = meshFor(it, 0);
        const float r = meshes_[id - 1].radius * maxAbsScale(it.scale);
        // Too small to read, or so big it is the ground or a boundary wall: filling
        // the whole map with it costs more than its shadow shows.
        if (r < 0.35f || r > h) continue;
        const Vec3 p = lightView.transformPoint(it.position);
        // The sphere is tested against the square in light space, widened by its radius so that a
        // caster half outside still counts.
        if (std::fabs(p.x - lc.x) > h + r || std::fabs(p.y - lc.y) > h + r || p.z - r > lc.z + zr) continue;
        // Sorting by this puts equal meshes together for batching; the index in the low half keeps
        // their order fixed.
        casterKeys_.push_back({(static_cast<std::uint64_t>(id) << 32) | static_cast<std::uint32_t>(i), static_cast<int>(i)});
        key = mixKey(key, id);
        for (float f : {it.position.x, it.position.y, it.position.z, it.rotation.x, it.rotation.y, it.rotation.z,
                        it.rotation.w, it.scale.x, it.scale.y, it.scale.z})
            key = mixKey(key, floatBits(f));
    }
    // With nothing to cast a shadow, the scene uses the cheaper programs that have no shadow
    // lookup.
    if (casterKeys_.empty()) return false;
    // The same key and size as the last map: return before any instance is added, which leaves
    // casters_ empty and makes draw() skip the shadow pass.
    if (key == shadowKey_ && shadowSize_ == set.size) return true;
    shadowKey_ = key;
    std::sort(casterKeys_.begin(), casterKeys_.end());
    for (const auto& k : casterKeys_) {
        const DrawItem& it = list.items[static_cast<size_t>(k.second)];
        const MeshId id = meshFor(it, 0);
        // Only the matrix matters to the depth shader, so colour, tiling and flags stay zero.
        Instance inst{};
        const Mat4 m = Mat4::trs(it.position, it.rotation, it.scale);
        std::copy(m.m, m.m + 16, inst.model);
        const int index = static_cast<int>(instances_.size());
        instances_.push_back(inst);
        if (!casters_.empty() && casters_.back().mesh == id && casters_.back().first + casters_.back().count == index)
            ++casters_.back().count;
        else
            casters_.push_back({id, kNoTexture, false, index, 1});
    }
    return true;
}

// Draws the casters' depth as seen from the sun into shadowTex_. The instances must already be in
// the buffer. It changes the viewport and turns off the scissor and culling, which draw() sets
// again afterwards.
void Renderer3D::drawShadowMap(int size) {
    if (casters_.empty()) return;
    GLint previous = 0;
    // The target may be the window, the scaled frame or a thumbnail, so it is asked for and put
    // back at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // The texture is given new storage when the size changes; texture and framebuffer themselves
    // are made once and kept.
    if (shadowSize_ != size || !shadowFbo_) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[4] = {1, 1, 1, 1};  // outside the square is sunlit
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // Makes a lookup compare depths instead of returning one, which sampler2DShadow needs.
        // Together with GL_LINEAR the results of four neighbouring texels are blended.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // This framebuffer has no colour attachment, so colour drawing and reading are switched
        // off for it. The setting belongs to the framebuffer and leaves others alone.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // The scissor still holds the camera's rectangle here and would limit the clear to that part
    // of the map.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast, so single-sided planes and mirrored items need no special care, which is
    // why the caster batches do not record mirroring.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep slopes, so lit surfaces
    // do not shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, shadowViewProj_.m);
    for (const Batch& b : casters_) {
        const GpuMesh& m = meshes_[b.mesh - 1];
        glBindVertexArray(m.vao);
        bindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.drawCalls;
        ++stats_.shadowDraws;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    casters_.clear();
}

// Paints the grid of kSkyVs over the view. It needs GL_LEQUAL and the world's depth already in
// place, so that it fills just the pixels left open.
void Renderer3D::drawSky(const DrawList& list, float aspect) {
    const Sky& sky = list.sky;
    const CameraView& cam = list.camera;
    // Half the view's height and width at distance 1. Scaling the camera's axes by them lets the
    // shader form a pixel's direction as forward plus x times right plus y times up.
    const float ty = std::tan(cam.fovY * eng::kDeg2Rad * 0.5f), tx = ty * aspect;
    const Vec3 r = cam.rotation * Vec3::right() * tx, u = cam.rotation * Vec3::up() * ty,
               f = cam.rotation * Vec3::forward();
    Vec3 sun = list.light.direction.normalized() * -1.0f;
    const Color& lc = list.light.color;
    glUseProgram(skyProgram_);
    auto set3 = [&](const char* name, float x, float y, float z) {
        glUniform3f(glGetUniformLocation(skyProgram_, name), x, y, z);
    };
    set3("uRight", r.x, r.y, r.z);
    set3("uUp", u.x, u.y, u.z);
    set3("uFwd", f.x, f.y, f.z);
    set3("uZenith", sky.zenith.r, sky.zenith.g, sky.zenith.b);
    set3("uHorizon", sky.horizon.r, sky.horizon.g, sky.horizon.b);
    set3("uGround", sky.ground.r, sky.ground.g, sky.ground.b);
    set3("uSunDir", sun.x, sun.y, sun.z);
    set3("uSunColor", lc.r, lc.g, lc.b);
    glUniform1f(glGetUniformLocation(skyProgram_, "uGlow"), sky.sunGlow);
    glUniform2f(glGetUniformLocation(skyProgram_, "uCells"), kSkyCols, kSkyRows);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Has no attributes, but a core profile does not draw without a vertex array bound.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, kSkyCols * kSkyRows * 6);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws the batches in the order given. setSceneUniforms must have run first: it picks variant_
// and fills the uniforms of the four programs this can switch between. Depth, blending and the
// depth range are the caller's business.
void Renderer3D::drawBatches(const std::vector<Batch>& batches) {
    const Program* current = &programs_[0][variant_][0];
    glUseProgram(current->id);
    for (const Batch& b : batches) {
        const GpuMesh& m = meshes_[b.mesh - 1];
        // Skinned meshes fall back to the plain program when the frame has no joint matrices, and
        // then appear in the pose their vertices were stored in.
        const Program* want = &programs_[m.skinned && bonesReady_ ? 1 : 0][variant_][b.texture != kNoTexture ? 1 : 0];
        if (want != current) {
            current = want;
            glUseProgram(current->id);
        }
        glBindVertexArray(m.vao);
        bindInstances(b.first);
        glBindTexture(GL_TEXTURE_2D, textures_->glName(b.texture));
        // Mirroring swaps front and back, so the culled side is swapped as well; otherwise
        // mirrored items would show their insides.
        glCullFace(b.mirrored ? GL_FRONT : GL_BACK);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.drawCalls;
        stats_.instances += b.count;
        stats_.triangles += b.count * m.indexCount / 3;
    }
}

// Turns billboards and tracers into world-space triangles on the CPU, in two lists: fxAlpha_ is
// blended in order, fxAdd_ only adds light. drawEffects() uploads and draws them.
void Renderer3D::buildEffects(const DrawList& list) {
    fxAlpha_.clear();
    fxAdd_.clear();
    const Quat& rot = list.camera.rotation;
    const Vec3 right = rot * Vec3::right();
    const Vec3 up = rot * Vec3::up();
    const Vec3 eye = list.camera.position;
    // Takes the corners in order round the quad and writes two triangles, 0 1 2 and 0 2 3, that is
    // six vertices.
    auto quad = [](std::vector<EffectVertex>& out, const Vec3 c[4], Color col, float style) {
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            out.push_back({{c[k].x, c[k].y, c[k].z}, {uv[k][0], uv[k][1]}, {col.r, col.g, col.b, col.a}, style});
    };
    // Blended effects are drawn far to near; additive ones need no order.
    fxOrder_.clear();
    for (size_t i = 0; i < list.billboards.size(); ++i)
        if (!list.billboards[i].additive)
            fxOrder_.push_back({(list.billboards[i].position - eye).sqrLength(), static_cast<int>(i)});
    std::sort(fxOrder_.begin(), fxOrder_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    fxTexture_ = kNoTexture;
    auto billboard = [&](const Billboard& b) {
        // The camera's right and up are turned by the rotation and scaled to half the size, so the
        // corners at plus and minus these give a square of side b.size facing the camera.
        float a = b.rotation * eng::kDeg2Rad, h = b.size * 0.5f;
        Vec3 r = (right * std::cos(a) + up * std::sin(a)) * h;
        Vec3 u = (up * std::cos(a) - right * std::sin(a)) * h;
        Vec3 c[4] = {b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u};
        std::vector<EffectVertex>& out = b.additive ? fxAdd_ : fxAlpha_;
        const bool sprite = b.style == BillboardStyle::Sprite;
        quad(out, c, b.color, sprite ? kStyleSprite : static_cast<float>(b.style));
        if (sprite) {
            // One texture serves all sprites of a list: the last one set here is what
            // drawEffects() binds, so they need to share an atlas.
            fxTexture_ = b.texture;
            const float uv[4][2] = {{b.uv0.x, b.uv0.y}, {b.uv1.x, b.uv0.y}, {b.uv1.x, b.uv1.y}, {b.uv0.x, b.uv1.y}};
            int k = 0;
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                // Steps back over the six vertices just written and replaces their 0 to 1
                // coordinates with the atlas cell's, in the same corner order.
                EffectVertex& v = out[out.size() - 6 + static_cast<std::size_t>(k++)];
                v.uv[0] = uv[corner][0];
                v.uv[1] = uv[corner][1];
            }
        }
    };
    for (auto& o : fxOrder_) billboard(list.billboards[static_cast<size_t>(o.second)]);
    for (const Billboard& b : list.billboards)
        if (b.additive) billboard(b);
    for (const Tracer& t : list.tracers) {
        Vec3 dir = t.to - t.from;
        if (dir.sqrLength() < 1e-8f) continue;
        // At right angles to both the line and the view towards it, so the thin strip shows its
        // full width to the camera.
        Vec3 side = Vec3::cross(dir, t.from - eye).normalized();
        if (side.sqrLength() < 0.5f) side = right;  // looking straight down the line
        side *= t.width * 0.5f;
        // The start of the line gets u = 0 and the end u = 1, which the shader uses to fade the
        // tail at the start.
        Vec3 c[4] = {t.from - side, t.to - side, t.to + side, t.from + side};
        quad(fxAdd_, c, t.color, kStyleTracer);
    }
    stats_.effects += static_cast<int>(list.billboards.size() + list.tracers.size());
}

// Draws both lists from one buffer, the blended ones first. Depth is tested but not written, so
// solid things hide effects while effects do not hide each other. It leaves blending on for the
// caller to turn off.
void Renderer3D::drawEffects(const Mat4& viewProj) {
    if (fxAlpha_.empty() && fxAdd_.empty()) return;
    glUseProgram(fxProgram_);
    glUniformMatrix4fv(fxViewProj_, 1, GL_FALSE, viewProj.m);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    size_t total = fxAlpha_.size() + fxAdd_.size();
    if (total > fxCapacity_) {
        // At least doubles, so a growing number of effects does not allocate anew every frame.
        fxCapacity_ = std::max(total, fxCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxCapacity_ * sizeof(EffectVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(fxAlpha_.size() * sizeof(EffectVertex)),
                    fxAlpha_.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(fxAlpha_.size() * sizeof(EffectVertex)),
                    static_cast<GLsizeiptr>(fxAdd_.size() * sizeof(EffectVertex)), fxAdd_.data());
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    if (fxTexture_ != kNoTexture) glBindTexture(GL_TEXTURE_2D, textures_->glName(fxTexture_));
    if (!fxAlpha_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fxAlpha_.size()));
        ++stats_.drawCalls;
    }
    if (!fxAdd_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // The additive vertices follow the blended ones in the buffer, so their draw starts at the
        // blended count.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(fxAlpha_.size()), static_cast<GLsizei>(fxAdd_.size()));
        ++stats_.drawCalls;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Picks the shadow variant and sets the frame's uniforms on its four programs, skinned or not,
// textured or not, because uniforms belong to a program and drawBatches switches among them. The
// world and the first-person parts use different matrices, so this runs again before each of them.
void Renderer3D::setSceneUniforms(const Mat4& viewProj, const DrawList& list, bool shadows) {
    Vec3 ld = list.light.direction.normalized();
    if (ld.sqrLength() < 0.5f) ld = Vec3::down();
    const Color& lc = list.light.color;
    const float li = list.light.intensity;
    // The same numbering as in init(): 0 no lookup, 1 a single one, 2 four of them.
    variant_ = !shadows ? 0 : list.shadows.taps > 1 ? 2 : 1;
    for (const Program* p : {&programs_[1][variant_][0], &programs_[1][variant_][1], &programs_[0][variant_][0],
                             &programs_[0][variant_][1]}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(p->lightDir, ld.x, ld.y, ld.z);
        glUniform3f(p->lightColor, lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(p->ambient, list.light.ambient.r, list.light.ambient.g, list.light.ambient.b);
        glUniform3f(p->fog, list.fog.start, list.fog.end, list.fog.enabled ? 1.0f : 0.0f);
        glUniform3f(p->fogColor, list.fog.color.r, list.fog.color.g, list.fog.color.b);
        glUniform1i(p->tex, 0);
        // Texture units are fixed: 0 the surface, 1 the joint matrices, 2 the shadow map. draw()
        // binds them to match.
        if (p->bones >= 0) glUniform1i(p->bones, 1);
        if (!shadows) continue;
        glUniform1i(p->shadowTex, 2);
        glUniformMatrix4fv(p->shadowMat, 1, GL_FALSE, shadowTexture_.m);
        const Shadows& sh = list.shadows;
        const float texel = 1.0f / static_cast<float>(std::max(sh.size, 1));
        // One and a half texels in world units: a square of 40 with 1024 texels moves the lookup
        // by about 0.06 along the normal.
        glUniform1f(p->shadowOffset, sh.distance * texel * 1.5f);
        // Softness is given in texels and turned into texture units here, so a blur keeps its
        // width in texels when the map's size changes.
        glUniform2f(p->shadowSet, texel * sh.softness, std::clamp(sh.strength, 0.0f, 1.0f));
    }
}

// Draws one view into the framebuffer bound at the time, whose size is fbw by fbh. The steps
// depend on each other: gather, shadow casters, upload, shadow map, and only then the picture. At
// the end depth test, culling, blending and scissor are off.
void Renderer3D::draw(const DrawList& list, int fbw, int fbh) {
    stats_ = {};
    if (!programs_[0][0][0].id || fbw <= 0 || fbh <= 0) return;
    const CameraView& cam = list.camera;
    // The viewport is given in fractions of the target: a width of 0.5 on 1920 pixels is 960.
    // Width and height are at least 1 to keep the aspect ratio finite.
    const int vx = static_cast<int>(std::lround(cam.viewport.x * static_cast<float>(fbw)));
    const int vy = static_cast<int>(std::lround(cam.viewport.y * static_cast<float>(fbh)));
    const int vw = std::max(1, static_cast<int>(std::lround(cam.viewport.w * static_cast<float>(fbw))));
    const int vh = std::max(1, static_cast<int>(std::lround(cam.viewport.h * static_cast<float>(fbh))));
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);

    glViewport(vx, vy, vw, vh);
    // A clear ignores the viewport but obeys the scissor, so this keeps it inside this camera's
    // part of the window.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // Clearing depth also obeys the write mask, so writing has to be on.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    GLbitfield clearBits = GL_DEPTH_BUFFER_BIT;
    // The sky paints every pixel nothing else covers, so its view needs no colour clear.
    const bool sky = list.sky.enabled && cam.clearColor;
    if (cam.clearColor && !sky) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        clearBits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(clearBits);

    const Mat4 view = Mat4::view(cam.position, cam.rotation);
    auto frustum = [&](float fov, float nearZ, float farZ) {
        Frustum f;
        f.view = view;
        f.tanY = std::tan(fov * eng::kDeg2Rad * 0.5f);
        f.tanX = f.tanY * aspect;
        f.nearZ = nearZ;
        f.farZ = farZ;
        f.halfHeightPx = 0.5f * static_cast<float>(vh);
        return f;
    };
    // Held above zero and in order, as the perspective projection divides by the near plane's and
    // the range's size.
    const float nearZ = std::max(cam.nearClip, 1e-3f);
    const float farZ = std::max(cam.farClip, nearZ + 1e-3f);
    const float fpNear = std::max(list.firstPersonNear, 1e-4f);
    const float fpFar = std::max(list.firstPersonFar, fpNear + 1e-3f);

    // Emptied once per draw. Both gather() calls and prepareShadows() then append, and their
    // batches hold indices into the shared buffer.
    instances_.clear();
    std::vector<Batch> worldOpaque, worldBlended, fpOpaque, fpBlended;
    gather(list.items, frustum(cam.fovY, nearZ, farZ), cam.position, worldOpaque, worldBlended);
    // The hands and gun have their own field of view and clip planes, but the same eye and view
    // matrix as the world.
    gather(list.firstPerson, frustum(list.firstPersonFovY, fpNear, fpFar), cam.position, fpOpaque, fpBlended);

    const bool shadows = prepareShadows(list);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Grows to at least double, so small changes in the number of items do not reallocate each
    // frame. Uploading waits until the shadow casters are in, which is why it comes after
    // prepareShadows().
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(instances_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!instances_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                        instances_.data());

    // The frame's joint matrices, on texture unit 1.
    bonesReady_ = !list.bonePalette.empty();
    // Without a palette the skinned programs are not used at all, so the texture may stay as it
    // was.
    if (bonesReady_) {
        if (!boneBuffer_) {
            glGenBuffers(1, &boneBuffer_);
            glGenTextures(1, &boneTexture_);
        }
        glBindBuffer(GL_TEXTURE_BUFFER, boneBuffer_);
        // A joint's matrix is affine: its top three rows are all the shader needs.
        boneRows_.resize(list.bonePalette.size() * 12);
        float* row = boneRows_.data();
        // Twelve floats a joint, row by row, which makes three RGBA texels. Joint 5 of a figure
        // whose first joint is 32 starts at texel (32 + 5) * 3 = 111, as the shader reckons it.
        for (const Mat4& j : list.bonePalette)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) *row++ = j.at(r, c);
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(boneRows_.size() * sizeof(float)), boneRows_.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_BUFFER, boneTexture_);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, boneBuffer_);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
    if (shadows && !casters_.empty()) {
        drawShadowMap(list.shadows.size);
        // drawShadowMap left the viewport at the map's size and the scissor off.
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
    }
    if (shadows) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
    }
    // Back to unit 0, since drawBatches and drawEffects bind their textures without choosing a
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // The hands and gun go first, in the front slice of the depth range, and the
    // world behind them in the rest: the depth test then skips every world pixel
    // the gun covers instead of shading it and painting the gun over it.
    const bool firstPerson = !fpOpaque.empty() || !fpBlended.empty();
    const Mat4 fpViewProj = Mat4::perspective(list.firstPersonFovY, aspect, fpNear, fpFar) * view;
    if (!fpOpaque.empty()) {
        // Depth 0 to 0.02 belongs to the first-person parts alone, so they cannot sink into a wall
        // the player stands close to.
        glDepthRange(0.0, kFirstPersonDepth);
        // No shadow lookup for these parts: the hands and gun are lit as if in the open.
        setSceneUniforms(fpViewProj, list, false);
        drawBatches(fpOpaque);
    }
    // Also narrowed when the first-person parts are all see-through: those are drawn at the very
    // end but still need the front slice free. A world depth of 0.5 becomes 0.02 + 0.5 * 0.98 =
    // 0.51.
    glDepthRange(firstPerson ? kFirstPersonDepth : 0.0, 1.0);

    const Mat4 viewProj = Mat4::perspective(cam.fovY, aspect, nearZ, farZ) * view;
    setSceneUniforms(viewProj, list, shadows);
    drawBatches(worldOpaque);
    // After the solid world, so hidden sky is not shaded, and before see-through items, which need
    // the sky behind them to blend with.
    if (sky) drawSky(list, aspect);
    if (!worldBlended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through items test depth but do not write it, or a near pane would hide effects
        // drawn behind it later.
        glDepthMask(GL_FALSE);
        drawBatches(worldBlended);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    buildEffects(list);
    drawEffects(viewProj);
    glDisable(GL_BLEND);

    // Last of all, so see-through parts of the gun blend over the finished world and its effects.
    if (!fpBlended.empty()) {
        glDepthRange(0.0, kFirstPersonDepth);
        setSceneUniforms(fpViewProj, list, false);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawBatches(fpBlended);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The full range again, so that whatever is drawn next is not squeezed into a slice.
    glDepthRange(0.0, 1.0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Redirects drawing to a smaller frame and tells the caller which size to pass to draw(). The
// outputs start as the full size and scaledTarget_ as -1, so every early return means drawing
// straight to the present target, and finishScaled() then does nothing.
void Renderer3D::beginScaled(int width, int height, float scale, int& drawWidth, int& drawHeight) {
    drawWidth = width;
    drawHeight = height;
    scaledTarget_ = -1;
    // Written as a negation so that a scale that is not a number also ends here, as does 1 or
    // more.
    if (!programs_[0][0][0].id || !(scale < 1.0f) || width <= 0 || height <= 0) return;
    // At 0.75 a window of 1920 by 1080 is drawn at 1440 by 810.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (!scaledFbo_ || scaledW_ != w || scaledH_ != h) {
        if (!scaledColor_) glGenTextures(1, &scaledColor_);
        if (!scaledDepth_) glGenTextures(1, &scaledDepth_);
        glBindTexture(GL_TEXTURE_2D, scaledColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, scaledDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        if (!scaledFbo_) glGenFramebuffers(1, &scaledFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor_, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, scaledDepth_, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        // With the framebuffer gone the outputs still hold the full size, so the frame is drawn
        // unscaled.
        if (!complete) {
            diag("renderer: no frame for the render scale; drawing at full size");
            glDeleteFramebuffers(1, &scaledFbo_);
            scaledFbo_ = 0;
            return;
        }
        scaledW_ = w;
        scaledH_ = h;
    }
    // Kept for finishScaled(). The window's own framebuffer is 0, which is why -1 and not 0 stands
    // for none.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &scaledTarget_);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
    windowW_ = width;
    windowH_ = height;
    drawWidth = w;
    drawHeight = h;
}

// Stretches the small frame over the target that beginScaled() replaced, and leaves that target
// bound with a viewport of its full size.
void Renderer3D::finishScaled() {
    if (scaledTarget_ < 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(scaledTarget_));
    // A blit is cut by the scissor as well, so it must be off to fill the whole window.
    glDisable(GL_SCISSOR_TEST);
    // Colour alone is copied: linear filtering is not allowed for depth, so the target's depth
    // keeps whatever it held.
    glBlitFramebuffer(0, 0, scaledW_, scaledH_, 0, 0, windowW_, windowH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(scaledTarget_));
    glViewport(0, 0, windowW_, windowH_);
    // Marks the frame as finished; another call without a new beginScaled() returns at once.
    scaledTarget_ = -1;
}

// Draws a model by itself into an offscreen frame and reads the picture back. The result is false,
// with out empty, when the size is not positive, the programs are not built or the framebuffer is
// incomplete. It goes through draw(), so stats_ describes the thumbnail afterwards.
bool Renderer3D::renderThumbnail(const LoadedModel& model, int width, int height, Color tint, TextureId texture,
                                 Image& out, bool paint) {
    out = {};
    if (!programs_[0][0][0].id || width <= 0 || height <= 0) return false;
    // The caller may be in the middle of a frame, so its framebuffer and viewport are noted and
    // put back at the end, also when the framebuffer turns out incomplete.
    GLint previous = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The frame is kept between calls, so a series of pictures of one size allocates once.
    if (!thumbFbo_ || thumbW_ != width || thumbH_ != height) {
        if (!thumbColor_) glGenTextures(1, &thumbColor_);
        if (!thumbDepth_) glGenTextures(1, &thumbDepth_);
        glBindTexture(GL_TEXTURE_2D, thumbColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, thumbDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (!thumbFbo_) glGenFramebuffers(1, &thumbFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, thumbFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, thumbColor_, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, thumbDepth_, 0);
        thumbW_ = width;
        thumbH_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, thumbFbo_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The model turned to show its left side, tipped towards the eye, framed by its bounds.
        Vec3 lo, hi;
        model.cpu.bounds(lo, hi);
        const Vec3 centre = (lo + hi) * 0.5f;
        const Quat turn = Quat::euler(0, 90, 0);
        DrawList list;
        list.camera.rotation = Quat::euler(12, -8, 0);
        list.camera.fovY = 30;
        list.camera.nearClip = 0.01f;
        list.camera.farClip = 100;
        list.camera.background = {0, 0, 0, 0};
        const Vec3 size = hi - lo;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        const float tanY = std::tan(list.camera.fovY * eng::kDeg2Rad * 0.5f);
        // Turned, its length (z) runs across the picture and its width (x) away from the eye.
        const float across = std::max(size.z / aspect, size.y);
        // Far enough for the larger extent to fit the view with a tenth to spare, plus half the
        // depth so the near side stays in front. A model 0.2 wide, 0.5 high and 1 long at aspect 2
        // gives 0.25 / 0.268 * 1.1 + 0.1, about 1.13.
        const float dist = std::max(0.05f, across * 0.5f / tanY * 1.1f + size.x * 0.5f);
        // Backs away from the origin along its own view direction, so the origin is in the middle
        // of the picture.
        list.camera.position = list.camera.rotation * Vec3::forward() * -dist;
        list.light.direction = Vec3{0.4f, -0.8f, 0.5f};
        list.light.ambient = {0.55f, 0.55f, 0.6f, 1};
        for (const auto& part : model.parts) {
            DrawItem it;
            it.shape = ShapeKind::Mesh;
            it.mesh = part.mesh;
            it.rotation = turn;
            // Moves the middle of the bounds to the origin. The offset is turned too, because the
            // rotation is applied to the vertices before the position is added.
            it.position = turn * (centre * -1.0f);
            it.color = {part.color.r * tint.r, part.color.g * tint.g, part.color.b * tint.b, 1};
            if (paint) {
                // Painting replaces the part's hue by the tint and keeps just its brightness, from
                // 0.75 for black to 1.25 for white. A mid grey of 0.5 gives 1.0, the tint
                // unchanged.
                const float light = 0.75f + 0.5f * (0.3f * part.color.r + 0.59f * part.color.g + 0.11f * part.color.b);
                it.color = {std::min(1.0f, tint.r * light), std::min(1.0f, tint.g * light),
                            std::min(1.0f, tint.b * light), 1};
            }
            // A given texture covers every part; otherwise each part keeps its own.
            it.texture = texture != kNoTexture ? texture : part.texture;
            list.items.push_back(it);
        }
        draw(list, width, height);
        std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // Asks for rows without padding, to match the tightly packed buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL reads rows bottom first; pictures keep them top first.
        out.width = width;
        out.height = height;
        out.rgba.resize(px.size());
        // Bytes in a row. The loop copies whole rows in reverse, so row 0 of the picture is the
        // last one GL returned.
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(px.data() + static_cast<size_t>(height - 1 - y) * row, row,
                        out.rgba.data() + static_cast<size_t>(y) * row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return complete;
}

}  // namespace app
