#pragma once
// The HUD countdown (bomb run-away time, hostage fire). Counts whole seconds down on
// game time and, once the count reaches zero, either detonates the bomb or lets the
// hostages burn, through the story controller.
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class Text;
}

namespace sf {

class GameController;

class TimerController : public eng::Component {
    ENG_COMPONENT(TimerController, eng::Component)
public:
    eng::Ref<eng::Text> timerText;
    int totalTime = 0;  // seconds
    float timeLeft = 0;
    int tempTime = 0;
    int previousTime = 0;
    eng::Ref<GameController> gc;
    std::string addtionalText;  // shown after " sec "
    bool detonateBomb = false;   // expiry detonates the bomb; otherwise the hostages burn

    void OnEnable() override;
    void Update() override;

private:
    bool fired_ = false;
};

}  // namespace sf
