#include "game/player/BlastDamage.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/player/AppleFall.hpp"
#include "game/player/BreakableObject.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/MineExplosion.hpp"
#include "game/shell/PhysicsLayers.hpp"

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

FPSPlayer* PlayerOf(const eng::Collider& c) {
    eng::GameObject& go = c.gameObject();
    if (auto* p = go.getComponentInParent<FPSPlayer>()) return p;
    if (auto* walker = go.getComponentInParent<FPSRigidBodyWalker>())
        if (auto* p = walker->FPSPlayerComponent.get()) return p;
    // The player's body and its vitals may sit on separate roots; there is one player.
    return go.world().findObjectOfType<FPSPlayer>();
}

void DamageReceiver(eng::Collider& c, float damage, eng::Vec3 blastPos, eng::GameObject& source, Reached& reached) {
    eng::GameObject& go = c.gameObject();
    switch (go.layer()) {
        case layers::kCharacters:
            if (auto* cd = go.getComponent<CharacterDamage>())
                cd->ApplyDamage(damage, eng::Vec3::zero(), blastPos, &source, false, true, nullptr, 0.0f);
            if (auto* ld = go.getComponent<LocationDamage>())
                ld->ApplyDamage(damage, eng::Vec3::zero(), blastPos, &source, false, true);
            // The simple enemies take grenades and flashbangs on their own rules.
            EnemyBase::blastOn(&go, damage, blastPos);
            break;
        case layers::kPlayer:
            if (FPSPlayer* p = PlayerOf(c)) {
                if (std::find(reached.players.begin(), reached.players.end(), p) != reached.players.end()) break;
                reached.players.push_back(p);
                p->ApplyDamage(damage, nullptr, false);
            }
            break;
        case layers::kWorld:
            if (auto* b = go.getComponent<BreakableObject>())
                b->ApplyDamage(damage);
            else if (auto* a = go.getComponent<AppleFall>())
                a->ApplyDamage(damage);
            else if (auto* e = go.getComponent<ExplosiveObject>())
                e->ApplyDamage(damage);
            else if (auto* m = go.getComponent<MineExplosion>())
                m->ApplyDamage(damage);
            break;
        default:
            break;
    }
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
