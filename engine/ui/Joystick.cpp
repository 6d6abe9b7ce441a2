/*
 * Turns the finger that holds a movement stick into two input axis values and a handle position. A
 * press claims the pointer id and records the centre, each drag of that same pointer recomputes
 * the value through follow, and release or disabling sets it back to zero. The value passes
 * through setValue, the one place that stores it, writes the axes and moves the handle.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Joystick.hpp"

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace eng {

ENG_REGISTER_ENUM(StickAxes, {"Both", 0}, {"Horizontal", 1}, {"Vertical", 2});
ENG_REGISTER_ENUM(JoystickType, {"Fixed", 0}, {"Floating", 1});

ENG_REGISTER_COMPONENT(Joystick) {
    t.field("handleRange", &Joystick::handleRange);
    t.field("deadZone", &Joystick::deadZone);
    t.field("axisOptions", &Joystick::axisOptions);
    t.field("joystickType", &Joystick::joystickType);
    t.field("background", &Joystick::background);
    t.field("handle", &Joystick::handle);
    t.field("horizontalAxisName", &Joystick::horizontalAxisName);
    t.field("verticalAxisName", &Joystick::verticalAxisName);
    t.field("onFirstDrag", &Joystick::onFirstDrag);
    t.validate([](const Joystick& j, std::vector<std::string>& errs) {
        if (j.handleRange <= 0) errs.push_back("handleRange must be positive");
        // The range is half open: 0 passes, 1 is refused.
        if (j.deadZone < 0 || j.deadZone >= 1) errs.push_back("deadZone must be in 0..1");
    });
}

// Null when no background is set and the object has no rectangle of its own, so callers check the
// result.
RectTransform* Joystick::area() const {
    if (RectTransform* b = background.get()) return b;
    return getComponent<RectTransform>();
}

void Joystick::setValue(Vec2 v) {
    value_ = v;
    Input& in = Input::of(world());
    in.setAxis(horizontalAxisName, v.x);
    in.setAxis(verticalAxisName, v.y);
    RectTransform* a = area();
    if (RectTransform* h = handle.get(); h && a) {
        // The shorter side sets the travel: a 200 by 100 background with handleRange 1 gives a
        // radius of 50, and a value of (0.6, 0.8) puts the handle at (30, 40).
        float radius = std::min(a->rect().size.x, a->rect().size.y) * 0.5f * handleRange;
        h->anchoredPosition = v * radius;
    }
}

void Joystick::follow(Vec2 screen) {
    RectTransform* a = area();
    if (!a) return;
    Rect r = a->rect();
    // Must stay the same formula as in setValue, or the handle would no longer match the finger's
    // offset.
    float radius = std::min(r.size.x, r.size.y) * 0.5f * handleRange;
    setValue(StickMath::stickValue(centreLocal_, a->screenToLocal(screen), radius, deadZone, axisOptions));
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (isHeld()) return;  // a second finger does not take the stick over
    pointer_ = e.pointerId;
    RectTransform* a = area();
    if (!a) return;
    // Measured from the pivot, so it stays valid when a floating background is moved below.
    centreLocal_ = a->rect().center();
    if (joystickType == JoystickType::Floating) {
        // The stick jumps under the finger; offsets are measured from there.
        restPosition_ = a->anchoredPosition;
        Vec2 local = a->screenToLocal(e.position);
        a->anchoredPosition += local - a->rect().center();
    }
    // Sets the value from the press itself, so the stick responds before the finger moves.
    follow(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    if (!firstDragDone_) {
        // Set before the call, so a drag handled inside a listener cannot raise the event again.
        firstDragDone_ = true;
        onFirstDrag.invoke({}, name());
    }
    follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    if (joystickType == JoystickType::Floating)
        if (RectTransform* a = area()) a->anchoredPosition = restPosition_;
    setValue({});
}

// A stick disabled while held would otherwise stay claimed by its finger and keep its last value.
void Joystick::OnDisable() {
    pointer_ = kNoPointer;
    setValue({});
}

}  // namespace eng
