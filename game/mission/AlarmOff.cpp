/*
 * Entering the trigger registers this switch with the HUD controller and shows the button; leaving
 * hides the button.
 */
#include "game/mission/AlarmOff.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/DeviceCommon.hpp"
#include "game/mission/UIController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AlarmOff) {}

void AlarmOff::OnTriggerEnter(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    auto* ui = UIController::instanse.get();
    if (!ui) return;
    // Registered before the button is shown, so the controller already knows which switch the
    // button belongs to.
    ui->RegisterAlarmTrigger(this);
    eng::show(ui->btn_alarmOff.get(), true);
}

void AlarmOff::OnTriggerExit(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    if (auto* ui = UIController::instanse.get()) eng::show(ui->btn_alarmOff.get(), false);
}

}  // namespace sf
