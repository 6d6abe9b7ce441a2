/*
 * Passes drag gestures on a UI element to the look control: the drag events record state, and
 * Update hands it over once per frame.
 */
#include "game/player/UI_Aim.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UI_Aim) {
    t.field("smoothMouseLook", &UI_Aim::smoothMouseLook);
    t.field("canMouseLook", &UI_Aim::canMouseLook);
}

void UI_Aim::Start() {
    if (!smoothMouseLook) smoothMouseLook = world().findObjectOfType<SmoothMouseLook>();
}

void UI_Aim::OnBeginDrag(const eng::PointerEventData& e) {
    canMouseLook = true;
    holdingDrag_ = true;
    delta_ = e.delta;
}

void UI_Aim::OnDrag(const eng::PointerEventData& e) { delta_ = e.delta; }

void UI_Aim::OnEndDrag(const eng::PointerEventData&) {
    canMouseLook = false;
    holdingDrag_ = false;
    delta_ = {};
}

void UI_Aim::OnDisable() {
    canMouseLook = false;
    holdingDrag_ = false;
}

void UI_Aim::Update() {
    auto* look = smoothMouseLook.get();
    if (!look) return;
    // Sent every frame, so this component's flag overrides any other value given to allowAim while
    // it runs.
    look->allowAim(canMouseLook);
    if (holdingDrag_) look->setMouseData(delta_);
    // Without this reset, a finger held still would keep turning the view by its last movement.
    delta_ = {};  // a frame without drag events has no movement
}

}  // namespace sf
