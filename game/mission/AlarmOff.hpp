#pragma once
// An alarm switch: standing in its trigger offers the HUD's alarm-off button, which
// asks the story controller to silence the alarm.
#include "engine/core/Component.hpp"

namespace eng {
class Collider;
}

namespace sf {

class AlarmOff : public eng::Component {
    ENG_COMPONENT(AlarmOff, eng::Component)
public:
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace sf
