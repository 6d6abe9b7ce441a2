/*
 * Registers the drawable base component, its shape names and the material record, so that a
 * renderer's look can be read from scene data by field name.
 */
#include "engine/render/Renderer.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_ENUM(MeshShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Quad", 5},
                  {"Mesh", 6});

ENG_REGISTER_RECORD(Material) {
    r.field("name", &Material::name);
    r.field("mainTexture", &Material::mainTexture);
    r.field("color", &Material::color);
}

ENG_REGISTER_COMPONENT(Renderer) {
    t.field("material", &Renderer::material);
    t.field("shape", &Renderer::shape);
    t.field("mesh", &Renderer::mesh);
    t.field("model", &Renderer::model);
    t.field("standIn", &Renderer::standIn);
    t.field("size", &Renderer::size);
    t.field("castShadows", &Renderer::castShadows);
    t.validate([](const Renderer& r, std::vector<std::string>& errs) {
        // The check looks at the shape alone: Mesh without a mesh name fails even when a model is
        // named.
        if (r.shape == MeshShape::Mesh && r.mesh.empty()) errs.push_back("shape Mesh needs a mesh name");
        if (r.size.x < 0 || r.size.y < 0 || r.size.z < 0) errs.push_back("size must not be negative");
    });
}

}  // namespace eng
