#pragma once
// A push button: onClick runs when a press that began on it is released over it.
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
    ENG_COMPONENT(Button, Selectable)
public:
    UiEvent onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Clicks from code (the runner, tests): runs onClick when interactable.
    void Press();
};

}  // namespace eng
