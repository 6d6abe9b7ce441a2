#pragma once
// Pictures made at run time (downloaded thumbnails and the like) by sprite name.
// Game code fills it; the front end uploads an entry as a texture the first time a
// sprite of that name is drawn, and again whenever its revision changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/DecodedImage.hpp"

namespace eng {

class PictureStore {
public:
    struct Entry {
        DecodedImage picture;
        std::uint64_t revision = 0;  // grows with every put, over all names
    };

    // Adds or replaces the picture under `name`; returns its new revision.
    static std::uint64_t put(const std::string& name, DecodedImage picture);
    static const Entry* find(std::string_view name);
    static bool erase(std::string_view name);
    static void clear();
    static std::size_t count();
    // Pixel bytes of all pictures held.
    static std::size_t bytes();
};

}  // namespace eng
