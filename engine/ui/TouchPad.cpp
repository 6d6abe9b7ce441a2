/*
 * Writes the movement of one finger to two frame axes. The first pointer down owns the pad until
 * it is released or the pad is disabled, and other pointers are ignored meanwhile. The value comes
 * from each drag event's own movement, so no centre or start point is kept.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/TouchPad.hpp"

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/StickMath.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(TouchPad) {
    t.field("sensitivity", &TouchPad::sensitivity);
    t.field("horizontalAxisName", &TouchPad::horizontalAxisName);
    t.field("verticalAxisName", &TouchPad::verticalAxisName);
    t.field("onFirstDrag", &TouchPad::onFirstDrag);
}

void TouchPad::write(Vec2 v) {
    last_ = v;
    Input& in = Input::of(world());
    in.setFrameAxis(horizontalAxisName, v.x);
    in.setFrameAxis(verticalAxisName, v.y);
}

void TouchPad::OnPointerDown(const PointerEventData& e) {
    if (!isHeld()) pointer_ = e.pointerId;
}

void TouchPad::OnDrag(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    if (!firstDragDone_) {
        // Not cleared on release or disable, so the event comes once in the pad's life.
        firstDragDone_ = true;
        onFirstDrag.invoke({}, name());
    }
    // Without a canvas above, the scale of 1 takes pixels as canvas units.
    Canvas* c = nullptr;
    if (auto* rt = getComponent<RectTransform>()) c = rt->canvas();
    write(StickMath::lookValue(e.delta, c ? c->scale() : 1.0f, sensitivity));
}

void TouchPad::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    write({});
}

void TouchPad::OnDisable() {
    pointer_ = kNoPointer;
    last_ = {};
}

}  // namespace eng
