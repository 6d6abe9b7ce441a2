/*
 * Registers the component type, adding no fields of its own.
 */
#include "engine/render/MeshRenderer.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(MeshRenderer) {}

}  // namespace eng
