#pragma once
// Where a mission wants the player next, as level data: the spot a player would read
// off the scenery, the radar or the distance marker (the green room's terminal, the
// gate's keypad, the exit). The QA bot walks to the lowest-ordered live marker and
// does what it says there; nothing in the game reads it.
//
//   {"type": "GoalMarker", "fields": {"order": 2, "action": "hold", "caption": "UNLOCK"}}
//
// Actions: "reach" (stand within `radius`), "press" / "hold" (the HUD button with
// `caption`, pressed once or held until it goes), "shoot" (fire at the object until the
// marker's object goes).
#include <string>

#include "engine/core/Component.hpp"

namespace eng {

class GoalMarker : public Component {
    ENG_COMPONENT(GoalMarker, Component)
public:
    int order = 0;                // lower first among the live markers
    std::string action = "reach";
    std::string caption;          // HUD button caption for press and hold
    float radius = 1.5f;          // how close counts as there
    std::string note;             // what a player is told there, for reports
};

}  // namespace eng
