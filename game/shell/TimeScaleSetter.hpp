#pragma once
// Lets a scene run: the time scale survives scene changes, so a scene entered from a
// paused one would otherwise stay frozen.
#include "engine/core/Component.hpp"

namespace sf {

class TimeScaleSetter : public eng::Component {
    ENG_COMPONENT(TimeScaleSetter, eng::Component)
public:
    void Start() override;
};

}  // namespace sf
