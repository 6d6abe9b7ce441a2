#pragma once
// The user-interface event dispatcher of a scene. Each frame (input phase) it hit-
// tests every touch (and the mouse when Input::mousePresent) and sends pointer down,
// up, click and drag events to the elements under them. Without an active event
// system the interface receives no input.
//
// A click goes to the press receiver when the release happens over the same receiver;
// a press that turns into a drag of another receiver is no longer a click.
#include <map>

#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace eng {

class Graphic;

class EventSystem : public Component {
    ENG_COMPONENT(EventSystem, Component)
public:
    int pixelDragThreshold = 10;

    // The live dispatcher of a world, or null.
    static EventSystem* current(World& w);
    // Whether the pointer (finger id, or -1 for the mouse) is over an element that catches
    // pointers. Unknown pointers are not over anything.
    bool isPointerOverGameObject(int pointerId = -1) const;
    // The element hit at a screen point, or null (through the world's user interface).
    GameObject* raycast(Vec2 screen) const;
    // The object currently pressed by a pointer, or null.
    GameObject* pressedObject(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void process();  // called by UiSystem in the input phase

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> drag;
        bool eligibleForClick = false;
        bool seen = false;
    };
    void press(Pointer& p, Vec2 pos);
    void move(Pointer& p, Vec2 pos, Vec2 delta);
    void release(Pointer& p, Vec2 pos, bool canceled);
    std::map<int, Pointer> pointers_;
};

// The first object from `from` up through its parents with an active, enabled
// component implementing H (the receiver of that kind of event), or null.
template <class H>
GameObject* findEventHandler(GameObject* from);

}  // namespace eng
