/*
 * Registers a component that holds a single switch for scene data.
 */
#include "engine/ui/StandaloneInputModule.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(StandaloneInputModule) {
    t.field("forceModuleActive", &StandaloneInputModule::forceModuleActive);
}

}  // namespace eng
