#pragma once
// On each part of a tumbling ragdoll: a hard knock against anything outside the
// ragdoll scores points for the stair-tumble scorer (a hundred per unit of speed).
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
struct Collision;
}

namespace sf {

class RagdollPartScript : public eng::Component {
    ENG_COMPONENT(RagdollPartScript, eng::Component)
public:
    // The stair-tumble scorer; the points go to its integer "score".
    eng::Ref<eng::Component> mainScript;

    static constexpr float kMinImpactSpeed = 4.0f;  // softer knocks score nothing

    void OnCollisionEnter(const eng::Collision& c) override;

    // Points for a knock at this relative speed (0 at or below the minimum).
    static int PointsFor(float relativeSpeed);
    // Adds points to the scorer's "score"; false (logged once) when it has none.
    bool AddScore(int points);

private:
    bool scoreErrorLogged_ = false;
};

}  // namespace sf
