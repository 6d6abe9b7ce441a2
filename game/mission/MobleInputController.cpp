#include "game/mission/MobleInputController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Joystick.hpp"
#include "game/mission/InputControl.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(MobleInputController) {
    t.field("input", &MobleInputController::input);
    t.field("walker", &MobleInputController::walker);
    t.field("moveValue", &MobleInputController::moveValue);
    t.field("sensitivity", &MobleInputController::sensitivity);
    t.op("walkBtnPreseed", &MobleInputController::walkBtnPreseed);
    t.op("walkBtnUnPressed", &MobleInputController::walkBtnUnPressed);
    t.op("runBtnPressed", &MobleInputController::runBtnPressed);
    t.op("runBtnUnPressed", &MobleInputController::runBtnUnPressed);
    t.op("zoomBtnOnClick", &MobleInputController::zoomBtnOnClick);
    t.op("selectGrenade", &MobleInputController::selectGrenade);
    t.op("deselectGrenade", &MobleInputController::deselectGrenade);
    t.op("selectNextGrenade", &MobleInputController::selectNextGrenade);
    t.op("disableSelectGrenade", &MobleInputController::disableSelectGrenade);
    t.op("updateSensitivity", &MobleInputController::updateSensitivity);
    t.op("OnStickFirstDrag", &MobleInputController::OnStickFirstDrag);
}

void MobleInputController::Start() {}
void MobleInputController::Update() {}
void MobleInputController::OnDisable() {}
void MobleInputController::walkBtnPreseed() {}
void MobleInputController::walkBtnUnPressed() {}
void MobleInputController::runBtnPressed() {}
void MobleInputController::runBtnUnPressed() {}
void MobleInputController::zoomBtnOnClick() {}
void MobleInputController::selectGrenade() {}
void MobleInputController::deselectGrenade() {}
void MobleInputController::selectNextGrenade() {}
void MobleInputController::disableSelectGrenade() {}
void MobleInputController::updateSensitivity() {}
void MobleInputController::OnStickFirstDrag() {}
float MobleInputController::lookFromDrag(float, float) { return 0.0f; }

}  // namespace sf
