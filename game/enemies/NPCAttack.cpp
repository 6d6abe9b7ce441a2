/*
 * Fires a soldier's shots and spaces them by fireRate. Fire() turns down a call that comes too
 * early; otherwise shoot() casts the ray, plays the effects and passes a hit to hitSomething(),
 * which pushes the body and delivers the damage. A shot clears doneShooting, and Update then calls
 * Fire() each frame until the burst is spent or the target stops being valid. Target, last seen
 * position and the layers to hit come from the AI, so without one no ray is cast.
 */
#include "game/enemies/NPCAttack.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "game/enemies/AI.hpp"
#include "game/player/Damage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(NPCAttack) {
    t.field("AIComponent", &NPCAttack::AIComponent);
    t.field("WeaponEffectsComponent", &NPCAttack::WeaponEffectsComponent);
    t.field("inaccuracy", &NPCAttack::inaccuracy);
    t.field("fireRate", &NPCAttack::fireRate);
    t.field("burstShots", &NPCAttack::burstShots);
    t.field("randomShots", &NPCAttack::randomShots);
    t.field("force", &NPCAttack::force);
    t.field("damage", &NPCAttack::damage);
    t.field("isMeleeAttack", &NPCAttack::isMeleeAttack);
    t.field("muzzleFlash", &NPCAttack::muzzleFlash);
    t.field("muzzleFlashTransform", &NPCAttack::muzzleFlashTransform);
    t.field("firesnd", &NPCAttack::firesnd);
    t.field("fireFxRandPitch", &NPCAttack::fireFxRandPitch);
    t.field("aSource", &NPCAttack::aSource);
    t.op("Fire", &NPCAttack::Fire);
    t.validate([](const NPCAttack& w, std::vector<std::string>& errs) {
        if (w.fireRate <= 0.0f) errs.push_back("fireRate must be above 0");
        if (w.inaccuracy < 0.0f || w.damage < 0.0f) errs.push_back("inaccuracy and damage must not be negative");
        if (w.burstShots < 0 || w.randomShots < 0) errs.push_back("burstShots and randomShots must not be negative");
        // The pitch is drawn between this value and 1, so the upper limit keeps the range in
        // order.
        if (w.fireFxRandPitch <= 0.0f || w.fireFxRandPitch > 1.0f) errs.push_back("fireFxRandPitch must be within (0, 1]");
    });
}

namespace {

constexpr float kNoSpreadDistance = 2.5f;  // point-blank shots go where the soldier looks

bool isPlayerLayer(int layer) { return layer == layers::kPlayer || layer == layers::kPlayerLean; }

// The player a soldier aims at: the vitals of its body, else those its walker names.
FPSPlayer* knownPlayer(const NPCAttack& weapon) {
    auto* ai = weapon.AIComponent.get();
    eng::GameObject* body = weapon.playerObj ? weapon.playerObj.get() : ai ? ai->playerBody() : nullptr;
    if (body)
        if (auto* p = body->getComponentInParent<FPSPlayer>()) return p;
    if (auto* walker = weapon.FPSWalker.get()) return walker->FPSPlayerComponent.get();
    return nullptr;
}

}  // namespace

float NPCAttack::now() const { return static_cast<float>(world().time().time()); }

void NPCAttack::OnEnable() {
    // Places the last shot two intervals back: at time 0 with a fireRate of 0.097 the gap is
    // 0.194, so the first shot is allowed at once and no flash shows.
    shootStartTime = -2.0f * fireRate;
    if (!AIComponent) AIComponent = gameObject().getComponentInParent<AI>();
    if (!myTransform) myTransform = AIComponent ? &AIComponent->gameObject() : &gameObject();
    if (!aSource) aSource = getComponent<eng::AudioSource>();
    // The shot sounds' room now, not at the first shot in the middle of a fight.
    if (auto* src = aSource.get()) src->reserveOneShots(eng::AudioSource::kOneShotRoom);
    // Room in the shared impact-sound pool for this soldier's shots, once, at load.
    if (!impactSoundRoomMade) {
        impactSoundRoomMade = true;
        eng::AudioSource::ReserveClipsAtPoint(world(), 1);
    }
    // Searches the whole world, but only while the reference is empty.
    if (!WeaponEffectsComponent) WeaponEffectsComponent = world().findObjectOfType<WeaponEffects>();
    if (auto* ai = AIComponent.get()) {
        // References already set on the weapon win over those of the AI.
        if (!playerObj) playerObj = ai->playerObj;
        if (!FPSWalker) FPSWalker = ai->FPSWalker;
    }
}

bool NPCAttack::targetValid() const {
    auto* ai = AIComponent.get();
    // A fallen soldier (its brain switched off) does not finish its burst.
    if (!ai || !ai->isActiveAndEnabled() || !ai->target) return false;
    // A player target is valid as it stands; any other must have an AI that is still active and
    // enabled.
    if (ai->targetIsPlayer()) return true;
    auto* other = ai->TargetAIComponent.get();
    return other && other->isActiveAndEnabled();
}

void NPCAttack::Update() {
    float t = now();
    if (t - shootStartTime >= fireRate) shooting = false;
    // Continues a burst that a first shot has opened. Called every frame, but Fire() lets a shot
    // through only once per fireRate, and shotsFired rises with real shots, not with calls.
    if (!doneShooting && shotsFired < burstShots + randShotsAmt && targetValid()) {
        Fire();
        // The extra shots are drawn once per burst; a new draw each frame would keep moving the
        // burst's end.
        if (!randBurstState) {
            randShotsAmt = world().random().range(0, randomShots);
            randBurstState = true;
        }
    } else {
        // Burst spent or target lost: everything is reset, and the next burst waits for a Fire()
        // call from outside.
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
    }
    // The flash lasts a third of the interval, about 0.032 s at 0.097. A shot made earlier in this
    // same call already counts, so the flash appears without a frame's delay.
    bool flash = t - shootStartTime < 0.33f * fireRate;
    if (auto* r = muzzleFlash.get()) {
        if (r->enabled() != flash) r->setEnabled(flash);
    }
    mFlashState = flash;
}

void NPCAttack::Fire() {
    float t = now();
    if (reloading || t - shootStartTime < fireRate) {
        // Can hold only when reloading is what blocks the shot, since otherwise the interval has
        // not yet passed.
        if (t - shootStartTime >= fireRate) shooting = false;
        return;
    }
    shoot();
    shootStartTime = t;
    shooting = true;
    // Hands the rest of the burst to Update.
    doneShooting = false;
}

void NPCAttack::shoot() {
    auto* ai = AIComponent.get();
    if (!ai) return;
    eng::GameObject& shooter = ai->gameObject();
    eng::Vec3 aim = ai->lastVisibleTargetPosition;
    // The ray starts at the soldier's eyes, not at the muzzle; the muzzle position serves the
    // tracer alone.
    rayOrigin = shooter.transform().position() + shooter.transform().up() * ai->eyeHeight;
    auto& rng = world().random();
    if (eng::Vec3::distance(aim, shooter.transform().position()) > kNoSpreadDistance) {
        // Each axis gets its own offset: with an inaccuracy of 0.5 the aim point lies anywhere in
        // a cube one unit wide.
        aim += eng::Vec3{rng.range(-inaccuracy, inaccuracy), rng.range(-inaccuracy, inaccuracy),
                         rng.range(-inaccuracy, inaccuracy)};
        auto* walker = FPSWalker ? FPSWalker.get() : ai->FPSWalker.get();
        // Raises the aim for a standing player; a crouched or prone one is shot at lower down.
        // With no walker known, the player counts as standing. NPCRegistry sets targetEyeHeight
        // when it picks the target.
        if (ai->targetIsPlayer() && !(walker && (walker->crouched || walker->prone)))
            if (auto* body = ai->playerBody()) aim += body->transform().up() * ai->targetEyeHeight;
    }
    targetPos = aim;
    eng::Vec3 toAim = aim - rayOrigin;
    // The cast reaches as far as the aim point and no further.
    float range = toAim.length();
    targetDir = toAim.normalized();

    if (auto* fx = WeaponEffectsComponent.get()) {
        eng::Vec3 muzzle = muzzleFlashTransform ? muzzleFlashTransform->transform().position() : rayOrigin;
        fx->BulletTracers(targetDir, muzzle, 0.0f, 0.0f, false);
    }

    // Between one and two times damage: the default of 10 gives 10 to 20. Must be set before
    // hitSomething(), which reads it.
    damageAmt = rng.range(damage, 2.0f * damage);
    // After a miss hitObject stays empty instead of naming the previous shot's victim.
    hitObject.reset();
    // The first collider on the line that is not the shooter's own.
    auto ownPart = [&shooter](const eng::Collider& c) {
        // The ray begins inside the soldier, so its own colliders, on itself or on any child, have
        // to be skipped.
        const eng::GameObject* g = &c.gameObject();
        return g == &shooter || g->isChildOf(&shooter);
    };
    eng::RaycastHit first;
    if (eng::Physics::RaycastFirst(world(), rayOrigin, targetDir, first, range, ai->searchMask, ownPart))
        hitSomething(first, targetDir);

    if (auto* src = aSource.get(); src && !firesnd.empty()) {
        // A slightly lower pitch for each shot keeps a burst from sounding uniform.
        src->pitch = rng.range(fireFxRandPitch, 1.0f);
        src->PlayOneShot(firesnd);
    }
    // Counts misses as well as hits.
    ++shotsFired;
}

void NPCAttack::hitSomething(const eng::RaycastHit& hit, eng::Vec3 direction) {
    eng::GameObject* g = &hit.collider->gameObject();
    // Not checked for null here: shoot(), the caller, has already returned if there is no AI.
    eng::GameObject& shooter = AIComponent->gameObject();
    hitObject = g;
    int layer = g->layer();
    // The walker owns the player's velocity; only other bodies take the push.
    if (hit.rigidbody && !isPlayerLayer(layer)) hit.rigidbody->AddForce(direction * force, eng::ForceMode::Impulse);
    // Impact effects are left out for the player as well.
    if (!isPlayerLayer(layer))
        if (auto* fx = WeaponEffectsComponent.get()) fx->ImpactEffects(hit.collider, hit.point, true, isMeleeAttack, hit.normal);

    // The vitals are looked up only for a hit on a player layer; for anything else player stays
    // null.
    damage::Hit shot{.amount = damageAmt,
                     .direction = direction,
                     .from = rayOrigin,
                     .attacker = &shooter,
                     .melee = isMeleeAttack,
                     .body = hit.rigidbody,
                     .bodyForce = force,
                     .player = isPlayerLayer(layer) ? knownPlayer(*this) : nullptr};
    damage::Deliver(*g, shot, damage::kSoldierShot);
}

}  // namespace sf
