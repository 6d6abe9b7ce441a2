/*
 * Registers the scene look component with its fog range checks, and finds the settings in force by
 * taking the first active one in the world's list.
 */
#include "engine/render/RenderSettings.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(RenderSettings) {
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
    t.field("ambientLight", &RenderSettings::ambientLight);
    t.field("skyColor", &RenderSettings::skyColor);
    // Checked whether or not fog is on, so switching it on later cannot expose a bad range.
    t.validate([](const RenderSettings& s, std::vector<std::string>& errs) {
        if (s.fogStartDistance < 0 || s.fogEndDistance < 0)
            errs.push_back("fogStartDistance and fogEndDistance must not be negative");
        // Equal distances fail too: 30 and 200 pass, 30 and 30 do not.
        if (s.fogEndDistance <= s.fogStartDistance)
            errs.push_back("fogEndDistance must be greater than fogStartDistance");
    });
}

RenderSettings* RenderSettings::current(World& world) {
    // Disabled settings are passed over, so switching one off hands over to the next active one.
    for (RenderSettings* s : world.findObjectsOfType<RenderSettings>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace eng
