#pragma once
// What a blast does to one collider it reaches: damage to the receiver the collider
// stands for (chosen by its layer) and a push for its physics body. Shared by the
// explosive props and the mines so both hurt the same things the same way.
#include <cstdint>
#include <vector>

#include "engine/math/Math.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace eng {
class Collider;
class GameObject;
class Rigidbody;
class World;
}  // namespace eng

namespace sf {

class FPSPlayer;

namespace blast {

constexpr float kUpwardsModifier = 3.0f;

// Receivers already reached by one blast: the player and each physics body are hit
// once per blast, however many of their colliders lie inside it.
struct Reached {
    std::vector<const FPSPlayer*> players;
    std::vector<const eng::Rigidbody*> bodies;
};

// The collider's centre in the world (where the fall-off and the line of sight aim).
eng::Vec3 ColliderCentre(const eng::Collider& c);

// Whether the collider belongs to `self` or one of its children.
bool PartOf(const eng::Collider& c, const eng::GameObject& self);

// Whether nothing on `mask` (other than `self` and trigger volumes) stands between the
// blast and the collider: the ray towards its centre, `range` long, must reach it first.
bool InLineOfSight(eng::World& w, eng::Vec3 from, const eng::Collider& target, const eng::GameObject& self,
                   float range, std::uint32_t mask);

// The player a collider on the player's layer belongs to.
FPSPlayer* PlayerOf(const eng::Collider& c);

// Hands `damage` to the receivers of the collider by its layer: characters (their
// CharacterDamage and LocationDamage), the player (once per blast), world objects
// (the first of BreakableObject, AppleFall, ExplosiveObject, MineExplosion).
void DamageReceiver(eng::Collider& c, float damage, eng::Vec3 blastPos, eng::GameObject& source, Reached& reached);

// Pushes the collider's physics body outwards (once per blast), scaled by its mass.
void Push(eng::Collider& c, float blastForce, eng::Vec3 blastPos, float radius, const eng::GameObject& source,
          Reached& reached);

}  // namespace blast
}  // namespace sf
