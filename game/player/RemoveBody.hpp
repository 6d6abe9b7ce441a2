#pragma once
// Clears a corpse away after a while; its dropped gun stays in the world.
#include "engine/core/Component.hpp"

namespace sf {

class RemoveBody : public eng::Component {
    ENG_COMPONENT(RemoveBody, eng::Component)
public:
    float startTime = 0.0f;
    float bodyStayTime = 15.0f;
    eng::Ref<eng::GameObject> GunPickup;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace sf
