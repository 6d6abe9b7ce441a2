/*
 * Runs the operations that scene data binds to an event and converts those bindings from and to
 * JSON. Reading turns each argument into a typed value; invoke later looks for a component with
 * the named operation on the target, calls it, and runs the listeners added from code last. A
 * binding that cannot be carried out is skipped or logged, and the next one still gets its turn.
 */
#include "engine/ui/UiEvent.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_RECORD(PersistentCall) {
    r.field("target", &PersistentCall::target);
    r.field("component", &PersistentCall::component);
    r.field("method", &PersistentCall::method);
    r.field("argument", &PersistentCall::argument);
}

// The integer test must precede is_number, which is true for integers too: 3 is kept as an int and
// 3.5 as a float. Null gives an empty argument, which makes invoke pass the event's value.
bool FieldCodec<CallArgument>::read(const json& j, CallArgument& out, FieldReadContext* ctx, std::string& err) {
    if (j.is_null()) out.value = {};
    else if (j.is_boolean()) out.value = j.get<bool>();
    else if (j.is_number_integer()) out.value = j.get<int>();
    else if (j.is_number()) out.value = j.get<float>();
    else if (j.is_string()) out.value = j.get<std::string>();
    else if (j.is_object()) {
        GameObject* go = reflect_detail::resolveObject(j, ctx, err);
        if (!go) return false;
        out.value = go;
    } else {
        err = "expected a number, bool, text or object reference, got " + reflect_detail::jsonKind(j);
        return false;
    }
    return true;
}

json FieldCodec<CallArgument>::write(const CallArgument& a) {
    const Value& v = a.value;
    if (auto p = v.as<int>()) return *p;
    if (auto p = v.as<float>()) return *p;
    if (auto p = v.as<bool>()) return *p;
    if (auto p = v.as<std::string>()) return *p;
    if (auto p = v.as<Ref<GameObject>>()) return reflect_detail::writeObject(p->get());
    // An empty value ends up here as null, which read turns back into an empty argument.
    return nullptr;
}

bool FieldCodec<UiEvent>::read(const json& j, UiEvent& out, FieldReadContext* ctx, std::string& err) {
    return FieldCodec<std::vector<PersistentCall>>::read(j, out.calls, ctx, err);
}

// Listeners added from code are not saved.
json FieldCodec<UiEvent>::write(const UiEvent& e) { return FieldCodec<std::vector<PersistentCall>>::write(e.calls); }

// Ids count up from 1 and do not restart when the listeners are cleared, so an old id cannot
// remove a newer listener.
int UiEvent::addListener(std::function<void(const Value&)> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void UiEvent::removeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UiEvent::invoke(const Value& eventValue, const std::string& owner) const {
    // Copies: a call may rebind this event or destroy its owner.
    std::vector<PersistentCall> calls_ = calls;
    std::vector<Listener> listeners = listeners_;
    for (const PersistentCall& c : calls_) {
        GameObject* go = c.target.get();
        if (!go || c.method.empty()) continue;
        // For a slider event of 0.5, a call without an argument receives 0.5 and one with the
        // argument 3 receives 3.
        const Value& arg = c.argument.value.empty() ? eventValue : c.argument.value;
        const TypeInfo* want = c.component.empty() ? nullptr : TypeRegistry::find(c.component);
        // Must stop here, because a null want means that any component type fits in the search
        // below.
        if (!c.component.empty() && !want) {
            Log::write("UI event of \"" + owner + "\": unknown component type \"" + c.component + "\"");
            continue;
        }
        Component* receiver = nullptr;
        // The first match in the object's component order wins; a base type's name also accepts
        // types derived from it.
        for (auto& comp : go->components()) {
            if (comp->isDestroyPending()) continue;
            if (want && !comp->typeInfo().isA(*want)) continue;
            if (comp->typeInfo().findOp(c.method)) {
                receiver = comp.get();
                break;
            }
        }
        if (!receiver) {
            Log::write("UI event of \"" + owner + "\": no operation \"" + c.method + "\" on \"" + go->name() + "\"" +
                       (c.component.empty() ? "" : " (" + c.component + ")"));
            continue;
        }
        std::string err;
        if (!receiver->call(c.method, arg, nullptr, &err))
            Log::write("UI event of \"" + owner + "\": " + err);
    }
    // Listeners get the event's own value, not a bound argument. One removed by a call above still
    // runs this time, since the list was copied.
    for (const Listener& l : listeners) l.fn(eventValue);
}

}  // namespace eng
