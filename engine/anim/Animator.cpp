/*
 * Ties scene data, the object's life cycle and game code to the state machine that does the
 * timing. Registration exposes the declared records, Awake builds the machine from them, and
 * enabling or disabling adds or removes the component in the AnimatorSystem, which drives advance.
 * Parameter and state calls go to the machine and their outcome passes through check, which logs a
 * miss once. Events reported by an update are then sent to the object as messages. After a failed
 * build, built_ keeps advance idle and check silent.
 */
#include "engine/anim/Animator.hpp"

#include "engine/anim/AnimatorSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

// The numbers follow the declaration order of the enumerators, so reordering an enum means
// changing its list here too.
ENG_REGISTER_ENUM(AnimParamType, {"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3});
ENG_REGISTER_ENUM(AnimConditionMode, {"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4},
                  {"NotEqual", 5});
ENG_REGISTER_ENUM(AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 1});

ENG_REGISTER_RECORD(AnimParamDef) {
    r.field("name", &AnimParamDef::name);
    r.field("type", &AnimParamDef::type);
    // The data key is "default", unlike the member's name.
    r.field("default", &AnimParamDef::defaultValue);
}
ENG_REGISTER_RECORD(AnimCondition) {
    r.field("parameter", &AnimCondition::parameter);
    r.field("mode", &AnimCondition::mode);
    r.field("threshold", &AnimCondition::threshold);
}
ENG_REGISTER_RECORD(AnimTransition) {
    r.field("from", &AnimTransition::from);
    r.field("to", &AnimTransition::to);
    r.field("conditions", &AnimTransition::conditions);
    r.field("hasExitTime", &AnimTransition::hasExitTime);
    r.field("exitTime", &AnimTransition::exitTime);
    r.field("duration", &AnimTransition::duration);
    r.field("offset", &AnimTransition::offset);
    r.field("canTransitionToSelf", &AnimTransition::canTransitionToSelf);
}
ENG_REGISTER_RECORD(AnimEventDef) {
    r.field("time", &AnimEventDef::time);
    r.field("function", &AnimEventDef::function);
    r.field("stringParameter", &AnimEventDef::stringParameter);
    r.field("floatParameter", &AnimEventDef::floatParameter);
    r.field("intParameter", &AnimEventDef::intParameter);
}
ENG_REGISTER_RECORD(AnimStateDef) {
    r.field("name", &AnimStateDef::name);
    r.field("length", &AnimStateDef::length);
    r.field("speed", &AnimStateDef::speed);
    r.field("loop", &AnimStateDef::loop);
    r.field("speedParameter", &AnimStateDef::speedParameter);
    r.field("events", &AnimStateDef::events);
}
ENG_REGISTER_RECORD(AnimLayerDef) {
    r.field("name", &AnimLayerDef::name);
    r.field("weight", &AnimLayerDef::weight);
    r.field("defaultState", &AnimLayerDef::defaultState);
    r.field("states", &AnimLayerDef::states);
    r.field("transitions", &AnimLayerDef::transitions);
}

ENG_REGISTER_COMPONENT(Animator) {
    t.field("parameters", &Animator::parameters);
    t.field("layers", &Animator::layers);
    t.field("speed", &Animator::speed);
    t.field("updateMode", &Animator::updateMode);
    t.field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    t.op("SetTrigger", &Animator::SetTrigger);
    t.op("ResetTrigger", &Animator::ResetTrigger);
    // A member pointer carries no default arguments, so the one-argument wrapper is registered
    // instead of Play itself.
    t.op("Play", &Animator::playByName);
    // Builds into a throwaway machine, which applies the same rules as rebuild without disturbing
    // the animator's own state. It adds at most one message per animator.
    t.validate([](const Animator& a, std::vector<std::string>& errs) {
        AnimStateMachine m;
        std::string err;
        if (!m.build(a.parameters, a.layers, err)) errs.push_back(err);
    });
}


// warned_ is kept, so a name already reported stays silent after a rebuild.
bool Animator::rebuild() {
    std::string err;
    built_ = machine_.build(parameters, layers, err);
    if (!built_) Log::write("Animator \"" + name() + "\": " + err);
    return built_;
}

void Animator::Awake() { rebuild(); }

void Animator::OnEnable() {
    // The reset waits until the next enable, so the old state can still be read while disabled,
    // and parameters set in that time are lost unless the keep flag is on. The first enable skips
    // it.
    if (wasDisabled_ && !keepAnimatorStateOnDisable) machine_.reset();
    wasDisabled_ = false;
    world().system<AnimatorSystem>().add(this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    world().system<AnimatorSystem>().remove(this);
}

void Animator::OnDestroy() {
    // Unlike system, findSystem is tested for null here before the removal.
    if (auto* s = world().findSystem<AnimatorSystem>()) s->remove(this);
}

// Hands ok back unchanged. Without a built machine it stays silent, since the machine is empty and
// every name would miss.
bool Animator::check(bool ok, const char* kind, const std::string& which) const {
    // The message is only put together on a miss: setting parameters every frame allocates nothing.
    if (ok || !built_) return ok;
    // Kind and name together form the key, so "Jump" missed as a trigger and as a bool is logged
    // once for each. A parameter of another type is also reported as not existing.
    std::string what = std::string(kind) + " \"" + which + "\"";
    if (warned_.insert(what).second) Log::write("Animator \"" + name() + "\": " + what + " does not exist");
    return ok;
}

void Animator::SetFloat(const std::string& n, float v) {
    check(machine_.parameters().setFloat(n, v), "float parameter", n);
}
void Animator::SetInteger(const std::string& n, int v) {
    check(machine_.parameters().setInt(n, v), "int parameter", n);
}
void Animator::SetBool(const std::string& n, bool v) {
    check(machine_.parameters().setBool(n, v), "bool parameter", n);
}
void Animator::SetTrigger(const std::string& n) {
    check(machine_.parameters().setTrigger(n), "trigger", n);
}
void Animator::ResetTrigger(const std::string& n) {
    check(machine_.parameters().resetTrigger(n), "trigger", n);
}

namespace {
// The index is tested first because typeAt does no bounds check and would be handed -1 for an
// unknown name. Callers that accept a single type pass it twice.
bool hasType(const AnimParameters& p, const std::string& n, AnimParamType a, AnimParamType b) {
    int i = p.indexOf(n);
    return i >= 0 && (p.typeAt(i) == a || p.typeAt(i) == b);
}
}  // namespace

float Animator::GetFloat(const std::string& n) const {
    // A returned 0 could be a real value or a miss, so the type is looked up separately to decide
    // on the warning.
    check(hasType(machine_.parameters(), n, AnimParamType::Float, AnimParamType::Float), "float parameter", n);
    return machine_.parameters().getFloat(n);
}
int Animator::GetInteger(const std::string& n) const {
    check(hasType(machine_.parameters(), n, AnimParamType::Int, AnimParamType::Int), "int parameter", n);
    return machine_.parameters().getInt(n);
}
bool Animator::GetBool(const std::string& n) const {
    check(hasType(machine_.parameters(), n, AnimParamType::Bool, AnimParamType::Trigger), "bool parameter", n);
    return machine_.parameters().getBool(n);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // CrossFade uses the same kind, so a missing state is logged once between the two.
    check(machine_.play(state, layer, normalizedTime), "state", state);
}

void Animator::CrossFade(const std::string& state, float duration, int layer, float normalizedTime) {
    check(machine_.crossFade(state, duration, layer, normalizedTime), "state", state);
}

std::string Animator::currentStateName(int layer) const { return std::string(machine_.currentStateName(layer)); }
float Animator::normalizedTime(int layer) const { return machine_.normalizedTime(layer); }

void Animator::advance(float scaledDt, float unscaledDt) {
    // Cleared before the built_ test, so lastEvents never shows events from an earlier frame.
    fired_.clear();
    if (!built_) return;
    machine_.update(updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : scaledDt, speed, fired_);
    // A receiver may destroy or deactivate the object, so the reference is resolved again before
    // each event. The remaining events are then not sent, though fired_ still lists them.
    Ref<GameObject> self = &gameObject();
    for (const FiredAnimEvent& f : fired_) {
        GameObject* go = self.get();
        if (!go || !go->activeInHierarchy()) break;
        const AnimEventDef& e = f.event;
        // Only one argument is sent: the string if set, else a non-zero int, else a non-zero
        // float. Int 3 with float 0.5 sends 3; with all three at their defaults the Value stays
        // empty.
        Value arg;
        if (!e.stringParameter.empty()) arg = e.stringParameter;
        else if (e.intParameter != 0) arg = e.intParameter;
        else if (e.floatParameter != 0) arg = e.floatParameter;
        // The message goes out every time because sendMessage is evaluated first; warned_ limits
        // only the log line.
        if (go->sendMessage(e.function, arg) == 0 && warned_.insert("event " + e.function).second)
            Log::write("Animator \"" + name() + "\": animation event \"" + e.function + "\" of state \"" + f.state +
                       "\" has no receiver");
    }
}

}  // namespace eng
