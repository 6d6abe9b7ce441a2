#pragma once
// An animation controller on an object: the state machine declared in scene data
// (parameters, layers with states, transitions and events), advanced every frame by
// the AnimatorSystem after the components' Update. Animation events call the named
// operation on the object's components (like a message).
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimStateMachine.hpp"
#include "engine/core/Component.hpp"

namespace eng {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
    ENG_COMPONENT(Animator, Component)
public:
    std::vector<AnimParamDef> parameters;
    std::vector<AnimLayerDef> layers;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: deactivating the object returns it to its default states and parameters.
    bool keepAnimatorStateOnDisable = false;

    // Parameters. Unknown names or wrong types are logged once per name and ignored.
    void SetFloat(const std::string& name, float v);
    void SetInteger(const std::string& name, int v);
    void SetBool(const std::string& name, bool v);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;

    // States. layer -1 = the first layer that has the state.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    void playByName(std::string state) { Play(state); }  // the by-name operation "Play"
    void CrossFade(const std::string& state, float duration, int layer = -1, float normalizedTime = 0);
    std::string currentStateName(int layer) const;
    float normalizedTime(int layer) const;
    bool isInState(int layer, const std::string& state) const { return currentStateName(layer) == state; }
    int GetLayerIndex(const std::string& name) const { return machine_.layerIndex(name); }
    int layerCount() const { return machine_.layerCount(); }
    void SetLayerWeight(int layer, float w) { machine_.setLayerWeight(layer, w); }
    float GetLayerWeight(int layer) const { return machine_.layerWeight(layer); }
    bool isInTransition(int layer) const { return machine_.isInTransition(layer); }

    // Rebuilds the machine from the declaration (after changing it from code).
    bool rebuild();
    const AnimStateMachine& machine() const { return machine_; }
    // Events fired by the last advance (for tests and the front end).
    const std::vector<FiredAnimEvent>& lastEvents() const { return fired_; }

    void advance(float scaledDt, float unscaledDt);  // called by AnimatorSystem
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool check(bool ok, const char* kind, const std::string& which) const;
    AnimStateMachine machine_;
    std::vector<FiredAnimEvent> fired_;
    mutable std::set<std::string, std::less<>> warned_;
    bool built_ = false;
    bool wasDisabled_ = false;
};

}  // namespace eng
