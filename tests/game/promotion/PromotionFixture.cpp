/*
 * Holds the stb_image_write implementation for the tests and encodes a plain picture as PNG bytes
 * in memory.
 */
#include "PromotionFixture.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace promotest {

std::string makePng(int w, int h) {
    // Four bytes per pixel, so a row is w * 4 bytes; a 4x3 picture takes 48.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

}  // namespace promotest
