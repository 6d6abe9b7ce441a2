#pragma once
// A terminal where the player types to switch something off. Standing in its trigger
// offers the HUD's typing button; pressing it shows the third-person body typing at
// the terminal for `anim_time` seconds, then returns to first person and, by
// `animOffset`, completes the cameras objective (2) or objective 4 (1).
#include "engine/core/Component.hpp"

namespace eng {
class Collider;
}

namespace sf {

class GameController;

class DisableTrigger : public eng::Component {
    ENG_COMPONENT(DisableTrigger, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    float animOffset = 0;  // body "State" while typing; also selects the outcome
    eng::Ref<eng::GameObject> camPos;
    eng::Ref<eng::GameObject> charPos;
    float anim_time = 0;  // seconds of typing
    eng::Ref<GameController> gc;  // taken at the first frame

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // Called by the HUD's typing button.
    void EnableSecondaryCamAndPlayer();

private:
    eng::Sequence typingSequence();
    GameController* story() const;
};

}  // namespace sf
