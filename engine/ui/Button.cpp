/*
 * Sends pointer clicks and direct Press() calls down one path, so both run onClick only while the
 * button is interactable.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Button.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Button) {
    t.field("onClick", &Button::onClick);
    t.op("Press", &Button::Press);
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (isInteractable()) onClick.invoke({}, name());
}

}  // namespace eng
