#pragma once
// Base of the controls (button, toggle, slider): the interactable switch, combined
// with the canvas groups above, and the pressed state for the front end's tinting.
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace eng {

enum class SelectionState { Normal, Pressed, Disabled };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
    ENG_COMPONENT(Selectable, Component)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    // Active, enabled, interactable, and no canvas group above forbids it.
    bool isInteractable() const;
    SelectionState state() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace eng
