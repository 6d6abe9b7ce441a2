#pragma once
// Makes sure the scene's interface receives input: without an event dispatcher it
// adds one.
#include "engine/core/Component.hpp"

namespace sf {

class EventSystemChecker : public eng::Component {
    ENG_COMPONENT(EventSystemChecker, eng::Component)
public:
    void Awake() override;
};

}  // namespace sf
