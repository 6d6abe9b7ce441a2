/*
 * Reaches components by type name through the reflection registry, so a caller needs no header of
 * the class it uses. Lookups report failure as null and calls as false.
 */
#include "game/menu/SceneCalls.hpp"

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace sf::scenecalls {

// An unknown type name and a type with no component in the world both give null; with several
// components, the first one found is used.
eng::Component* findByTypeName(eng::World& world, std::string_view typeName) {
    const eng::TypeInfo* type = eng::TypeRegistry::find(typeName);
    if (!type) return nullptr;
    auto found = world.findComponentsOfType(*type, true);
    return found.empty() ? nullptr : found.front();
}

// A missing component returns false silently, while an operation that fails is also logged.
bool callOnType(eng::World& world, std::string_view typeName, std::string_view op, const eng::Value& arg) {
    eng::Component* c = findByTypeName(world, typeName);
    if (!c) return false;
    std::string err;
    if (c->call(op, arg, nullptr, &err)) return true;
    eng::Log::write(std::string(typeName) + "." + std::string(op) + " failed: " + err);
    return false;
}

eng::GameObject* objectField(eng::Component& c, std::string_view field) {
    const eng::FieldInfo* info = nullptr;
    for (const eng::FieldInfo* f : c.typeInfo().allFields())
        if (f->name == field) info = f;
    if (!info) return nullptr;
    // The reference is read in its JSON form, either a plain path string or an object with a
    // string "path"; any other shape leaves the path empty and gives null.
    eng::json j = info->get(c);
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("path") && j["path"].is_string()) path = j["path"].get<std::string>();
    if (path.empty()) return nullptr;
    return c.world().find(path);
}

}  // namespace sf::scenecalls
