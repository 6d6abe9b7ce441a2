#pragma once
// The argument of an operation called by name (delayed calls, messages, UI buttons,
// the runner's "call" step) and what such a call returns.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace eng {

class GameObject;

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>, Vec3, ValueList>;
    Storage v;

    Value() = default;
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(static_cast<float>(d)) {}
    Value(bool b) : v(b) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(GameObject* g);
    Value(Ref<GameObject> g) : v(g) {}
    Value(Vec3 p) : v(p) {}
    Value(ValueList l) : v(std::move(l)) {}

    bool empty() const { return std::holds_alternative<std::monostate>(v); }
    template <class T>
    bool is() const { return std::holds_alternative<T>(v); }
    template <class T>
    const T* as() const { return std::get_if<T>(&v); }
    std::string describe() const;  // short text for logs
};

}  // namespace eng
