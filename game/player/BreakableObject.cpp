/*
 * Counts damage down to a single break, then removes the prop in two stages. ApplyDamage takes
 * away the collision at once and starts DetectBroken, which hides the object and destroys it after
 * clearDelay.
 */
#include "game/player/BreakableObject.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(BreakableObject) {
    t.field("hitPoints", &BreakableObject::hitPoints);
    t.field("breakParticles", &BreakableObject::breakParticles);
    t.field("clearDelay", &BreakableObject::clearDelay);
    t.op("ApplyDamage", &BreakableObject::ApplyDamage);
    t.validate([](const BreakableObject& b, std::vector<std::string>& errs) {
        if (b.clearDelay < 0.0f) errs.push_back("clearDelay must not be negative");
    });
}

void BreakableObject::Awake() { myTransform = &gameObject(); }

// Damage adds up across hits: from 150, a hit of 100 leaves 50, and a further 60 gives -10 and
// breaks it. Reaching exactly 0 breaks it too.
void BreakableObject::ApplyDamage(float damage) {
    if (broken) return;
    hitPoints -= damage;
    if (hitPoints > 0.0f) return;
    broken = true;
    if (auto* p = breakParticles.get()) p->Play();
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    startSequence("DetectBroken", DetectBroken());
}

eng::Sequence BreakableObject::DetectBroken() {
    for (auto* r : gameObject().getComponents<eng::Renderer>()) r->setEnabled(false);
    co_await eng::Wait(clearDelay);
    // Destruction comes last because the sequence runs on this same object.
    world().destroy(&gameObject());
}

}  // namespace sf
