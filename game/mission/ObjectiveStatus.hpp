#pragma once
// A small holder of objective flags that outlives scene changes.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class ObjectiveStatus : public eng::Component {
    ENG_COMPONENT(ObjectiveStatus, eng::Component)
public:
    // 5 flags, all clear at creation. Not a scene field: they are only set in play.
    std::vector<bool> status;

    void Awake() override;  // survives scene changes; allocates the flags
};

}  // namespace sf
