#pragma once
// The switch that decides whether touch gestures that begin over interface elements
// also reach the game's gesture handling.
#include "engine/core/Component.hpp"

namespace sf {

class UICompatibility : public eng::Component {
    ENG_COMPONENT(UICompatibility, eng::Component)
public:
    // Process-wide: gestures over interface elements are also delivered to the game.
    static inline bool gesturesOverUi = false;

    void SetCompatibility(bool value);
};

}  // namespace sf
