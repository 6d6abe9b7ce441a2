/*
 * Binds C++ members to names and JSON by wrapping them in type-erased closures. Registration runs
 * during static initialisation: define creates and registers a TypeInfo, then the registration
 * body adds closures to it through a TypeBuilder. Later a field's set and get go through the
 * FieldCodec chosen at compile time for the member's type, while an operation's call converts its
 * argument with valueTo and its result with toValue. Enums and records keep their own tables,
 * which must be filled before values of those types are read by name or by key. Failures travel
 * back as false plus a message in err.
 */
#pragma once
// Reflection: each component type registers, next to its own class, its name, its
// fields (read from scene files, set and dumped by the runner) and its operations
// callable by name (delayed calls, messages, UI buttons, the runner).
//
//   class Door : public eng::Component {
//       ENG_COMPONENT(Door, eng::Component)
//       float openTime = 1.0f;
//       void Open();
//   };
//   ENG_REGISTER_COMPONENT(Door) { t.field("openTime", &Door::openTime); t.op("Open", &Door::Open); }
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/TypeDecl.hpp"
#include "engine/core/Value.hpp"
#include "engine/math/Math.hpp"

namespace eng {

class Component;
class GameObject;
class TypeInfo;

// Resolves references while field values are read. Scene files refer to objects by
// their file-local id ({"ref": "id"}); the runner may refer by path ({"path": "/A/B"}).
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    // A null return makes the read fail with err as its message, so an override has to set err
    // whenever it returns null.
    virtual GameObject* resolveId(const std::string& id, std::string& err);
    virtual GameObject* resolvePath(const std::string& path, std::string& err);
    // References written inside an IdentityWriteScope also carry their target's handle;
    // a context that knows what to make of it (the object cloner) returns the object or
    // component to use. Null: resolve by path as usual.
    virtual Object* resolveInstance(std::uint32_t /*slot*/, std::uint32_t /*generation*/) { return nullptr; }
};

namespace reflect_detail {
// While one is alive, field reads (get) write references with their target's handle
// next to its path: paths cannot tell apart objects or components with the same name.
class IdentityWriteScope {
public:
    IdentityWriteScope();
    ~IdentityWriteScope();
    // Copying is deleted because a copy would lower the counter on destruction without ever having
    // raised it.
    IdentityWriteScope(const IdentityWriteScope&) = delete;
    IdentityWriteScope& operator=(const IdentityWriteScope&) = delete;
};
GameObject* resolveObject(const json& j, FieldReadContext* ctx, std::string& err);
Component* findComponent(GameObject* go, const TypeInfo& want, const json& j, std::string& err,
                         FieldReadContext* ctx = nullptr);
json writeObject(const GameObject* go);
json writeComponent(const Component* c);
const TypeInfo& typeOfComponent(const Component* c);
std::string jsonKind(const json& j);
template <class>
inline constexpr bool always_false = false;

// Whether a JSON or argument number fits an integer field exactly (converting one that
// does not is undefined, and silently wrong in practice).
template <class T>
bool fitsInteger(long long v) {
    // The bounds are compared in a type wide enough for both sides. For an unsigned T the sign is
    // tested first, since -1 cast to unsigned long long would become a huge value and not a small
    // one.
    if constexpr (std::is_signed_v<T>)
        return v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
               v <= static_cast<long long>(std::numeric_limits<T>::max());
    else
        return v >= 0 && static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
}
// A separate overload for unsigned input, because values above the long long maximum would turn
// negative if they were passed through the signed one.
template <class T>
bool fitsInteger(unsigned long long v) {
    return v <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
}
// Accepts whole numbers only. The upper test is "less than max + 1" because the maximum of a
// 64-bit type has no exact double: it rounds up to 2^63, and a "<=" test would let 2^63 itself
// through. For an 8-bit unsigned T the test is d < 256, so 255 passes and 256 does not.
template <class T>
bool fitsInteger(double d) {
    return std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
           d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
}
// Finite and within the range of T (a double too big for a float field becomes inf).
template <class T>
bool fitsFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
}
}  // namespace reflect_detail

// ---- enums ---------------------------------------------------------------
// Function-local statics: static members of class templates would be initialised in
// no particular order relative to the registrations that fill them.
template <class E>
struct EnumTable {
    struct Data {
        // May stay empty for an enum that was never registered; integers are then accepted without
        // a check against names.
        std::vector<std::pair<std::string, int>> entries;
        std::string name;
    };
    static Data& data() {
        static Data d;
        return d;
    }
};
// Appends to the table and does not clear it, so each enum should be registered once. The order of
// entries matters when two names share a value: writing uses the first.
template <class E>
bool registerEnum(const char* name, std::initializer_list<std::pair<const char*, int>> entries) {
    EnumTable<E>::data().name = name;
    for (auto& e : entries) EnumTable<E>::data().entries.emplace_back(e.first, e.second);
    return true;
}
// Variadic because the entries contain commas, as in {"Open", 0}, {"Shut", 1}, which the
// preprocessor would otherwise take for separate arguments. E becomes part of a variable name, so
// it must be a plain identifier without "::".
#define ENG_REGISTER_ENUM(E, ...) \
    [[maybe_unused]] static const bool sfEnumRegistered_##E = ::eng::registerEnum<E>(#E, {__VA_ARGS__})

// ---- plain records (nested structs in scene data) --------------------------
struct RecordField {
    std::string name;
    // The void pointer must point at the record type whose table holds this entry; the closure
    // casts it back without a check.
    std::function<bool(void*, const json&, FieldReadContext*, std::string&)> set;
    std::function<json(const void*)> get;
};
template <class R>
struct RecordTable {
    struct Data {
        std::vector<RecordField> fields;
        // An empty name marks a record that was not registered, and FieldCodec refuses to read it.
        std::string name;
    };
    static Data& data() {
        static Data d;
        return d;
    }
};
template <class R>
class RecordBuilder;

// ---- field codecs ----------------------------------------------------------
template <class T, class Enable>
struct FieldCodec {
    static bool read(const json& j, T& out, FieldReadContext* ctx, std::string& err) {
        // bool has to come before the integral case, since it is an integral type too and would
        // otherwise accept numbers.
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return fail(err, "a bool", j);
            out = j.get<bool>();
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_integer()) {
                // The JSON library stores signed and unsigned integers apart, and each is read in
                // its own type so that no value wraps before the range test. For an unsigned 8-bit
                // field, 300 fails against the maximum and -1 fails the sign test.
                bool fits = j.is_number_unsigned() ? reflect_detail::fitsInteger<T>(j.get<unsigned long long>())
                                                   : reflect_detail::fitsInteger<T>(j.get<long long>());
                if (!fits) {
                    err = "integer out of range";
                    return false;
                }
                out = j.is_number_unsigned() ? static_cast<T>(j.get<unsigned long long>()) : static_cast<T>(j.get<long long>());
                return true;
            }
            if (j.is_number_float()) {
                double d = j.get<double>();
                // A float with no fraction counts as an integer, so 3.0 is read as 3. A value such
                // as 3.5 falls through to the "expected an integer" error.
                if (std::isfinite(d) && d == std::trunc(d)) {
                    if (!reflect_detail::fitsInteger<T>(d)) {
                        err = "integer out of range";
                        return false;
                    }
                    out = static_cast<T>(d);
                    return true;
                }
            }
            return fail(err, "an integer", j);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return fail(err, "a number", j);
            double d = j.get<double>();
            if (!std::isfinite(d)) {
                err = "number is not finite";
                return false;
            }
            if (!reflect_detail::fitsFloat<T>(d)) {
                err = "number out of range";
                return false;
            }
            out = static_cast<T>(d);
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            auto& entries = EnumTable<T>::data().entries;
            if (j.is_number_integer()) {
                int v = j.get<int>();
                // Without registered entries there is nothing to check against, so the number is
                // taken as it is.
                if (entries.empty()) {
                    out = static_cast<T>(v);
                    return true;
                }
                for (auto& e : entries)
                    if (e.second == v) {
                        out = static_cast<T>(v);
                        return true;
                    }
                err = "value " + std::to_string(v) + " is not a " + EnumTable<T>::data().name;
                return false;
            }
            if (j.is_string()) {
                auto s = j.get<std::string>();
                for (auto& e : entries)
                    if (e.first == s) {
                        out = static_cast<T>(e.second);
                        return true;
                    }
                err = "\"" + s + "\" is not a " + (EnumTable<T>::data().name.empty() ? "known name" : EnumTable<T>::data().name);
                return false;
            }
            return fail(err, "an enum name or integer", j);
        } else if constexpr (std::is_class_v<T>) {
            if (RecordTable<T>::data().name.empty()) {
                err = "record type is not registered";
                return false;
            }
            if (!j.is_object()) return fail(err, "an object (" + RecordTable<T>::data().name + ")", j);
            // Only keys present in the JSON are assigned, and members without a key keep what out
            // held before. An unknown key is an error, so misspelt names in scene data do not pass
            // unnoticed.
            for (auto it = j.begin(); it != j.end(); ++it) {
                const RecordField* f = nullptr;
                for (auto& rf : RecordTable<T>::data().fields)
                    if (rf.name == it.key()) f = &rf;
                if (!f) {
                    err = "unknown field \"" + it.key() + "\" of " + RecordTable<T>::data().name;
                    return false;
                }
                std::string sub;
                // Members are written straight into out, so a failure on a later key leaves
                // earlier ones changed. TypeBuilder::field and the list codec read into a
                // temporary for this reason. The key goes in front of the message, so nested
                // errors read like a path: "size: expected a number, got a text".
                if (!f->set(&out, it.value(), ctx, sub)) {
                    err = it.key() + ": " + sub;
                    return false;
                }
            }
            return true;
        } else {
            static_assert(reflect_detail::always_false<T>, "unsupported field type");
        }
    }
    static json write(const T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
            return v;
        } else if constexpr (std::is_enum_v<T>) {
            // Writes the name where there is one, so that files survive a change of the numbers. A
            // value with no entry is written as an integer.
            for (auto& e : EnumTable<T>::data().entries)
                if (e.second == static_cast<int>(v)) return e.first;
            return static_cast<int>(v);
        } else {
            json o = json::object();
            for (auto& rf : RecordTable<T>::data().fields) o[rf.name] = rf.get(&v);
            return o;
        }
    }
    static bool fail(std::string& err, const std::string& want, const json& j) {
        err = "expected " + want + ", got " + reflect_detail::jsonKind(j);
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const json& j, std::string& out, FieldReadContext*, std::string& err) {
        if (!j.is_string()) {
            err = "expected a text, got " + reflect_detail::jsonKind(j);
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static json write(const std::string& v) { return v; }
};

bool readFloats(const json& j, float* out, int minCount, int maxCount, std::string& err, const char* what);

template <>
struct FieldCodec<Vec2> {
    static bool read(const json& j, Vec2& out, FieldReadContext*, std::string& err) {
        // Read into a local array because readFloats may fill part of it before failing; out
        // changes only on success.
        float f[2];
        if (!readFloats(j, f, 2, 2, err, "[x, y]")) return false;
        out = {f[0], f[1]};
        return true;
    }
    static json write(const Vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool read(const json& j, Vec3& out, FieldReadContext*, std::string& err) {
        float f[3];
        if (!readFloats(j, f, 3, 3, err, "[x, y, z]")) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static json write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Quat> {
    // Euler degrees [x, y, z] or a quaternion [x, y, z, w].
    static bool read(const json& j, Quat& out, FieldReadContext*, std::string& err) {
        float f[4] = {0, 0, 0, 1};
        if (!readFloats(j, f, 3, 4, err, "euler [x, y, z] or quaternion [x, y, z, w]")) return false;
        // The element count picks the meaning. Three numbers are Euler angles; four are a
        // quaternion, normalised so that hand-written values need not have unit length: [0, 0, 0,
        // 2] becomes [0, 0, 0, 1].
        out = j.size() == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
        return true;
    }
    // Writes three angles, which read takes back through its Euler form.
    static json write(const Quat& q) {
        Vec3 e = q.eulerAngles();
        return json::array({e.x, e.y, e.z});
    }
};
template <>
struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static bool read(const json& j, Color& out, FieldReadContext*, std::string& err);
    static json write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const json& j, std::vector<T>& out, FieldReadContext* ctx, std::string& err) {
        if (!j.is_array()) {
            err = "expected a list, got " + reflect_detail::jsonKind(j);
            return false;
        }
        // The new list is built aside, so a bad element leaves out as it was, and the old list is
        // replaced as a whole, not merged.
        std::vector<T> tmp;
        tmp.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Each element starts from its default value, so record members missing from the JSON
            // get their defaults and not values from the old list.
            T item{};
            std::string sub;
            if (!FieldCodec<T>::read(j[i], item, ctx, sub)) {
                // The index goes in front of the message, giving for example "[2]: expected a
                // number, got a text".
                err = "[" + std::to_string(i) + "]: " + sub;
                return false;
            }
            tmp.push_back(std::move(item));
        }
        out = std::move(tmp);
        return true;
    }
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool read(const json& j, Ref<T>& out, FieldReadContext* ctx, std::string& err) {
        // null is a valid value that clears the reference, and it is also what write produces for
        // an empty one.
        if (j.is_null()) {
            out.reset();
            return true;
        }
        GameObject* go = reflect_detail::resolveObject(j, ctx, err);
        if (!go) return false;
        if constexpr (std::is_same_v<T, GameObject>) {
            out = go;
            return true;
        } else {
            // The same JSON is passed on because it may name a component type or carry a handle
            // besides the object's path. The static_cast below relies on the result being of the
            // type asked for here.
            Component* c = reflect_detail::findComponent(go, T::staticType(), j, err, ctx);
            if (!c) return false;
            out = static_cast<T*>(c);
            return true;
        }
    }
    static json write(const Ref<T>& r) {
        if constexpr (std::is_same_v<T, GameObject>)
            return reflect_detail::writeObject(r.get());
        else
            return reflect_detail::writeComponent(r.get());
    }
};

// ---- type information -----------------------------------------------------
struct FieldInfo {
    std::string name;
    // Leaves the component unchanged when it returns false. The component must be of the
    // registering type or derived from it, as the closure casts without a check.
    std::function<bool(Component&, const json&, FieldReadContext*, std::string&)> set;
    std::function<json(const Component&)> get;
};

struct OpInfo {
    std::string name;
    // Taken from the signature at registration. It informs callers only; call itself does not
    // consult it.
    bool takesArgument = false;
    // Returns false with err set when the argument cannot be converted, and the operation has then
    // not run. An operation that returns void leaves the result value untouched.
    std::function<bool(Component&, const Value&, Value&, std::string&)> call;
};

template <class A>
bool valueTo(const Value& v, A& out, std::string& err);

class TypeInfo {
public:
    std::string name;
    // Null ends the chain, so walks over the bases stop here.
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // Holds only the fields this type registered itself. findField and allFields hand out pointers
    // into this vector, so adding a field later can leave those pointers dangling.
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::function<void(const Component&, std::vector<std::string>&)>> validators;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
    // Fields of this type and its bases, bases first.
    std::vector<const FieldInfo*> allFields() const;
    std::vector<std::string> validate(const Component& c) const;
};

class TypeRegistry {
public:
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
    static TypeInfo& add(std::unique_ptr<TypeInfo> t);
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : info_(t) {}

    template <class F, class B>
    TypeBuilder& field(const char* name, F B::*member) {
        // A member inherited from a base may be registered on the derived type, but not a member
        // of an unrelated class.
        static_assert(std::is_base_of_v<B, C>);
        FieldInfo f;
        f.name = name;
        f.set = [member](Component& c, const json& j, FieldReadContext* ctx, std::string& err) {
            // Works on a copy of the current value. A failed read then leaves the component alone,
            // and a record that names only some keys keeps the rest of its present values.
            F tmp = static_cast<C&>(c).*member;
            if (!FieldCodec<F>::read(j, tmp, ctx, err)) return false;
            static_cast<C&>(c).*member = std::move(tmp);
            return true;
        };
        f.get = [member](const Component& c) { return FieldCodec<F>::write(static_cast<const C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation without a parameter ignores whatever argument the caller passes; it is not an
    // error.
    template <class R, class B>
    TypeBuilder& op(const char* name, R (B::*fn)()) {
        OpInfo o;
        o.name = name;
        o.call = [fn](Component& c, const Value&, Value& result, std::string&) {
            if constexpr (std::is_void_v<R>)
                (static_cast<C&>(c).*fn)();
            else
                result = toValue((static_cast<C&>(c).*fn)());
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    template <class R, class B, class A>
    TypeBuilder& op(const char* name, R (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        o.takesArgument = true;
        o.call = [fn](Component& c, const Value& v, Value& result, std::string& err) {
            // With an empty value the operation still runs, on a value-initialised argument: an
            // int parameter gets 0 and a string gets "". Arg drops const and reference, so a const
            // std::string& parameter is served from this local.
            Arg a{};
            if (!v.empty() && !valueTo<Arg>(v, a, err)) return false;
            if constexpr (std::is_void_v<R>)
                (static_cast<C&>(c).*fn)(a);
            else
                result = toValue((static_cast<C&>(c).*fn)(a));
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    // Static operations (called by name through any instance of the type).
    template <class R>
    TypeBuilder& op(const char* name, R (*fn)()) {
        OpInfo o;
        o.name = name;
        // The component is unused here, but the signature matches member operations so that
        // callers need not tell the two apart.
        o.call = [fn](Component&, const Value&, Value& result, std::string&) {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                result = toValue(fn());
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(const char* name, R (*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        o.takesArgument = true;
        o.call = [fn](Component&, const Value& v, Value& result, std::string& err) {
            Arg a{};
            if (!v.empty() && !valueTo<Arg>(v, a, err)) return false;
            if constexpr (std::is_void_v<R>)
                fn(a);
            else
                result = toValue(fn(a));
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    // Checks done after a scene file sets the fields (negative sizes and the like).
    TypeBuilder& validate(std::function<void(const C&, std::vector<std::string>&)> fn) {
        // The stored closure takes the general Component and casts it, so validators of different
        // classes fit in one list. They run only when TypeInfo::validate is called, not on each
        // set.
        info_.validators.push_back(
            [fn = std::move(fn)](const Component& c, std::vector<std::string>& errs) { fn(static_cast<const C&>(c), errs); });
        return *this;
    }

private:
    // bool is tested before the integral case so that it stays a bool and does not become 0 or 1.
    // Enums are returned as their number, and doubles are narrowed to float. A type Value cannot
    // hold gives an empty Value, so the operation still succeeds but its result is dropped.
    template <class R>
    static Value toValue(R&& r) {
        using T = std::remove_cvref_t<R>;
        if constexpr (std::is_same_v<T, bool>)
            return Value(static_cast<bool>(r));
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return Value(static_cast<int>(r));
        else if constexpr (std::is_floating_point_v<T>)
            return Value(static_cast<float>(r));
        else if constexpr (std::is_constructible_v<Value, T>)
            return Value(std::forward<R>(r));
        else
            return Value();
    }
    TypeInfo& info_;
};

template <class R>
class RecordBuilder {
public:
    template <class F>
    RecordBuilder& field(const char* name, F R::*member) {
        RecordField f;
        f.name = name;
        f.set = [member](void* o, const json& j, FieldReadContext* ctx, std::string& err) {
            // Reads directly into the record, unlike TypeBuilder::field; protection against
            // half-written values comes from the codec or field that encloses it.
            return FieldCodec<F>::read(j, static_cast<R*>(o)->*member, ctx, err);
        };
        f.get = [member](const void* o) { return FieldCodec<F>::write(static_cast<const R*>(o)->*member); };
        RecordTable<R>::data().fields.push_back(std::move(f));
        return *this;
    }
};
template <class R>
bool registerRecord(const char* name, void (*fn)(RecordBuilder<R>&)) {
    // Setting the name is what makes the codec accept this record type. Fields are appended, so a
    // second registration of the same record would list them twice.
    RecordTable<R>::data().name = name;
    RecordBuilder<R> b;
    fn(b);
    return true;
}

namespace reflect_detail {
template <class C>
TypeInfo& define(const char* name, void (*fn)(TypeBuilder<C>&)) {
    auto t = std::make_unique<TypeInfo>();
    t->name = name;
    // A class that names itself as Super is the root and keeps a null base. For the others, asking
    // for the base's staticType() registers the base first, whatever order the .cpp files are
    // initialised in.
    if constexpr (!std::is_same_v<typename C::Super, C>) t->base = &C::Super::staticType();
    // create stays empty for classes that are abstract or lack a default constructor, so it must
    // be tested before it is called.
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        t->create = [] { return std::unique_ptr<Component>(new C()); };
    // The reference is taken from the registry because t is empty after the move. The body then
    // fills in the registered object in place.
    TypeInfo& ref = TypeRegistry::add(std::move(t));
    TypeBuilder<C> b(ref);
    fn(b);
    return ref;
}
}  // namespace reflect_detail

// Registers a component type under its class name; the body fills in fields and ops
// through `t`. Use inside the class's namespace in its .cpp.
#define ENG_REGISTER_COMPONENT(Class)                                                             \
    static void sfRegister_##Class(::eng::TypeBuilder<Class>& t);                                 \
    const ::eng::TypeInfo& Class::staticType() {                                                  \
        static ::eng::TypeInfo& ti = ::eng::reflect_detail::define<Class>(#Class, &sfRegister_##Class); \
        return ti;                                                                                \
    }                                                                                             \
    [[maybe_unused]] static const bool sfRegistered_##Class = (Class::staticType(), true);        \
    static void sfRegister_##Class([[maybe_unused]] ::eng::TypeBuilder<Class>& t)

// The function is declared first so that the static initialiser can take its address; the macro
// ends in the function's header, and the braces written after it become the body. R is pasted into
// names, so it must be a plain identifier.
#define ENG_REGISTER_RECORD(R)                                                                       \
    static void sfRecord_##R(::eng::RecordBuilder<R>& r);                                           \
    [[maybe_unused]] static const bool sfRecordRegistered_##R = ::eng::registerRecord<R>(#R, &sfRecord_##R); \
    static void sfRecord_##R([[maybe_unused]] ::eng::RecordBuilder<R>& r)

// ---- argument conversion for operations called by name -----------------
GameObject* valueToObject(const Value& v);
template <class A>
bool valueTo(const Value& v, A& out, std::string& err) {
    // Each branch returns as soon as the held type fits and otherwise falls through to the shared
    // error at the end. Here an int counts as true unless it is 0, while a float or a text is
    // refused.
    if constexpr (std::is_same_v<A, bool>) {
        if (auto p = v.as<bool>()) return out = *p, true;
        if (auto p = v.as<int>()) return out = *p != 0, true;
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        if (auto p = v.as<int>()) return out = static_cast<A>(*p), true;
        // Truncated, but only within range (converting 1e20 is undefined).
        if (auto p = v.as<float>(); p && reflect_detail::fitsInteger<int>(std::trunc(static_cast<double>(*p))))
            return out = static_cast<A>(static_cast<int>(*p)), true;
        if (auto p = v.as<bool>()) return out = static_cast<A>(*p ? 1 : 0), true;
    } else if constexpr (std::is_floating_point_v<A>) {
        // Ints widen to floating point, but a bool is not accepted as a number here, unlike in the
        // integer branch.
        if (auto p = v.as<float>()) return out = *p, true;
        if (auto p = v.as<int>()) return out = static_cast<A>(*p), true;
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto p = v.as<std::string>()) return out = *p, true;
    } else if constexpr (std::is_same_v<A, Vec3>) {
        if (auto p = v.as<Vec3>()) return out = *p, true;
    } else if constexpr (std::is_same_v<A, Ref<GameObject>>) {
        if (auto p = v.as<Ref<GameObject>>()) return out = *p, true;
    } else if constexpr (std::is_same_v<A, GameObject*>) {
        // Gives the raw pointer held by the reference, which may be null; the conversion still
        // succeeds, so operations taking a GameObject* must cope with null.
        if (auto p = v.as<Ref<GameObject>>()) return out = p->get(), true;
    } else if constexpr (std::is_same_v<A, Value>) {
        return out = v, true;
    } else if constexpr (std::is_same_v<A, ValueList>) {
        if (auto p = v.as<ValueList>()) return out = *p, true;
    } else {
        static_assert(reflect_detail::always_false<A>, "unsupported operation argument type");
    }
    // Reached when no branch matched. The text "abc" passed to an int parameter gives: argument
    // "abc" does not fit.
    err = "argument " + v.describe() + " does not fit";
    return false;
}

}  // namespace eng
