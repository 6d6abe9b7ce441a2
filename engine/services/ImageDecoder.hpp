#pragma once
// Decodes downloaded picture bytes into RGBA8. Only PNG (libpng) and JPEG
// (libjpeg-turbo) are accepted, told apart by their first bytes; anything else
// is refused. The header is checked first, so a picture that claims huge
// dimensions is refused before any pixel memory is allocated. Safe to call from
// any thread. The game's own shipped textures are decoded elsewhere.
#include <string>
#include <string_view>

#include "engine/services/DecodedImage.hpp"

namespace eng {

class ImageDecoder {
public:
    static constexpr int kDefaultMaxSide = 4096;

    // On failure returns false, leaves out empty and says why in error.
    static bool decode(std::string_view bytes, DecodedImage& out, std::string& error, int maxSide = kDefaultMaxSide);
};

}  // namespace eng
