/*
 * Runs a mine from placement to its single blast. Start puts it on the ground, then OnTriggerEnter
 * or ApplyDamage calls setOff, which starts the Detonate sequence. The detonated flag links these
 * steps: both entry points return once it is set, and nothing here clears it. After the delay the
 * sequence plays the effects, damages and pushes what lies in the radius, and switches off the
 * mine's renderers and colliders.
 */
#include "game/player/MineExplosion.hpp"

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "game/player/BlastDamage.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace sf {

namespace {
constexpr float kRayLift = 1.0f;  // the ground ray starts this far above the mine
}

ENG_REGISTER_COMPONENT(MineExplosion) {
    t.field("WeaponEffectsComponent", &MineExplosion::WeaponEffectsComponent);
    t.field("explosionDamage", &MineExplosion::explosionDamage);
    t.field("damageDelay", &MineExplosion::damageDelay);
    t.field("blastForce", &MineExplosion::blastForce);
    t.field("explosionFX", &MineExplosion::explosionFX);
    t.field("beepFx", &MineExplosion::beepFx);
    t.field("radius", &MineExplosion::radius);
    t.field("isRadiusCollider", &MineExplosion::isRadiusCollider);
    t.field("blastMask", &MineExplosion::blastMask);
    t.field("initPosMask", &MineExplosion::initPosMask);
    t.field("myTransform", &MineExplosion::myTransform);
    t.field("audioPlayed", &MineExplosion::audioPlayed);
    t.field("triggered", &MineExplosion::triggered);
    t.field("detonated", &MineExplosion::detonated);
    t.field("inPosition", &MineExplosion::inPosition);
    t.field("explodePos", &MineExplosion::explodePos);
    t.op("ApplyDamage", &MineExplosion::ApplyDamage);
    t.op("AlignToGround", &MineExplosion::AlignToGround);
    t.validate([](const MineExplosion& m, std::vector<std::string>& errs) {
        if (m.radius <= 0.0f) errs.push_back("radius must be greater than 0");
        if (m.damageDelay < 0.0f) errs.push_back("damageDelay must not be negative");
        if (m.explosionDamage < 0.0f) errs.push_back("explosionDamage must not be negative");
        if (const eng::Collider* v = m.isRadiusCollider.get()) {
            if (!v->isTrigger) errs.push_back("isRadiusCollider must be a trigger");
            // Its entries reach the mine only on the mine's own object or through a
            // Rigidbody on the mine's object.
            const eng::Rigidbody* rb = v->attachedRigidbody();
            if (&v->gameObject() != &m.gameObject() && (!rb || &rb->gameObject() != &m.gameObject()))
                errs.push_back("isRadiusCollider must be on the mine's object or move with a Rigidbody on it");
        }
    });
}

void MineExplosion::Awake() {
    myTransform = &gameObject();
    explodePos = transform().position();
}

// After every wake of the scene, so the ground below is in the physics world.
void MineExplosion::Start() { AlignToGround(); }

void MineExplosion::AlignToGround() {
    eng::World& w = world();
    // Transform changes made since the last physics step must reach the physics world first, or
    // the ray would test old positions.
    eng::Physics::SyncTransforms(w);
    // Starting above the mine finds the ground even when the mine was placed slightly below it.
    // The ray is 6 units long, 1 above the mine and 5 below.
    const eng::Vec3 from = transform().position() + eng::Vec3::up() * kRayLift;
    auto hits = eng::Physics::RaycastAll(w, from, eng::Vec3::down(), kRayLift + kGroundReach, initPosMask,
                                         eng::QueryTriggerInteraction::Ignore);
    for (auto& h : hits) {
        // The ray starts above the mine and can meet its own colliders first; they do not count as
        // ground.
        if (!h.collider || blast::PartOf(*h.collider, gameObject())) continue;
        // The tilt is the rotation from the mine's up axis to the surface normal. Applied on the
        // left, it acts in world space on top of the present rotation, so the mine keeps its
        // heading as far as the slope allows.
        eng::Quat tilt = eng::Quat::fromToRotation(transform().up(), h.normal);
        transform().setPositionAndRotation(h.point, tilt * transform().rotation());
        inPosition = true;
        break;
    }
    // Updated even when no ground was found; the mine then stays put and inPosition remains as it
    // was.
    explodePos = transform().position();
}

void MineExplosion::OnTriggerEnter(eng::Collider& other) {
    if (detonated) return;
    auto* volume = isRadiusCollider.get();
    if (volume && !volume->enabled()) return;
    if (blast::PartOf(other, gameObject())) return;
    // The mine's own body is looked up so that it can be told apart from a foreign one below.
    eng::Rigidbody* own = volume ? volume->attachedRigidbody() : gameObject().getComponentInParent<eng::Rigidbody>();
    const int layer = other.gameObject().layer();
    // People count by layer and need no Rigidbody, but their trigger volumes are left out.
    const bool person = !other.isTrigger && (layer == layers::kPlayer || layer == layers::kCharacters);
    eng::Rigidbody* body = other.attachedRigidbody();
    // Anything else needs a Rigidbody other than the mine's own, so static scenery does not set it
    // off. If the mine has no body, `own` is null and whatever body enters will do.
    if (!person && !(body && body != own)) return;
    triggered = true;
    // The beep is the passer-by's last warning, during the delay.
    if (!beepFx.empty()) eng::AudioSource::PlayClipAtPoint(world(), beepFx, transform().position());
    setOff();
}

void MineExplosion::ApplyDamage(float damage) {
    // The amount matters only in being finite; there are no hit points to wear down, so one hit is
    // enough.
    if (detonated || !std::isfinite(damage)) return;
    setOff();
}

void MineExplosion::setOff() {
    // Set before the sequence starts, so another entry or a neighbouring blast during the delay
    // cannot start a second one.
    detonated = true;
    if (auto* volume = isRadiusCollider.get()) volume->setEnabled(false);
    if (!startSequence("Detonate", Detonate()))
        eng::Log::write("mine \"" + gameObject().name() + "\": cannot detonate while inactive");
}

eng::Sequence MineExplosion::Detonate() {
    co_await eng::Wait(damageDelay);
    eng::World& w = world();
    eng::GameObject& self = gameObject();
    // Read again after the delay, because the mine may have been moved since it was placed.
    explodePos = transform().position();
    if (!WeaponEffectsComponent) WeaponEffectsComponent = w.findObjectOfType<WeaponEffects>();
    if (auto* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(explodePos);
    if (!explosionFX.empty()) eng::AudioSource::PlayClipAtPoint(w, explosionFX, explodePos);
    audioPlayed = true;

    eng::Physics::SyncTransforms(w);
    // Damage to one object may destroy others in the list. References are kept instead of raw
    // pointers, so a collider that has gone reads as null and is skipped.
    std::vector<eng::Ref<eng::Collider>> found;
    const float r = radius > 0.0f ? radius : 0.0f;
    for (auto* c : eng::Physics::OverlapSphere(w, explodePos, r, blastMask)) found.emplace_back(c);
    // One record serves the whole loop and is handed to both helpers, since one target can appear
    // with several colliders.
    blast::Reached reached;
    for (auto& ref : found) {
        eng::Collider* c = ref.get();
        if (!c || blast::PartOf(*c, self)) continue;
        // No fall-off: anyone inside the radius takes the full blast.
        blast::DamageReceiver(*c, explosionDamage, explodePos, self, reached);
        // Fetched again because the damage just dealt may have removed this collider.
        if ((c = ref.get())) blast::Push(*c, blastForce, explodePos, r, self, reached);
    }

    // What is left of the mine stays in the scene, spent, out of sight and out of the way.
    for (auto* rd : self.getComponentsInChildren<eng::Renderer>(true)) rd->setEnabled(false);
    for (auto* c : self.getComponentsInChildren<eng::Collider>(true)) c->setEnabled(false);
}

}  // namespace sf
