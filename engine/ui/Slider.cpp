/*
 * Turns a pointer position along the slider's rectangle into a value and shows the value through
 * the anchors of the fill and handle. Pointer input goes through setFromPointer to setValue, which
 * clamps, stores, redraws and then reports a change. Awake takes the silent path, so a loaded
 * value is clamped and drawn without raising the event.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Slider.hpp"

#include <cmath>

namespace eng {

ENG_REGISTER_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3});

ENG_REGISTER_COMPONENT(Slider) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("value", &Slider::value_);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("SetValue", &Slider::setValue);
    t.validate([](const Slider& s, std::vector<std::string>& errs) {
        if (s.maxValue < s.minValue) errs.push_back("maxValue is below minValue");
    });
}

float Slider::clampValue(float v) const {
    // Sorting the limits keeps the clamp valid when maxValue is below minValue. NaN and infinities
    // become the lower limit.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::clamp(std::isfinite(v) ? v : lo, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    float nv = clampValue(v);
    // Compared after clamping and rounding: with whole numbers and a value of 3, a drag to 3.4
    // rounds to 3 and reports nothing.
    if (nv == value_) return;
    setValueWithoutNotify(nv);
    onValueChanged.invoke(value_, name());
}

float Slider::normalizedValue() const {
    // Equal limits would leave no span to divide by.
    return maxValue == minValue ? 0.0f : mathf::inverseLerp(minValue, maxValue, value_);
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    // Only the anchors along the slider's axis change. At n = 0.3 the fill spans 0 to 0.3, or 0.7
    // to 1 when reversed, and the handle's two anchors meet at 0.3 or 0.7.
    if (RectTransform* f = fillRect.get()) {
        setAxis(f->anchorMin, reverse ? 1 - n : 0);
        setAxis(f->anchorMax, reverse ? 1 : n);
    }
    if (RectTransform* h = handleRect.get()) {
        setAxis(h->anchorMin, reverse ? 1 - n : n);
        setAxis(h->anchorMax, reverse ? 1 - n : n);
    }
}

void Slider::setFromPointer(Vec2 screen) {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt || !isInteractable()) return;
    Rect r = rt->rect();
    Vec2 local = rt->screenToLocal(screen);
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // With a width of 200 and a centred pivot, r.min.x is -100, so local.x = 50 gives 0.75, or
    // 0.25 after reversal. Points outside the rectangle go beyond 0..1 and are clamped in
    // setNormalizedValue.
    float n = vertical ? (r.size.y > 0 ? (local.y - r.min.y) / r.size.y : 0)
                       : (r.size.x > 0 ? (local.x - r.min.x) / r.size.x : 0);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point without waiting for a drag.
    setFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { setFromPointer(e.position); }

}  // namespace eng
