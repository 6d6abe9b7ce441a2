#include "game/mission/MobleInputController.hpp"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/TouchPad.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/TutorialController.hpp"
#include "game/player/UI_Aim.hpp"
#include "game/shell/GameConfiguration.hpp"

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

namespace {

// A finger counts as on the HUD when it is over an element now or went down on one:
// a press that starts on a button and slides off it must not turn the view.
// The look area is a drag surface for the view, not a control: touches on it turn the view.
bool isLookArea(const eng::GameObject* go) {
    return go && (go->getComponent<UI_Aim>() || go->getComponent<eng::TouchPad>());
}

bool onInterface(const eng::EventSystem* es, const eng::Touch& t) {
    if (!es) return false;
    auto blocks = [es](eng::Vec2 at) {
        eng::GameObject* hit = es->raycast(at);
        return hit && !isLookArea(hit);
    };
    return blocks(t.position) || blocks(t.rawPosition);
}

}  // namespace

void MobleInputController::Start() {
    if (!input) input = world().findObjectOfType<InputControl>();
    // A damaged save may hold the lowest int: no level below it, and no wrap round.
    const int selected = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected);
    tutorialLevel_ = selected == std::numeric_limits<int>::min() ? selected : selected - 1;
}

float MobleInputController::lookFromDrag(float d, float sens) {
    if (d >= -0.1f && d <= 0.1f) return 0.0f;
    return sens * d * 0.08f;
}

void MobleInputController::Update() {
    InputControl* in = input.get();
    if (!in) return;
    if (auto* stick = walker.get()) {
        // The stick stands in for the record's stick axes; the direction holds and the
        // walk/run buttons add to it.
        in->moveX = in->moveXButton + stick->Horizontal() * 2.0f;
        in->moveY = in->moveYButton + stick->Vertical() * 2.0f + buttonMoveY_;
        in->sprintHold = runHeld_ || stick->Vertical() > 0.9f || stick->Vertical() < -0.9f;
    }

    auto& touches = eng::Input::of(world());
    if (touches.touchCount() <= 0) return;
    const eng::EventSystem* es = eng::EventSystem::current(world());
    // Touch 0, unless a later finger is off the HUD: the last such finger steers.
    const eng::Touch* chosen = &touches.getTouch(0);
    for (int i = 1; i < touches.touchCount(); ++i)
        if (!onInterface(es, touches.getTouch(i))) chosen = &touches.getTouch(i);

    if (chosen->phase == eng::TouchPhase::Moved && !onInterface(es, *chosen)) {
        // Scale the movement to this frame's length so slow and fast frames turn alike.
        float ratio = world().time().deltaTime() / chosen->deltaTime;
        if (!std::isfinite(ratio)) ratio = 1.0f;
        eng::Vec2 d = chosen->deltaPosition * ratio;
        in->lookX = lookFromDrag(d.x, sensitivity);
        in->lookY = lookFromDrag(d.y, sensitivity);
    } else if (chosen->finished()) {
        in->lookX = 0.0f;
        in->lookY = 0.0f;
    }
}

void MobleInputController::OnDisable() {
    if (auto* in = input.get()) {
        in->lookX = 0.0f;
        in->lookY = 0.0f;
    }
}

void MobleInputController::walkBtnPreseed() {
    buttonMoveY_ = 1.0f;
    if (input) input->moveY = 1.0f;
}

void MobleInputController::walkBtnUnPressed() {
    buttonMoveY_ = 0.0f;
    if (input) input->moveY = 0.0f;
}

void MobleInputController::runBtnPressed() {
    stopSequence("RunStop");
    runHeld_ = true;
    buttonMoveY_ = 1.0f;
    if (!input) return;
    input->sprintHold = true;
    input->moveY = 1.0f;
}

void MobleInputController::runBtnUnPressed() {
    runHeld_ = false;
    if (input) input->sprintHold = false;
    stopSequence("RunStop");
    startSequence("RunStop", RunStop());
}

eng::Sequence MobleInputController::RunStop() {
    // Slows to a stop over a few frames instead of halting at once.
    while (buttonMoveY_ != 0.0f) {
        buttonMoveY_ = eng::mathf::moveTowards(buttonMoveY_, 0.0f, world().time().deltaTime() * 5.0f);
        if (!walker)
            if (auto* in = input.get()) in->moveY = buttonMoveY_;
        if (buttonMoveY_ == 0.0f) break;
        co_await eng::NextFrame();
    }
}

void MobleInputController::zoomBtnOnClick() {
    if (input) input->zoomHold = !input->zoomHold;
}

void MobleInputController::selectGrenade() {
    if (!input) return;
    input->grenadeHold = true;
    eng::Log::write("gren");
}

void MobleInputController::deselectGrenade() {
    if (input) input->grenadeHold = false;
}

void MobleInputController::selectNextGrenade() {
    if (!input) return;
    input->selectGrenPress = true;
    cancelInvoke("disableSelectGrenade");
    invoke("disableSelectGrenade", 0.1f);
}

void MobleInputController::disableSelectGrenade() {
    if (input) input->selectGrenPress = false;
}

void MobleInputController::updateSensitivity() {
    float saved = eng::Prefs::instance().getFloat("Sensitivity", 0.5f);
    if (!std::isfinite(saved)) saved = 0.5f;
    sensitivity = eng::mathf::clamp(saved, 0.2f, 1.0f);
}

void MobleInputController::OnStickFirstDrag() {
    // The level-mode tutorial of level 2 points at the stick; its first drag answers it.
    if (tutorialHintDone_ || tutorialLevel_ != 1) return;
    tutorialHintDone_ = true;
    eng::Log::write("joystick first drag");
    if (auto* t = TutorialController::instance.get()) t->SwapStickHint();
}

}  // namespace sf
