#pragma once
// Reaching components of the menu's neighbours (shop, store, prize wheel, mission
// list) by their registered type name, so the menu works with or without them.
#include <string_view>

#include "engine/core/Value.hpp"

namespace eng {
class Component;
class GameObject;
class World;
}  // namespace eng

namespace sf::scenecalls {

// The first live component whose type is registered under `typeName` (inactive
// objects included); null when the type or the component is not there.
eng::Component* findByTypeName(eng::World& world, std::string_view typeName);
// Calls `op` on that component; false when there is none or the call failed (logged).
bool callOnType(eng::World& world, std::string_view typeName, std::string_view op, const eng::Value& arg = {});
// The object an object-reference field of `c` points at; null when unset or unknown.
eng::GameObject* objectField(eng::Component& c, std::string_view field);

}  // namespace sf::scenecalls
