#include "game/mission/TimerController.hpp"

#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(TimerController) {
    t.field("timerText", &TimerController::timerText);
    t.field("totalTime", &TimerController::totalTime);
    t.field("timeLeft", &TimerController::timeLeft);
    t.field("tempTime", &TimerController::tempTime);
    t.field("previousTime", &TimerController::previousTime);
    t.field("gc", &TimerController::gc);
    t.field("addtionalText", &TimerController::addtionalText);
    t.field("detonateBomb", &TimerController::detonateBomb);
}

void TimerController::OnEnable() {}
void TimerController::Update() {}

}  // namespace sf
