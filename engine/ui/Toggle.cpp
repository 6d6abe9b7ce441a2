/*
 * Holds an on/off state and mirrors it in the check mark's opacity. Clicks report through setIsOn,
 * while Awake draws the loaded state silently.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Toggle.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Toggle) {
    t.field("isOn", &Toggle::isOn_);
    t.field("graphic", &Toggle::graphic);
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->canvasAlpha = on ? 1.0f : 0.0f;
}

void Toggle::setIsOn(bool on) {
    // A listener that sets the state it was just given ends here and cannot loop.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    onValueChanged.invoke(on, name());
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isInteractable()) setIsOn(!isOn_);
}

}  // namespace eng
