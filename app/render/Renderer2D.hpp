#pragma once
// The UI layer: coloured and textured quads with opacity, filled images
// (horizontal, vertical, radial) and TrueType text, batched by texture.
// Coordinates are pixels with the origin at the top-left of the window.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/Font.hpp"
#include "app/render/GL.hpp"
#include "app/render/TextureCache.hpp"
#include "engine/math/Math.hpp"

namespace app {

struct Rect2 {
    float x = 0, y = 0, w = 0, h = 0;
};

// Affine map from an element's local space to window pixels:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Xform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    eng::Vec2 apply(eng::Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Xform2D operator*(const Xform2D& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    static Xform2D translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Xform2D scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn counter-clockwise as seen on screen.
    static Xform2D rotate(float degrees);
    // Rotation by `degrees` around the point (px, py).
    static Xform2D rotateAround(float degrees, float px, float py) {
        return translate(px, py) * rotate(degrees) * translate(-px, -py);
    }
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

struct ImageStyle {
    TextureId texture = kNoTexture;
    eng::Color color = eng::Color::white();  // alpha includes any group opacity
    Rect2 uv{0, 0, 1, 1};                    // v = 0 is the top row of the image
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool clockwise = true;  // Radial360 only
};

struct TextStyle : TextLayout {
    eng::Color color = eng::Color::white();
    bool shadow = false;
    eng::Color shadowColor{0, 0, 0, 0.5f};
    eng::Vec2 shadowOffset{1.5f, 1.5f};
    bool outline = false;
    eng::Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 1;
};

struct Stats2D {
    int drawCalls = 0;
    int triangles = 0;
};

class Renderer2D {
public:
    Renderer2D() = default;
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Needs a current GL context. The font is loaded separately so a missing
    // font only disables text.
    bool init(TextureCache& textures, std::string& error);
    bool loadFont(const std::string& path, std::string& error);
    void shutdown();
    Font& font() { return font_; }

    void begin(int framebufferWidth, int framebufferHeight);
    void drawRect(const Rect2& r, eng::Color color, const Xform2D& xf = {});
    void drawImage(const Rect2& r, const ImageStyle& style, const Xform2D& xf = {});
    void drawText(std::string_view utf8, const Rect2& box, const TextStyle& style, const Xform2D& xf = {});
    // Axis-aligned clipping in window pixels (nested clips intersect).
    void pushClip(const Rect2& windowRect);
    void popClip();
    void end();

    const Stats2D& stats() const { return stats_; }

    // Polygon (window pixels) covered by a filled image; exposed for tests.
    // Returns the outline of the filled part of `r` in local coordinates.
    static std::vector<eng::Vec2> fillPolygon(const Rect2& r, FillMethod method, float amount, int origin,
                                              bool clockwise);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
    };
    void useTexture(GLuint tex);
    void flush();
    void applyClip();
    void pushVertex(eng::Vec2 local, const Rect2& r, const Rect2& uv, const std::uint8_t* rgba, const Xform2D& xf);
    void glyphs(const std::vector<GlyphQuad>& quads, GLuint tex, eng::Color color, float dx, float dy,
                const Xform2D& xf);
    GLuint atlasFor(const FontFace& face);

    TextureCache* textures_ = nullptr;
    Font font_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uProj_ = -1, uTex_ = -1;
    size_t capacity_ = 0;
    std::vector<Vertex> verts_;
    GLuint currentTex_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<Rect2> clips_;
    std::unordered_map<int, TextureId> atlases_;  // baked size -> texture
    std::vector<GlyphQuad> quadScratch_;
    Stats2D stats_;
};

}  // namespace app
