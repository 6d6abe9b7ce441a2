#pragma once
// A value between minValue and maxValue set by dragging along the slider's
// rectangle; its fill and handle rectangles follow the value.
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
    ENG_COMPONENT(Slider, Selectable)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value_ = 0;  // scene field "value"
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent onValueChanged;  // passes the new value (float)

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); reports only a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * mathf::clamp01(n)); }

    void Awake() override { setValueWithoutNotify(value_); }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool useDragThreshold() const override { return false; }

private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 screen);
    void updateVisuals();
};

}  // namespace eng
