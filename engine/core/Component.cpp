/*
 * Gives components their link to the owning object and world, and passes sequences and delayed
 * calls on to the world with the component as owner. setEnabled pairs OnEnable with OnDisable
 * through enableCalled_ and queues the start of a component that has not started. Operations
 * called by name are looked up in the type's reflection data.
 */
#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

const TypeInfo& Component::staticType() {
    static TypeInfo& ti = [] () -> TypeInfo& {
        auto t = std::make_unique<TypeInfo>();
        t->name = "Component";
        return TypeRegistry::add(std::move(t));
    }();
    return ti;
}
// Calls staticType during static initialisation, so the base type is registered even if nothing
// else asks for it.
[[maybe_unused]] static const bool componentRegistered = (Component::staticType(), true);

Component::~Component() = default;

Transform& Component::transform() const { return go_->transform(); }
World& Component::world() const { return go_->world(); }
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::tag() const { return go_->tag(); }
bool Component::compareTag(std::string_view t) const { return go_->compareTag(t); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && awake_ && !destroyPending_ && go_ && go_->activeInHierarchy();
}

// On an object that is inactive, or before the component is awake, only the flag and the dispatch
// generation change; neither hook is called here.
void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (go_) ++go_->world().dispatchGen_;  // the per-frame call lists change
    if (!go_ || !awake_ || !go_->activeInHierarchy() || destroyPending_) return;
    World& w = go_->world();
    if (e) {
        if (!enableCalled_) {
            // Set before the hook, so an OnEnable that disables its own component still gets the
            // matching OnDisable.
            enableCalled_ = true;
            OnEnable();
        }
        if (!started_) w.queueStart(this);
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

SequenceId Component::startSequence(Sequence s) { return startSequence(std::string(), std::move(s)); }

SequenceId Component::startSequence(std::string name, Sequence s) {
    // Looks at the object, not at enabled_, so a disabled component on an active object can still
    // start sequences.
    if (!go_ || !go_->activeInHierarchy() || destroyPending_) {
        Log::write("Sequence \"" + name + "\" not started: object \"" + (go_ ? go_->name() : std::string("?")) +
                   "\" is inactive");
        return {};
    }
    return go_->world().sequences().start(this, std::move(name), std::move(s));
}

void Component::stopSequence(SequenceId id) {
    if (go_) go_->world().sequences().stop(id);
}
void Component::stopSequence(std::string_view name) {
    if (go_) go_->world().sequences().stop(this, name);
}
void Component::stopAllSequences() {
    if (go_) go_->world().sequences().stopAll(this);
}
bool Component::isSequenceRunning(std::string_view name) const {
    return go_ && go_->world().sequences().isRunning(this, name);
}

void Component::invoke(std::string_view op, float delay) {
    // The interval of -1 sets a single call apart from a repeating one, whose interval is held at
    // 0 or more.
    if (go_ && !destroyPending_) go_->world().addInvoke(this, op, delay, -1.0f);
}
void Component::invokeRepeating(std::string_view op, float delay, float interval) {
    if (go_ && !destroyPending_) go_->world().addInvoke(this, op, delay, std::max(0.0f, interval));
}
void Component::cancelInvoke(std::string_view op) {
    // The count spares a component with no pending calls the trip to the world.
    if (go_ && invokeCount_ > 0) go_->world().cancelInvokes(this, op);
}
void Component::cancelInvoke() {
    if (go_ && invokeCount_ > 0) go_->world().cancelInvokes(this, {});
}
bool Component::isInvoking(std::string_view op) const { return go_ && go_->world().isInvoking(this, op); }

// An unknown operation leaves result untouched, but one that was found and failed still writes it,
// so check the return value first. err is written only on failure.
bool Component::call(std::string_view op, const Value& arg, Value* result, std::string* err) {
    const OpInfo* info = typeInfo().findOp(op);
    if (!info) {
        if (err) *err = "no operation \"" + std::string(op) + "\" on " + typeInfo().name;
        return false;
    }
    Value r;
    std::string e;
    bool ok = info->call(*this, arg, r, e);
    if (!ok && err) *err = std::string(op) + ": " + e;
    if (result) *result = std::move(r);
    return ok;
}

}  // namespace eng
