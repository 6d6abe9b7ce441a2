#pragma once
// A renderer of a static mesh or primitive.
#include "engine/render/Renderer.hpp"

namespace eng {

class MeshRenderer : public Renderer {
    ENG_COMPONENT(MeshRenderer, Renderer)
};

}  // namespace eng
