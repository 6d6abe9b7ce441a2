/*
 * Sets the world's time scale to normal speed when the component starts.
 */
#include "game/shell/TimeScaleSetter.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(TimeScaleSetter) {}

void TimeScaleSetter::Start() { world().time().timeScale = 1.0f; }

}  // namespace sf
