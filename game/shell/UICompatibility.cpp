/*
 * Exposes an operation that writes a static flag, so the latest call through any instance wins.
 */
#include "game/shell/UICompatibility.hpp"

#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UICompatibility) { t.op("SetCompatibility", &UICompatibility::SetCompatibility); }

void UICompatibility::SetCompatibility(bool value) { gesturesOverUi = value; }

}  // namespace sf
