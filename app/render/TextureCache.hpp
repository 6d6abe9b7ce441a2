#pragma once
// GL textures by name, loaded on first use from the content folder and kept.
// Shared by the 3D and UI renderers (material textures and sprites alike).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/GL.hpp"
#include "app/render/Image.hpp"

namespace app {

using TextureId = std::uint32_t;  // 0 = none: draw with the plain colour
constexpr TextureId kNoTexture = 0;

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Needs a current GL context; creates the 1x1 white texture.
    void init(std::string contentDir);
    void shutdown();

    // Looks `name` up in the content folder: as given, then under textures/,
    // sprites/ and ui/, trying .png .jpg .jpeg .tga .bmp when the name has no
    // extension. A missing or broken file is reported once and yields kNoTexture.
    TextureId find(std::string_view name);
    bool has(std::string_view name) const;

    // Adds or replaces a texture from pixels (e.g. a downloaded thumbnail).
    TextureId put(std::string_view name, const Image& image, bool mipmaps = true);
    // Same from encoded image bytes; on bad data reports and returns kNoTexture.
    TextureId putEncoded(std::string_view name, const void* bytes, std::size_t size, std::string& error);
    // Re-uploads an existing texture's pixels in place (same size), e.g. a growing glyph atlas.
    void update(TextureId id, const Image& image);

    GLuint glName(TextureId id) const;  // the white texture for kNoTexture
    int width(TextureId id) const;
    int height(TextureId id) const;
    const std::string& contentDir() const { return contentDir_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        GLuint gl = 0;
        int w = 0, h = 0;
    };
    std::string resolvePath(std::string_view name) const;
    static GLuint upload(const Image& image, bool mipmaps);

    std::string contentDir_;
    GLuint white_ = 0;
    std::vector<Entry> entries_;  // id = index + 1
    std::unordered_map<std::string, TextureId> byName_;
    std::unordered_map<std::string, bool> missing_;  // names already reported
};

}  // namespace app
