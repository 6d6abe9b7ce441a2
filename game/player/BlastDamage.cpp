#include "game/player/BlastDamage.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/player/FPSPlayer.hpp"

namespace sf::blast {

eng::Vec3 ColliderCentre(const eng::Collider& c) { return c.transform().transformPoint(c.center); }

bool PartOf(const eng::Collider& c, const eng::GameObject& self) {
    const eng::GameObject& go = c.gameObject();
    return &go == &self || go.isChildOf(&self);
}

bool InLineOfSight(eng::World& w, eng::Vec3 from, const eng::Collider& target, const eng::GameObject& self,
                   float range, std::uint32_t mask) {
    eng::Vec3 dir = ColliderCentre(target) - from;
    if (dir.length() < 1e-5f) return true;  // the blast is at its centre
    // The target's own layer is always looked at, or it could never be seen at all.
    mask |= 1u << target.gameObject().layer();
    auto hits = eng::Physics::RaycastAll(w, from, dir, range, mask, eng::QueryTriggerInteraction::Collide);
    for (auto& h : hits) {
        if (!h.collider) continue;
        if (h.collider == &target) return true;
        if (PartOf(*h.collider, self)) continue;  // the blast starts inside its own object
        if (h.collider->isTrigger) continue;      // volumes do not shield
        return false;
    }
    // No hit at all: the ray started inside the target, or the target is a volume the
    // ray does not report. Nothing stands in between either way.
    return true;
}

void DamageReceiver(eng::Collider& c, float damage, eng::Vec3 blastPos, eng::GameObject& source, Reached& reached) {
    eng::GameObject& go = c.gameObject();
    if (!reached.playerLookedUp) {
        reached.player = go.world().findObjectOfType<FPSPlayer>();
        reached.playerLookedUp = true;
    }
    damage::Hit hit{.amount = damage, .from = blastPos, .attacker = &source, .explosion = true, .player = reached.player};
    damage::Deliver(go, hit, damage::kBlast, &reached);
}

void Push(eng::Collider& c, float blastForce, eng::Vec3 blastPos, float radius, const eng::GameObject& source,
          Reached& reached) {
    eng::Rigidbody* rb = c.attachedRigidbody();
    if (!rb || rb->isKinematic) return;
    if (&rb->gameObject() == &source || source.isChildOf(&rb->gameObject())) return;
    if (std::find(reached.bodies.begin(), reached.bodies.end(), rb) != reached.bodies.end()) return;
    reached.bodies.push_back(rb);
    // An impulse of blastForce x mass: every body, light or heavy, flies off at up to
    // blastForce units per second, less towards the edge of the blast.
    rb->AddExplosionForce(blastForce * rb->mass, blastPos, radius, kUpwardsModifier, eng::ForceMode::Impulse);
}

}  // namespace sf::blast
