#pragma once
// A user-interface event (a click, a changed value) and what it calls: operations
// bound by name in scene data, plus listeners added from code.
//
// Scene data: a list of calls, each
//   {"target": {"ref": "id"}, "component": "Type" (optional), "method": "OpName",
//    "argument": 3 (optional: number, bool, text, object reference or null)}
// A call without an argument passes the event's own value (the slider's new value,
// the toggle's new state) when there is one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/TypeDecl.hpp"
#include "engine/core/Value.hpp"

namespace eng {

struct CallArgument {
    Value value;
};

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // type name; empty = the first component with the operation
    std::string method;
    CallArgument argument;
};

class UiEvent {
public:
    std::vector<PersistentCall> calls;

    int addListener(std::function<void(const Value&)> fn);
    void removeListener(int id);
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Runs the bound calls in order, then the listeners. A call whose target is gone is
    // skipped; a call naming an operation that does not exist is logged with `owner`.
    void invoke(const Value& eventValue = {}, const std::string& owner = "") const;

private:
    struct Listener {
        int id;
        std::function<void(const Value&)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

template <>
struct FieldCodec<CallArgument> {
    static bool read(const json& j, CallArgument& out, FieldReadContext* ctx, std::string& err);
    static json write(const CallArgument& a);
};

template <>
struct FieldCodec<UiEvent> {
    static bool read(const json& j, UiEvent& out, FieldReadContext* ctx, std::string& err);
    static json write(const UiEvent& e);
};

}  // namespace eng
