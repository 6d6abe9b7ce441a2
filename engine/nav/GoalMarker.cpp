/*
 * Registers the marker's fields for level data and checks that action, caption and radius make
 * sense together.
 */
#include "engine/nav/GoalMarker.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(GoalMarker) {
    t.field("order", &GoalMarker::order);
    t.field("action", &GoalMarker::action);
    t.field("caption", &GoalMarker::caption);
    t.field("radius", &GoalMarker::radius);
    t.field("note", &GoalMarker::note);
    t.validate([](const GoalMarker& m, std::vector<std::string>& errs) {
        if (m.action != "reach" && m.action != "press" && m.action != "hold" && m.action != "shoot")
            errs.push_back("action must be reach, press, hold or shoot, not \"" + m.action + "\"");
        // With action "press" and no caption this reports an error; "reach" and "shoot" pass
        // without one, as they use no button.
        if ((m.action == "press" || m.action == "hold") && m.caption.empty())
            errs.push_back("a " + m.action + " marker needs the caption of its button");
        if (m.radius <= 0) errs.push_back("radius must be positive");
    });
}

}  // namespace eng
