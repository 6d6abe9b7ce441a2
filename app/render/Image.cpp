/*
 * Converts between encoded image files and the tightly packed RGBA8 pixels of Image.
 * loadImageFile() reads the whole file and hands it to decodeImage(), which fills the output only
 * after a successful decode, while writePng() repacks rows into a temporary buffer before
 * encoding. Failures return false with an error that starts with the path or source name.
 */
#include "app/render/Image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace app {

Image Image::solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening before the multiplication keeps the byte count from overflowing int for large
    // images.
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

bool decodeImage(const void* bytes, std::size_t size, Image& out, std::string& error, const std::string& what) {
    if (!bytes || size == 0) {
        error = what + ": empty image data";
        return false;
    }
    // stb_image takes the length as an int, so a larger size could not be passed on intact.
    if (size > static_cast<std::size_t>(0x7fffffff)) {
        error = what + ": image data too large";
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image expand every format to RGBA; n receives the channel count of the
    // source and is not used.
    stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        error = what + ": cannot decode image (" + (why ? why : "unknown format") + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // An empty file ends up in the empty-data check of decodeImage().
    return decodeImage(data.data(), data.size(), out, error, path);
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* px, bool bottomUp, bool keepAlpha,
              std::string& error) {
    if (width <= 0 || height <= 0 || !px) {
        error = path + ": nothing to write";
        return false;
    }
    const int comps = keepAlpha ? 4 : 3;
    const size_t rowOut = static_cast<size_t>(width) * static_cast<size_t>(comps);
    std::vector<std::uint8_t> buf(rowOut * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 3 and bottomUp, output rows 0, 1, 2 read source rows 2, 1, 0.
        int srcRow = bottomUp ? height - 1 - y : y;
        const std::uint8_t* src = px + static_cast<size_t>(srcRow) * static_cast<size_t>(width) * 4;
        std::uint8_t* dst = buf.data() + static_cast<size_t>(y) * rowOut;
        if (keepAlpha) {
            // With four components an output row has the same size as a source row, so it can be
            // copied whole.
            std::memcpy(dst, src, rowOut);
        } else {
            for (int x = 0; x < width; ++x) {
                dst[x * 3] = src[x * 4];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, comps, buf.data(), static_cast<int>(rowOut))) {
        error = path + ": cannot write PNG";
        return false;
    }
    return true;
}

}  // namespace app
