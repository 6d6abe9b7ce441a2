#pragma once
// Something the interface draws (an image or a text): its colour and whether it
// catches pointer input.
#include "engine/core/Component.hpp"

namespace eng {

class Graphic : public Component {
    ENG_COMPONENT(Graphic, Component)
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Extra opacity set by controls (a toggle's check mark); multiplied into drawAlpha.
    float canvasAlpha = 1;

    // What the front end draws: colour alpha x canvasAlpha x the canvas groups' alpha.
    float drawAlpha() const;
};

}  // namespace eng
