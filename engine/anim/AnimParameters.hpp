#pragma once
// The typed parameter set of one animation controller.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimDefs.hpp"

namespace eng {

class AnimParameters {
public:
    // Fails with a message on a duplicate or empty name.
    bool define(const std::vector<AnimParamDef>& defs, std::string& err);
    void resetToDefaults();

    // Setters and getters fail (return false / the zero value) for a name that does not
    // exist or has another type; trigger setters accept only triggers.
    bool setFloat(std::string_view name, float v);
    bool setInt(std::string_view name, int v);
    bool setBool(std::string_view name, bool v);
    bool setTrigger(std::string_view name);
    bool resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool getBool(std::string_view name) const;  // bools and triggers

    int indexOf(std::string_view name) const;  // -1 when absent
    AnimParamType typeAt(int i) const { return params_[i].type; }
    float valueAt(int i) const { return params_[i].value; }
    void setValueAt(int i, float v) { params_[i].value = v; }
    const std::string& nameAt(int i) const { return params_[i].name; }
    int size() const { return static_cast<int>(params_.size()); }

private:
    struct Param {
        std::string name;
        AnimParamType type;
        float value;
        float defaultValue;
    };
    Param* typed(std::string_view name, AnimParamType type);
    const Param* typed(std::string_view name, AnimParamType type) const;
    std::vector<Param> params_;
};

}  // namespace eng
