/*
 * Registers the static mesh renderer, which adds no fields of its own.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer) {}

}  // namespace eng
