#include "game/menu/UIWindow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UIWindow) {}

void UIWindow::OnPointerDown(const eng::PointerEventData&) { gameObject().setAsLastSibling(); }

void UIWindow::OnDrag(const eng::PointerEventData& e) {
    auto* rt = getComponent<eng::RectTransform>();
    if (!rt) return;
    // Pointer movement is in screen pixels; the rectangle lives in canvas units.
    float scale = 1;
    if (auto* canvas = gameObject().getComponentInParent<eng::Canvas>()) scale = canvas->scale();
    if (scale <= 0) scale = 1;
    rt->anchoredPosition = rt->anchoredPosition + e.delta * (1.0f / scale);
}

}  // namespace sf
