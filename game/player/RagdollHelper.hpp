#pragma once
// Holds a character's ragdoll state: animated, ragdolled, or blending back to the
// animation. Switching `ragdolled` makes the body parts physical or kinematic.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

class RagdollHelper : public eng::Component {
    ENG_COMPONENT(RagdollHelper, eng::Component)
public:
    struct BodyPart {
        eng::Ref<eng::GameObject> transform;
        eng::Vec3 storedPosition{};
        eng::Quat storedRotation{};
    };

    RagdollState state = RagdollState::animated;
    float ragdollToAnimBlendTime = 0.5f;
    float animToGetUpTransitionTime = 0.05f;
    float ragdollingEndTime = -100.0f;
    eng::Vec3 ragdolledHipPosition{}, ragdolledHeadPosition{}, ragdolledFeetPosition{};
    std::vector<BodyPart> bodyParts;

    void Awake() override;
    void Update() override;

    bool ragdolled() const { return state != RagdollState::animated; }
    void setRagdolled(bool value);
};

}  // namespace sf
