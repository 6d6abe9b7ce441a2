/*
 * Turns encoded picture bytes into RGBA8 pixels in two passes of stb_image. The first reads only
 * the header, so the size limit is applied before memory for the pixels is allocated; the second
 * decodes. On failure the output stays empty and error says why.
 */
#include "engine/services/ImageDecoder.hpp"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace eng {

bool ImageDecoder::decode(std::string_view bytes, DecodedImage& out, std::string& error, int maxSide) {
    out = DecodedImage{};
    if (bytes.empty()) {
        error = "image data is empty";
        return false;
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "image data is too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        error = std::string("not a decodable image (") + (why ? why : "unknown format") + ")";
        return false;
    }
    if (w <= 0 || h <= 0) {
        error = "image has no pixels";
        return false;
    }
    if (w > maxSide || h > maxSide) {
        error = "image is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than the " +
                std::to_string(maxSide) + "x" + std::to_string(maxSide) + " limit";
        return false;
    }
    // Other code (textures for the renderer) may flip globally; downloads are
    // always top-down, so override it for this thread.
    stbi_set_flip_vertically_on_load_thread(0);
    int dw = 0, dh = 0, dc = 0;
    // The final 4 asks for four channels whatever the source has, which is why the size below uses
    // 4 and not dc: a 2x3 picture gives 24 bytes.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &dc, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("image could not be decoded (") + (why ? why : "corrupt data") + ")";
        return false;
    }
    if (dw != w || dh != h) {
        // The buffer belongs to stb_image and must be released on this path too.
        stbi_image_free(pixels);
        error = "image size changed while decoding";
        return false;
    }
    out.width = dw;
    out.height = dh;
    const std::size_t size = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4u;
    out.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return true;
}

}  // namespace eng
