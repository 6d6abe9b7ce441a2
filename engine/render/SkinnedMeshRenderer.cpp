/*
 * Registers the skinned renderer, adding the root bone reference as its field.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(SkinnedMeshRenderer) { t.field("rootBone", &SkinnedMeshRenderer::rootBone); }

}  // namespace eng
