#pragma once
// The declared shape of an animation controller: parameters, and per layer its
// states, transitions and events. Scene data fills these plain records.
#include <string>
#include <vector>

namespace eng {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParamDef {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools and triggers: non-zero is set
};

// Int and float parameters compare with Greater/Less/Equals/NotEqual; bools and
// triggers use If/IfNot (a trigger only supports If).
enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

inline constexpr const char* kAnyState = "*";

struct AnimTransition {
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;          // normalised time of the source state
    float duration = 0;          // cross-fade seconds, for the front end's blending
    float offset = 0;            // normalised time the destination starts at
    bool canTransitionToSelf = false;  // only for "*" transitions
};

// An operation of the object's components called by name when the state's normalised
// time passes `time` (every loop for looping states).
struct AnimEventDef {
    float time = 0;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimStateDef {
    std::string name;
    float length = 1;  // seconds at speed 1
    float speed = 1;
    bool loop = true;
    std::string speedParameter;  // optional float parameter multiplying the speed
    std::vector<AnimEventDef> events;
};

struct AnimLayerDef {
    std::string name;
    float weight = 1;
    std::string defaultState;  // first state when empty
    std::vector<AnimStateDef> states;
    std::vector<AnimTransition> transitions;
};

}  // namespace eng
