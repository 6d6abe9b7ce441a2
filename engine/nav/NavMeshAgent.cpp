/*
 * Gives a game object a front to one agent in the world's Crowd, addressed by crowdId_. Nearly
 * every call passes through ready(), which joins the NavigationSystem if needed, has the mesh
 * built and checks for a crowd slot; when that fails, queries fall back to the transform's
 * position, zero or an empty result. The crowd works at the agent's feet, so baseOffset is taken
 * off positions going in through warp and added where the object is placed. Destinations, steering
 * targets and corners come back as mesh points, without the offset.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavigationSystem.hpp"

namespace eng {


ENG_REGISTER_COMPONENT(NavMeshAgent) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("autoBraking", &NavMeshAgent::autoBraking);
    t.field("radius", &NavMeshAgent::radius);
    t.field("height", &NavMeshAgent::height);
    t.field("baseOffset", &NavMeshAgent::baseOffset);
    t.field("updatePosition", &NavMeshAgent::updatePosition);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
    t.field("avoidanceQuality", &NavMeshAgent::avoidanceQuality);
    t.field("separationWeight", &NavMeshAgent::separationWeight);
    t.op("SetDestination", &NavMeshAgent::setDestination);
    t.op("Stop", &NavMeshAgent::stop);
    t.op("Resume", &NavMeshAgent::resume);
    t.op("ResetPath", &NavMeshAgent::resetPath);
    t.op("Warp", &NavMeshAgent::warp);
    // The negated comparisons also reject NaN, which would slip through a plain "speed < 0".
    t.validate([](const NavMeshAgent& a, std::vector<std::string>& errs) {
        if (!(a.speed >= 0)) errs.push_back("speed must be >= 0");
        if (!(a.angularSpeed >= 0)) errs.push_back("angularSpeed must be >= 0");
        if (!(a.acceleration >= 0)) errs.push_back("acceleration must be >= 0");
        if (!(a.stoppingDistance >= 0)) errs.push_back("stoppingDistance must be >= 0");
        if (!(a.radius > 0)) errs.push_back("radius must be > 0");
        if (!(a.height > 0)) errs.push_back("height must be > 0");
        if (!(a.separationWeight >= 0)) errs.push_back("separationWeight must be >= 0");
        if (a.avoidanceQuality < 0 || a.avoidanceQuality > 4) errs.push_back("avoidanceQuality must be 0..4");
    });
}

// angularSpeed, baseOffset and the two update flags stay out because NavAgentParams has no place
// for them; a new crowd setting has to be copied here to take effect.
NavAgentParams NavMeshAgent::crowdParams() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.separationWeight = separationWeight;
    p.autoBraking = autoBraking;
    p.avoidanceQuality = avoidanceQuality;
    return p;
}

void NavMeshAgent::join() {
    system_ = &world().system<NavigationSystem>();
    system_->registerAgent(this);
}

void NavMeshAgent::OnEnable() { join(); }

// Clearing system_ sends a later ready() back through its joining branch, which refuses while the
// component is disabled.
void NavMeshAgent::OnDisable() {
    if (system_) system_->unregisterAgent(this);
    system_ = nullptr;
}

Crowd* NavMeshAgent::crowd() const { return system_ ? system_->crowd() : nullptr; }

// Const so that queries can use it, yet it may join the system; hence the const_cast. Once it
// returns true, crowd() is non-null and crowdId_ is not negative, which the callers rely on.
bool NavMeshAgent::ready() const {
    if (!system_) {
        if (!enabled() || isDestroyPending() || !gameObject().activeInHierarchy()) return false;
        const_cast<NavMeshAgent*>(this)->join();
    }
    // Must come before the id test, so that an id or crowd set up during the build is seen.
    system_->ensureBuilt();
    return crowdId_ >= 0 && crowd();
}

bool NavMeshAgent::setDestination(Vec3 target) {
    // The short circuit matters: crowd() may be null until ready() has succeeded.
    if (!ready() || !crowd()->isOnMesh(crowdId_)) {
        Log::write("NavMeshAgent '" + name() + "': setDestination needs an enabled agent placed on a navigation mesh");
        return false;
    }
    // Plan from where the object is now, even if it was moved earlier this frame.
    system_->syncAgent(*this);
    return crowd()->setDestination(crowdId_, target);
}

Vec3 NavMeshAgent::destination() const {
    return ready() ? crowd()->destination(crowdId_) : transform().position();
}

Vec3 NavMeshAgent::requestedDestination() const {
    return ready() ? crowd()->requestedDestination(crowdId_) : transform().position();
}

bool NavMeshAgent::hasDestination() const { return ready() && crowd()->hasDestination(crowdId_); }

// The flag is stored even when there is no crowd agent, so isStopped() still reports the last
// request.
void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (ready()) crowd()->setStopped(crowdId_, stopped);
}

void NavMeshAgent::resetPath() {
    if (ready()) crowd()->resetPath(crowdId_);
}

bool NavMeshAgent::warp(Vec3 position) {
    if (!ready()) return false;
    const Vec3 lift{0, baseOffset, 0};
    // With baseOffset 1 and a requested height of 3, the crowd is asked for 2; if it snaps to 1.9,
    // the object lands at 2.9.
    const bool ok = crowd()->warp(crowdId_, position - lift);
    if (ok && updatePosition) transform().setPosition(crowd()->position(crowdId_) + lift);
    placedAt_ = transform().position();
    return ok;
}

// Syncs first so the slide starts from the object's present place. The result is read back from
// the crowd because the mesh edge can cut the offset short.
void NavMeshAgent::move(Vec3 offset) {
    if (!ready()) return;
    system_->syncAgent(*this);
    crowd()->move(crowdId_, offset);
    if (updatePosition) transform().setPosition(crowd()->position(crowdId_) + Vec3{0, baseOffset, 0});
    placedAt_ = transform().position();
}

bool NavMeshAgent::hasPath() const { return ready() && crowd()->hasPath(crowdId_); }
NavPathStatus NavMeshAgent::pathStatus() const {
    return ready() ? crowd()->pathStatus(crowdId_) : NavPathStatus::Invalid;
}
// Zero also means no path or no usable agent, so test hasPath() or isOnNavMesh() before taking it
// as arrival.
float NavMeshAgent::remainingDistance() const { return ready() ? crowd()->remainingDistance(crowdId_) : 0.0f; }
bool NavMeshAgent::isOnNavMesh() const { return ready() && crowd()->isOnMesh(crowdId_); }
Vec3 NavMeshAgent::velocity() const { return ready() ? crowd()->velocity(crowdId_) : Vec3{}; }
Vec3 NavMeshAgent::desiredVelocity() const { return ready() ? crowd()->desiredVelocity(crowdId_) : Vec3{}; }
// With updatePosition off this can differ from the transform, and lets a caller move the object
// itself.
Vec3 NavMeshAgent::nextPosition() const {
    return ready() ? crowd()->position(crowdId_) + Vec3{0, baseOffset, 0} : transform().position();
}
Vec3 NavMeshAgent::steeringTarget() const {
    return ready() ? crowd()->steeringTarget(crowdId_) : transform().position();
}
std::vector<Vec3> NavMeshAgent::pathCorners() const {
    return ready() ? crowd()->pathCorners(crowdId_) : std::vector<Vec3>{};
}

}  // namespace eng
