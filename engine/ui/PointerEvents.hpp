#pragma once
// Pointer events the event system delivers to user-interface objects. A component
// receives them by also deriving from the matching handler interface; the event goes
// to the first object, from the hit element up through its parents, that has a
// handler of that kind.
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace eng {

class GameObject;

struct PointerEventData {
    int pointerId = 0;       // finger id; -1 for the mouse
    Vec2 position;           // screen pixels
    Vec2 delta;              // movement since the previous frame
    Vec2 pressPosition;      // where the press began
    Ref<GameObject> pointerPress;  // receiver of the press (for up and click)
    Ref<GameObject> hovered;       // element under the pointer now
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
    // Controls that follow the finger at once (sticks, sliders) skip the few pixels of
    // movement that otherwise tell a drag from a tap.
    virtual bool useDragThreshold() const { return true; }
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace eng
