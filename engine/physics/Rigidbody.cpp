/*
 * Passes a component's physics calls on to the body the PhysicsSystem holds for it, and supplies a
 * fallback while there is no body. Enabling and disabling tell the system, which is expected to
 * fill in system_ and body_. Setters, forces and moves go through ready(), which first pushes
 * edited fields to the body; getters read the body directly and push nothing. Without a body,
 * velocities are stored, poses go to the transform, and forces are dropped.
 */
#include "engine/physics/Rigidbody.hpp"

#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotationX", &Rigidbody::freezeRotationX);
    t.field("freezeRotationY", &Rigidbody::freezeRotationY);
    t.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    t.field("freezePositionX", &Rigidbody::freezePositionX);
    t.field("freezePositionY", &Rigidbody::freezePositionY);
    t.field("freezePositionZ", &Rigidbody::freezePositionZ);
    t.op("WakeUp", &Rigidbody::WakeUp);
    t.op("Sleep", &Rigidbody::Sleep);
    t.validate([](const Rigidbody& rb, std::vector<std::string>& errs) {
        // Written as !(x > 0) rather than x <= 0 so that NaN, which fails every comparison, is
        // reported too. A kinematic body may have any mass.
        if (!rb.isKinematic && !(rb.mass > 0)) errs.push_back("mass must be > 0 on a dynamic body, got " + std::to_string(rb.mass));
        if (!(rb.drag >= 0)) errs.push_back("drag must be >= 0, got " + std::to_string(rb.drag));
        if (!(rb.angularDrag >= 0)) errs.push_back("angularDrag must be >= 0, got " + std::to_string(rb.angularDrag));
    });
}

// system_ starts null, so a component that no system took on is destroyed without a lookup through
// world().
Rigidbody::~Rigidbody() {
    if (system_) system_->rigidbodyDisabled(*this);
}

void Rigidbody::OnEnable() {
    wantsPhysics_ = true;
    PhysicsSystem::of(world()).rigidbodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    // Cleared before the system is called, so the system already sees the new wish while it
    // handles the disable.
    wantsPhysics_ = false;
    if (system_) system_->rigidbodyDisabled(*this);
}

bool Rigidbody::ready() const {
    if (!system_ || body_ == kNoBody) return false;
    // Pushing fields here makes code such as mass = 4 followed by AddForce act on a mass of 4 at
    // once, not from the next step. The const_cast lets const callers use this.
    system_->applyRigidbody(const_cast<Rigidbody&>(*this));
    return true;
}

Vec3 Rigidbody::velocity() const {
    // Returns the stored value before the body exists, so a get after a set agrees with it.
    return body_ != kNoBody && system_ ? system_->physics().velocity(body_) : pendingVelocity_;
}
void Rigidbody::setVelocity(Vec3 v) {
    if (ready()) system_->physics().setVelocity(body_, v);
    else pendingVelocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
    return body_ != kNoBody && system_ ? system_->physics().angularVelocity(body_) : pendingAngularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    if (ready()) system_->physics().setAngularVelocity(body_, w);
    else pendingAngularVelocity_ = w;
}
Vec3 Rigidbody::position() const {
    return body_ != kNoBody && system_ ? system_->physics().position(body_) : transform().position();
}
Quat Rigidbody::rotation() const {
    return body_ != kNoBody && system_ ? system_->physics().rotation(body_) : transform().rotation();
}
Vec3 Rigidbody::worldCenterOfMass() const {
    // With no body there are no shapes to derive a centre from, so the object's position stands
    // in.
    return body_ != kNoBody && system_ ? system_->physics().worldCenterOfMass(body_) : transform().position();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (ready()) system_->physics().addForce(body_, force, mode);
}
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    // Turns the local force into world axes: on a body turned 90 degrees about y, a force along
    // local z pushes along world x.
    if (ready()) system_->physics().addForce(body_, system_->physics().rotation(body_) * force, mode);
}
void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 pos, ForceMode mode) {
    if (ready()) system_->physics().addForceAtPosition(body_, force, pos, mode);
}
void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (ready()) system_->physics().addTorque(body_, torque, mode);
}
void Rigidbody::AddExplosionForce(float force, Vec3 pos, float radius, float upwardsModifier, ForceMode mode) {
    if (ready()) system_->physics().addExplosionForce(body_, force, pos, radius, upwardsModifier, mode);
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!ready()) {
        transform().setPosition(p);
        return;
    }
    PhysicsWorld& w = system_->physics();
    // The body's present rotation is passed as the target, so this call asks for no turn.
    w.moveKinematic(body_, p, w.rotation(body_));
    movePending_ = true;
}
void Rigidbody::MoveRotation(Quat q) {
    if (!ready()) {
        transform().setRotation(q);
        return;
    }
    PhysicsWorld& w = system_->physics();
    w.moveKinematic(body_, w.position(body_), q);
    movePending_ = true;
}

// False when there is no body.
bool Rigidbody::IsSleeping() const { return body_ != kNoBody && system_ && system_->physics().isSleeping(body_); }
void Rigidbody::WakeUp() {
    if (ready()) system_->physics().wakeUp(body_);
}
void Rigidbody::Sleep() {
    if (ready()) system_->physics().sleep(body_);
}

}  // namespace eng
