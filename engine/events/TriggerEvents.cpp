/*
 * Filters physics trigger callbacks by collider kind and tag, then forwards entries and exits to
 * event lists filled from scene data.
 */
#include "engine/events/TriggerEvents.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(TriggerEvents) {
    t.field("tag", &TriggerEvents::tag);
    t.field("once", &TriggerEvents::once);
    t.field("onEnter", &TriggerEvents::onEnter);
    t.field("onExit", &TriggerEvents::onExit);
    t.field("fired", &TriggerEvents::fired);
}

bool TriggerEvents::counts(Collider& other) const {
    if (other.isTrigger) return false;
    return tag.empty() || other.gameObject().compareTag(tag);
}

void TriggerEvents::OnTriggerEnter(Collider& other) {
    // Without `once`, repeat entries still invoke and `fired` merely records that one happened.
    // Exits never look at `fired`, so onExit keeps firing after a one-time entry.
    if (!counts(other) || (once && fired)) return;
    fired = true;
    onEnter.invoke(Value(Ref<GameObject>(&other.gameObject())), gameObject().path());
}

void TriggerEvents::OnTriggerExit(Collider& other) {
    if (!counts(other)) return;
    onExit.invoke(Value(Ref<GameObject>(&other.gameObject())), gameObject().path());
}

}  // namespace eng
