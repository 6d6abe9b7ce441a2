/*
 * Registers the component with its one switch as a field.
 */
#include "engine/ui/StandaloneInputModule.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(StandaloneInputModule) {
    t.field("forceModuleActive", &StandaloneInputModule::forceModuleActive);
}

}  // namespace eng
