/*
 * Drives a scripted enemy from the moment it notices the player until its death, with optional
 * movement components on the same object doing the walking and running. Waking sets the target and
 * picks one of three courses: alternate walking and firing spells, stand and fire, or run to a
 * point. The spells are a chain of named timers in which each step schedules the next, so a step
 * that ends the chain must also cancel what is pending. Update turns the enemy toward its target,
 * and shots go along that facing. A flashbang drops the target and suspends the spells until the
 * blindness timer restores both, while death cancels timers and sequences on the enemy and its
 * movers.
 */
#include "game/enemies/EnemyController.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/shell/Globals.hpp"

namespace sf {

// The names given to invoke, invokeRepeating and cancelInvoke further down are the same strings as
// the ops here, so a method renamed in one place must be renamed in the other.
ENG_REGISTER_COMPONENT(EnemyController) {
    t.field("HP", &EnemyController::HP);
    t.field("target", &EnemyController::target);
    t.field("isDead", &EnemyController::isDead);
    t.field("levelController", &EnemyController::levelController);
    t.field("levelControllerLevelMode", &EnemyController::levelControllerLevelMode);
    t.field("animator", &EnemyController::animator);
    t.field("fireSpeed", &EnemyController::fireSpeed);
    t.field("bulletDamage", &EnemyController::bulletDamage);
    t.field("enemyShootLayerMask", &EnemyController::enemyShootLayerMask);
    t.field("bulletPoint", &EnemyController::bulletPoint);
    t.field("fireSound", &EnemyController::fireSound);
    t.field("colliders", &EnemyController::colliders);
    t.field("flashDuration", &EnemyController::flashDuration);
    t.field("isFlashed", &EnemyController::isFlashed);
    t.field("fireDurationMin", &EnemyController::fireDurationMin);
    t.field("fireDurationMax", &EnemyController::fireDurationMax);
    t.field("moveDurationMin", &EnemyController::moveDurationMin);
    t.field("moveDurationMax", &EnemyController::moveDurationMax);
    t.field("enemyMovement", &EnemyController::enemyMovement);
    t.field("cantMove", &EnemyController::cantMove);
    t.field("isAboveGround", &EnemyController::isAboveGround);
    t.field("centerPoint", &EnemyController::centerPoint);
    t.field("hasRagdoll", &EnemyController::hasRagdoll);
    t.field("enemyRunning", &EnemyController::enemyRunning);
    t.field("isRunning", &EnemyController::isRunning);
    t.op("sawPlayerInRange", &EnemyController::sawPlayerInRange);
    // By-name callers deliver one packed value, so takeHit and hitByGrenade lead to the forms that
    // unpack it and then call the typed method.
    t.op("takeHit", &EnemyController::takeHitByMessage);
    t.op("hitByGrenade", &EnemyController::hitByGrenadeByMessage);
    t.op("hitByFlash", &EnemyController::hitByFlash);
    t.op("stopAndFire", &EnemyController::stopAndFire);
    t.op("startMovingAgain", &EnemyController::startMovingAgain);
    t.op("startFiringAfterLocking", &EnemyController::startFiringAfterLocking);
    t.op("stopRunningAndAim", &EnemyController::stopRunningAndAim);
    t.op("fireAtPlayer", &EnemyController::fireAtPlayer);
    t.op("decreadeHPByGrebade", &EnemyController::decreadeHPByGrebade);
    t.op("flashEnemy", &EnemyController::flashEnemy);
    t.op("removeFlash", &EnemyController::removeFlash);
    t.op("dsiableColliders", &EnemyController::dsiableColliders);
    t.validate([](const EnemyController& e, std::vector<std::string>& errs) {
        // The negated test also catches NaN, which a plain "<= 0" would let through. The value is
        // used as the period of the repeating shot timer.
        if (!(e.fireSpeed > 0.0f)) errs.push_back("fireSpeed is " + std::to_string(e.fireSpeed) + "; it must be positive");
        if (e.bulletDamage < 0)
            errs.push_back("bulletDamage is " + std::to_string(e.bulletDamage) + "; it cannot be negative");
    });
}

ENG_REGISTER_COMPONENT(EnemyMovementController) {
    t.field("maxMoveTo", &EnemyMovementController::maxMoveTo);
    t.field("initialPos", &EnemyMovementController::initialPos);
    t.field("movementSpeed", &EnemyMovementController::movementSpeed);
    t.field("startWait", &EnemyMovementController::startWait);
    t.field("canMove", &EnemyMovementController::canMove);
    t.field("isMoveRight", &EnemyMovementController::isMoveRight);
    t.field("targetPos", &EnemyMovementController::targetPos);
    t.op("startChangingPos", &EnemyMovementController::startChangingPos);
    t.op("startMoving", &EnemyMovementController::startMoving);
    t.op("stopMoving", &EnemyMovementController::stopMoving);
}

ENG_REGISTER_COMPONENT(EnemyRunningController) {
    t.field("moveToPoints", &EnemyRunningController::moveToPoints);
    t.field("currentPointIndex", &EnemyRunningController::currentPointIndex);
    t.field("firstRunDelay", &EnemyRunningController::firstRunDelay);
    t.op("moveToNextPoint", &EnemyRunningController::moveToNextPoint);
}

ENG_REGISTER_COMPONENT(EnemyTakePositionController) {
    t.field("positionToTake", &EnemyTakePositionController::positionToTake);
    t.field("moveRight", &EnemyTakePositionController::moveRight);
    t.field("movementSpeed", &EnemyTakePositionController::movementSpeed);
    t.field("startWaitTime", &EnemyTakePositionController::startWaitTime);
    t.field("initialPos", &EnemyTakePositionController::initialPos);
    // The sequence methods only return a coroutine, so the op is bound to a starter that hands it
    // to startSequence.
    t.op("moveToTargetPosition", &EnemyTakePositionController::startMoveToTargetPosition);
    t.op("startMovingEnemy", &EnemyTakePositionController::startStartMovingEnemy);
}

ENG_REGISTER_COMPONENT(EnemyFlashedMovementController) {}

namespace {
EnemyController* ownEnemy(const eng::Component& c) { return c.getComponent<EnemyController>(); }
// Both flags are written together so that one walk direction never stays set beside the other.
// Without an EnemyController on the object this does nothing.
void walkBools(const eng::Component& c, bool right, bool left) {
    if (auto* e = ownEnemy(c)) {
        e->setAnimBool("walkRightWhileAiming", right);
        e->setAnimBool("walkLeftWhileAiming", left);
    }
}
}  // namespace

// ---- the enemy ------------------------------------------------------------------

void EnemyController::Awake() {
    // References set in the scene win; only the empty ones are filled from the own object and the
    // direct parent.
    if (!animator) animator = getComponent<eng::Animator>();
    if (!enemyMovement) enemyMovement = getComponent<EnemyMovementController>();
    if (!enemyRunning) enemyRunning = getComponent<EnemyRunningController>();
    if (hasRagdoll) dsiableColliders();
    if (auto* parent = gameObject().parent()) {
        if (!levelController) levelController = parent->getComponent<LevelController>();
        if (!levelControllerLevelMode) levelControllerLevelMode = parent->getComponent<LevelControllerLevelMode>();
    }
}

void EnemyController::Start() {
    // A random starting point in the idle clip keeps enemies placed side by side from moving in
    // step.
    if (auto* a = animator.get()) a->Play("IdleUnAware", 0, world().random().range(0.0f, 1.0f));
}

void EnemyController::setAnimBool(const char* name, bool value) const {
    if (auto* a = animator.get()) a->SetBool(name, value);
}

float EnemyController::randomIn(float lo, float hi) { return world().random().range(lo, hi); }

void EnemyController::Update() {
    if (isDead) return;
    if (auto* t = target.get()) {
        // A running enemy faces its next point, set by the runner; turning it to the player in the
        // same frames would undo that.
        if (!isRunning)
            EnemyBase::turnToward(transform(), t->transform().position(), isAboveGround, world().time().deltaTime());
    } else if (!enemyRunning) {
        // A lost target stops the walk.
        if (auto* walker = enemyMovement.get()) walker->canMove = false;
    }
}

// Ignored while blind, so a sighting cannot end the blindness early; removeFlash finds the player
// again by itself. A walker that may move takes precedence over a runner, and an enemy with
// neither stands and fires.
void EnemyController::sawPlayerInRange(eng::GameObject* player) {
    if (isFlashed || isDead) return;
    target = player;
    setAnimBool("aimPlayer", true);
    EnemyMovementController* walker = enemyMovement.get();
    EnemyRunningController* runner = enemyRunning.get();
    if (walker && !cantMove) {
        walker->startChangingPos();
        // This delay runs beside the walker's own startWait, so the first walk lasts the
        // difference: with startWait 0.5 it is 1.0 to 1.5 seconds.
        invoke("stopAndFire", randomIn(1.5f, 2.0f));
    } else if (!runner) {
        startFiringAfterLocking();
    } else {
        runner->moveToNextPoint();
        isRunning = true;
    }
}

// The first shot comes one full interval after locking, unlike the 0.3 seconds of a firing spell.
void EnemyController::startFiringAfterLocking() { invokeRepeating("fireAtPlayer", fireSpeed, fireSpeed); }

// One firing spell. With the default fireSpeed of 1.0 the shots fall at 0.3 and 1.3 seconds, and
// as the spell lasts 1.0 to 1.5 seconds the second one comes only in the longer spells.
void EnemyController::stopAndFire() {
    if (auto* walker = enemyMovement.get()) walker->stopMoving();
    invokeRepeating("fireAtPlayer", 0.3f, fireSpeed);
    invoke("startMovingAgain", randomIn(fireDurationMin, fireDurationMax));
}

void EnemyController::startMovingAgain() {
    // The repeating shot has no end of its own; without this the enemy would go on firing while it
    // walks.
    cancelInvoke("fireAtPlayer");
    if (auto* walker = enemyMovement.get()) walker->startMoving();
    invoke("stopAndFire", randomIn(moveDurationMin, moveDurationMax));
}

void EnemyController::stopRunningAndAim() {
    // Arrival starts no firing.
    setAnimBool("Run", false);
    // Lets Update turn the enemy to its target again.
    isRunning = false;
}

// The ray follows the enemy's facing, not the line to the target, so whether it lands depends on
// how far Update has turned the enemy. With no target the timer may keep ticking, but nothing is
// shot.
void EnemyController::fireAtPlayer() {
    eng::GameObject* aimed = target.get();
    if (!aimed) return;
    eng::GameObject* from = isAboveGround ? centerPoint.get() : bulletPoint.get();
    eng::Vec3 origin = from ? from->transform().position() : transform().position();
    bool hitAnything = false;
    bool hitPlayer = EnemyBase::shootRay(world(), origin, transform().forward(), enemyShootLayerMask,
                                         static_cast<float>(bulletDamage), &hitAnything);
    // From above, a shot into cover still shows; on the ground only a shot that lands.
    if (!(hitPlayer || (isAboveGround && hitAnything))) return;
    // Played at the target's position rather than at the gun.
    if (!fireSound.empty()) eng::AudioSource::PlayClipAtPoint(world(), fireSound, aimed->transform().position());
    if (auto* bp = bulletPoint.get(); bp && !bp->children().empty()) bp->children().front()->setActive(true);
    if (auto* a = animator.get()) a->SetTrigger("Fire");
}

// ---- hits and deaths ---------------------------------------------------------------

void EnemyController::takeHit(int hitStrength, eng::GameObject* enemyObj, eng::Vec3 direction) {
    if (isDead) return;
    HP -= hitStrength;
    if (HP <= 0) dieEnemy(enemyObj, direction);
}

// Tolerates short lists: a missing part becomes the enemy's own object and a missing direction
// becomes zero, which gives a ragdoll no push.
void EnemyController::takeHitByMessage(const eng::Value& args) {
    const auto* list = args.as<eng::ValueList>();
    if (!list || list->empty()) {
        eng::Log::write("EnemyController on " + gameObject().path() +
                 ": takeHit expects [hitStrength, enemyObj, direction], got " + args.describe());
        return;
    }
    int strength = 0;
    // A whole number is taken as it is and a finite float loses its fraction, so 12.9 counts as
    // 12. Any other type, NaN or infinity leaves the strength at 0.
    if (auto* i = (*list)[0].as<int>()) strength = *i;
    else if (auto* f = (*list)[0].as<float>(); f && std::isfinite(*f)) strength = static_cast<int>(*f);
    eng::GameObject* part = list->size() > 1 ? eng::valueToObject((*list)[1]) : nullptr;
    eng::Vec3 direction{};
    if (list->size() > 2)
        if (auto* d = (*list)[2].as<eng::Vec3>()) direction = *d;
    takeHit(strength, part ? part : &gameObject(), direction);
}

void EnemyController::hitByGrenadeByMessage(const eng::Value& args) {
    // The damage element is dropped and 0 passed on, because hitByGrenade works the damage out
    // from the distance alone.
    if (auto* p = args.as<eng::Vec3>()) return hitByGrenade(0.0f, *p);
    const auto* list = args.as<eng::ValueList>();
    if (list && list->size() >= 2)
        if (auto* p = (*list)[1].as<eng::Vec3>()) return hitByGrenade(0.0f, *p);
    eng::Log::write("EnemyController on " + gameObject().path() + ": hitByGrenade expects [damage, grenadePos], got " +
             args.describe());
}

// Timers and sequences belong to the component that started them, so cancelling the enemy's own
// does not reach its movers; each is stopped separately.
void EnemyController::stopEverything() {
    cancelInvoke();
    stopAllSequences();
    // A corpse neither walks nor runs on.
    if (auto* walker = enemyMovement.get()) {
        walker->cancelInvoke();
        walker->stopAllSequences();
    }
    if (auto* runner = enemyRunning.get()) runner->stopAllSequences();
    if (auto* taker = getComponent<EnemyTakePositionController>()) taker->stopAllSequences();
}

void EnemyController::dieEnemy(eng::GameObject* hitOnObj, eng::Vec3 direction) {
    // Set before anything else, so Update and the hit entries already treat the enemy as dead
    // during the steps below.
    isDead = true;
    if (auto* walker = enemyMovement.get()) walker->stopMoving();
    // Must come before the ragdoll push is started below, since stopping all sequences afterwards
    // would cancel that push.
    stopEverything();
    if (hasRagdoll) {
        // An animator left running would keep posing the bones against the physics.
        if (auto* a = animator.get()) a->setEnabled(false);
        // Null when the part hit has no body; the ragdoll then simply falls without a push. A
        // direction of length 1 gives an impulse of 5.
        if (auto* body = EnemyBase::ragdoll(gameObject(), hitOnObj))
            startSequence(EnemyBase::pushNextFrame(body, direction * 5.0f));
    } else if (auto* a = animator.get()) {
        a->SetTrigger("dieByBullet");
    }
    eng::Log::write("dieenemy() enemyController");
    reportKill(hitOnObj);
    dsiableColliders();
    target.reset();
}

// The story level is preferred and is also told which part was hit; the level-mode level gets only
// the enemy. With neither, nothing is reported.
void EnemyController::reportKill(eng::GameObject* hitOnObj) {
    if (auto* level = levelController.get())
        level->EnemyKilled(&gameObject(), hitOnObj);
    else if (auto* levelMode = levelControllerLevelMode.get())
        levelMode->EnemyKilled(&gameObject());
}

void EnemyController::hitByGrenade(float /*damage*/, eng::Vec3 grenadePos) {
    if (isDead) return;
    int value = EnemyBase::grenadeDamageAt(eng::Vec3::distance(transform().position(), grenadePos));
    eng::Log::write(std::to_string(value));
    decreadeHPByGrebade(value);
}

// Points that remain end the method early: 100 less 60 leaves 40 and the enemy lives on. A second
// 60 gives -20, which is set to 0 before one of two death animations is picked at random.
void EnemyController::decreadeHPByGrebade(int val) {
    if (isDead) return;
    HP -= val;
    if (HP > 0) return;
    if (auto* walker = enemyMovement.get()) walker->stopMoving();
    isDead = true;
    HP = 0;
    stopEverything();
    // The engine's animator has no root motion: the grenade deaths play in place.
    dsiableColliders();
    if (auto* a = animator.get()) a->SetTrigger(world().random().range(0, 2) == 0 ? "dieByGrenade1" : "dieByGrenade2");
    target.reset();
}

// Empty references in the list are skipped. Awake also calls this for ragdoll enemies, so their
// listed boxes are off from the start.
void EnemyController::dsiableColliders() {
    for (auto& c : colliders)
        if (auto* box = c.get()) box->setEnabled(false);
}

// ---- flashbang -----------------------------------------------------------------------

void EnemyController::clearTarget() {
    if (!target) return;
    target.reset();
    cancelInvoke("fireAtPlayer");
}

// Blindness begins at once, while the visible reaction follows up to 1.5 seconds later in
// flashEnemy.
void EnemyController::hitByFlash(eng::Vec3 flashPos) {
    if (isDead) return;
    isFlashed = true;
    clearTarget();
    // The blind enemy stands still: its walk/fire cycle resumes when it sees again.
    cancelInvoke("stopAndFire");
    cancelInvoke("startMovingAgain");
    // The walker's startWait may still be running in a sequence, and would set it walking during
    // the blindness if it were not stopped too.
    if (auto* walker = enemyMovement.get()) {
        walker->stopMoving();
        walker->cancelInvoke();
        walker->stopAllSequences();
    }
    flashDuration =
        EnemyBase::flashDurationAt(eng::Vec3::distance(transform().position(), flashPos), Globals::currentLevelNumber);
    // A second bang replaces the timers of the first, so the blindness is counted afresh from the
    // latest one and is not cut short by the older removeFlash.
    cancelInvoke("flashEnemy");
    cancelInvoke("removeFlash");
    invoke("flashEnemy", randomIn(0.0f, 1.5f));
    invoke("removeFlash", flashDuration);
}

void EnemyController::showFlashEffect() {
    EnemyBase::showMissionFlash();
}

eng::GameObject* EnemyController::missionPlayer() const {
    return EnemyBase::livePlayerBody();
}

// Can also be called by name, so it drops the target and sets the flag itself instead of relying
// on hitByFlash.
void EnemyController::flashEnemy() {
    clearTarget();
    isFlashed = true;
    eng::Log::write("EnemyFlashed");
    showFlashEffect();
    setAnimBool("aimPlayer", false);
    if (auto* a = animator.get()) a->SetTrigger("flashed");
}

void EnemyController::removeFlash() {
    isFlashed = false;
    setAnimBool("aimPlayer", true);
    // Drops a flashEnemy that is still pending: with a blindness of 1.0 and a reaction delay of
    // 1.2 seconds it would otherwise blind the enemy again, with no timer left to end it. It has
    // to precede the new timers started below.
    cancelInvoke();
    // The enemy is aware of the player from here on, even if it had not noticed them before the
    // bang.
    target = missionPlayer();
    if (cantMove)
        startFiringAfterLocking();
    else
        startMovingAgain();
}

// ---- walking --------------------------------------------------------------------------

void EnemyMovementController::Awake() {
    // Replaces any scene value: the place where the enemy wakes is one end of the walk, and the
    // first leg leads to maxMoveTo.
    initialPos = transform().position();
    targetPos = maxMoveTo;
}

void EnemyMovementController::startChangingPos() { startSequence(changingPos()); }

eng::Sequence EnemyMovementController::changingPos() {
    co_await eng::Wait(startWait);
    startMoving();
}

void EnemyMovementController::showWalk() { walkBools(*this, canMove && isMoveRight, canMove && !isMoveRight); }

void EnemyMovementController::startMoving() {
    canMove = true;
    // Setting one flag is enough, because stopMoving has cleared both.
    if (auto* e = ownEnemy(*this)) e->setAnimBool(isMoveRight ? "walkRightWhileAiming" : "walkLeftWhileAiming", true);
}

void EnemyMovementController::stopMoving() {
    canMove = false;
    walkBools(*this, false, false);
}

// Walks back and forth, turning once within 0.2 of the end. From x = 0 to a maxMoveTo at x = 4 it
// turns just past 3.8, and on the way back just below 0.2.
void EnemyMovementController::Update() {
    if (!canMove) return;
    eng::Vec3 pos = eng::Vec3::moveTowards(transform().position(), targetPos, movementSpeed * world().time().deltaTime());
    transform().setPosition(pos);
    if (eng::Vec3::distance(pos, targetPos) >= 0.2f) return;
    // The exact comparison works because targetPos is always a copy of one of the two ends.
    targetPos = targetPos == maxMoveTo ? initialPos : maxMoveTo;
    // Only selects the animation; the path comes from targetPos. The scene value must therefore
    // match the direction of the first leg.
    isMoveRight = !isMoveRight;
    showWalk();
}

// ---- running ----------------------------------------------------------------------------

void EnemyRunningController::moveToNextPoint() {
    if (moveToPoints.empty()) {
        // Nowhere to run: the enemy stands and aims at once.
        if (auto* e = ownEnemy(*this)) e->stopRunningAndAim();
        return;
    }
    // Advances before use: with three points and a start index of 0 the runs go to points 1, 2 and
    // then 0. The range check also brings an index from the scene that is out of bounds back to 0.
    ++currentPointIndex;
    if (currentPointIndex < 0 || currentPointIndex >= static_cast<int>(moveToPoints.size())) currentPointIndex = 0;
    startSequence(runTowardsPoint());
}

eng::Sequence EnemyRunningController::runTowardsPoint() {
    // The delay belongs to index 0, so it applies whenever the run leads to that point, and not to
    // a first run that goes to point 1.
    if (currentPointIndex == 0) co_await eng::Wait(firstRunDelay);
    const eng::Vec3 point = moveToPoints[static_cast<std::size_t>(currentPointIndex)];
    eng::Vec3 facing = point - transform().position();
    // Levels the direction so the enemy stays upright on a slope. A point straight above or below
    // then leaves no direction to look in, and the old rotation is kept.
    facing.y = 0.0f;
    if (facing.sqrLength() > 1e-8f) transform().setRotation(eng::Quat::lookRotation(facing));
    if (auto* e = ownEnemy(*this)) e->setAnimBool("Run", true);
    // One step per frame until within 0.1, height included. At 3 units a second, a point 6 units
    // away takes about 2 seconds.
    while (eng::Vec3::distance(transform().position(), point) >= 0.1f) {
        transform().setPosition(
            eng::Vec3::moveTowards(transform().position(), point, kRunSpeed * world().time().deltaTime()));
        co_await eng::NextFrame();
    }
    if (auto* e = ownEnemy(*this)) e->stopRunningAndAim();
}

// ---- taking a position ----------------------------------------------------------------------

void EnemyTakePositionController::startMoveToTargetPosition() { startSequence(moveToTargetPosition()); }

void EnemyTakePositionController::startStartMovingEnemy() { startSequence(startMovingEnemy()); }

eng::Sequence EnemyTakePositionController::moveToTargetPosition() {
    co_await eng::Wait(startWaitTime);
    walkBools(*this, moveRight, !moveRight);
    // Moves the object itself, independent of the walker and its canMove flag.
    while (eng::Vec3::distance(transform().position(), positionToTake) >= 0.2f) {
        transform().setPosition(
            eng::Vec3::moveTowards(transform().position(), positionToTake, movementSpeed * world().time().deltaTime()));
        co_await eng::NextFrame();
    }
    walkBools(*this, false, false);
    // Starts the shot timer whether or not the player has been noticed; fireAtPlayer does nothing
    // until a target is set.
    if (auto* e = ownEnemy(*this)) e->startFiringAfterLocking();
}

eng::Sequence EnemyTakePositionController::startMovingEnemy() {
    co_await eng::Wait(startWaitTime);
    // Read after the wait, so it holds where the enemy stands at that moment.
    initialPos = transform().position();
    if (auto* e = ownEnemy(*this)) e->setAnimBool(moveRight ? "walkRightWhileAiming" : "walkLeftWhileAiming", true);
}

}  // namespace sf
