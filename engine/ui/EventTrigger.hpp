#pragma once
// Binds the raw pointer events of an element to operations in scene data (hold
// buttons that act on press and on release).
#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
    ENG_COMPONENT(EventTrigger, Component)
public:
    UiEvent onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(const PointerEventData&) override { onPointerDown.invoke({}, name()); }
    void OnPointerUp(const PointerEventData&) override { onPointerUp.invoke({}, name()); }
    void OnPointerClick(const PointerEventData&) override { onPointerClick.invoke({}, name()); }
    void OnBeginDrag(const PointerEventData&) override { onBeginDrag.invoke({}, name()); }
    void OnDrag(const PointerEventData&) override { onDrag.invoke({}, name()); }
    void OnEndDrag(const PointerEventData&) override { onEndDrag.invoke({}, name()); }
};

}  // namespace eng
