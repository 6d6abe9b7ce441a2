/*
 * Holds the state and reactions shared by scripted enemies: health, target, flashbang blindness,
 * the shot and death. Bullets enter through takeHit and blasts through hitByGrenade or hitByFlash,
 * either directly, as messages, or by the static helpers that climb from a body part to its enemy.
 * What sets one enemy type apart is left to the EnemyKind that kind() finds, which is told when to
 * activate, go blind, recover or die. isDead gates the hit entries and isFlashed keeps a blinded
 * enemy from being woken. Blindness runs on timed calls, which death and recovery both cancel.
 */
#include "game/enemies/EnemyBase.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyKinds.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/player/Damage.hpp"
#include "game/shell/Globals.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EnemyBase) {
    t.field("hasRagdoll", &EnemyBase::hasRagdoll);
    t.field("colliders", &EnemyBase::colliders);
    t.field("isAboveGround", &EnemyBase::isAboveGround);
    t.field("isStationary", &EnemyBase::isStationary);
    t.field("isStraffer", &EnemyBase::isStraffer);
    t.field("isRunner", &EnemyBase::isRunner);
    t.field("isHider", &EnemyBase::isHider);
    t.field("fireSpeed", &EnemyBase::fireSpeed);
    t.field("fireStrength", &EnemyBase::fireStrength);
    t.field("enemyShootLayerMask", &EnemyBase::enemyShootLayerMask);
    t.field("bulletPoint", &EnemyBase::bulletPoint);
    t.field("fireSound", &EnemyBase::fireSound);
    t.field("HP", &EnemyBase::HP);
    t.field("animator", &EnemyBase::animator);
    t.field("target", &EnemyBase::target);
    t.field("levelController", &EnemyBase::levelController);
    t.field("levelControllerLevelMode", &EnemyBase::levelControllerLevelMode);
    t.field("isDead", &EnemyBase::isDead);
    t.field("isFlashed", &EnemyBase::isFlashed);
    t.field("centerPoint", &EnemyBase::centerPoint);
    t.field("flashDuration", &EnemyBase::flashDuration);
    t.op("sawPlayerInRange", &EnemyBase::sawPlayerInRange);
    // The message name maps to the ByMessage form, which unpacks one eng::Value and then calls the
    // typed method; hitByGrenade is bound the same way.
    t.op("takeHit", &EnemyBase::takeHitByMessage);
    t.op("hitByGrenade", &EnemyBase::hitByGrenadeByMessage);
    t.op("hitByFlash", &EnemyBase::hitByFlash);
    t.op("fireAtPlayer", &EnemyBase::fireAtPlayer);
    t.op("decreadeHPByGrenade", &EnemyBase::decreadeHPByGrenade);
    t.op("flashEnemy", &EnemyBase::flashEnemy);
    t.op("removeFlash", &EnemyBase::removeFlash);
    t.op("disableColliders", &EnemyBase::disableColliders);
    t.op("giveRandomRotation", &EnemyBase::giveRandomRotation);
    // The interval test is a negated comparison so that NaN is rejected along with zero and
    // negative values.
    t.validate([](const EnemyBase& e, std::vector<std::string>& errs) {
        // A zero interval would shoot every frame.
        if (!(e.fireSpeed > 0.0f)) errs.push_back("fireSpeed is " + std::to_string(e.fireSpeed) + "; it must be positive");
        if (e.fireStrength < 0)
            errs.push_back("fireStrength is " + std::to_string(e.fireStrength) + "; it cannot be negative");
    });
}

void EnemyBase::Awake() {
    if (!animator) animator = getComponent<eng::Animator>();
    // Limb bodies carry the hits of a ragdolled enemy; the box volumes would double them.
    if (hasRagdoll) disableColliders();
    // Only the direct parent is searched, and only for references not already set, so an assigned
    // controller is kept. With neither found, reportKill does nothing.
    if (auto* parent = gameObject().parent()) {
        if (!levelController) levelController = parent->getComponent<LevelController>();
        if (!levelControllerLevelMode) levelControllerLevelMode = parent->getComponent<LevelControllerLevelMode>();
    }
}

void EnemyBase::Start() {
    // Idle enemies side by side should not breathe in step.
    if (auto* a = animator.get()) a->Play("IdleUnAware", 0, world().random().range(0.0f, 1.0f));
}

// The first flag set wins: with isStationary and isRunner both true, the EnemyStationary component
// is used. The result is null when no flag is set or the matching component is absent, so callers
// check it.
EnemyKind* EnemyBase::kind() const {
    if (isStationary) return getComponent<EnemyStationary>();
    if (isStraffer) return getComponent<EnemyStrafer>();
    if (isRunner) return getComponent<EnemyRunner>();
    if (isHider) return getComponent<EnemyHider>();
    return nullptr;
}

void EnemyBase::setAnimBool(const char* name, bool value) const {
    if (auto* a = animator.get()) a->SetBool(name, value);
}

void EnemyBase::setAnimTrigger(const char* name) const {
    if (auto* a = animator.get()) a->SetTrigger(name);
}

// ---- entries ------------------------------------------------------------------

void EnemyBase::sawPlayerInRange(eng::GameObject* player) {
    // A corpse is not woken either.
    if (isFlashed || isDead) return;
    // The target and the aiming pose are in place before the kind is activated, so its code can
    // already rely on them.
    target = player;
    setAnimBool("aimPlayer", true);
    if (auto* k = kind()) k->activateEnemy();
}

void EnemyBase::takeHit(int hitStrength, eng::GameObject* enemyObj, eng::Vec3 direction) {
    if (isDead) return;
    HP -= hitStrength;
    if (HP <= 0) dieEnemy(enemyObj, direction);
}

// Entries after the first are optional: a missing or unusable part becomes this enemy's own
// object, and a missing direction becomes zero. The strength may be an int or a finite float,
// truncated, so [25.7] ends as takeHit(25, own object, zero). A strength of any other type counts
// as 0.
void EnemyBase::takeHitByMessage(const eng::Value& args) {
    int strength = 0;
    eng::GameObject* part = nullptr;
    eng::Vec3 direction{};
    const auto* list = args.as<eng::ValueList>();
    if (!list || list->empty()) {
        eng::Log::write("EnemyBase on " + gameObject().path() + ": takeHit expects [hitStrength, enemyObj, direction], got " +
                 args.describe());
        return;
    }
    if (auto* i = (*list)[0].as<int>()) strength = *i;
    else if (auto* f = (*list)[0].as<float>(); f && std::isfinite(*f)) strength = static_cast<int>(*f);
    if (list->size() > 1) part = eng::valueToObject((*list)[1]);
    if (list->size() > 2)
        if (auto* d = (*list)[2].as<eng::Vec3>()) direction = *d;
    takeHit(strength, part ? part : &gameObject(), direction);
}

// Accepts a bare position or a list with the position second. The damage entry is not read,
// because hitByGrenade works out the loss from distance alone.
void EnemyBase::hitByGrenadeByMessage(const eng::Value& args) {
    if (auto* p = args.as<eng::Vec3>()) return hitByGrenade(0.0f, *p);
    const auto* list = args.as<eng::ValueList>();
    if (list && list->size() >= 2)
        if (auto* p = (*list)[1].as<eng::Vec3>()) return hitByGrenade(0.0f, *p);
    eng::Log::write("EnemyBase on " + gameObject().path() + ": hitByGrenade expects [damage, grenadePos], got " +
             args.describe());
}

int EnemyBase::grenadeDamageAt(float distance) {
    // Closer than 10 units the formula goes negative; its magnitude is the damage.
    double share = 10.0 / static_cast<double>(distance) * 120.0;
    // A distance of zero divides to infinity, which cannot be cast to int. The cap turns it into
    // 1000000, giving 120 - 1000000 and so a loss of 999880.
    if (!std::isfinite(share) || share > 1e6) share = 1e6;  // a blast at the enemy's feet
    int value = 120 - static_cast<int>(std::trunc(share));
    return std::abs(value);
}

// Blindness in seconds. Level 5 gives the full 10 at any distance; elsewhere it is 10 within 6
// units and then one second less per whole unit. At 9.7 the distance truncates to 9 and gives 7
// seconds, and from 14 on it stays at 2.
float EnemyBase::flashDurationAt(float distance, int level) {
    if (level == 5) return 10.0f;
    if (!(distance >= 6.0f)) return 10.0f;  // NaN counts as close
    float d = std::trunc(std::min(distance, 1e6f));
    return std::clamp(16.0f - d, 2.0f, 10.0f);
}

void EnemyBase::hitByGrenade(float /*damage*/, eng::Vec3 grenadePos) {
    if (isDead) return;
    int value = grenadeDamageAt(eng::Vec3::distance(transform().position(), grenadePos));
    eng::Log::write(std::to_string(value));
    decreadeHPByGrenade(value);
}

void EnemyBase::hitByFlash(eng::Vec3 flashPos) {
    if (isDead) return;
    eng::Log::write("Hit by flash");
    isFlashed = true;
    if (auto* k = kind()) k->flashedEnemy();
    // The position is measured when the bang goes off, so moving away afterwards does not shorten
    // the blindness.
    flashDuration = flashDurationAt(eng::Vec3::distance(transform().position(), flashPos), Globals::currentLevelNumber);
    // A second bang restarts the blindness rather than ending it early.
    cancelInvoke("flashEnemy");
    // Without this, the removeFlash left from an earlier bang would fire during the new blindness
    // and end it.
    cancelInvoke("removeFlash");
    // The random delay keeps a group from reeling in step. It is at most 0.5 seconds and the
    // shortest blindness is 2, so flashEnemy runs before removeFlash.
    invoke("flashEnemy", world().random().range(0.0f, 0.5f));
    invoke("removeFlash", flashDuration);
}

// ---- the shot -------------------------------------------------------------------

bool EnemyBase::shootRay(eng::World& w, eng::Vec3 origin, eng::Vec3 direction, std::uint32_t mask, float damage,
                         bool* hitAnything) {
    eng::RaycastHit hit;
    bool any = eng::Physics::Raycast(w, origin, direction, hit, 100.0f, mask);
    // hitAnything reports a hit on any object in the mask, while the return value is true only for
    // one tagged Player. Cover hit first within the 100 units therefore gives true here and false
    // as the result.
    if (hitAnything) *hitAnything = any;
    if (!any || !hit.gameObject || !hit.gameObject->compareTag("Player")) return false;
    damage::Deliver(*hit.gameObject, damage::Hit{.amount = damage}, damage::kEnemyBullet);
    return true;
}

void EnemyBase::fireAtPlayer() {
    // The target must exist, but it does not steer the shot: the ray follows the enemy's own
    // forward direction, so the enemy has to be turned to the player beforehand.
    eng::GameObject* aimed = target.get();
    if (!aimed) return;
    eng::GameObject* from = isAboveGround ? centerPoint.get() : bulletPoint.get();
    eng::Vec3 origin = from ? from->transform().position() : transform().position();
    if (!shootRay(world(), origin, transform().forward(), enemyShootLayerMask, static_cast<float>(fireStrength),
                  nullptr))
        return;
    if (!fireSound.empty()) eng::AudioSource::PlayClipAtPoint(world(), fireSound, aimed->transform().position());
    // The muzzle flash hides itself a moment later.
    if (auto* bp = bulletPoint.get(); bp && !bp->children().empty()) bp->children().front()->setActive(true);
    setAnimTrigger("Fire");
}

// Each call covers a share of the remaining angle, 10 * dt, so the turn slows as it nears the
// goal; a dt of 0.02 covers a fifth. Without tilt the height difference is dropped and the body
// stays upright. A target at the same spot gives no direction and leaves the rotation alone.
void EnemyBase::turnToward(eng::Transform& self, eng::Vec3 targetPos, bool tilt, float dt) {
    eng::Vec3 dir = targetPos - self.position();
    if (!tilt) dir.y = 0.0f;
    if (dir.sqrLength() < 1e-8f) return;
    self.setRotation(eng::Quat::slerp(self.rotation(), eng::Quat::lookRotation(dir), 10.0f * dt));
}

// ---- death ------------------------------------------------------------------------

eng::Rigidbody* EnemyBase::ragdoll(eng::GameObject& root, eng::GameObject* hitOnObj) {
    if (auto* a = root.getComponent<eng::Animator>()) a->setEnabled(false);
    for (auto* body : root.getComponentsInChildren<eng::Rigidbody>(true)) body->isKinematic = false;
    return hitOnObj ? hitOnObj->getComponentInParent<eng::Rigidbody>() : nullptr;
}

// Waits a frame after ragdoll() has released the bodies before applying the impulse. The reference
// is checked again after the wait because the body may be gone by then.
eng::Sequence EnemyBase::pushNextFrame(eng::Ref<eng::Rigidbody> body, eng::Vec3 impulse) {
    co_await eng::NextFrame();
    if (auto* b = body.get()) b->AddForce(impulse, eng::ForceMode::Impulse);
}

void EnemyBase::dieEnemy(eng::GameObject* hitOnObj, eng::Vec3 direction) {
    if (auto* k = kind()) k->deadAction();
    isDead = true;
    // removeFlash does not check isDead, so a pending one would set a dead enemy aiming again and
    // call recoverFromFlash.
    cancelInvoke();
    // This has to come before the ragdoll push is started below, or it would stop that sequence
    // too.
    stopAllSequences();
    if (hasRagdoll) {
        // The animator field may point to another object than the root, whose own animator
        // ragdoll() switches off.
        if (auto* a = animator.get()) a->setEnabled(false);
        if (auto* body = ragdoll(gameObject(), hitOnObj)) startSequence(pushNextFrame(body, direction * 5.0f));
    } else {
        setAnimTrigger("dieByBullet");
    }
    eng::Log::write("dieEnemy() enemybase");
    reportKill(hitOnObj);
    disableColliders();
}

// The level controller takes precedence and also receives the part that was hit; the level-mode
// controller is told only when there is no level controller.
void EnemyBase::reportKill(eng::GameObject* hitOnObj) {
    if (auto* level = levelController.get())
        level->EnemyKilled(&gameObject(), hitOnObj);
    else if (auto* levelMode = levelControllerLevelMode.get())
        levelMode->EnemyKilled(&gameObject());
}

void EnemyBase::decreadeHPByGrenade(int val) {
    if (isDead) return;
    HP -= val;
    if (HP > 0) return;
    if (auto* k = kind()) k->deadAction();
    isDead = true;
    // Pins the overshoot: 40 HP less 120 would otherwise stay at -80.
    HP = 0;
    cancelInvoke();
    stopAllSequences();
    // The engine's animator has no root motion: the grenade deaths play in place.
    disableColliders();
    setAnimTrigger(world().random().range(0, 2) == 0 ? "dieByGrenade1" : "dieByGrenade2");
    // With no target, fireAtPlayer returns at once.
    target.reset();
}

// Touches only the colliders listed in the field, and skips references that are empty.
void EnemyBase::disableColliders() {
    for (auto& c : colliders)
        if (auto* box = c.get()) box->setEnabled(false);
}

// ---- flashbang -------------------------------------------------------------------

void EnemyBase::showMissionFlash() {
    if (auto* mission = MissionController::live()) mission->showFlashEffect();
}

// Null when no mission is live, so callers must allow for having no player.
eng::GameObject* EnemyBase::livePlayerBody() {
    auto* mission = MissionController::live();
    return mission ? mission->fpsPlayer.get() : nullptr;
}

void EnemyBase::showFlashEffect() { showMissionFlash(); }

eng::GameObject* EnemyBase::missionPlayer() const {
    return livePlayerBody();
}

void EnemyBase::flashEnemy() {
    showFlashEffect();
    giveRandomRotation();
    setAnimBool("aimPlayer", false);
    setAnimTrigger("flashed");
}

void EnemyBase::giveRandomRotation() {
    auto& rnd = world().random();
    int x = rnd.range(-100, 100);
    int z = rnd.range(-100, 100);
    eng::Vec3 dir = eng::Vec3{static_cast<float>(x), 0.0f, static_cast<float>(z)} - transform().position();
    dir.y = 0.0f;
    // Height is removed first so the enemy stays upright. If the random point falls on the enemy's
    // own spot there is no direction, and the old rotation stays.
    if (dir.sqrLength() > 1e-8f) transform().setRotation(eng::Quat::lookRotation(dir));
}

void EnemyBase::removeFlash() {
    isFlashed = false;
    setAnimBool("aimPlayer", true);
    cancelInvoke();
    // Set before recoverFromFlash so the kind resumes with a current target. Without a live
    // mission the target becomes null, and fireAtPlayer does nothing until sawPlayerInRange
    // supplies one.
    target = missionPlayer();
    if (auto* k = kind()) k->recoverFromFlash();
}

// ---- reaching an enemy from one of its parts ----------------------------------------

bool EnemyBase::takeHitOn(eng::GameObject* enemyObj, float damage, eng::Vec3 direction) {
    if (!enemyObj || !std::isfinite(damage)) return false;
    // Clamping keeps the value inside the range of int, since an out-of-range cast is undefined.
    // NaN would pass through the clamp, so it is refused above. Fractions are dropped: 12.9
    // becomes 12.
    const int strength = static_cast<int>(std::clamp(damage, -1e9f, 1e9f));
    if (auto* e = enemyObj->getComponentInParent<EnemyBase>()) {
        e->takeHit(strength, enemyObj, direction);
        return true;
    }
    if (auto* e = enemyObj->getComponentInParent<EnemyController>()) {
        e->takeHit(strength, enemyObj, direction);
        return true;
    }
    return false;
}

bool EnemyBase::isScriptedEnemy(const eng::GameObject& obj) {
    return obj.getComponentInParent<EnemyBase>() || obj.getComponentInParent<EnemyController>();
}

// Tells whether this enemy has already taken this blast, which may reach it through several body
// parts. Frame and position must both match, so three limbs reported for one blast count once,
// while a second grenade elsewhere in the same frame still counts. The caller has to pass the
// identical position for each part, and only the latest blast is remembered.
bool EnemyBase::seenBlast(eng::Component& enemy, std::int64_t& frame, eng::Vec3& pos, eng::Vec3 blastPos) {
    const std::int64_t now = enemy.world().time().frameCount();
    if (frame == now && pos == blastPos) return true;
    frame = now;
    pos = blastPos;
    return false;
}

// The result says that an enemy was found, so a repeated part of the same blast also returns true
// without a second effect. The flash setting is read at the moment of the blast and decides
// between blindness and damage.
bool EnemyBase::blastOn(eng::GameObject* enemyObj, float damage, eng::Vec3 blastPos) {
    if (!enemyObj) return false;
    const bool flash = Globals::isFlashSelected;
    if (auto* e = enemyObj->getComponentInParent<EnemyBase>()) {
        if (!seenBlast(*e, e->lastBlastFrame_, e->lastBlastPos_, blastPos))
            flash ? e->hitByFlash(blastPos) : e->hitByGrenade(damage, blastPos);
        return true;
    }
    if (auto* e = enemyObj->getComponentInParent<EnemyController>()) {
        if (!seenBlast(*e, e->lastBlastFrame_, e->lastBlastPos_, blastPos))
            flash ? e->hitByFlash(blastPos) : e->hitByGrenade(damage, blastPos);
        return true;
    }
    return false;
}

}  // namespace sf
