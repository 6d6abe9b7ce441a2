#pragma once
// RGBA8 images on the CPU: decoding (stb_image) and PNG writing (stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes per pixel

    bool empty() const { return width <= 0 || height <= 0; }
    static Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
};

// Decodes PNG/JPEG/TGA/BMP bytes. `what` names the source in the error text.
bool decodeImage(const void* bytes, std::size_t size, Image& out, std::string& error, const std::string& what = "image");
bool loadImageFile(const std::string& path, Image& out, std::string& error);

// Writes an RGB (alpha dropped) or RGBA PNG. With `bottomUp` the rows of
// `pixels` run bottom to top (as GL reads them back) and are flipped on the way out.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgbaPixels, bool bottomUp,
              bool keepAlpha, std::string& error);

}  // namespace app
