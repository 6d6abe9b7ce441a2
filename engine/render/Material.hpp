#pragma once
// A surface look as scene data: a name, the main texture and the main colour
// (swapping skins changes the texture, fades change the colour's alpha).
#include <string>

#include "engine/math/Math.hpp"

namespace eng {

struct Material {
    std::string name;
    std::string mainTexture;
    Color color = Color::white();
    bool operator==(const Material&) const = default;
};

}  // namespace eng
