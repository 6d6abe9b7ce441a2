#pragma once
// The on-screen movement stick. While a finger holds it, its value is the finger's
// offset from the stick centre over the handle's travel, inside the unit circle;
// it writes the value to two named input axes every frame and drops back to zero
// on release. The first drag of its life raises onFirstDrag (tutorial hooks).
#include <functional>
#include <string>

#include "engine/input/StickMath.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

enum class JoystickType { Fixed, Floating };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    ENG_COMPONENT(Joystick, Component)
public:
    float handleRange = 1;  // travel as a fraction of the background's half size
    float deadZone = 0;
    StickAxes axisOptions = StickAxes::Both;
    JoystickType joystickType = JoystickType::Fixed;
    Ref<RectTransform> background;  // this object's rectangle when empty
    Ref<RectTransform> handle;      // moved to show the value
    std::string horizontalAxisName = "Joystick Move X";
    std::string verticalAxisName = "Joystick Move Y";
    UiEvent onFirstDrag;

    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vec2 Direction() const { return value_; }
    bool isHeld() const { return pointer_ != kNoPointer; }
    bool hadFirstDrag() const { return firstDragDone_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    bool useDragThreshold() const override { return false; }
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    RectTransform* area() const;
    void follow(Vec2 screen);
    void setValue(Vec2 v);
    Vec2 value_{};
    Vec2 centreLocal_{};  // stick centre in the background's local space
    Vec2 restPosition_{};  // the background's anchored position before a floating press
    int pointer_ = kNoPointer;
    bool firstDragDone_ = false;
};

}  // namespace eng
