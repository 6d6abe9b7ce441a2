/*
 * Turns a held HUD button into steady unlock progress. Pointer events only flip isPressed; the
 * fixed step reads that flag and drives the HUD's bar and sound, so progress follows physics time
 * rather than frame rate. Release clears the flag first, then puts the HUD and the view back.
 */
#include "game/mission/UnlockSecurityButton.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "game/mission/DeviceCommon.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/UIController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UnlockSecurityButton) {
    t.field("isPressed", &UnlockSecurityButton::isPressed);
    t.field("ui", &UnlockSecurityButton::ui);
    t.op("SetIsPressed", &UnlockSecurityButton::SetIsPressed);
    t.op("OnPointerDown", &UnlockSecurityButton::PointerDown);
    t.op("OnPointerUp", &UnlockSecurityButton::PointerUp);
}

void UnlockSecurityButton::Start() {
    if (!ui) ui = UIController::instanse;
}

UIController* UnlockSecurityButton::hud() const {
    if (auto* u = ui.get()) return u;
    return UIController::instanse.get();
}

void UnlockSecurityButton::FixedUpdate() {
    if (!isPressed) return;
    UIController* u = hud();
    if (!u) return;
    devices::setHudAudio(u, devices::kHackingSound, true);
    u->UpdateUnlockSecurityBar(this);
}

void UnlockSecurityButton::OnPointerDown(const eng::PointerEventData&) { PointerDown(); }
void UnlockSecurityButton::OnPointerUp(const eng::PointerEventData&) { PointerUp(); }

void UnlockSecurityButton::PointerDown() { isPressed = true; }

// Resets the bar and view whether or not a press came before it. Without a HUD, only the flag
// changes.
void UnlockSecurityButton::PointerUp() {
    isPressed = false;
    UIController* u = hud();
    if (!u) return;
    u->SetSecurityBarStats(false, 0);
    u->isSecurityMachineInit = false;
    GameController* gc = u->gc.get();
    if (!gc) gc = GameController::instance.get();
    if (gc) gc->EnableFirstPerson();
}

// Unlike PointerUp, passing false here stops the progress but leaves the bar,
// isSecurityMachineInit and the view untouched.
void UnlockSecurityButton::SetIsPressed(bool val) { isPressed = val; }

}  // namespace sf
