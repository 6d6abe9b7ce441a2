/*
 * Holds only parent-relative values and derives world values from them on request. The parent link
 * is read from the owning game object, so reparenting there takes effect here at once, and
 * changing an ancestor moves its descendants without an update pass. World reads and writes cost
 * more the deeper the object sits, because they walk up the chain.
 */
#pragma once
// Position, rotation and scale of a game object relative to its parent.
#include "engine/math/Math.hpp"

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    // Normalised here so that rounding in the caller's products does not build up in the stored
    // value.
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // World scale, ignoring shear from rotated non-uniform parents.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    // The two calls do not disturb each other: the world position depends on the ancestors, not on
    // this object's own rotation.
    void setPositionAndRotation(Vec3 p, Quat q) { setPosition(p); setRotation(q); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }

    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const;  // with scale, without translation

    void translate(Vec3 d, bool worldSpace = false);
    void rotate(Vec3 eulerDeg, bool worldSpace = false);
    void rotateAround(Vec3 point, Vec3 axis, float deg);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

private:
    // A reference, so the owner must outlive the transform.
    GameObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
};

}  // namespace eng
