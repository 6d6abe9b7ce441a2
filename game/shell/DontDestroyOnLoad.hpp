#pragma once
// Keeps its object (its whole root, in fact) across scene changes, unconditionally.
#include "engine/core/Component.hpp"

namespace sf {

class DontDestroyOnLoad : public eng::Component {
    ENG_COMPONENT(DontDestroyOnLoad, eng::Component)
public:
    void Awake() override;
};

}  // namespace sf
