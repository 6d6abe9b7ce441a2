#pragma once
// The level-mode tutorial: the first levels point at one control each with a hint
// animation. Starting a level lays out its step; the control the hint points at
// dismisses it (the HUD and the mission controller call the Hide/Swap helpers below).
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"

namespace sf {

// One tutorial step, edited in the scene data.
struct Tutorial {
    std::vector<eng::Ref<eng::GameObject>> obj_to_deactive;
    std::vector<eng::Ref<eng::GameObject>> obj_to_active;
    std::vector<eng::Ref<eng::GameObject>> anim;  // hint animations; [0] shown at the start
};

class TutorialController : public eng::Component {
    ENG_COMPONENT(TutorialController, eng::Component)
public:
    static constexpr float kStickHintSeconds = 5;

    static inline eng::Ref<TutorialController> instance;  // the first one created
    std::vector<Tutorial> tut;
    // The controls the hints point at (scene data for the hint layout only).
    eng::Ref<eng::GameObject> fireBtn, crouch, jump, aimBtn, reloadBtn, joystick, gunChange, grenadeBtn, autoShoot;

    void Awake() override;

    // Lays out the step of a 0-based level: levels 0, 1 and 2 use steps 0 to 2, level 4
    // uses step 3, the others have none.
    void StartTutorial(int i);
    // The step a level uses, or -1.
    static int StepForLevel(int level);

    // Hides the first hint of a step (fire on level 1, auto-aim on level 3, grenade on level 5).
    void HideHint(int step);
    // The stick's first drag on level 2: its first hint gives way to the second for 5 s.
    void SwapStickHint();

private:
    eng::GameObject* hint(int step, int index) const;
    eng::Sequence stickHint();
};

}  // namespace sf
