/*
 * Keeps the colliders and rigid bodies of one World matched to bodies in a PhysicsWorld, steps
 * that world, and turns its pair events back into component callbacks. A collider is bound in one
 * of three ways: as a shape of the rigid body on its own object, as a separate kinematic body that
 * follows an owning rigid body, or as a static body when nothing owns it. A fixed step runs sync,
 * simulation, read-back and events in that order, because edits must reach the bodies before the
 * step and poses must be in the transforms before callbacks read them. The way back from a shape
 * to its collider is the collider's address, stored as the shape's user value, so a collider has
 * to be unbound before its memory goes away.
 */
#include "engine/physics/PhysicsSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace eng {

namespace {

// The address is stored as the shape's user value, and colliderOf() casts it back. It is valid
// just as long as the collider stays where it is in memory.
std::uint64_t userOf(const Collider& c) { return reinterpret_cast<std::uintptr_t>(&c); }

void complain(const Component& c, const std::string& what) {
    Log::write("physics: " + c.gameObject().path() + " " + c.typeInfo().name + ": " + what);
}

// Adds no tolerance of its own: callers compare with the pose they last stored from the same
// transform, so an untouched object compares equal and an edited one does not.
bool samePose(Vec3 p, Quat q, Vec3 lp, Quat lq) { return p == lp && q == lq; }

}  // namespace

PhysicsSystem::PhysicsSystem(World& w) : System(w) {}

PhysicsSystem::~PhysicsSystem() {
    // The world destroys its objects before its systems, so nothing should be left;
    // still, never leave components pointing at a dead system.
    for (Collider* c : solo_) c->system_ = nullptr;
    // Refused colliders point at the system too, because bind() sets system_ before it validates
    // the shape.
    for (Collider* c : failed_) c->system_ = nullptr;
    for (Rigidbody* rb : bodies_) {
        rb->system_ = nullptr;
        // Part colliders are listed in neither solo_ nor failed_, so they are reached through
        // their rigid body.
        for (Collider* c : rb->parts_) c->system_ = nullptr;
    }
}

PhysicsSystem& PhysicsSystem::of(World& w) { return w.system<PhysicsSystem>(); }

// shapeUserData() answers 0 for an unknown body or a part out of range, and that 0 becomes the
// null pointer callers test for.
Collider* PhysicsSystem::colliderOf(BodyId body, int part) const {
    return reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(physics_.shapeUserData(body, part)));
}

// Part colliders have no body of their own and are counted through their rigid bodies. Refused
// colliders in failed_ are not counted.
std::size_t PhysicsSystem::colliderCount() const {
    std::size_t n = solo_.size();
    for (const Rigidbody* rb : bodies_) n += rb->parts_.size();
    return n;
}

// ---- binding colliders to bodies ---------------------------------------------------
Rigidbody* PhysicsSystem::ownerFor(const Collider& c) const {
    // Asked for every collider at every step: only objects holding a live body are asked
    // for their components, which is slow.
    if (hosts_.empty()) return nullptr;
    // Starts at the collider's own object and climbs, so the nearest rigid body wins: with live
    // bodies on both an axle and the car above it, a wheel collider under the axle belongs to the
    // axle.
    for (GameObject* g = &c.gameObject(); g; g = g->parent()) {
        if (!hostsBody(*g)) continue;
        if (Rigidbody* rb = g->getComponent<Rigidbody>(); rb && rb->body_ != kNoBody) return rb;
    }
    return nullptr;
}

// Works only while hosts_ is sorted by address; rigidbodyEnabled() inserts at the sorted place to
// keep it so.
bool PhysicsSystem::hostsBody(const GameObject& g) const {
    return std::binary_search(hosts_.begin(), hosts_.end(), &g);
}

namespace {
// Being a trigger is a property of a whole body, and a triangle mesh must be the sole shape of a
// body that is not dynamic. Such colliders get a body of their own even when they sit on the rigid
// body's object.
bool wantsPart(const Collider& c, const Rigidbody* owner, const ShapeDesc& s) {
    return owner && &owner->gameObject() == &c.gameObject() && !c.isTrigger && s.type != ShapeType::Mesh;
}
}  // namespace

void PhysicsSystem::colliderEnabled(Collider& c) { bind(c); }

void PhysicsSystem::colliderDisabled(Collider& c) { unbind(c); }

// Ends in one of three states: part of the owner's body, a body of its own, or refused and listed
// in failed_. An already bound collider is left as it is, so a caller that wants a different
// binding must call unbind() first. A refused collider has binding None and passes this check,
// which is what makes retries work.
void PhysicsSystem::bind(Collider& c, bool report) {
    if (c.binding_ != Collider::Binding::None) return;
    if (!c.wantsPhysics_ || c.isDestroyPending() || !c.gameObject().activeInHierarchy()) return;
    Rigidbody* owner = ownerFor(c);
    Transform& t = c.transform();
    ShapeDesc sd = c.shape(t.lossyScale());
    sd.user = userOf(c);
    Collider::ShapeKey key{sd, c.isTrigger};
    // The "already logged" mark survives only when the previous try failed with this same key. A
    // radius of -1 is reported once and stays quiet on later steps; changing it to -2 clears the
    // mark, and the new value is reported.
    if (!(c.failed_ && key == c.key_)) c.failLogged_ = false;
    // Taken out before the new attempt, so a collider that fails again is listed once and not
    // twice.
    if (c.failed_) {
        failed_.erase(std::remove(failed_.begin(), failed_.end(), &c), failed_.end());
        c.failed_ = false;
    }
    c.key_ = key;
    c.layer_ = c.gameObject().layer();
    c.lastPosition_ = t.position();
    c.lastRotation_ = t.rotation();
    c.owner_ = owner;
    c.system_ = this;
    // rebuildParts() picks out colliders by binding_ and owner_ and reads their key_, so these
    // fields must be set before the call.
    if (wantsPart(c, owner, sd)) {
        c.binding_ = Collider::Binding::Part;
        c.body_ = owner->body_;
        rebuildParts(*owner);
        return;
    }
    BodyDesc d;
    // An owned collider is kinematic because it is carried along by its rigid body's object; one
    // without an owner is static.
    d.type = owner ? BodyType::Kinematic : BodyType::Static;
    d.position = c.lastPosition_;
    d.rotation = c.lastRotation_;
    d.shapes = {sd};
    d.layer = c.layer_;
    d.isTrigger = c.isTrigger;
    // Sharing the owner's group keeps a follower from colliding with, or triggering, the rigid
    // body it belongs to. Group 0 means no group.
    d.group = owner ? owner->group_ : 0;
    d.user = userOf(c);
    std::string err;
    if (!PhysicsWorld::validate(d, err)) {
        // Kept aside and tried again at each step: code often sets the fields of a
        // collider it has just added.
        if (report && !c.failLogged_) {
            complain(c, err);
            c.failLogged_ = true;
        }
        // Cleared so that rigidbodyDisabled(), which finds its colliders by owner_, does not take
        // a refused one for its own.
        c.owner_ = nullptr;
        c.failed_ = true;
        failed_.push_back(&c);
        return;
    }
    BodyId id = physics_.addBody(d);
    c.binding_ = owner ? Collider::Binding::Follower : Collider::Binding::Static;
    c.body_ = id;
    solo_.push_back(&c);
}

// Undoes whichever binding the collider has and leaves its fields as for one never bound. It
// clears system_ as well, so code that binds again afterwards sets that pointer itself.
void PhysicsSystem::unbind(Collider& c) {
    if (c.failed_) {
        failed_.erase(std::remove(failed_.begin(), failed_.end(), &c), failed_.end());
        c.failed_ = false;
    }
    switch (c.binding_) {
        case Collider::Binding::None: break;
        case Collider::Binding::Static:
        case Collider::Binding::Follower:
            physics_.removeBody(c.body_);
            solo_.erase(std::remove(solo_.begin(), solo_.end(), &c), solo_.end());
            break;
        case Collider::Binding::Part: {
            // Must come before the rebuild: rebuildParts() collects colliders whose binding is
            // Part and would otherwise put this one back.
            c.binding_ = Collider::Binding::None;
            if (c.owner_) rebuildParts(*c.owner_);
            break;
        }
    }
    c.binding_ = Collider::Binding::None;
    c.body_ = kNoBody;
    c.part_ = 0;
    c.owner_ = nullptr;
    c.system_ = nullptr;
}

// The rigid body's shapes are the part colliders on its object, in component order.
void PhysicsSystem::rebuildParts(Rigidbody& rb) {
    if (rb.body_ == kNoBody) return;
    std::vector<Collider*> parts;
    std::vector<ShapeDesc> shapes;
    // The position in this walk becomes the part number. The collider list and the shape list grow
    // together, so shape number n in the body is always parts[n].
    for (auto& comp : rb.gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->binding_ != Collider::Binding::Part || c->owner_ != &rb) continue;
        // Check each shape alone so one bad collider does not take the others with it.
        BodyDesc probe;
        probe.type = rb.isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
        // A dynamic body needs a positive mass to pass validation. Using 1 keeps a bad rb.mass
        // from being blamed on the collider.
        probe.mass = 1.0f;
        probe.shapes = {c->key_.desc};
        std::string err;
        if (!PhysicsWorld::validate(probe, err)) {
            complain(*c, err);
            continue;
        }
        // Counts accepted colliders only: if the second of three is refused, the third gets part
        // number 1.
        c->part_ = static_cast<int>(parts.size());
        parts.push_back(c);
        shapes.push_back(c->key_.desc);
    }
    std::string err;
    // Replaces all shapes in one call. An empty list is valid and leaves a body that moves but
    // touches nothing.
    if (!physics_.setShapes(rb.body_, std::move(shapes), &err)) complain(rb, err);
    rb.parts_ = std::move(parts);
}

// ---- rigid bodies ---------------------------------------------------------------
BodyDesc PhysicsSystem::rigidbodyDesc(Rigidbody& rb) const {
    // Leaves the shapes empty on purpose: the colliders are bound after the body exists, and
    // rebuildParts() then supplies them.
    BodyDesc d;
    d.type = rb.isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.position = rb.transform().position();
    d.rotation = rb.transform().rotation();
    d.layer = rb.gameObject().layer();
    d.mass = rb.mass;
    d.drag = rb.drag;
    d.angularDrag = rb.angularDrag;
    d.useGravity = rb.useGravity;
    d.freezeRotation[0] = rb.freezeRotationX;
    d.freezeRotation[1] = rb.freezeRotationY;
    d.freezeRotation[2] = rb.freezeRotationZ;
    d.freezePosition[0] = rb.freezePositionX;
    d.freezePosition[1] = rb.freezePositionY;
    d.freezePosition[2] = rb.freezePositionZ;
    // rigidbodyDisabled() saves the body's velocities here, so a body that is switched off and on
    // again carries on with the motion it had.
    d.velocity = rb.pendingVelocity_;
    d.angularVelocity = rb.pendingAngularVelocity_;
    d.user = reinterpret_cast<std::uintptr_t>(&rb);
    return d;
}

// Creates the body, registers it, then rebinds colliders. The body id and the hosts_ entry must be
// in place before the last loop, since ownerFor() needs both to find this rigid body.
void PhysicsSystem::rigidbodyEnabled(Rigidbody& rb) {
    if (rb.body_ != kNoBody || !rb.wantsPhysics_ || !rb.gameObject().activeInHierarchy()) return;
    BodyDesc d = rigidbodyDesc(rb);
    d.group = nextGroup_;
    std::string err;
    BodyId id = physics_.addBody(d, &err);
    // Nothing has been registered at this point, so after a refusal the colliders keep the
    // bindings they had and the group number is free for the next body.
    if (id == kNoBody) {
        complain(rb, err);
        return;
    }
    ++nextGroup_;
    rb.system_ = this;
    rb.body_ = id;
    rb.group_ = d.group;
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = {};
    rb.lastPosition_ = d.position;
    rb.lastRotation_ = d.rotation;
    rb.movePending_ = false;
    bodies_.push_back(&rb);
    const GameObject* host = &rb.gameObject();
    // Inserting at the upper bound keeps the list sorted for the binary search in hostsBody().
    hosts_.insert(std::upper_bound(hosts_.begin(), hosts_.end(), host), host);
    applyRigidbody(rb);  // records what was applied
    // Colliders on this object and below now belong to this body.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        // Colliders under a nested rigid body still find that nearer one as their owner, so
        // neither branch disturbs their binding.
        if (c->binding_ == Collider::Binding::None) {
            bind(*c);
        } else if (ownerFor(*c) != c->owner_) {
            unbind(*c);
            // unbind() cleared the pointer, and bind() can return early without setting it.
            c->system_ = this;
            bind(*c);
        }
    }
}

// The order matters. Colliders are released first, velocities are read while the body still
// exists, and the colliders are bound again only once this object has left hosts_, so they find
// the next rigid body up or become static.
void PhysicsSystem::rigidbodyDisabled(Rigidbody& rb) {
    if (rb.body_ == kNoBody) return;
    std::vector<Collider*> orphans;
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) {
        if (c->owner_ == &rb) orphans.push_back(c);
    }
    rb.parts_.clear();
    for (Collider* c : orphans) {
        // Without this, unbind() would rebuild the doomed body once for each of its parts.
        if (c->binding_ == Collider::Binding::Part) c->binding_ = Collider::Binding::None;  // goes with the body
        unbind(*c);
    }
    rb.pendingVelocity_ = physics_.velocity(rb.body_);
    rb.pendingAngularVelocity_ = physics_.angularVelocity(rb.body_);
    physics_.removeBody(rb.body_);
    rb.body_ = kNoBody;
    rb.system_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
    // lower_bound gives the first entry not below the address, which may be another object, hence
    // the equality test before erasing.
    if (auto it = std::lower_bound(hosts_.begin(), hosts_.end(), &rb.gameObject());
        it != hosts_.end() && *it == &rb.gameObject())
        hosts_.erase(it);
    for (Collider* c : orphans) bind(*c);
}

// Compares the component's fields with those last applied and sends on the differences, so calling
// it at each step costs little when nothing was edited.
void PhysicsSystem::applyRigidbody(Rigidbody& rb) {
    if (rb.body_ == kNoBody) return;
    Rigidbody::Applied now{rb.mass, rb.drag, rb.angularDrag, rb.useGravity, rb.isKinematic,
                           {rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ},
                           {rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ},
                           rb.gameObject().layer()};
    Rigidbody::Applied& was = rb.applied_;
    if (now == was) return;
    BodyId id = rb.body_;
    if (now.isKinematic != was.isKinematic) {
        std::string err;
        if (!physics_.setType(id, now.isKinematic ? BodyType::Kinematic : BodyType::Dynamic, &err)) complain(rb, err);
    }
    // A mass of zero or less is not sent, and the body keeps its last one. A kinematic body is not
    // complained about because its mass has no effect.
    if (now.mass != was.mass) {
        if (now.mass > 0) physics_.setMass(id, now.mass);
        else if (!now.isKinematic) complain(rb, "mass must be > 0, got " + std::to_string(now.mass));
    }
    if (now.drag != was.drag) physics_.setDrag(id, now.drag);
    if (now.angularDrag != was.angularDrag) physics_.setAngularDrag(id, now.angularDrag);
    if (now.useGravity != was.useGravity) physics_.setUseGravity(id, now.useGravity);
    physics_.setFreezeRotation(id, now.freezeRot[0], now.freezeRot[1], now.freezeRot[2]);
    physics_.setFreezePosition(id, now.freezePos[0], now.freezePos[1], now.freezePos[2]);
    if (now.layer != was.layer) physics_.setLayer(id, now.layer);
    // Recorded even when a value was refused, so a mass of 0 is reported once and not at each
    // step.
    was = now;
}

// ---- per step ---------------------------------------------------------------------
void PhysicsSystem::syncCollider(Collider& c, std::vector<Collider*>& rebind) {
    Transform& t = c.transform();
    ShapeDesc sd = c.shape(t.lossyScale());
    sd.user = userOf(c);
    Collider::ShapeKey key{sd, c.isTrigger};
    Rigidbody* owner = ownerFor(c);
    Collider::Binding want = owner ? (wantsPart(c, owner, sd) ? Collider::Binding::Part : Collider::Binding::Follower)
                                   : Collider::Binding::Static;
    // Changing owner or kind needs a new binding, for example when a part is made a trigger and
    // must become a follower. It is only queued here; syncBefore() rebinds after the walk over the
    // colliders is done.
    if (owner != c.owner_ || want != c.binding_) {
        rebind.push_back(&c);
        return;
    }
    bool shapeChanged = !(key == c.key_);
    if (c.binding_ == Collider::Binding::Part) {
        // A part takes its pose and layer from the rigid body, so only a changed shape matters.
        // The key is stored first because rebuildParts() builds from it.
        if (shapeChanged) {
            c.key_ = key;
            rebuildParts(*owner);
        }
        return;
    }
    if (key.trigger != c.key_.trigger) physics_.setTrigger(c.body_, key.trigger);
    if (shapeChanged) {
        std::string err;
        if (!physics_.setShapes(c.body_, {sd}, &err)) complain(c, err);
    }
    // Stored even if the new shape was refused. The body then keeps its old shape, and the
    // complaint is not repeated until the key changes again.
    c.key_ = key;
    int layer = c.gameObject().layer();
    if (layer != c.layer_) {
        physics_.setLayer(c.body_, layer);
        c.layer_ = layer;
    }
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (!samePose(p, q, c.lastPosition_, c.lastRotation_)) {
        physics_.setTransform(c.body_, p, q);
        c.lastPosition_ = p;
        c.lastRotation_ = q;
    }
}

void PhysicsSystem::syncBefore() {
    if (!failed_.empty()) {
        // bind() edits failed_, so the loop runs over a copy. Reporting is turned on here and not
        // when the collider is enabled, which gives code until the next sync to fill in its
        // fields.
        std::vector<Collider*> retry = failed_;
        for (Collider* c : retry) {
            if (c->failed_) bind(*c, true);
        }
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        applyRigidbody(rb);
        // setTransform() writes the same motion state as moveKinematic(), so pushing the transform
        // now would replace a target that is waiting for the step.
        if (rb.movePending_) continue;
        Vec3 p = rb.transform().position();
        Quat q = rb.transform().rotation();
        if (!samePose(p, q, rb.lastPosition_, rb.lastRotation_)) {
            physics_.setTransform(rb.body_, p, q);
            rb.lastPosition_ = p;
            rb.lastRotation_ = q;
        }
    }
    // Copies: syncing may rebuild bodies but not the lists.
    std::vector<Collider*> rebind = std::move(rebindScratch_);
    std::vector<Collider*> solo = std::move(soloScratch_);
    std::vector<Rigidbody*> bodies = std::move(bodiesScratch_);
    std::vector<Collider*> parts = std::move(partsScratch_);
    rebind.clear();
    roomFor(solo, solo_.size());
    solo.assign(solo_.begin(), solo_.end());
    for (Collider* c : solo) syncCollider(*c, rebind);
    roomFor(bodies, bodies_.size());
    bodies.assign(bodies_.begin(), bodies_.end());
    for (Rigidbody* rb : bodies) {
        roomFor(parts, rb->parts_.size());
        parts.assign(rb->parts_.begin(), rb->parts_.end());
        for (Collider* c : parts) syncCollider(*c, rebind);
    }
    // Done last because unbind() and bind() change solo_ and the parts of rigid bodies, which the
    // loops above were reading.
    for (Collider* c : rebind) {
        unbind(*c);
        c->system_ = this;
        bind(*c);
    }
    rebindScratch_ = std::move(rebind);
    soloScratch_ = std::move(solo);
    bodiesScratch_ = std::move(bodies);
    partsScratch_ = std::move(parts);
}

void PhysicsSystem::syncAfter() {
    for (Rigidbody* rb : bodies_) {
        // For a kinematic body the transform leads and the body follows, so there is something to
        // read back only when a move was carried out by this step.
        if (rb->isKinematic && !rb->movePending_) continue;
        rb->movePending_ = false;
        Transform& t = rb->transform();
        t.setPosition(physics_.position(rb->body_));
        t.setRotation(physics_.rotation(rb->body_));
        // Read back what the transform holds, so only later edits count as teleports.
        rb->lastPosition_ = t.position();
        rb->lastRotation_ = t.rotation();
    }
    for (Collider* c : solo_) {
        // Writing a rigid body's pose also moved the objects below it. Followers are pushed to
        // their new places now, so callbacks and queries after the step find them there. Static
        // colliders wait for the next sync.
        if (c->binding_ != Collider::Binding::Follower) continue;
        Transform& t = c->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!samePose(p, q, c->lastPosition_, c->lastRotation_)) {
            physics_.setTransform(c->body_, p, q);
            c->lastPosition_ = p;
            c->lastRotation_ = q;
        }
    }
}

// Does the whole sync that precedes a step, including retries of refused colliders and rebinding,
// not just poses.
void PhysicsSystem::syncTransforms() { syncBefore(); }

void PhysicsSystem::fixedStep(float dt) {
    syncBefore();
    physics_.step(dt);
    syncAfter();
    deliverEvents();
}

// ---- events -----------------------------------------------------------------------
namespace {

// Every active, enabled component of the collider's object, then of its rigid body's
// object when that is another one.
template <class Fn>
void forReceivers(Collider& c, Fn&& fn) {
    auto visit = [&](GameObject& go) {
        const auto& comps = go.components();
        // Index loop: callbacks may add components; removal waits for the frame's end.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            // The enabled state is read right before each call, so a component switched off by an
            // earlier callback is passed over.
            Component* comp = comps[i].get();
            if (comp->isActiveAndEnabled()) fn(*comp);
        }
    };
    GameObject& own = c.gameObject();
    visit(own);
    // When the rigid body sits on the collider's own object, visiting it again would deliver the
    // event twice.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

}  // namespace

void PhysicsSystem::deliverEvents() {
    const std::vector<ContactEvent>& events = physics_.events();
    if (events.empty()) return;
    // Resolve first: callbacks may change the physics world and its event list.
    std::vector<PendingEvent> pending = std::move(pendingScratch_);
    pending.clear();
    roomFor(pending, events.size());
    for (const ContactEvent& e : events) {
        Collider* a = colliderOf(e.a, e.partA);
        Collider* b = colliderOf(e.b, e.partB);
        if (!a || !b) continue;
        pending.push_back({e.phase, e.trigger, a, b, e.relativeVelocity, e.firstContact, e.contactCount});
    }
    std::vector<PhysicsContact> contacts = std::move(contactsScratch_);
    roomFor(contacts, physics_.eventContacts().size());
    contacts.assign(physics_.eventContacts().begin(), physics_.eventContacts().end());
    Collision col;
    col.contacts = std::move(pointsScratch_);
    roomFor(col.contacts, contacts.size());  // no event has more points than all of them
    for (const PendingEvent& p : pending) {
        // Each event is told twice, first to the receivers of a about b, then to those of b about
        // a.
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? p.a : p.b).get();
            Collider* other = (side == 0 ? p.b : p.a).get();
            // The references are read again for each side, and a null one drops what remains of
            // the event.
            if (!self || !other) break;
            if (p.trigger) {
                forReceivers(*self, [&](Component& r) {
                    if (p.phase == ContactPhase::Enter) r.OnTriggerEnter(*other);
                    else if (p.phase == ContactPhase::Stay) r.OnTriggerStay(*other);
                    else r.OnTriggerExit(*other);
                });
                continue;
            }
            // The event's velocity is that of b relative to a, and its normals point from b to a.
            // Both hold for side a and are negated for side b: a closing velocity of (0, -3, 0)
            // seen by a is (0, 3, 0) for b.
            float sign = side == 0 ? 1.0f : -1.0f;
            col.collider = other;
            col.gameObject = &other->gameObject();
            col.rigidbody = other->attachedRigidbody();
            col.transform = &other->transform();
            col.relativeVelocity = p.relativeVelocity * sign;
            // One Collision object is refilled for each side and event, so what a receiver sees in
            // it is good only during the call.
            col.contacts.clear();
            for (std::uint32_t k = p.first; k < p.first + p.count; ++k) {
                const PhysicsContact& pc = contacts[k];
                col.contacts.push_back({pc.point, pc.normal * sign, pc.separation, self, other});
            }
            forReceivers(*self, [&](Component& r) {
                if (p.phase == ContactPhase::Enter) r.OnCollisionEnter(col);
                else if (p.phase == ContactPhase::Stay) r.OnCollisionStay(col);
                else r.OnCollisionExit(col);
            });
        }
    }
    pendingScratch_ = std::move(pending);
    contactsScratch_ = std::move(contacts);
    pointsScratch_ = std::move(col.contacts);
}

void PhysicsSystem::onObjectDestroyed(GameObject& go) {
    // Rigid bodies go first: disabling one binds its colliders again, possibly those on this
    // object, and the second loop then unbinds these.
    for (auto& comp : go.components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) rigidbodyDisabled(*rb);
    }
    for (auto& comp : go.components()) {
        if (auto* col = dynamic_cast<Collider*>(comp.get())) unbind(*col);
    }
}

void PhysicsSystem::onComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) unbind(*col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) rigidbodyDisabled(*rb);
}

}  // namespace eng
