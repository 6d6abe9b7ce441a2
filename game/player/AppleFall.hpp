#pragma once
// A hanging prop (fruit, lamp, sign) that hangs still until the first shot or blast
// reaches it; then it plays its sound and drops under gravity.
#include "engine/core/Component.hpp"

namespace eng {
class AudioSource;
class Rigidbody;
}  // namespace eng

namespace sf {

class AppleFall : public eng::Component {
    ENG_COMPONENT(AppleFall, eng::Component)
public:
    eng::Ref<eng::Rigidbody> rb;          // found on the object when empty
    eng::Ref<eng::AudioSource> aSource;   // its own fall sound; found on the object when empty
    bool fallen = false;

    // Any damage sets it falling; later hits change nothing.
    void ApplyDamage(float damage);

    void Awake() override;
};

}  // namespace sf
