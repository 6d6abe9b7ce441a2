/*
 * Offers scene bindings one operation that writes a flag shared process-wide.
 */
#include "game/shell/UICompatibility.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UICompatibility) { t.op("SetCompatibility", &UICompatibility::SetCompatibility); }

void UICompatibility::SetCompatibility(bool value) { gesturesOverUi = value; }

}  // namespace sf
