#pragma once
// A decoded picture: RGBA8, rows from the top, width * height * 4 bytes.
#include <cstdint>
#include <vector>

namespace eng {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace eng
