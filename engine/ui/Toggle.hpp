#pragma once
// An on/off switch: a click flips isOn and reports the new state.
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler {
    ENG_COMPONENT(Toggle, Selectable)
public:
    bool isOn_ = true;  // scene field "isOn"
    Ref<Graphic> graphic;  // the check mark, shown only while on
    UiEvent onValueChanged;  // passes the new state (bool)

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // reports only a change
    void setIsOnWithoutNotify(bool on);

    void Awake() override { setIsOnWithoutNotify(isOn_); }
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace eng
