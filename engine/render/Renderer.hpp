#pragma once
// Something drawn in the 3D view. The model keeps what the front end needs: whether
// it is shown, its material, and a shape to draw (a primitive of a size or a named
// mesh), or a model by name (models/<name>.glb, drawn at the object's scale; the
// shape stands in when the desktop cannot find it). Hiding a renderer (disabling it) hides the object without deactivating it.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace eng {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };

class Renderer : public Component {
    ENG_COMPONENT(Renderer, Component)
public:
    Material material;
    MeshShape shape = MeshShape::Box;
    std::string mesh;    // mesh name for MeshShape::Mesh
    std::string model;   // model name; empty draws the shape
    // A piece of the shapes that stand in for the model of the renderer on the
    // parent object: drawn only while that model is missing.
    bool standIn = false;
    Vec3 size{1, 1, 1};  // primitive size in local units
    bool castShadows = true;

    // Drawn this frame: active, enabled.
    bool isVisible() const { return isActiveAndEnabled(); }
};

}  // namespace eng
