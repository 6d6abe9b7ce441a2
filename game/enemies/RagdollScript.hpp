#pragma once
// Holds a ragdoll frozen in its pose until the space key goes down, then lets it fall
// (its animation controller is switched off so it no longer holds the pose).
#include "engine/core/Component.hpp"

namespace sf {

class RagdollScript : public eng::Component {
    ENG_COMPONENT(RagdollScript, eng::Component)
public:
    void Awake() override;
    void Update() override;

    // Every physics body of the ragdoll (this object and all below it) kinematic or not.
    void SetKinematic(bool newValue);
};

}  // namespace sf
