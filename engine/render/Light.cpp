/*
 * Registers the light component and the names of its three types with the reflection system, so
 * scene data can set its fields by name and have them checked.
 */
#include "engine/render/Light.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_ENUM(LightType, {"Directional", 0}, {"Point", 1}, {"Spot", 2});

ENG_REGISTER_COMPONENT(Light) {
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.validate([](const Light& l, std::vector<std::string>& errs) {
        // Zero passes: the light is valid, but isLit() reports false for it.
        if (l.intensity < 0) errs.push_back("intensity must not be negative");
        if (l.range < 0) errs.push_back("range must not be negative");
    });
}

}  // namespace eng
