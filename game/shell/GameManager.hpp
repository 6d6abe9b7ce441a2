#pragma once
// A plain marker component some scene objects carry; it does nothing.
#include "engine/core/Component.hpp"

namespace sf {

class GameManager : public eng::Component {
    ENG_COMPONENT(GameManager, eng::Component)
};

}  // namespace sf
