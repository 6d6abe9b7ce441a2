/*
 * Runs the enemy kinds on delayed calls, per-frame updates and, for the runner, a coroutine.
 * activateEnemy starts a kind; after that the named calls schedule one another, so firing or the
 * alternation of moving and firing goes on until a cancel breaks the chain. The shared base holds
 * the turning, the firing loop and the reactions to death and blinding, and the strafer and runner
 * add the stopping of their own movement. Shots and animation go through enemyBase, and each use
 * checks it for null.
 */
#include "game/enemies/EnemyKinds.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/enemies/EnemyBase.hpp"

namespace sf {

// fireAfter schedules "Fire" by this name and startStrafing cancels it by the same name, so the
// strings must stay alike.
ENG_REGISTER_COMPONENT(EnemyKind) {
    t.field("canLookAtPlayer", &EnemyKind::canLookAtPlayer);
    t.field("enemyBase", &EnemyKind::enemyBase);
    t.op("activateEnemy", &EnemyKind::activateEnemy);
    t.op("Fire", &EnemyKind::Fire);
    t.op("deadAction", &EnemyKind::deadAction);
    t.op("flashedEnemy", &EnemyKind::flashedEnemy);
    t.op("recoverFromFlash", &EnemyKind::recoverFromFlash);
}

ENG_REGISTER_COMPONENT(EnemyStationary) {}

ENG_REGISTER_COMPONENT(EnemyStrafer) {
    t.field("strafeSpeed", &EnemyStrafer::strafeSpeed);
    t.field("fireIntervalMin", &EnemyStrafer::fireIntervalMin);
    t.field("fireIntervalMax", &EnemyStrafer::fireIntervalMax);
    t.field("strafIntervalMin", &EnemyStrafer::strafIntervalMin);
    t.field("strafIntervalMax", &EnemyStrafer::strafIntervalMax);
    t.field("initialPos", &EnemyStrafer::initialPos);
    t.field("maxMoveToPos", &EnemyStrafer::maxMoveToPos);
    t.field("isMoveRight", &EnemyStrafer::isMoveRight);
    t.field("startWait", &EnemyStrafer::startWait);
    t.field("targetPos", &EnemyStrafer::targetPos);
    t.field("canMove", &EnemyStrafer::canMove);
    t.op("startStrafing", &EnemyStrafer::startStrafing);
    t.op("stopStraffing", &EnemyStrafer::stopStraffing);
    t.validate([](const EnemyStrafer& s, std::vector<std::string>& errs) {
        if (s.strafeSpeed < 0.0f) errs.push_back("strafeSpeed is " + std::to_string(s.strafeSpeed) + "; it cannot be negative");
    });
}

ENG_REGISTER_COMPONENT(EnemyRunner) {
    t.field("moveToPoints", &EnemyRunner::moveToPoints);
    t.field("currentPointIndex", &EnemyRunner::currentPointIndex);
    t.field("startDelay", &EnemyRunner::startDelay);
    t.field("stayTimeMin", &EnemyRunner::stayTimeMin);
    t.field("stayTimeMax", &EnemyRunner::stayTimeMax);
    t.field("stopAtLast", &EnemyRunner::stopAtLast);
}

ENG_REGISTER_COMPONENT(EnemyHider) {
    t.field("hideTimeMin", &EnemyHider::hideTimeMin);
    t.field("hideTimeMax", &EnemyHider::hideTimeMax);
    t.field("fireTimeMin", &EnemyHider::fireTimeMin);
    t.field("fireTimeMax", &EnemyHider::fireTimeMax);
    t.op("hideBehind", &EnemyHider::hideBehind);
    t.op("comeOutAndFire", &EnemyHider::comeOutAndFire);
}

// ---- common ---------------------------------------------------------------------

void EnemyKind::Awake() {
    // A reference that is already set is kept.
    if (!enemyBase) enemyBase = getComponent<EnemyBase>();
}

void EnemyKind::Update() {
    EnemyBase* base = enemyBase.get();
    if (!canLookAtPlayer || !base) return;
    // The target is read afresh each frame, so a change of target shows at once; with none the
    // enemy keeps its rotation.
    if (auto* t = base->target.get())
        EnemyBase::turnToward(transform(), t->transform().position(), base->isAboveGround, world().time().deltaTime());
}

// Seconds between shots, despite the name: a larger value fires more slowly. Without an EnemyBase
// it falls back to 1.
float EnemyKind::fireSpeed() const {
    auto* base = enemyBase.get();
    return base ? base->fireSpeed : 1.0f;
}

float EnemyKind::randomIn(float lo, float hi) { return world().random().range(lo, hi); }

void EnemyKind::fireAfter(float seconds) { invoke("Fire", seconds); }

void EnemyKind::Fire() {
    // A firing loop runs until the kind's delayed calls are cancelled.
    if (auto* base = enemyBase.get()) base->fireAtPlayer();
    // Schedules itself again even when there is no EnemyBase, and reads the delay anew, so a
    // changed fireSpeed counts from the next shot on.
    fireAfter(fireSpeed());
}

// Ends the firing loop and any scheduled change of state, but not a running sequence; the runner
// stops that in its own override.
void EnemyKind::deadAction() {
    canLookAtPlayer = false;
    cancelInvoke();
}

void EnemyKind::flashedEnemy() {
    cancelInvoke();
    stopAllSequences();
    canLookAtPlayer = false;
}

// Goes straight to the firing loop rather than through activateEnemy, so the movement cycle that
// the blinding cancelled does not start again.
void EnemyKind::recoverFromFlash() {
    canLookAtPlayer = true;
    fireAfter(fireSpeed());
}

// ---- stationary -----------------------------------------------------------------

void EnemyStationary::activateEnemy() {
    canLookAtPlayer = true;
    fireAfter(fireSpeed());
}

// ---- strafer ---------------------------------------------------------------------

void EnemyStrafer::Awake() {
    EnemyKind::Awake();
    // The place where it wakes becomes one end of the walk, and maxMoveToPos, the other end, is
    // the first goal.
    initialPos = transform().position();
    targetPos = maxMoveToPos;
}

void EnemyStrafer::activateEnemy() {
    canLookAtPlayer = true;
    invoke("startStrafing", startWait);
}

// Sets both bools together, so at most one is true, and with canMove false both drop and the walk
// animation ends.
void EnemyStrafer::showWalk() {
    if (auto* base = enemyBase.get()) {
        base->setAnimBool("walkRightWhileAiming", canMove && isMoveRight);
        base->setAnimBool("walkLeftWhileAiming", canMove && !isMoveRight);
    }
}

void EnemyStrafer::startStrafing() {
    // No shots while walking: a Fire left from the last pause would keep rescheduling itself
    // through the walk.
    cancelInvoke("Fire");
    canMove = true;
    // Only the bool of the way it walks is raised; the other keeps its value.
    if (auto* base = enemyBase.get()) base->setAnimBool(isMoveRight ? "walkRightWhileAiming" : "walkLeftWhileAiming", true);
    invoke("stopStraffing", randomIn(strafIntervalMin, strafIntervalMax));
}

// Second half of the cycle: stand, fire, then walk again. With a fireSpeed of 0.5 and a pause of
// 1.2 s, shots fall at about 0.5 and 1.0 s before startStrafing cancels the next; a pause shorter
// than fireSpeed passes without a shot.
void EnemyStrafer::stopStraffing() {
    canMove = false;
    showWalk();
    fireAfter(fireSpeed());
    invoke("startStrafing", randomIn(fireIntervalMin, fireIntervalMax));
}

void EnemyStrafer::Update() {
    EnemyKind::Update();
    if (!canMove) return;
    eng::Vec3 pos = eng::Vec3::moveTowards(transform().position(), targetPos, strafeSpeed * world().time().deltaTime());
    transform().setPosition(pos);
    // Arrival is judged within 0.2 units, then the goal switches to the other end. Awake and this
    // method set targetPos to a copy of one end point, which is why an exact comparison is enough
    // to tell which one it holds.
    if (eng::Vec3::distance(pos, targetPos) >= 0.2f) return;
    // The walk direction persists across firing pauses.
    targetPos = targetPos == maxMoveToPos ? initialPos : maxMoveToPos;
    isMoveRight = !isMoveRight;
    // Swaps the animation at once, since the turn can come in the middle of a walk.
    showWalk();
}

void EnemyStrafer::deadAction() {
    EnemyKind::deadAction();
    // Cancelling the calls does not stop Update, which would go on moving the body while canMove
    // is true.
    canMove = false;
}

void EnemyStrafer::flashedEnemy() {
    EnemyKind::flashedEnemy();
    // A blinded strafer stands where it is and, once it sees again, only fires.
    canMove = false;
    showWalk();
}

void EnemyStrafer::recoverFromFlash() {
    eng::Log::write("REcovered");
    EnemyKind::recoverFromFlash();
}

// ---- runner ------------------------------------------------------------------------

void EnemyRunner::Awake() {
    EnemyKind::Awake();
    // Slot 0 must exist and hold the starting place: the index starts at 0 and is raised before
    // each run, so the first run heads for slot 1 and slot 0 is reached on wrapping round.
    if (moveToPoints.empty())
        moveToPoints.push_back(transform().position());
    else
        moveToPoints[0] = transform().position();
}

void EnemyRunner::activateEnemy() {
    canLookAtPlayer = true;
    startSequence(runAtPoint(startDelay));
}

eng::Sequence EnemyRunner::runAtPoint(float wait) {
    co_await eng::Wait(wait);
    // Ends the firing loop of the previous stay before the run begins.
    cancelInvoke();
    canLookAtPlayer = false;
    ++currentPointIndex;
    // With three points the runs go to 1, then 2; the next step gives 3, which wraps to 0. If
    // stopAtLast is set, the sequence ends there instead, with the enemy still standing at point
    // 2. A list of one point wraps on the first step.
    if (currentPointIndex < 0 || currentPointIndex >= static_cast<int>(moveToPoints.size())) {
        currentPointIndex = 0;
        if (stopAtLast) {
            // Stays at the last point and fires until killed.
            fireAfter(fireSpeed());
            canLookAtPlayer = true;
            co_return;
        }
    }
    const eng::Vec3 point = moveToPoints[static_cast<std::size_t>(currentPointIndex)];
    eng::Vec3 facing = point - transform().position();
    // Height is dropped so the body turns without tilting on a slope.
    facing.y = 0.0f;
    // A goal straight above, below or at the enemy gives no direction to face, so the rotation is
    // left alone.
    if (facing.sqrLength() > 1e-8f) transform().setRotation(eng::Quat::lookRotation(facing));
    if (auto* base = enemyBase.get()) base->setAnimBool("Run", true);
    // Tested before the first step, so a goal already within 0.1 units costs no frame.
    while (eng::Vec3::distance(transform().position(), point) >= 0.1f) {
        transform().setPosition(
            eng::Vec3::moveTowards(transform().position(), point, kRunSpeed * world().time().deltaTime()));
        // Gives the frame back after each step; without it the loop would run the whole way within
        // one frame.
        co_await eng::NextFrame();
    }
    canLookAtPlayer = true;
    if (auto* base = enemyBase.get()) base->setAnimBool("Run", false);
    fireAfter(fireSpeed());
    // The stay at the point; its start cancels the firing.
    startSequence(runAtPoint(randomIn(stayTimeMin, stayTimeMax)));
}

void EnemyRunner::deadAction() {
    EnemyKind::deadAction();
    // The run lives in a sequence, which the base's cancelInvoke leaves alone; otherwise the dying
    // enemy would run on and start firing on arrival.
    stopAllSequences();
}

void EnemyRunner::flashedEnemy() {
    EnemyKind::flashedEnemy();
    // The stopped sequence can no longer lower this bool itself.
    if (auto* base = enemyBase.get()) base->setAnimBool("Run", false);
}

// ---- hider ---------------------------------------------------------------------------

void EnemyHider::Awake() {
    // Takes its EnemyBase only when woken.
}

void EnemyHider::activateEnemy() {
    enemyBase = getComponent<EnemyBase>();
    canLookAtPlayer = true;
    hideBehind();
}

void EnemyHider::hideBehind() {
    // Stops the firing loop that comeOutAndFire started; nothing is fired from cover.
    cancelInvoke();
    if (auto* base = enemyBase.get()) base->setAnimBool("crouch", true);
    invoke("comeOutAndFire", randomIn(hideTimeMin, hideTimeMax));
}

void EnemyHider::comeOutAndFire() {
    if (auto* base = enemyBase.get()) base->setAnimBool("crouch", false);
    // The first shot waits one second after standing up, later ones fireSpeed(). If fireTime comes
    // out below 1, it hides again without firing.
    fireAfter(1.0f);
    invoke("hideBehind", randomIn(fireTimeMin, fireTimeMax));
}

}  // namespace sf
