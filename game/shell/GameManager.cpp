/*
 * Registers a component type that exposes no fields or operations to scene data.
 */
#include "game/shell/GameManager.hpp"

#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameManager) {}

}  // namespace sf
