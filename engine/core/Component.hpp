#pragma once
// Base class of every behaviour attached to a game object.
//
// Lifecycle (see World.hpp for the frame order):
//   Awake      when the object is first active (at once, or inside the activating call)
//   OnEnable   after Awake and every time the component becomes active and enabled
//   Start      once, before the component's first Update (never in the frame of creation
//              if created during Update)
//   Update / FixedUpdate / LateUpdate   while active and enabled
//   OnDisable  when it stops being active and enabled
//   OnDestroy  at the end of the frame it was destroyed in (only if it was awake)
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/TypeDecl.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/Value.hpp"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;    // defined by the physics facility
struct Collision;  // defined by the physics facility

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    static const TypeInfo& staticType();
    virtual const TypeInfo& typeInfo() const { return staticType(); }

    GameObject& gameObject() const { return *go_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool isAwake() const { return awake_; }
    bool isStarted() const { return started_; }
    bool isDestroyPending() const { return destroyPending_; }

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Physics events (delivered after each physics step).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*c*/) {}
    virtual void OnCollisionStay(const Collision& /*c*/) {}
    virtual void OnCollisionExit(const Collision& /*c*/) {}

    // Timed sequences owned by this component. Starting one on an inactive object is
    // refused (logged) and returns an empty id.
    SequenceId startSequence(Sequence s);
    SequenceId startSequence(std::string name, Sequence s);
    void stopSequence(SequenceId id);
    void stopSequence(std::string_view name);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;
    int runningSequenceCount() const { return sequenceCount_; }

    // Delayed calls of an operation by name (scaled time). They keep firing while the
    // object is inactive; destroying the component cancels them.
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float interval);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Calls a registered operation of this component by name. Returns false (and sets
    // err) when there is none or the argument does not fit.
    bool call(std::string_view op, const Value& arg, Value* result, std::string* err);
    bool call(std::string_view op, const Value& arg = {}) { return call(op, arg, nullptr, nullptr); }

    // Convenience lookups on the owning object.
    template <class T>
    T* getComponent() const;

private:
    friend class GameObject;
    friend class World;
    friend class SequenceScheduler;
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not since
    bool destroyPending_ = false;
    bool destroyCalled_ = false;  // OnDestroy ran (or runs): never twice
    bool inStartQueue_ = false;
    int sequenceCount_ = 0;
    int invokeCount_ = 0;
    std::size_t listIndex_ = 0;  // position in the world's update list
};

}  // namespace eng
