/*
 * Stores an animation controller's named parameters in one list, each value held as a float
 * whatever its declared type. define fills the list, and the setters and getters then look entries
 * up through typed, which needs both name and type to match. On a mismatch setters change nothing
 * and return false, while getters return zero or false. Lookups scan the list and compare names.
 */
#include "engine/anim/AnimParameters.hpp"

#include <cmath>

namespace eng {

// Replaces the whole list. On an error it returns at once, keeping the entries accepted before the
// bad one, so callers must check the result.
bool AnimParameters::define(const std::vector<AnimParamDef>& defs, std::string& err) {
    params_.clear();
    for (const AnimParamDef& d : defs) {
        if (d.name.empty()) {
            err = "animation parameter without a name";
            return false;
        }
        if (indexOf(d.name) >= 0) {
            err = "animation parameter '" + d.name + "' declared twice";
            return false;
        }
        float v = d.defaultValue;
        // Defaults are brought into the form the setters store: an Int of -2.7 becomes -2, a Bool
        // of 0.5 becomes 1.
        if (d.type == AnimParamType::Int) v = std::trunc(v);
        if (d.type == AnimParamType::Bool || d.type == AnimParamType::Trigger) v = v != 0 ? 1.0f : 0.0f;
        params_.push_back({d.name, d.type, v, v});
    }
    return true;
}

// Also puts triggers back to their declared default, which may be set.
void AnimParameters::resetToDefaults() {
    for (Param& p : params_) p.value = p.defaultValue;
}

int AnimParameters::indexOf(std::string_view name) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer refers into params_, so it must not be kept across a call to define.
AnimParameters::Param* AnimParameters::typed(std::string_view name, AnimParamType type) {
    int i = indexOf(name);
    return i >= 0 && params_[i].type == type ? &params_[i] : nullptr;
}

const AnimParameters::Param* AnimParameters::typed(std::string_view name, AnimParamType type) const {
    int i = indexOf(name);
    return i >= 0 && params_[i].type == type ? &params_[i] : nullptr;
}

bool AnimParameters::setFloat(std::string_view name, float v) {
    Param* p = typed(name, AnimParamType::Float);
    if (p) p->value = v;
    return p != nullptr;
}

bool AnimParameters::setInt(std::string_view name, int v) {
    Param* p = typed(name, AnimParamType::Int);
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
    if (p) p->value = static_cast<float>(v);
    return p != nullptr;
}

bool AnimParameters::setBool(std::string_view name, bool v) {
    Param* p = typed(name, AnimParamType::Bool);
    if (p) p->value = v ? 1.0f : 0.0f;
    return p != nullptr;
}

bool AnimParameters::setTrigger(std::string_view name) {
    Param* p = typed(name, AnimParamType::Trigger);
    // Stays set until resetTrigger, resetToDefaults or define; reading it does not clear it.
    if (p) p->value = 1;
    return p != nullptr;
}

bool AnimParameters::resetTrigger(std::string_view name) {
    Param* p = typed(name, AnimParamType::Trigger);
    if (p) p->value = 0;
    return p != nullptr;
}

float AnimParameters::getFloat(std::string_view name) const {
    const Param* p = typed(name, AnimParamType::Float);
    return p ? p->value : 0.0f;
}

int AnimParameters::getInt(std::string_view name) const {
    const Param* p = typed(name, AnimParamType::Int);
    return p ? static_cast<int>(p->value) : 0;
}

bool AnimParameters::getBool(std::string_view name) const {
    const Param* p = typed(name, AnimParamType::Bool);
    // Triggers can be read as bools, though setBool does not accept them.
    if (!p) p = typed(name, AnimParamType::Trigger);
    return p && p->value != 0;
}

}  // namespace eng
