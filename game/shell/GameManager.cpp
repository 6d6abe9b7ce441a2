/*
 * Registers the marker component, with no fields or operations.
 */
#include "game/shell/GameManager.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameManager) {}

}  // namespace sf
