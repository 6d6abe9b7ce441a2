#pragma once
// What a component's header needs of reflection: the ENG_COMPONENT hook and the names
// of the reflection types. The field codecs and the registration macros (and with them
// the whole JSON library) are in engine/core/Reflect.hpp, which only the .cpp files that
// register types or read fields include.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {

using json = nlohmann::json;
class FieldReadContext;
class TypeInfo;
// Reads and writes a field of type T in scene data; specialised next to a type that
// needs its own (engine/ui/UiEvent.hpp), defined in Reflect.hpp.
template <class T, class Enable = void>
struct FieldCodec;
// The registered name of a type, for code that has only its header.
const std::string& typeName(const TypeInfo& type);

}  // namespace eng

// Declares a component class's reflection hooks; put it first in the class body.
#define ENG_COMPONENT(Class, Base)                                                  \
public:                                                                             \
    using Super = Base;                                                             \
    static const ::eng::TypeInfo& staticType();                                     \
    const ::eng::TypeInfo& typeInfo() const override { return Class::staticType(); } \
                                                                                    \
private:
