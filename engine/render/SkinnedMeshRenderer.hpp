#pragma once
// A renderer of a character or weapon mesh that follows an animated skeleton; the
// skeleton is the front end's business, the model keeps the mesh, material and root bone.
#include "engine/render/Renderer.hpp"

namespace eng {

class GameObject;

class SkinnedMeshRenderer : public Renderer {
    ENG_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    SkinnedMeshRenderer() { shape = MeshShape::Mesh; }
    Ref<GameObject> rootBone;
};

}  // namespace eng
