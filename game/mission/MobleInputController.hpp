#pragma once
// Touch side of the input record: the movement stick drives move and sprint, a drag
// anywhere off the HUD turns the view, and the walk/run/zoom/grenade buttons set
// their flags. The mission controllers reach the grenade buttons through it.
#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"

namespace eng {
class Joystick;
}  // namespace eng

namespace sf {

class InputControl;

class MobleInputController : public eng::Component {
    ENG_COMPONENT(MobleInputController, eng::Component)
public:
    eng::Ref<InputControl> input;
    eng::Ref<eng::Joystick> walker;  // the on-screen movement stick
    float moveValue = 0.75f;
    float sensitivity = 1.0f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // ---- HUD buttons ----
    void walkBtnPreseed();
    void walkBtnUnPressed();
    void runBtnPressed();
    void runBtnUnPressed();
    void zoomBtnOnClick();
    void selectGrenade();  // also the mission controllers
    void deselectGrenade();
    void selectNextGrenade();
    void disableSelectGrenade();
    void updateSensitivity();
    // Bound to the movement stick's first-drag event: the level-2 tutorial hint.
    void OnStickFirstDrag();

    // Look value of one axis of a frame-corrected drag: tiny jitters give nothing.
    static float lookFromDrag(float d, float sensitivity);

private:
    eng::Sequence RunStop();  // the buttons' forward push eases back to 0 after the run button
    // What the walk and run buttons hold. The stick adds to them every frame instead of
    // overwriting them, so a held RUN keeps running with the stick at rest.
    float buttonMoveY_ = 0.0f;
    bool runHeld_ = false;
    int tutorialLevel_ = -1;  // "lvlSelected" - 1, remembered at start
    bool tutorialHintDone_ = false;
};

}  // namespace sf
