#pragma once
// Ledges: while the player stays in the trigger it is pulled up and the walker climbs
// forward; leaving it once switches the trigger off until its activator re-arms it.
#include "engine/core/Component.hpp"

namespace eng {
class BoxCollider;
}  // namespace eng

namespace sf {

class EdgeClimbTrigger : public eng::Component {
    ENG_COMPONENT(EdgeClimbTrigger, eng::Component)
public:
    float upwardPullForce = 0.3f;  // velocity change per physics step
    eng::Ref<eng::GameObject> playerObj;  // from the main camera's CameraControl at the first frame

    void Start() override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

// Re-arms a ledge trigger when anything enters it.
class EdgeClimbTriggerActivate : public eng::Component {
    ENG_COMPONENT(EdgeClimbTriggerActivate, eng::Component)
public:
    eng::Ref<eng::BoxCollider> triggerToActivate;

    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace sf
