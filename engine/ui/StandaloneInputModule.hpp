#pragma once
// Scene marker that goes with an EventSystem (touch and mouse are always read;
// the switch is kept for scene data that sets it).
#include "engine/core/Component.hpp"

namespace eng {

class StandaloneInputModule : public Component {
    ENG_COMPONENT(StandaloneInputModule, Component)
public:
    bool forceModuleActive = false;
};

}  // namespace eng
