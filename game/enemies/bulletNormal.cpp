#include "game/enemies/bulletNormal.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/player/Damage.hpp"
#include "game/player/FPSPlayer.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(bulletNormal) {
    t.field("LifeTime", &bulletNormal::LifeTime);
    t.field("Damage", &bulletNormal::Damage);
    t.field("speed", &bulletNormal::speed);
    t.field("fpsPlayer", &bulletNormal::fpsPlayer);
    t.op("Move", &bulletNormal::Move);
    t.op("DestroyBullet", &bulletNormal::DestroyBullet);
    t.validate([](const bulletNormal& b, std::vector<std::string>& errs) {
        if (b.LifeTime < 0.0f) errs.push_back("LifeTime must not be negative");
        if (b.speed < 0.0f) errs.push_back("speed must not be negative");
    });
}

void bulletNormal::Start() {
    Move();
    // A delayed call, not a sequence: it still fires after the bullet is switched off.
    invoke("DestroyBullet", LifeTime);
}

void bulletNormal::Update() { Move(); }

void bulletNormal::Move() {
    if (spent_) return;
    const float step = speed * world().time().deltaTime();
    if (step <= 0.0f) return;
    const eng::Vec3 from = transform().position();
    const eng::Vec3 dir = transform().forward();
    // At 100 units/s a bullet covers more than a wall's thickness between two physics
    // steps, so the flight itself looks for the first solid thing on its way.
    // Bullets come and go, so the hit list is shared storage rather than each one's own.
    static thread_local std::vector<eng::RaycastHit> t_hits;
    std::vector<eng::RaycastHit> hits = std::move(t_hits);
    eng::Physics::RaycastAll(world(), from, dir, hits, step, eng::Physics::DefaultRaycastLayers,
                             eng::QueryTriggerInteraction::Ignore);
    eng::GameObject* hitObject = nullptr;
    for (auto& h : hits) {
        if (!h.collider || !h.gameObject) continue;
        if (h.gameObject == &gameObject() || h.gameObject->isChildOf(&gameObject())) continue;
        transform().setPosition(h.point);
        hitObject = h.gameObject;
        break;
    }
    t_hits = std::move(hits);
    if (hitObject)
        HitObject(*hitObject);
    else
        transform().setPosition(from + dir * step);
}

void bulletNormal::OnCollisionEnter(const eng::Collision& c) {
    if (c.gameObject) HitObject(*c.gameObject);
}

void bulletNormal::OnTriggerEnter(eng::Collider& other) {
    // Trigger volumes (pickups, mine zones) let bullets through.
    if (other.isTrigger) return;
    HitObject(other.gameObject());
}

void bulletNormal::HitObject(eng::GameObject& other) {
    if (spent_) return;
    spent_ = true;
    const damage::Taken took = damage::Deliver(other, damage::Hit{.amount = Damage}, damage::kEnemyBullet);
    if (took.player) fpsPlayer = took.player;
    gameObject().setActive(false);
}

void bulletNormal::DestroyBullet() { world().destroy(&gameObject()); }

}  // namespace sf
