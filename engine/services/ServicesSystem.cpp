/*
 * Hands the frame's unscaled delta to a Services object, looked up anew per call so that
 * setServices() takes effect at once.
 */
#include "engine/services/ServicesSystem.hpp"

#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"

namespace eng {

Services& ServicesSystem::services() { return services_ ? *services_ : Services::instance(); }

void ServicesSystem::preUpdate() { services().pump(world().time().unscaledDeltaTime()); }

}  // namespace eng
