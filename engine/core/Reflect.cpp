/*
 * Turns JSON references into live objects and components and back, reads float tuples and colours,
 * and holds the process-wide table of component types. A reference goes through resolveObject,
 * which finds the object by handle, id or path, and a component reference then goes through
 * findComponent, which picks the component on that object. Written references carry a handle only
 * while an IdentityWriteScope is alive on the same thread. Lookups on a TypeInfo walk its base
 * chain, from the derived type towards the root or the other way round where bases must come
 * first.
 */
#include "engine/core/Reflect.hpp"

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace eng {

// Ids are local to a scene file, so the base context has no table to look them up in and refuses
// each one. A context that loads a file has to override this.
GameObject* FieldReadContext::resolveId(const std::string& id, std::string& err) {
    err = "object ids cannot be resolved here (\"" + id + "\")";
    return nullptr;
}

GameObject* FieldReadContext::resolvePath(const std::string& path, std::string& err) {
    // With no current world the lookup ends in the same "no object" error as an unknown path, so
    // callers handle one kind of failure.
    World* w = World::current();
    GameObject* g = w ? w->find(path) : nullptr;
    if (!g) err = "no object at \"" + path + "\"";
    return g;
}

namespace reflect_detail {

namespace {
// A counter, not a flag, so that nested scopes work: the inner scope ending takes it from 2 to 1
// and handles are still written. It is per thread, so a scope must end on the thread that began
// it.
thread_local int g_identityWrites = 0;

json handleOf(const Object* o) { return json::array({o->slot(), o->generation()}); }

// Null means "no usable handle", not an error, which is why there is no err here: callers go on
// with the id or path. The shape is checked fully before the numbers are read, since get on a
// wrong type would throw.
Object* instanceOf(const json& j, FieldReadContext* ctx) {
    if (!ctx || !j.is_object()) return nullptr;
    auto it = j.find("instance");
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_unsigned() ||
        !(*it)[1].is_number_unsigned())
        return nullptr;
    return ctx->resolveInstance((*it)[0].get<std::uint32_t>(), (*it)[1].get<std::uint32_t>());
}
}  // namespace

IdentityWriteScope::IdentityWriteScope() { ++g_identityWrites; }
IdentityWriteScope::~IdentityWriteScope() { --g_identityWrites; }

// Supplies the words after "got" in error messages. Signed and unsigned integers read the same
// because the difference only matters to the codecs.
std::string jsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

GameObject* resolveObject(const json& j, FieldReadContext* ctx, std::string& err) {
    // The handle is tried first because a path can match several objects of the same name. A
    // handle to a component yields its owner; findComponent reads the same handle again to pick
    // the component itself.
    if (Object* o = instanceOf(j, ctx)) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    }
    // Without a context, paths still resolve through the current world while ids are refused. The
    // fallback lives on the stack of this call, so ctx must not be kept beyond it.
    FieldReadContext fallback;
    if (!ctx) ctx = &fallback;
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) return ctx->resolveId(j["ref"].get<std::string>(), err);
    if (j.is_object() && j.contains("path") && j["path"].is_string())
        return ctx->resolvePath(j["path"].get<std::string>(), err);
    if (j.is_string()) return ctx->resolvePath(j.get<std::string>(), err);
    err = "expected a reference {\"ref\": id}, got " + jsonKind(j);
    return nullptr;
}

Component* findComponent(GameObject* go, const TypeInfo& want, const json& j, std::string& err,
                         FieldReadContext* ctx) {
    // The handle counts only if the component sits on go and has the wanted type. Otherwise the
    // search continues by type, so a handle that fits nothing does not fail the read.
    if (auto* c = dynamic_cast<Component*>(instanceOf(j, ctx)); c && &c->gameObject() == go && c->typeInfo().isA(want))
        return c;
    const TypeInfo* type = &want;
    if (j.is_object() && j.contains("component")) {
        if (!j["component"].is_string()) {
            err = "\"component\" must be a type name";
            return nullptr;
        }
        const TypeInfo* named = TypeRegistry::find(j["component"].get<std::string>());
        if (!named) {
            err = "unknown component type \"" + j["component"].get<std::string>() + "\"";
            return nullptr;
        }
        // The named type may narrow the wanted one but not leave it: the Ref codec casts the
        // result to the wanted class without a further check.
        if (!named->isA(want)) {
            err = "component " + named->name + " is not a " + want.name;
            return nullptr;
        }
        type = named;
    }
    Component* c = go->getComponent(*type);
    if (!c) err = "object \"" + go->name() + "\" has no " + type->name;
    return c;
}

json writeObject(const GameObject* go) {
    if (!go) return nullptr;
    // The object form appears only inside an IdentityWriteScope; otherwise a plain path string is
    // written. resolveObject reads both forms.
    if (g_identityWrites > 0) return json{{"path", go->path()}, {"instance", handleOf(go)}};
    return go->path();
}

json writeComponent(const Component* c) {
    if (!c) return nullptr;
    // The type name is the component's actual type, not the type of the field that refers to it,
    // so reading it back looks for that more exact type.
    json j{{"path", c->gameObject().path()}, {"component", c->typeInfo().name}};
    if (g_identityWrites > 0) j["instance"] = handleOf(c);
    return j;
}

const TypeInfo& typeOfComponent(const Component* c) { return c->typeInfo(); }

}  // namespace reflect_detail

bool readFloats(const json& j, float* out, int minCount, int maxCount, std::string& err, const char* what) {
    // Checking the count first keeps writes within out, which must have room for maxCount floats.
    // Three numbers given for a [x, y] field report "expected [x, y], got a list of 3".
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
        err = std::string("expected ") + what + ", got " + reflect_detail::jsonKind(j);
        if (j.is_array()) err += " of " + std::to_string(j.size());
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            err = std::string("expected ") + what + ": element " + std::to_string(i) + " is " + reflect_detail::jsonKind(j[i]);
            return false;
        }
        double d = j[i].get<double>();
        if (!std::isfinite(d)) {
            err = "number is not finite";
            return false;
        }
        // The check is made on the double, before narrowing: 1e39 is finite as a double but lies
        // beyond the largest float, about 3.4e38.
        if (!reflect_detail::fitsFloat<float>(d)) {
            err = std::string("expected ") + what + ": element " + std::to_string(i) + " is out of range";
            return false;
        }
        // Elements are stored as they pass, so a failure at element 2 leaves out[0] and out[1]
        // already changed. Callers should pass a scratch array and copy it only on success.
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool FieldCodec<Color>::read(const json& j, Color& out, FieldReadContext*, std::string& err) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Length and digits are checked up front so that std::stoi below cannot throw. The cast to
        // unsigned char matters because isxdigit is undefined for negative char values.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); })) {
            // Pair i starts at character 1 + 2i. For "#FF8000" the pairs are FF, 80 and 00, giving
            // 1.0, 128/255 (about 0.502) and 0; with no fourth pair, alpha is 1.
            auto byte = [&](int i) { return static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f; };
            out = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
            return true;
        }
        err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"";
        return false;
    }
    // Alpha starts at 1, so a three-element list gives an opaque colour.
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(j, f, 3, 4, err, "a colour [r, g, b] or [r, g, b, a]")) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// ---- type registry ----------------------------------------------------------

namespace {
// types owns the TypeInfo objects and byName points at them. Holding them by unique_ptr keeps
// their addresses fixed while the vector grows, which base pointers and isA rely on. std::less<>
// lets a string_view be looked up without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};
Registry& registry() {
    // Created on first use, because registrations run during static initialisation, when a
    // namespace-level object in this file might not exist yet.
    static Registry r;
    return r;
}
}  // namespace

// The type can be found by name as soon as this returns, before its fields and operations have
// been filled in by define.
TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> t) {
    auto& r = registry();
    TypeInfo* p = t.get();
    auto it = r.byName.find(p->name);
    if (it != r.byName.end()) {
        // Two classes with one name would make scene files ambiguous.
        std::fprintf(stderr, "duplicate component type name \"%s\"\n", p->name.c_str());
        std::abort();
    }
    r.byName.emplace(p->name, p);
    r.types.push_back(std::move(t));
    return *p;
}

const std::string& typeName(const TypeInfo& type) { return type.name; }

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    // The map is ordered by name, so the result is sorted by name and does not depend on
    // registration order.
    for (auto& [n, t] : registry().byName) out.push_back(t);
    return out;
}

// The most derived type is searched first, so a field registered again under the same name hides
// the one in the base.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses, which works because each registered type has a single TypeInfo. A type
// counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Unlike findField, this does not hide repeats: a name registered in both base and derived type is
// listed twice, the base one first.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Runs the validators of the whole chain, bases first, and gathers their messages instead of
// stopping at the first. An empty result means that none of them complained.
std::vector<std::string> TypeInfo::validate(const Component& c) const {
    std::vector<std::string> errs;
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& v : (*it)->validators) v(c, errs);
    return errs;
}

GameObject* valueToObject(const Value& v) {
    if (auto p = v.as<Ref<GameObject>>()) return p->get();
    return nullptr;
}

// Stores a Ref even when g is null, so the variant then holds an object reference and not the
// empty state.
Value::Value(GameObject* g) : v(Ref<GameObject>(g)) {}

// Meant for messages, such as the one valueTo builds: text is quoted, and a list shows only its
// length.
std::string Value::describe() const {
    std::ostringstream o;
    std::visit([&](auto&& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) o << "(none)";
        else if constexpr (std::is_same_v<T, bool>) o << (x ? "true" : "false");
        else if constexpr (std::is_same_v<T, std::string>) o << '"' << x << '"';
        else if constexpr (std::is_same_v<T, Ref<GameObject>>) o << (x ? x->path() : std::string("(missing object)"));
        else if constexpr (std::is_same_v<T, Vec3>) o << '(' << x.x << ", " << x.y << ", " << x.z << ')';
        else if constexpr (std::is_same_v<T, ValueList>) o << "list of " << x.size();
        else o << x;
    }, v);
    return o.str();
}

}  // namespace eng
