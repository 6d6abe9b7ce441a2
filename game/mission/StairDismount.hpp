#pragma once
// A test bench for ragdoll figures: click a body part to knock the figure over and
// shove that part along the click ray for a quarter of a second; space stands it up.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Rigidbody;
}  // namespace eng

namespace sf {

class StairDismount;

// Put on every body part of the figure at its first frame: which figure it belongs to.
class RagdollPartLink : public eng::Component {
    ENG_COMPONENT(RagdollPartLink, eng::Component)
public:
    eng::Ref<StairDismount> mainScript;
};

class StairDismount : public eng::Component {
    ENG_COMPONENT(StairDismount, eng::Component)
public:
    static constexpr float kPushSeconds = 0.25f;
    static constexpr float kPushFactor = 2;  // velocity change per frame, times the ray direction

    float impactEndTime = 0;
    eng::Ref<eng::Rigidbody> impactTarget;
    eng::Vec3 impact{};
    int score = 0;
    eng::Ref<eng::GameObject> scoreTextTemplate;

    void Start() override;
    void Update() override;

    // A click along `ray`: knocks the figure over when it hits one of its parts.
    bool Hit(const eng::Ray& ray);
    void setRagdolled(bool on);
    bool ragdolled() const { return ragdolled_; }

private:
    bool ragdolled_ = false;
};

}  // namespace sf
