#pragma once
// Runs an animation controller without any skeleton: per layer the current
// state, its normalised time (0 at the start, 1 at the end of one pass; it keeps
// counting past 1 on loops and on finished non-looping states), transitions on
// parameter conditions and exit times, and the events whose times are passed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimDefs.hpp"
#include "engine/anim/AnimParameters.hpp"

namespace eng {

struct FiredAnimEvent {
    int layer = 0;
    std::string state;
    AnimEventDef event;
};

struct AnimStateInfo {
    std::string_view name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool valid = false;
};

class AnimStateMachine {
public:
    // Checks and compiles the declaration. On failure (unknown state or parameter names,
    // duplicate states, bad lengths, a condition that does not fit its parameter, a transition
    // that could never or would always fire) returns false with a message naming the culprit
    // and leaves the machine empty.
    bool build(const std::vector<AnimParamDef>& params, const std::vector<AnimLayerDef>& layers,
               std::string& err);
    // Back to every layer's default state at time 0 and parameters at their defaults.
    void reset();

    AnimParameters& parameters() { return params_; }
    const AnimParameters& parameters() const { return params_; }

    // Advances every layer by dt seconds at the given overall speed; appends passed events.
    void update(float dt, float speed, std::vector<FiredAnimEvent>& fired);

    // Switches at once to a state. layer -1 searches every layer for the name. Returns false
    // for an unknown state.
    bool play(std::string_view state, int layer = -1, float normalizedTime = 0);
    bool crossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int layerIndex(std::string_view name) const;
    std::string_view layerName(int layer) const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float w);
    AnimStateInfo currentState(int layer) const;
    std::string_view currentStateName(int layer) const { return currentState(layer).name; }
    float normalizedTime(int layer) const { return currentState(layer).normalizedTime; }
    bool hasState(std::string_view state, int layer) const;
    // Cross-fade bookkeeping for the front end: the state being faded out and the weight of
    // the current state (1 when no fade runs).
    bool isInTransition(int layer) const;
    std::string_view previousStateName(int layer) const;
    float transitionWeight(int layer) const;

private:
    struct Cond {
        int param;
        AnimConditionMode mode;
        float threshold;
    };
    struct Trans {
        int from;  // -1 = any state
        int to;
        std::vector<Cond> conds;
        AnimTransition def;
    };
    struct Layer {
        AnimLayerDef def;
        std::vector<Trans> trans;
        int defaultState = 0;
        int state = 0;
        float time = 0;
        bool justEntered = true;  // events and exit times at the entry time itself count once
        int fadeFrom = -1;
        float fadeElapsed = 0, fadeDuration = 0;
    };
    bool conditionsHold(const Trans& t) const;
    bool exitReached(const Layer& l, const Trans& t, float before, float after) const;
    void enter(Layer& l, int state, float normalizedTime, float fade);
    int stateIndex(const Layer& l, std::string_view name) const;

    AnimParameters params_;
    std::vector<Layer> layers_;
};

}  // namespace eng
