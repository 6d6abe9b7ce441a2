/*
 * Keeps the pressed flag of a control and derives its state from it on demand. A press counts only
 * while the control can be used; a release clears the flag in any case.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Selectable) {
    t.field("interactable", &Selectable::interactable);
    t.field("targetGraphic", &Selectable::targetGraphic);
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::groupsAllowInteraction(gameObject());
}

SelectionState Selectable::state() const {
    // Tested first, so a control made non-interactable during a press reads Disabled although
    // pressed_ is still set.
    if (!isInteractable()) return SelectionState::Disabled;
    return pressed_ ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = isInteractable(); }
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace eng
