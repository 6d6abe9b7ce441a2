/*
 * Connects a trigger volume to the HUD's typing button and runs the typing scene behind it.
 * Entering registers this trigger with the UIController; EnableSecondaryCamAndPlayer then stages
 * the body and camera and starts a timed sequence. That sequence hands the view back and, for a
 * known animOffset, completes an objective and deactivates the object.
 */
#include "game/mission/DisableTrigger.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/DeviceCommon.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/UIController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(DisableTrigger) {
    t.field("animOffset", &DisableTrigger::animOffset);
    t.field("camPos", &DisableTrigger::camPos);
    t.field("charPos", &DisableTrigger::charPos);
    t.field("anim_time", &DisableTrigger::anim_time);
    t.field("gc", &DisableTrigger::gc);
    t.op("EnableSecondaryCamAndPlayer", &DisableTrigger::EnableSecondaryCamAndPlayer);
    t.validate([](const DisableTrigger& d, std::vector<std::string>& errs) {
        if (d.anim_time < 0) errs.push_back("anim_time is " + std::to_string(d.anim_time) + "; it cannot be negative");
    });
}

namespace {
// Outcomes selected by the typing offset.
constexpr int kCamerasOffset = 2;    // completes objective 3
constexpr int kObjectiveFourOffset = 1;  // completes objective 4

void place(eng::GameObject* what, const eng::Ref<eng::GameObject>& at) {
    if (what && at) what->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
}
}  // namespace

void DisableTrigger::Start() {
    if (!gc) gc = GameController::instance;
}

// Looked up again on each use: the component's own reference wins while it is set, and the global
// instance takes over when it is empty.
GameController* DisableTrigger::story() const {
    if (auto* g = gc.get()) return g;
    return GameController::instance.get();
}

void DisableTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    auto* ui = UIController::instanse.get();
    if (!ui) return;
    eng::show(ui->btn_typing.get(), true);
    ui->RegisterDisableTrigger(this);
}

void DisableTrigger::OnTriggerExit(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    if (auto* ui = UIController::instanse.get()) eng::show(ui->btn_typing.get(), false);
}

void DisableTrigger::EnableSecondaryCamAndPlayer() {
    GameController* g = story();
    if (g) {
        eng::show(g->controlsUI.get(), false);
        // Body and camera are placed before they are shown, so neither appears at its old spot
        // first.
        place(g->thirdPersonModel.get(), charPos);
        place(g->thirdPersonCam.get(), camPos);
        eng::show(g->thirdPersonModel.get(), true);
        eng::show(g->thirdPersonCam.get(), true);
        devices::setBodyState(g->thirdPersonModel.get(), animOffset);
    }
    devices::setHudAudio(UIController::instanse.get(), devices::kTypingSound, true);
    devices::deactivateMapMarker(gameObject());
    startSequence("Typing", typingSequence());
}

eng::Sequence DisableTrigger::typingSequence() {
    co_await eng::Wait(anim_time);
    devices::setHudAudio(UIController::instanse.get(), devices::kTypingSound, false);
    // Fetched after the wait, since the controller may have gone away in the meantime.
    GameController* g = story();
    if (g) g->EnableFirstPerson();
    int objective = 0;
    // The exact float comparison works because 1 and 2 have exact float values.
    if (animOffset == kObjectiveFourOffset) objective = 4;
    else if (animOffset == kCamerasOffset) objective = 3;
    // An offset of 3, for instance, matches neither outcome: first person is back, but no
    // objective falls and the terminal stays active.
    if (objective == 0) co_return;
    if (g) g->CompleteObjective(objective);
    gameObject().setActive(false);
}

}  // namespace sf
