/*
 * Compiles declared animation layers into index-based form and runs them. build resolves state and
 * parameter names to indices, so update can follow transitions without looking names up. For each
 * layer in turn, update moves the normalised time, collects the events passed, then takes at most
 * one transition through enter, which play and crossFade also use. All layers read one parameter
 * set, so a trigger used up by one layer is already cleared for the layers after it.
 */
#include "engine/anim/AnimStateMachine.hpp"

#include <cmath>

namespace eng {
namespace {

constexpr int kMaxCrossingsPerFrame = 64;  // a huge frame on a short loop must not spin

// Whether the frame that moved time from `before` to `after` passed the point `at`
// (at each whole loop too when `loop`). The start point counts on the first frame only.
bool passes(float at, float before, float after, bool loop, bool includeStart) {
    // Each frame covers the range after `before` up to and including `after`, so a point on the
    // border between two frames counts once, in the earlier one.
    if (!loop) return includeStart ? (at >= before && at <= after) : (at > before && at <= after);
    if (after < before) return false;
    // k is the first whole loop whose point is not behind `before`. With at 0.25, before 1.1 and
    // after 1.3, k is ceil(0.85) = 1 and p is 1.25, which was passed. The clamp to 0 leaves out
    // loops before time 0.
    float k = std::ceil(before - at);
    if (k < 0) k = 0;
    float p = k + at;
    // The previous frame already counted a point exactly at `before`, so the next candidate is one
    // loop on.
    if (p == before && !includeStart) p += 1;
    return p <= after;
}

}  // namespace

// Returns the first match, which build relies on to find duplicates: with states a, b, a, looking
// up the third name gives 0 instead of 2.
int AnimStateMachine::stateIndex(const Layer& l, std::string_view name) const {
    for (size_t i = 0; i < l.def.states.size(); ++i)
        if (l.def.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Parameters are defined first because speed parameters and conditions are checked against them.
// The layers are gathered in a local list and stored only after all of them pass, so a failure at
// any point leaves layers_ empty. Every stored layer therefore has at least one state and valid
// state indices, which the other methods index with unchecked.
bool AnimStateMachine::build(const std::vector<AnimParamDef>& params, const std::vector<AnimLayerDef>& layers,
                             std::string& err) {
    layers_.clear();
    if (!params_.define(params, err)) return false;
    std::vector<Layer> out;
    for (size_t li = 0; li < layers.size(); ++li) {
        Layer l;
        l.def = layers[li];
        std::string where = "layer '" + (l.def.name.empty() ? std::to_string(li) : l.def.name) + "'";
        if (l.def.states.empty()) {
            err = where + " has no states";
            return false;
        }
        for (size_t si = 0; si < l.def.states.size(); ++si) {
            const AnimStateDef& s = l.def.states[si];
            if (s.name.empty() || stateIndex(l, s.name) != static_cast<int>(si)) {
                err = where + ": state '" + s.name + "' is unnamed or declared twice";
                return false;
            }
            // Written as !(length > 0) so that NaN is refused too; update divides by this length.
            if (!(s.length > 0) || !std::isfinite(s.length)) {
                err = where + ": state '" + s.name + "' needs a length above 0";
                return false;
            }
            if (!s.speedParameter.empty()) {
                int p = params_.indexOf(s.speedParameter);
                if (p < 0 || params_.typeAt(p) != AnimParamType::Float) {
                    err = where + ": state '" + s.name + "' speed parameter '" + s.speedParameter +
                          "' is not a float parameter";
                    return false;
                }
            }
        }
        // With no default named, defaultState keeps its initial 0, the first declared state.
        if (!l.def.defaultState.empty()) {
            l.defaultState = stateIndex(l, l.def.defaultState);
            if (l.defaultState < 0) {
                err = where + ": default state '" + l.def.defaultState + "' does not exist";
                return false;
            }
        }
        for (const AnimTransition& td : l.def.transitions) {
            Trans t;
            t.def = td;
            std::string name = where + ": transition '" + td.from + "' -> '" + td.to + "'";
            // -1 stands for any state here but is also what a failed lookup returns, so the check
            // below compares the declared name again to tell the two apart.
            t.from = td.from == kAnyState ? -1 : stateIndex(l, td.from);
            t.to = stateIndex(l, td.to);
            if ((t.from < 0 && td.from != kAnyState) || t.to < 0) {
                err = name + " names a state that does not exist";
                return false;
            }
            // With no conditions and no exit time, both tests in update would hold on every frame.
            if (td.conditions.empty() && !td.hasExitTime) {
                err = name + " has neither conditions nor an exit time";
                return false;
            }
            for (const AnimCondition& c : td.conditions) {
                int p = params_.indexOf(c.parameter);
                if (p < 0) {
                    err = name + " uses unknown parameter '" + c.parameter + "'";
                    return false;
                }
                AnimParamType ty = params_.typeAt(p);
                bool flag = ty == AnimParamType::Bool || ty == AnimParamType::Trigger;
                bool flagMode = c.mode == AnimConditionMode::If || c.mode == AnimConditionMode::IfNot;
                // Bools take If and IfNot, triggers only If. Ints take the four comparisons, and
                // floats only Greater and Less, as exact equality on floats is unreliable.
                bool ok = flag ? (flagMode && !(ty == AnimParamType::Trigger && c.mode == AnimConditionMode::IfNot))
                               : (!flagMode && !(ty == AnimParamType::Float && (c.mode == AnimConditionMode::Equals ||
                                                                               c.mode == AnimConditionMode::NotEqual)));
                if (!ok) {
                    err = name + ": condition on '" + c.parameter + "' does not fit the parameter's type";
                    return false;
                }
                t.conds.push_back({p, c.mode, c.threshold});
            }
            l.trans.push_back(std::move(t));
        }
        l.state = l.defaultState;
        out.push_back(std::move(l));
    }
    layers_ = std::move(out);
    return true;
}

// Setting justEntered again lets events at time 0 fire once more. Weights changed through
// setLayerWeight are kept, since they are written into the layer's definition.
void AnimStateMachine::reset() {
    params_.resetToDefaults();
    for (Layer& l : layers_) {
        l.state = l.defaultState;
        l.time = 0;
        l.justEntered = true;
        l.fadeFrom = -1;
    }
}

// All conditions must hold. An empty list holds, which leaves the decision to the exit time alone.
bool AnimStateMachine::conditionsHold(const Trans& t) const {
    for (const Cond& c : t.conds) {
        float v = params_.valueAt(c.param);
        bool ok = false;
        switch (c.mode) {
            case AnimConditionMode::If: ok = v != 0; break;
            case AnimConditionMode::IfNot: ok = v == 0; break;
            case AnimConditionMode::Greater: ok = v > c.threshold; break;
            case AnimConditionMode::Less: ok = v < c.threshold; break;
            // Values are stored as floats, so both sides are cut to whole numbers first: a
            // threshold of 2.9 compares as 2.
            case AnimConditionMode::Equals: ok = static_cast<int>(v) == static_cast<int>(c.threshold); break;
            case AnimConditionMode::NotEqual: ok = static_cast<int>(v) != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool AnimStateMachine::exitReached(const Layer& l, const Trans& t, float before, float after) const {
    if (!t.def.hasExitTime) return true;
    const AnimStateDef& s = l.def.states[l.state];
    // Below 1 on a looping state the exit point comes round every loop; otherwise it is
    // reached once and stays reached.
    if (s.loop && t.def.exitTime < 1) return passes(t.def.exitTime, before, after, true, l.justEntered);
    return after >= t.def.exitTime;
}

void AnimStateMachine::enter(Layer& l, int state, float normalizedTime, float fade) {
    // Reads the old state before it is overwritten below. Only one outgoing state is remembered,
    // so entering during a running fade drops the state that was fading out.
    l.fadeFrom = fade > 0 ? l.state : -1;
    l.fadeElapsed = 0;
    l.fadeDuration = fade;
    l.state = state;
    l.time = normalizedTime;
    l.justEntered = true;
}

void AnimStateMachine::update(float dt, float speed, std::vector<FiredAnimEvent>& fired) {
    for (size_t li = 0; li < layers_.size(); ++li) {
        Layer& l = layers_[li];
        const AnimStateDef& s = l.def.states[l.state];
        float rate = s.speed * speed;
        if (!s.speedParameter.empty()) rate *= params_.getFloat(s.speedParameter);
        float before = l.time;
        // Turns seconds into passes of the state: 0.1 s at rate 2 on a state 0.5 s long adds 0.4.
        float after = before + dt * rate / s.length;
        l.time = after;
        if (l.fadeFrom >= 0) {
            // The fade runs on plain dt, so neither the state's speed nor the overall speed
            // stretches it.
            l.fadeElapsed += dt;
            if (l.fadeElapsed >= l.fadeDuration) l.fadeFrom = -1;
        }
        // A negative rate moves time backwards, and such a frame fires no events.
        if (after >= before) {
            // Events come out in declaration order, and each one's repeats together, not sorted by
            // time.
            for (const AnimEventDef& e : s.events) {
                if (!s.loop) {
                    if (passes(e.time, before, after, false, l.justEntered)) fired.push_back({int(li), s.name, e});
                    continue;
                }
                // Starts at the first loop whose event point is not behind `before`. An event at
                // 0.5 in a frame from 0.4 to 2.6 fires at 0.5, 1.5 and 2.5.
                float k = std::max(0.0f, std::ceil(before - e.time));
                for (int n = 0; n < kMaxCrossingsPerFrame; ++n, k += 1) {
                    float p = k + e.time;
                    if (p == before && !l.justEntered) continue;
                    if (p > after) break;
                    if (p >= before) fired.push_back({int(li), s.name, e});
                }
            }
        }
        int next = -1;
        float offset = 0, fade = 0;
        // Any-state transitions take precedence over the current state's own.
        for (int pass = 0; pass < 2 && next < 0; ++pass) {
            for (Trans& t : l.trans) {
                if ((pass == 0) != (t.from < 0)) continue;
                if (pass == 1 && t.from != l.state) continue;
                if (pass == 0 && t.to == l.state && !t.def.canTransitionToSelf) continue;
                if (!exitReached(l, t, before, after) || !conditionsHold(t)) continue;
                // Triggers are cleared only when their transition is taken; until then they stay
                // set and can fire it on a later frame.
                for (const Cond& c : t.conds)
                    if (params_.typeAt(c.param) == AnimParamType::Trigger) params_.setValueAt(c.param, 0);
                next = t.to;
                offset = t.def.offset;
                fade = t.def.duration;
                break;
            }
        }
        // Must come before enter, which sets the flag again for the new state's first frame.
        l.justEntered = false;
        if (next >= 0) enter(l, next, offset, fade);
    }
}

bool AnimStateMachine::play(std::string_view state, int layer, float normalizedTime) {
    return crossFade(state, 0, layer, normalizedTime);
}

// The first layer that has the state is used, and a layer index out of range matches none. Naming
// the current state restarts it at the given time. A duration of 0 or less switches without a
// fade.
bool AnimStateMachine::crossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    for (int li = 0; li < layerCount(); ++li) {
        if (layer >= 0 && li != layer) continue;
        int s = stateIndex(layers_[li], state);
        if (s < 0) continue;
        enter(layers_[li], s, std::isfinite(normalizedTime) ? normalizedTime : 0, duration);
        return true;
    }
    return false;
}

int AnimStateMachine::layerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (layers_[i].def.name == name) return i;
    return -1;
}

// The view points into the layer's own definition, so it must not be kept across a build.
std::string_view AnimStateMachine::layerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? std::string_view(layers_[layer].def.name) : std::string_view();
}

float AnimStateMachine::layerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].def.weight : 0.0f;
}

void AnimStateMachine::setLayerWeight(int layer, float w) {
    if (layer >= 0 && layer < layerCount()) layers_[layer].def.weight = w;
}

// For a bad index the result has valid = false. Otherwise its name is a view into the layer, which
// ends with the next build.
AnimStateInfo AnimStateMachine::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[layer];
    const AnimStateDef& s = l.def.states[l.state];
    return {s.name, l.time, s.length, s.loop, true};
}

bool AnimStateMachine::hasState(std::string_view state, int layer) const {
    return layer >= 0 && layer < layerCount() && stateIndex(layers_[layer], state) >= 0;
}

bool AnimStateMachine::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].fadeFrom >= 0;
}

std::string_view AnimStateMachine::previousStateName(int layer) const {
    // This check also keeps a fadeFrom of -1 from being used as an index below.
    if (!isInTransition(layer)) return {};
    const Layer& l = layers_[layer];
    return l.def.states[l.fadeFrom].name;
}

// Rises from 0 to 1 over the fade: 0.05 s into a 0.2 s fade gives 0.25.
float AnimStateMachine::transitionWeight(int layer) const {
    if (!isInTransition(layer)) return 1.0f;
    const Layer& l = layers_[layer];
    return l.fadeDuration > 0 ? std::min(1.0f, l.fadeElapsed / l.fadeDuration) : 1.0f;
}

}  // namespace eng
