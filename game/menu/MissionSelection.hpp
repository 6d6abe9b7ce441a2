#pragma once
// The level-mode mission buttons: the chosen mission is stored, the level page is
// filled with its levels, and the menu moves to the level page.
#include "engine/core/Component.hpp"

namespace sf {

class MissionSelection : public eng::Component {
    ENG_COMPONENT(MissionSelection, eng::Component)
public:
    void OnMissionClicked(int i);
};

}  // namespace sf
