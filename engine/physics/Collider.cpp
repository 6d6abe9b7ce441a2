/*
 * Turns collider components into shape descriptions for the physics engine and registers their
 * fields for reflection and validation. Enabling a collider hands it to its world's PhysicsSystem;
 * disabling or destroying it takes it out again through the stored system pointer. In each
 * shape(), the object's scale is worked into the dimensions or, for meshes, passed along beside
 * them, and the surface material is added last. Each check() override runs the base check first
 * and appends readable messages, changing no field.
 */
#include "engine/physics/Collider.hpp"

#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace eng {

ENG_REGISTER_ENUM(CombineMode, {"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3});
ENG_REGISTER_ENUM(ForceMode, {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5});
ENG_REGISTER_ENUM(QueryTriggerInteraction, {"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2});

namespace {

// %g drops trailing zeros, so 0.5f gives "0.5", and with at most six significant digits any float
// fits the 32 bytes.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

ENG_REGISTER_COMPONENT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
    t.field("friction", &Collider::friction);
    t.field("bounciness", &Collider::bounciness);
    t.field("frictionCombine", &Collider::frictionCombine);
    t.field("bounceCombine", &Collider::bounceCombine);
    // check() is virtual, so this one registration also runs the override of a box, sphere,
    // capsule or mesh.
    t.validate([](const Collider& c, std::vector<std::string>& errs) { c.check(errs); });
}

ENG_REGISTER_COMPONENT(BoxCollider) { t.field("size", &BoxCollider::size); }

ENG_REGISTER_COMPONENT(SphereCollider) { t.field("radius", &SphereCollider::radius); }

ENG_REGISTER_COMPONENT(CapsuleCollider) {
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

ENG_REGISTER_COMPONENT(MeshCollider) {
    t.field("vertices", &MeshCollider::vertices);
    t.field("indices", &MeshCollider::indices);
    t.field("boxGeometry", &MeshCollider::boxGeometry);
    t.field("size", &MeshCollider::size);
    t.field("convex", &MeshCollider::convex);
}

// ---- Collider ------------------------------------------------------------------
bool Collider::ShapeKey::operator==(const ShapeKey& o) const {
    const ShapeDesc& a = desc;
    const ShapeDesc& b = o.desc;
    // Exact comparison without tolerance, so even a tiny change of scale or center makes two keys
    // differ. A field added to ShapeDesc has to be added here too, or edits to it would go
    // unnoticed.
    return trigger == o.trigger && a.type == b.type && a.center == b.center && a.rotation == b.rotation &&
           a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height && a.axis == b.axis &&
           a.mesh == b.mesh && a.meshScale == b.meshScale && a.material == b.material && a.user == b.user;
}

Collider::~Collider() {
    // Normally unbound in OnDisable; this covers components never disabled.
    if (system_) system_->colliderDisabled(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return owner_; }

void Collider::check(std::vector<std::string>& errors) const {
    // NaN compares false with everything, so the range tests alone would let it through; isfinite
    // catches it and infinity.
    if (!std::isfinite(friction) || friction < 0) errors.push_back("friction must be >= 0, got " + num(friction));
    if (!std::isfinite(bounciness) || bounciness < 0 || bounciness > 1)
        errors.push_back("bounciness must be within 0..1, got " + num(bounciness));
}

void Collider::OnEnable() {
    wantsPhysics_ = true;
    PhysicsSystem::of(world()).colliderEnabled(*this);
}

void Collider::OnDisable() {
    // Cleared before the system is called, so the collider already reads as unwanted while it is
    // being unbound. A null system_ means there is nothing to unbind.
    wantsPhysics_ = false;
    if (system_) system_->colliderDisabled(*this);
}

// ---- shapes ----------------------------------------------------------------------
ShapeDesc BoxCollider::shape(Vec3 scale) const {
    // The extents lose their sign but the center keeps it, so a mirrored object has a positive box
    // on the mirrored side. With size (2, 1, 1), center (1, 0, 0) and scale (-3, 1, 1), the half
    // extents are (3, 0.5, 0.5) and the center is (-3, 0, 0).
    ShapeDesc s = ShapeDesc::box(absVec(Vec3::scale(size, scale)) * 0.5f, Vec3::scale(center, scale));
    s.material = material();
    return s;
}

void BoxCollider::check(std::vector<std::string>& errors) const {
    Collider::check(errors);
    if (size.x < 0 || size.y < 0 || size.z < 0)
        errors.push_back("size must not be negative, got [" + num(size.x) + ", " + num(size.y) + ", " + num(size.z) +
                         "]");
}

ShapeDesc SphereCollider::shape(Vec3 scale) const {
    // A sphere can't be stretched, so the largest absolute axis scales it: radius 0.5 under scale
    // (1, -3, 2) becomes 1.5.
    float s = std::max(maxAbs(scale.x, scale.y), std::fabs(scale.z));
    ShapeDesc d = ShapeDesc::sphere(radius * s, Vec3::scale(center, scale));
    d.material = material();
    return d;
}

void SphereCollider::check(std::vector<std::string>& errors) const {
    Collider::check(errors);
    if (radius < 0) errors.push_back("radius must not be negative, got " + num(radius));
}

ShapeDesc CapsuleCollider::shape(Vec3 scale) const {
    // A direction outside 0..2 falls back to y here, which keeps the scale[axis] lookup in range;
    // check() reports such a value.
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    float along = std::fabs(scale[axis]);
    // The radius takes the larger of the two scales across the axis. For direction 1, radius 0.5,
    // height 2 and scale (2, 3, -4), along is 3 and across is 4, giving radius 2 and height 6.
    float across = axis == 0 ? maxAbs(scale.y, scale.z) : axis == 1 ? maxAbs(scale.x, scale.z) : maxAbs(scale.x, scale.y);
    ShapeDesc d = ShapeDesc::capsule(radius * across, height * along, direction, Vec3::scale(center, scale));
    d.material = material();
    return d;
}

void CapsuleCollider::check(std::vector<std::string>& errors) const {
    Collider::check(errors);
    if (radius < 0) errors.push_back("radius must not be negative, got " + num(radius));
    if (height < 0) errors.push_back("height must not be negative, got " + num(height));
    if (direction < 0 || direction > 2)
        errors.push_back("direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction));
}

namespace {
std::shared_ptr<TriangleMesh> boxMesh(Vec3 size) {
    Vec3 h = size * 0.5f;
    auto m = std::make_shared<TriangleMesh>();
    // The bits of the corner number choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5
    // (binary 101) is (+x, -y, +z). The index table below depends on this numbering.
    for (int i = 0; i < 8; ++i) m->vertices.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    // Two triangles per face, wound so (v1 - v0) x (v2 - v0) points outwards.
    m->indices = {0, 4, 6, 0, 6, 2,   // -x
                  1, 3, 7, 1, 7, 5,   // +x
                  0, 1, 5, 0, 5, 4,   // -y
                  2, 6, 7, 2, 7, 3,   // +y
                  0, 2, 3, 0, 3, 1,   // -z
                  4, 5, 7, 4, 7, 6};  // +z
    return m;
}
}  // namespace

std::shared_ptr<const TriangleMesh> MeshCollider::mesh() const {
    // While nothing has changed the same pointer is returned, so repeated shape() calls neither
    // copy the lists nor yield a different mesh. Only list lengths and version_ are compared, not
    // the elements; size counts only for box geometry.
    if (cache_ && cachedVersion_ == version_ && cachedBox_ == boxGeometry && cachedVertices_ == vertices.size() &&
        cachedIndices_ == indices.size() && (!boxGeometry || cachedSize_ == size))
        return cache_;
    if (boxGeometry) {
        // A negative size on one axis would swap corners and turn the triangles inwards, hence
        // absVec.
        cache_ = boxMesh(absVec(size));
    } else {
        // A new mesh is built instead of editing the cached one, so whoever still holds the old
        // pointer keeps unchanged data.
        auto m = std::make_shared<TriangleMesh>();
        m->vertices = vertices;
        m->indices = indices;
        cache_ = m;
    }
    cachedVersion_ = version_;
    cachedBox_ = boxGeometry;
    cachedVertices_ = vertices.size();
    cachedIndices_ = indices.size();
    cachedSize_ = size;
    return cache_;
}

ShapeDesc MeshCollider::shape(Vec3 scale) const {
    // The cached mesh is unscaled and the scale travels beside it, so rescaling the object doesn't
    // rebuild the mesh.
    ShapeDesc d = convex ? ShapeDesc::hull(mesh(), scale) : ShapeDesc::triangles(mesh(), scale);
    d.center = Vec3::scale(center, scale);
    d.material = material();
    return d;
}

void MeshCollider::check(std::vector<std::string>& errors) const {
    Collider::check(errors);
    // Box geometry never reads the lists, so their contents are not checked.
    if (boxGeometry) {
        if (size.x < 0 || size.y < 0 || size.z < 0) errors.push_back("size must not be negative");
        return;
    }
    if (convex) {
        if (vertices.empty()) errors.push_back("a convex mesh needs vertices");
        return;
    }
    // The size test is needed for an empty list, since 0 % 3 is 0; a list of 4 fails on the
    // remainder.
    if (indices.size() < 3 || indices.size() % 3 != 0)
        errors.push_back("indices must list whole triangles (a multiple of 3, at least 3), got " +
                         std::to_string(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || indices[i] >= static_cast<int>(vertices.size())) {
            errors.push_back("indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
                             " is not a vertex (there are " + std::to_string(vertices.size()) + ")");
            // One bad index is enough to report; a wrong vertex list could otherwise add a message
            // for every entry.
            break;
        }
    }
}

}  // namespace eng
