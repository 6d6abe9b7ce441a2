#pragma once
// A prop that breaks after enough damage: particles, collider off, then cleared away.
#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"

namespace eng {
class ParticleSystem;
}

namespace sf {

class BreakableObject : public eng::Component {
    ENG_COMPONENT(BreakableObject, eng::Component)
public:
    float hitPoints = 150.0f;
    eng::Ref<eng::ParticleSystem> breakParticles;
    bool broken = false;
    eng::Ref<eng::GameObject> myTransform;
    float clearDelay = 5.0f;  // seconds from breaking until the pieces are removed

    void Awake() override;
    void ApplyDamage(float damage);
    eng::Sequence DetectBroken();
};

}  // namespace sf
