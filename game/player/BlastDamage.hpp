#pragma once
// What a blast does to the colliders it reaches, beyond the damage that `damage::Deliver`
// hands to their receivers: which colliders it sees and how it pushes their physics
// bodies. Shared by the explosive props and the mines.
#include <cstdint>
#include <vector>

#include "engine/math/Math.hpp"
#include "game/player/Damage.hpp"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
class World;
}  // namespace eng

namespace sf {
class FPSPlayer;
}

namespace sf::blast {

constexpr float kUpwardsModifier = 3.0f;

// What one blast has reached: the player and each physics body are hit once per blast,
// however many of their colliders lie inside it.
struct Reached : damage::Reached {
    std::vector<const eng::Rigidbody*> bodies;
    // The world's one player, looked up once per blast: a collider on the player's
    // layer whose root holds no vitals stands for it.
    FPSPlayer* player = nullptr;
    bool playerLookedUp = false;
};

// The collider's centre in the world (where the fall-off and the line of sight aim).
eng::Vec3 ColliderCentre(const eng::Collider& c);

// Whether the collider belongs to `self` or one of its children.
bool PartOf(const eng::Collider& c, const eng::GameObject& self);

// Whether nothing on `mask` (other than `self` and trigger volumes) stands between the
// blast and the collider: the ray towards its centre, `range` long, must reach it first.
bool InLineOfSight(eng::World& w, eng::Vec3 from, const eng::Collider& target, const eng::GameObject& self,
                   float range, std::uint32_t mask);

// Hands `damage` from the blast at `blastPos` to the receivers of the collider, as far
// as `damage::kBlast` reaches.
void DamageReceiver(eng::Collider& c, float damage, eng::Vec3 blastPos, eng::GameObject& source, Reached& reached);

// Pushes the collider's physics body outwards (once per blast), scaled by its mass.
void Push(eng::Collider& c, float blastForce, eng::Vec3 blastPos, float radius, const eng::GameObject& source,
          Reached& reached);

}  // namespace sf::blast
