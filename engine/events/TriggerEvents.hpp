#pragma once
// Calls operations in scene data when something enters this object's trigger volume:
// a guard's range that wakes it when the player walks in, a door that opens.
//
// Scene data: {"type": "TriggerEvents", "fields": {"tag": "Player", "once": true,
//              "onEnter": [{"target": {"ref": "guard"}, "method": "sawPlayerInRange"}]}}
// A call without an argument receives the object that entered. Only non-trigger
// colliders count as entering; with `tag` set, only objects with that tag.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class TriggerEvents : public Component {
    ENG_COMPONENT(TriggerEvents, Component)
public:
    std::string tag;    // empty: anything
    bool once = false;  // call on the first entry only
    UiEvent onEnter;
    UiEvent onExit;
    bool fired = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool counts(Collider& other) const;
};

}  // namespace eng
