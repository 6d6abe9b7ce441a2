/*
 * Makes the six events available to scene data by name; the class's handlers invoke them, so one
 * left out here could not be bound there.
 */
#include "engine/ui/EventTrigger.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(EventTrigger) {
    t.field("onPointerDown", &EventTrigger::onPointerDown);
    t.field("onPointerUp", &EventTrigger::onPointerUp);
    t.field("onPointerClick", &EventTrigger::onPointerClick);
    t.field("onBeginDrag", &EventTrigger::onBeginDrag);
    t.field("onDrag", &EventTrigger::onDrag);
    t.field("onEndDrag", &EventTrigger::onEndDrag);
}

}  // namespace eng
