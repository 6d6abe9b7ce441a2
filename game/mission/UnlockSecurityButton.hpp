#pragma once
// The HUD's hold-to-unlock button: while a finger rests on it, every physics step runs
// the HUD's unlock bar with the hacking sound on; lifting the finger early resets the
// bar and returns to first person.
#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace sf {

class UIController;

class UnlockSecurityButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
    ENG_COMPONENT(UnlockSecurityButton, eng::Component)
public:
    bool isPressed = false;
    eng::Ref<UIController> ui;  // found at the first frame

    void Start() override;
    void FixedUpdate() override;
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;

    void SetIsPressed(bool val);
    // The same as a finger going down / up (bound controls and the runner use these).
    void PointerDown();
    void PointerUp();

private:
    UIController* hud() const;
};

}  // namespace sf
