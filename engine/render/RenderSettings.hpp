#pragma once
// A scene's look beyond its lights: distance fog, the ambient light that fills
// shadowed sides, and the sky colour shown when no camera draws a background of
// its own. A scene carries at most one that matters: the first active one in
// scene order (`current`); without one the front end keeps its own defaults.
#include "engine/core/Component.hpp"

namespace eng {

class RenderSettings : public Component {
    ENG_COMPONENT(RenderSettings, Component)
public:
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStartDistance = 30;   // metres from the eye where fog begins
    float fogEndDistance = 200;    // metres where it hides everything
    Color ambientLight{0.38f, 0.4f, 0.45f, 1};
    Color skyColor{0.19f, 0.3f, 0.47f, 1};

    // The first active, enabled RenderSettings in scene order, or null.
    static RenderSettings* current(World& world);
};

}  // namespace eng
