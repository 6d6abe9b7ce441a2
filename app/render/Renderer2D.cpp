/*
 * Turns rectangles, partly filled images and text into one stream of coloured, textured triangles.
 * Draw calls transform their vertices on the CPU and append them to verts_, so shapes with
 * different transforms share a batch. A change of texture, a change of clip or end() sends the
 * pending batch to GL through flush(). init() must succeed first, and drawing belongs between
 * begin(), which resets the batch and the GL state, and end().
 */
#include "app/render/Renderer2D.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/render/Mat4.hpp"

namespace app {

using eng::Color;
using eng::Vec2;

namespace {

// Positions arrive already mapped to window pixels by pushVertex, so only the projection is left
// to apply.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// With y pointing down, a positive result means b lies clockwise of a on screen: right (1, 0) to
// down (0, 1) gives +1.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// At 90 degrees the point (1, 0) maps to (0, -1), which is straight up on screen.
Xform2D Xform2D::rotate(float degrees) {
    float r = degrees * eng::kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // y points down, so a counter-clockwise turn on screen is this matrix.
    return {c, -s, s, c, 0, 0};
}

Renderer2D::~Renderer2D() { shutdown(); }

bool Renderer2D::init(TextureCache& textures, std::string& error) {
    // Only the pointer is kept, so the cache has to stay alive for as long as this object draws.
    textures_ = &textures;
    program_ = gl::buildProgram(kUiVs, kUiFs, error);
    if (!program_) return false;
    uProj_ = glGetUniformLocation(program_, "uProj");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei st = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0..255 to 0..1, as the shader's vec4 colour expects.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
    return true;
}

bool Renderer2D::loadFont(const std::string& path, std::string& error) {
    // Atlases are keyed by pixel size alone, so entries from the previous font would otherwise be
    // reused for the new one. They are dropped even when loading fails.
    atlases_.clear();
    return font_.loadFile(path, error);
}

void Renderer2D::shutdown() {
    if (!gl::loaded()) return;
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    // Zeroed names make a second call, such as the one from the destructor, skip the deletes. The
    // zero capacity forces a fresh allocation if init() runs again.
    vbo_ = vao_ = program_ = 0;
    capacity_ = 0;
}

void Renderer2D::begin(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    stats_ = {};
    verts_.clear();
    clips_.clear();
    currentTex_ = 0;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up correctly: 0.5 over an opaque pixel gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    Mat4 proj = Mat4::ortho2D(static_cast<float>(width_), static_cast<float>(height_));
    glUniformMatrix4fv(uProj_, 1, GL_FALSE, proj.m);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void Renderer2D::end() {
    // The last batch must go out while its clip and blending are still in force.
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Has to run before vertices for the new texture are pushed, because a batch is drawn with a
// single texture.
void Renderer2D::useTexture(GLuint tex) {
    if (tex != currentTex_) {
        flush();
        currentTex_ = tex;
    }
}

void Renderer2D::flush() {
    if (verts_.empty() || !program_) return;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Capacity counts vertices and at least doubles when exceeded: from 600, a batch of 700
    // allocates 1200. Smaller batches reuse the storage.
    if (verts_.size() > capacity_) {
        capacity_ = std::max(verts_.size(), capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data());
    glBindTexture(GL_TEXTURE_2D, currentTex_ ? currentTex_ : textures_->glName(kNoTexture));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(verts_.size() / 3);
    verts_.clear();
}

void Renderer2D::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect2& c = clips_.back();
    // Edges round outwards so partly covered pixels stay visible: x = 10.4 and w = 5.2 span 10.4
    // to 15.6, giving x = 10 and a width of 6.
    int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
    int w = std::max(0, static_cast<int>(std::ceil(c.x + c.w)) - x);
    int h = std::max(0, static_cast<int>(std::ceil(c.y + c.h)) - y);
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom: in a 600 pixel high window, y = 100 and h = 50
    // become 450.
    glScissor(x, height_ - (y + h), w, h);
}

void Renderer2D::pushClip(const Rect2& r) {
    // Pending vertices were queued under the old clip and must be drawn before it changes.
    flush();
    Rect2 c = r;
    if (!clips_.empty()) {
        const Rect2& p = clips_.back();
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
        // Clips that do not overlap collapse to zero size, which hides everything drawn inside.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    applyClip();
}

void Renderer2D::popClip() {
    flush();
    // A pop without a matching push is ignored, and applyClip then leaves clipping off.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

// Texture coordinates follow the vertex's place inside r, so a partial fill crops the image
// instead of squeezing it: x = 25 in a 100 wide r starting at 0 reads a quarter of the way across
// uv. Zero-sized sides map to the start of uv.
void Renderer2D::pushVertex(Vec2 local, const Rect2& r, const Rect2& uv, const std::uint8_t* rgba,
                            const Xform2D& xf) {
    Vec2 p = xf.apply(local);
    float fu = r.w != 0 ? (local.x - r.x) / r.w : 0.0f;
    float fv = r.h != 0 ? (local.y - r.y) / r.h : 0.0f;
    verts_.push_back({p.x, p.y, uv.x + fu * uv.w, uv.y + fv * uv.h, {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

void Renderer2D::drawRect(const Rect2& r, Color color, const Xform2D& xf) {
    ImageStyle s;
    s.color = color;
    drawImage(r, s, xf);
}

std::vector<Vec2> Renderer2D::fillPolygon(const Rect2& r, FillMethod method, float amount, int origin,
                                          bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::None || amount >= 1.0f)
        return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    if (amount <= 0.0f) return {};
    if (method == FillMethod::Horizontal) {
        // For a width of 200 and amount 0.25 the strip is 50 wide, and origin 1 starts it at x +
        // 150.
        float w = r.w * amount;
        float x0 = origin == 1 ? r.x + r.w - w : r.x;
        return {{x0, r.y}, {x0 + w, r.y}, {x0 + w, r.y + r.h}, {x0, r.y + r.h}};
    }
    if (method == FillMethod::Vertical) {
        float h = r.h * amount;
        float y0 = origin == 1 ? r.y : r.y + r.h - h;  // y grows downwards: bottom origin fills upwards
        return {{r.x, y0}, {r.x + r.w, y0}, {r.x + r.w, y0 + h}, {r.x, y0 + h}};
    }
    // Radial360: a fan around the centre from the origin side's midpoint.
    const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const Vec2 starts[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // bottom, right, top, left (y down)
    const Vec2 s = starts[std::clamp(origin, 0, 3)];
    const float dir = clockwise ? 1.0f : -1.0f;  // y down: positive math angle turns clockwise on screen
    const float sweep = amount * 2.0f * eng::kPi;
    // Turns the start direction by ang and stretches it until it meets the edge of the unit
    // square. From the bottom, 45 degrees clockwise gives (-0.71, 0.71), stretched by 1.41 to (-1,
    // 1), the bottom-left corner.
    auto boundary = [&](float ang) {
        float a = ang * dir;
        Vec2 d{s.x * std::cos(a) - s.y * std::sin(a), s.x * std::sin(a) + s.y * std::cos(a)};
        // Angles live in the unit square and are stretched to the rectangle,
        // so an eighth of a turn always ends in a corner.
        float tx = std::fabs(d.x) > 1e-6f ? 1.0f / std::fabs(d.x) : 1e30f;
        // A direction parallel to an axis never meets that pair of sides, so the huge value lets
        // the other one win the minimum.
        float ty = std::fabs(d.y) > 1e-6f ? 1.0f / std::fabs(d.y) : 1e30f;
        float t = std::min(tx, ty);
        return Vec2{c.x + d.x * t * hw, c.y + d.y * t * hh};
    };
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 k : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}}) {
        Vec2 v = k - c;
        Vec2 n{hw > 0 ? v.x / hw : 0, hh > 0 ? v.y / hh : 0};
        // Measures how far the sweep must turn to reach this corner, wrapped to 0..2*pi. For a
        // rectangle of nonzero size the four lie at 1/8, 3/8, 5/8 and 7/8 of a turn.
        float ang = std::atan2(cross(s, n) * dir, Vec2::dot(s, n));
        if (ang < 0) ang += 2.0f * eng::kPi;
        corners.push_back({ang, k});
    }
    // The outline must list corners in the order the sweep passes them, which depends on origin
    // and direction.
    std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vec2> poly{c, boundary(0)};
    for (auto& k : corners)
        if (k.first > 1e-5f && k.first < sweep) poly.push_back(k.second);
    // Corners strictly inside the sweep are in place by now, so a quarter fill yields four points:
    // centre, start, one corner, end.
    poly.push_back(boundary(sweep));
    return poly;
}

void Renderer2D::drawImage(const Rect2& r, const ImageStyle& s, const Xform2D& xf) {
    if (s.color.a <= 0.0f || r.w == 0 || r.h == 0) return;
    auto poly = fillPolygon(r, s.fill, s.fillAmount, s.fillOrigin, s.clockwise);
    if (poly.size() < 3) return;
    useTexture(textures_->glName(s.texture));
    const std::uint8_t rgba[4] = {toByte(s.color.r), toByte(s.color.g), toByte(s.color.b), toByte(s.color.a)};
    // Fans out from the first point. A radial fill past half a turn is not convex, but its first
    // point is the centre, from which the whole outline is visible.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        pushVertex(poly[0], r, s.uv, rgba, xf);
        pushVertex(poly[i], r, s.uv, rgba, xf);
        pushVertex(poly[i + 1], r, s.uv, rgba, xf);
    }
}

// The atlas is handed to the cache the first time a baked size is drawn; later calls find its id
// in atlases_.
GLuint Renderer2D::atlasFor(const FontFace& face) {
    auto it = atlases_.find(face.pixelSize);
    if (it == atlases_.end()) {
        TextureId id = textures_->put("#font-" + std::to_string(face.pixelSize), face.atlas, false);
        it = atlases_.emplace(face.pixelSize, id).first;
    }
    return textures_->glName(it->second);
}

// The offset is added before xf is applied, so shadows and outlines turn and scale along with the
// text.
void Renderer2D::glyphs(const std::vector<GlyphQuad>& quads, GLuint tex, Color color, float dx, float dy,
                        const Xform2D& xf) {
    useTexture(tex);
    const std::uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    for (const GlyphQuad& q : quads) {
        Rect2 r{q.x0 + dx, q.y0 + dy, q.x1 - q.x0, q.y1 - q.y0};
        Rect2 uv{q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0};
        Vec2 k[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        for (int i : {0, 1, 2, 0, 2, 3}) pushVertex(k[i], r, uv, rgba, xf);
    }
}

void Renderer2D::drawText(std::string_view utf8, const Rect2& box, const TextStyle& s, const Xform2D& xf) {
    if (utf8.empty() || s.color.a <= 0.0f || !font_.loaded()) return;
    quadScratch_.clear();
    const FontFace& face = font_.layout(utf8, box.x, box.y, box.w, box.h, s, quadScratch_);
    GLuint tex = atlasFor(face);
    if (s.outline) {
        const float o = s.outlineWidth;
        Color oc = s.outlineColor;
        // Multiplying by the text's alpha fades the decoration with it: a 0.5 shadow under 0.5
        // text is drawn at 0.25.
        oc.a *= s.color.a;
        // The outline is four shifted copies of the glyphs. Painting order is outline, shadow,
        // then the text on top, all from one atlas and so without a texture change.
        for (Vec2 d : {Vec2{-o, 0}, Vec2{o, 0}, Vec2{0, -o}, Vec2{0, o}}) glyphs(quadScratch_, tex, oc, d.x, d.y, xf);
    }
    if (s.shadow) {
        Color sc = s.shadowColor;
        sc.a *= s.color.a;
        glyphs(quadScratch_, tex, sc, s.shadowOffset.x, s.shadowOffset.y, xf);
    }
    glyphs(quadScratch_, tex, s.color, 0, 0, xf);
}

}  // namespace app
