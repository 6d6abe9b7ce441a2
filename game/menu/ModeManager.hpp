#pragma once
// In the gameplay scene: switches on the shared game objects and the objects of the
// level-mode mission chosen in the menu ("mss_num"; 1 is mission 1, anything else
// mission 2).
#include "engine/core/Component.hpp"

namespace sf {

class ModeManager : public eng::Component {
    ENG_COMPONENT(ModeManager, eng::Component)
public:
    eng::Ref<eng::GameObject> mainGame;
    eng::Ref<eng::GameObject> mission1;
    eng::Ref<eng::GameObject> mission2;

    // At creation, so that what it switches on (a level's place) is there before the
    // scene's navigation mesh is baked and before anyone standing in it starts.
    void Awake() override;
};

}  // namespace sf
