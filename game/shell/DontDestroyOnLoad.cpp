/*
 * Registers its object with the world on waking, without checking for duplicates.
 */
#include "game/shell/DontDestroyOnLoad.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(DontDestroyOnLoad) {}

void DontDestroyOnLoad::Awake() { world().dontDestroyOnLoad(&gameObject()); }

}  // namespace sf
