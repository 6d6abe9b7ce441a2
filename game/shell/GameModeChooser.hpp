#pragma once
// The gameplay scene holds what both game modes share; the story content and the
// level-mode content are parts of it in files of their own. This loads the one the menu
// chose ("typee": 0 story, anything else level mode) as the scene wakes, so only one
// mission controller ever exists and the load pays only for the mode in play.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class GameModeChooser : public eng::Component {
    ENG_COMPONENT(GameModeChooser, eng::Component)
public:
    std::string storyPart;      // scene part files, relative to the content folder
    std::string levelModePart;

    void Awake() override;
};

}  // namespace sf
