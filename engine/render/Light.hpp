#pragma once
// A light source (muzzle flashes, alarms, the sun).
#include "engine/core/Component.hpp"

namespace eng {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    ENG_COMPONENT(Light, Component)
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

    bool isLit() const { return isActiveAndEnabled() && intensity > 0; }
};

}  // namespace eng
