/*
 * Converts between local and world space by recursing up the parent chain, since only local values
 * are stored. World getters apply each ancestor in turn; the world setters undo the parent's part
 * and then write the local field. Translating, turning around a point and looking at a target all
 * go through those setters.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/GameObject.hpp"

namespace eng {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    // Scale, then rotate, then offset: with scale 2, no rotation and local position (5,0,0), the
    // point (1,0,0) becomes (7,0,0) before the parent's turn.
    Vec3 local = localPosition_ + localRotation_ * Vec3::scale(localScale_, p);
    const Transform* par = parent();
    return par ? par->transformPoint(local) : local;
}

Vec3 Transform::transformVector(Vec3 v) const {
    Vec3 local = localRotation_ * Vec3::scale(localScale_, v);
    const Transform* par = parent();
    return par ? par->transformVector(local) : local;
}

// A near-zero scale axis cannot be inverted, so it yields 0 instead of a huge or infinite value.
static Vec3 safeDiv(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return std::fabs(y) > 1e-12f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    const Transform* par = parent();
    // Ancestors are undone first, the reverse of transformPoint's order.
    Vec3 inParent = par ? par->inverseTransformPoint(p) : p;
    return safeDiv(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vec3 Transform::position() const {
    const Transform* par = parent();
    return par ? par->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* par = parent();
    return par ? par->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* par = parent();
    return par ? Vec3::scale(par->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    localPosition_ = par ? par->inverseTransformPoint(p) : p;
}

void Transform::setRotation(Quat q) {
    const Transform* par = parent();
    localRotation_ = (par ? par->rotation().inverse() * q : q).normalized();
}

void Transform::translate(Vec3 d, bool worldSpace) {
    // The local case turns d but does not scale it, so its length stays in world units.
    setPosition(position() + (worldSpace ? d : transformDirection(d)));
}

void Transform::rotate(Vec3 eulerDeg, bool worldSpace) {
    Quat r = Quat::euler(eulerDeg);
    if (worldSpace)
        setRotation(r * rotation());
    else
        localRotation_ = (localRotation_ * r).normalized();
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
    Quat r = Quat::angleAxis(deg, axis);
    Vec3 pos = position();
    setPosition(point + r * (pos - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Targets nearer than 1e-6 give no usable direction; the rotation stays.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

}  // namespace eng
