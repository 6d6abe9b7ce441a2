/*
 * Keeps GL textures by name and hands out ids that are an index into entries_ plus one. find
 * answers from byName_ or missing_, and otherwise resolves a path, decodes the file and stores it
 * through put, which also takes pictures made in memory. Entries are not removed one by one, so an
 * id keeps its meaning until shutdown. init has to run with GL ready, because it creates the white
 * texture that glName returns for unknown ids.
 */
#include "app/render/TextureCache.hpp"

#include <filesystem>

#include "app/platform/Diag.hpp"

namespace app {

namespace fs = std::filesystem;

TextureCache::~TextureCache() { shutdown(); }

void TextureCache::init(std::string contentDir) {
    contentDir_ = std::move(contentDir);
    // Calling init again changes the folder but keeps the existing white texture.
    if (!white_) white_ = upload(Image::solid(1, 1, 255, 255, 255), false);
}

void TextureCache::shutdown() {
    // Without loaded GL functions there is nothing to delete with. Otherwise everything is emptied
    // and white_ zeroed, so the destructor can follow an explicit shutdown without deleting twice.
    if (!gl::loaded()) return;
    for (auto& e : entries_)
        if (e.gl) glDeleteTextures(1, &e.gl);
    entries_.clear();
    byName_.clear();
    missing_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

GLuint TextureCache::upload(const Image& img, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // Nearest mip level keeps software rasterisers fast.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

// Tries each folder with all its extensions before the next: "grass" is tested as grass.png to
// grass.bmp in the content folder, then under textures, sprites and ui. The first match wins, and
// an empty result means none.
std::string TextureCache::resolvePath(std::string_view name) const {
    const fs::path given{std::string(name)};
    std::vector<fs::path> bases;
    if (given.is_absolute()) bases.push_back(given);
    else
        for (const char* sub : {"", "textures", "sprites", "ui"})
            bases.push_back(fs::path(contentDir_) / sub / given);
    // With an error_code, a filesystem error counts as "no such file" instead of throwing.
    std::error_code ec;
    for (const fs::path& b : bases) {
        if (b.has_extension() && fs::is_regular_file(b, ec)) return b.string();
        for (const char* ext : {".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
            fs::path p = b;
            // Appends rather than replaces, so "wall.v2" can still find "wall.v2.png".
            p += ext;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

bool TextureCache::has(std::string_view name) const { return byName_.count(std::string(name)) != 0; }

TextureId TextureCache::find(std::string_view name) {
    if (name.empty()) return kNoTexture;
    std::string key(name);
    if (auto it = byName_.find(key); it != byName_.end()) return it->second;
    if (missing_.count(key)) return kNoTexture;
    std::string path = resolvePath(name);
    std::string err;
    Image img;
    if (path.empty()) err = "texture '" + key + "' not found under " + contentDir_;
    else if (!loadImageFile(path, img, err)) err = "texture '" + key + "': " + err;
    if (!err.empty()) {
        // Remembering the failure means one disk search and one message per name, not one for each
        // draw.
        missing_[key] = true;
        diag(err);
        return kNoTexture;
    }
    return put(name, img, true);
}

TextureId TextureCache::put(std::string_view name, const Image& image, bool mipmaps) {
    if (image.empty()) return kNoTexture;
    std::string key(name);
    missing_.erase(key);
    if (auto it = byName_.find(key); it != byName_.end()) {
        // Replaces the GL texture but not the id, so ids held elsewhere show the new picture.
        Entry& e = entries_[it->second - 1];
        glDeleteTextures(1, &e.gl);
        e.gl = upload(image, mipmaps);
        e.w = image.width;
        e.h = image.height;
        return it->second;
    }
    entries_.push_back({key, upload(image, mipmaps), image.width, image.height});
    // Taken after the push, so the size is the new index plus one and the first id is 1.
    auto id = static_cast<TextureId>(entries_.size());
    byName_[key] = id;
    return id;
}

// Unlike find, a failure is not remembered, so each bad call reports again.
TextureId TextureCache::putEncoded(std::string_view name, const void* bytes, std::size_t size, std::string& error) {
    Image img;
    if (!decodeImage(bytes, size, img, error, std::string(name))) {
        diag(error);
        return kNoTexture;
    }
    return put(name, img, true);
}

void TextureCache::update(TextureId id, const Image& image) {
    if (id == kNoTexture || id > entries_.size()) return;
    Entry& e = entries_[id - 1];
    glBindTexture(GL_TEXTURE_2D, e.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The same size overwrites the existing storage; another size allocates it anew under the same
    // GL name.
    if (e.w == image.width && e.h == image.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        e.w = image.width;
        e.h = image.height;
    }
}

GLuint TextureCache::glName(TextureId id) const {
    if (id == kNoTexture || id > entries_.size()) return white_;
    return entries_[id - 1].gl;
}

// Unknown ids report 1, not 0, so ratios built from the sizes stay finite.
int TextureCache::width(TextureId id) const { return id && id <= entries_.size() ? entries_[id - 1].w : 1; }
int TextureCache::height(TextureId id) const { return id && id <= entries_.size() ? entries_[id - 1].h : 1; }

}  // namespace app
