#pragma once
// TrueType text on the CPU: glyph atlases baked with stb_truetype at a few
// pixel sizes, UTF-8 decoding, measuring, word wrapping and alignment. The
// UI renderer uploads the atlases and draws the quads this produces.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/Image.hpp"

namespace app {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextLayout {
    float size = 24;  // em size in pixels
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;  // break lines at spaces to fit the box width
    float lineSpacing = 1.0f;
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, y down
    float u0, v0, u1, v1;
};

// One baked size: an RGBA atlas (white, coverage in alpha) and glyph metrics.
struct FontFace {
    int pixelSize = 0;
    Image atlas;
    std::uint32_t version = 1;  // bumps when the atlas pixels change
    float ascent = 0, descent = 0, lineGap = 0;  // pixels at pixelSize; descent is negative
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;  // atlas rectangle
        float xoff, yoff, xoff2, yoff2, xadvance;
    };
    std::map<std::uint32_t, Glyph> glyphs;
};

// DejaVu Sans from the system's font package.
const char* defaultUiFontPath();

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loadFile(const std::string& path, std::string& error);
    bool loadMemory(std::vector<unsigned char> ttf, std::string& error);
    bool loaded() const;

    // The baked face used for text of `size` pixels (a bucket at or above it).
    const FontFace& face(float size);
    const std::map<int, std::unique_ptr<FontFace>>& faces() const { return faces_; }

    float lineHeight(float size);
    // Width of the widest line and total height, wrapping at maxWidth when > 0.
    void measure(std::string_view utf8, float size, float maxWidth, float& width, float& height);
    // Breaks text into lines (explicit '\n', then wrapping at maxWidth when > 0).
    std::vector<std::string> lines(std::string_view utf8, float size, float maxWidth);
    // Glyph quads for text laid out in the box (x, y, w, h); returns the face
    // whose atlas the quads refer to.
    const FontFace& layout(std::string_view utf8, float x, float y, float w, float h, const TextLayout& opts,
                           std::vector<GlyphQuad>& out);

    static std::vector<std::uint32_t> decodeUtf8(std::string_view s);  // bad bytes become U+FFFD

private:
    struct Impl;
    float advance(const FontFace& f, std::uint32_t cp, std::uint32_t next, float scale);
    float lineWidth(const FontFace& f, const std::vector<std::uint32_t>& cps, float scale);

    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<FontFace>> faces_;
};

}  // namespace app
