/*
 * Registers a graphic's scene fields and computes its drawn opacity.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Graphic) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

float Graphic::drawAlpha() const {
    // Each factor is clamped first: 0.5, 2 and 0.5 give 0.25.
    return mathf::clamp01(color.a) * mathf::clamp01(canvasAlpha) * CanvasGroup::groupAlpha(gameObject());
}

}  // namespace eng
