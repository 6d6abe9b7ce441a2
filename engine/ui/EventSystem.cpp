/*
 * Turns touches and mouse state into pointer events for the interface. process() feeds each
 * pointer through press, move and release, keeping its state in pointers_ under the finger id, or
 * -1 for the mouse. A press picks the receivers from the object it hits, and later moves and the
 * release go to those stored receivers even when the pointer has left them. A release clears them,
 * so releasing again sends nothing.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(EventSystem) {
    t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

// The nearest object wins: a press on a label inside a button climbs to the button if the label
// has no handler of its own.
template <class H>
GameObject* findEventHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        for (auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->isDestroyPending()) return g;
    return nullptr;
}

namespace {
// Sends one event to every matching component of the receiver (a Button and an
// EventTrigger on one object both hear it). The receiver may die in a handler.
template <class H, class Fn>
void execute(GameObject* target, Fn fn) {
    Ref<GameObject> keep = target;
    if (!target) return;
    // Matches are collected before any handler runs, because a handler may add or remove
    // components and upset a loop over the live list.
    std::vector<Ref<Component>> comps;
    for (auto& c : target->components())
        if (dynamic_cast<H*>(c.get())) comps.push_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        // Checked again before each call, since an earlier handler may have destroyed the object
        // or disabled a later component.
        if (!keep || !c || !c->isActiveAndEnabled() || c->isDestroyPending()) continue;
        fn(*dynamic_cast<H*>(c));
    }
}
}  // namespace

EventSystem* EventSystem::current(World& w) {
    UiSystem* ui = w.findSystem<UiSystem>();
    return ui ? ui->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() { world().system<UiSystem>().addEventSystem(this); }

void EventSystem::OnDisable() {
    // Held pointers are released as canceled, so receivers still active get their up and end-drag
    // events but no click.
    for (auto& [id, p] : pointers_) release(p, p.data.position, true);
    pointers_.clear();
    world().system<UiSystem>().removeEventSystem(this);
}

GameObject* EventSystem::raycast(Vec2 screen) const {
    Graphic* g = UiSystem::of(world()).raycast(screen);
    return g ? &g->gameObject() : nullptr;
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    Input& in = Input::of(world());
    // Any negative id means the mouse, which counts only while mousePresent is set.
    if (pointerId < 0) return in.mousePresent && raycast(in.mousePosition()) != nullptr;
    const Touch* t = in.findTouch(pointerId);
    return t && raycast(t->position) != nullptr;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.data.pointerPress.get();
}

void EventSystem::press(Pointer& p, Vec2 pos) {
    GameObject* hit = raycast(pos);
    p.data.position = p.data.pressPosition = pos;
    p.data.delta = {};
    p.data.hovered = hit;
    p.data.dragging = false;
    GameObject* receiver = findEventHandler<IPointerDownHandler>(hit);
    // Click handlers are tried only after the whole parent chain has no down handler, so a down
    // handler far up wins over a nearer object that only takes clicks.
    if (!receiver) receiver = findEventHandler<IPointerClickHandler>(hit);
    p.data.pointerPress = receiver;
    p.eligibleForClick = receiver != nullptr;
    // Found separately from the press receiver, so a button can take the press while a parent
    // around it takes the drag.
    p.drag = findEventHandler<IDragHandler>(hit);
    execute<IPointerDownHandler>(receiver, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::move(Pointer& p, Vec2 pos, Vec2 delta) {
    p.data.position = pos;
    p.data.delta = delta;
    GameObject* drag = p.drag.get();
    if (!drag) return;
    if (!p.data.dragging) {
        bool threshold = true;
        // One handler that declines the threshold turns it off for the whole object.
        execute<IDragHandler>(drag, [&](IDragHandler& h) { threshold = threshold && h.useDragThreshold(); });
        float moved = (pos - p.data.pressPosition).length();
        // With a threshold of 10 and a press at (100, 100), a pointer at (103, 104) has moved 5
        // and waits, while (106, 108) has moved 10 and starts the drag. Without a threshold, any
        // nonzero delta starts it.
        if (threshold ? moved < static_cast<float>(pixelDragThreshold) : delta == Vec2{}) return;
        p.data.dragging = true;
        execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // Dragging something other than what was pressed ends the press.
        if (GameObject* pressed = p.data.pointerPress.get(); pressed && pressed != drag) {
            execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.data.pointerPress.reset();
            p.eligibleForClick = false;
        }
    } else if (delta == Vec2{}) {
        // A drag in progress sends nothing while the pointer rests.
        return;
    }
    // The frame that starts a drag also reaches this line, so OnBeginDrag is followed at once by
    // OnDrag. The receiver is read again because a handler above may have destroyed it.
    execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::release(Pointer& p, Vec2 pos, bool canceled) {
    p.data.position = pos;
    GameObject* hit = raycast(pos);
    p.data.hovered = hit;
    GameObject* pressed = p.data.pointerPress.get();
    execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    // Compares click receivers, not hit objects, so releasing over a different child of the same
    // button still clicks. A drag of the pressed object itself keeps the click, which then comes
    // before the end-drag event.
    if (!canceled && p.eligibleForClick && pressed && findEventHandler<IPointerClickHandler>(hit) == pressed)
        execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging)
        execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    p.data.pointerPress.reset();
    p.drag.reset();
    p.data.dragging = false;
    p.eligibleForClick = false;
}

void EventSystem::process() {
    Input& in = Input::of(world());
    // Entries not marked again below count as vanished and are dropped at the end.
    for (auto& [id, p] : pointers_) p.seen = false;
    for (const Touch& t : in.touches()) {
        Pointer& p = pointers_[t.fingerId];
        p.seen = true;
        p.data.pointerId = t.fingerId;
        switch (t.phase) {
            case TouchPhase::Began: press(p, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: move(p, t.position, t.deltaPosition); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                release(p, t.position, t.phase == TouchPhase::Canceled);
                p.seen = false;  // finished: forget it below (release again is a no-op)
                break;
        }
    }
    if (in.mousePresent) {
        // Unlike a finished touch, the mouse keeps its entry between presses for as long as it is
        // present.
        Pointer& p = pointers_[-1];
        p.seen = true;
        p.data.pointerId = -1;
        if (in.getMouseButtonDown(0)) press(p, in.mousePosition());
        else if (in.getMouseButtonUp(0)) release(p, in.mousePosition(), false);
        else if (in.getMouseButton(0)) move(p, in.mousePosition(), in.mouseDelta());
        else p.data.position = in.mousePosition();
    }
    // Pointers that vanished without an end (input reset) are released without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!it->second.seen) {
            release(it->second, it->second.data.position, true);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

// The template's body is in this file, so other files can link only against the handler types
// listed here; a new one used elsewhere needs its own line.
template GameObject* findEventHandler<IPointerDownHandler>(GameObject*);
template GameObject* findEventHandler<IPointerUpHandler>(GameObject*);
template GameObject* findEventHandler<IPointerClickHandler>(GameObject*);
template GameObject* findEventHandler<IBeginDragHandler>(GameObject*);
template GameObject* findEventHandler<IDragHandler>(GameObject*);
template GameObject* findEventHandler<IEndDragHandler>(GameObject*);

}  // namespace eng
