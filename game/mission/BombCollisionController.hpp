#pragma once
// The bomb lying in a bomb level, story or numbered. When the player touches it, the
// live mission shows the HUD's bomb button (not yet usable) and the bomb on the ground
// disappears.
#include "engine/core/Component.hpp"

namespace eng {
class Collider;
struct Collision;
}  // namespace eng

namespace sf {

class BombCollisionController : public eng::Component {
    ENG_COMPONENT(BombCollisionController, eng::Component)
public:
    void OnCollisionEnter(const eng::Collision& c) override;
    // A pickup laid out as a trigger volume works the same way.
    void OnTriggerEnter(eng::Collider& other) override;

private:
    void pickedUpBy(eng::GameObject* other);
};

}  // namespace sf
