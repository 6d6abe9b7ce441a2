#pragma once
// The gameplay scene holds both the story content and the level-mode content, each
// under its own root, both switched off in the scene file. This switches on the one
// the menu chose ("typee": 0 story, anything else level mode) before either mission
// controller wakes, so only one of them is ever live.
#include "engine/core/Component.hpp"

namespace sf {

class GameModeChooser : public eng::Component {
    ENG_COMPONENT(GameModeChooser, eng::Component)
public:
    eng::Ref<eng::GameObject> storyRoot;
    eng::Ref<eng::GameObject> levelModeRoot;

    void Awake() override;
};

}  // namespace sf
