/*
 * Fits a canvas to the screen and maps its units to pixels. The size, the local rectangle and the
 * screen transform all go through scale(), which is worked out on each call, so they follow a
 * change of screen size without stored state. Enabling a canvas registers it with the world's
 * UiSystem, and disabling removes it.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace eng {

ENG_REGISTER_ENUM(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1});

ENG_REGISTER_COMPONENT(Canvas) {
    t.field("uiScaleMode", &Canvas::uiScaleMode);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.validate([](const Canvas& c, std::vector<std::string>& errs) {
        if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0)
            errs.push_back("referenceResolution must be positive");
        if (c.matchWidthOrHeight < 0 || c.matchWidthOrHeight > 1) errs.push_back("matchWidthOrHeight must be in 0..1");
        if (c.scaleFactor <= 0) errs.push_back("scaleFactor must be positive");
    });
}

Vec2 Canvas::screenSize() const { return Screen::of(world()).size(); }

float Canvas::scale() const {
    // A scaleFactor of zero or less falls back to 1, so this mode gives a positive scale even when
    // the field breaks the validation rule above.
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    return RectLayout::canvasScale(referenceResolution, screenSize(), matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so the canvas does not count itself; disabled canvases above
    // it are ignored.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Rect Canvas::localRect() const {
    Vec2 s = size();
    return {s * -0.5f, s};
}

Affine2 Canvas::toScreen() const {
    float k = scale();
    // Puts the local origin at the screen centre: at scale 2 on a 1600x1200 screen, the corner
    // (-400, -300) of an 800x600 canvas lands on (0, 0).
    return Affine2::trs(screenSize() * 0.5f, 0, {k, k});
}

void Canvas::syncRectTransform() {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt || !isRootCanvas()) return;
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    // The size is in canvas units, while the position below is in screen pixels.
    rt->sizeDelta = size();
    rt->anchoredPosition = screenSize() * 0.5f;
}

void Canvas::OnEnable() {
    world().system<UiSystem>().addCanvas(this);
    syncRectTransform();
}

void Canvas::OnDisable() { world().system<UiSystem>().removeCanvas(this); }

}  // namespace eng
