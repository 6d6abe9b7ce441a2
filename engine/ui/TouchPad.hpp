#pragma once
// The on-screen look area. While a finger drags on it, each frame's movement (in
// canvas units, times the sensitivity) is written to two named frame axes; frames
// without movement read zero.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class TouchPad : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    ENG_COMPONENT(TouchPad, Component)
public:
    Vec2 sensitivity{1, 1};
    std::string horizontalAxisName = "Joystick Look X";
    std::string verticalAxisName = "Joystick Look Y";
    UiEvent onFirstDrag;

    Vec2 lastDelta() const { return last_; }
    bool isHeld() const { return pointer_ != kNoPointer; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    bool useDragThreshold() const override { return false; }
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void write(Vec2 v);
    Vec2 last_{};
    int pointer_ = kNoPointer;
    bool firstDragDone_ = false;
};

}  // namespace eng
