#pragma once
// Per-world user-interface bookkeeping: the live canvases in drawing order, hit
// tests of screen points against the drawn elements, the draw list for the front
// end, and the per-frame pointer dispatch of the current event system.
//
// Drawing order: canvases by sortingOrder, then scene order; inside a canvas,
// hierarchy order, so later siblings and children lie on top.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"
#include "engine/ui/RectLayout.hpp"

namespace eng {

class Canvas;
class EventSystem;
class Graphic;
class GameObject;

class UiSystem : public System {
public:
    explicit UiSystem(World& w) : System(w) {}
    static UiSystem& of(World& w);
    int order() const override { return -90; }  // right after Input
    void preUpdate() override;

    struct DrawItem {
        Graphic* graphic;
        Rect rect;         // local rectangle
        Affine2 toScreen;  // local -> screen pixels
        float alpha;       // drawAlpha()
        bool blocksInput;  // would catch a pointer here
    };
    // Every active, enabled graphic of every canvas, back to front.
    std::vector<DrawItem> drawList() const;
    // The front-most graphic at a screen point that catches pointers, or null.
    Graphic* raycast(Vec2 screen) const;
    std::vector<Canvas*> canvases() const;  // drawing order

    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addEventSystem(EventSystem* e);
    void removeEventSystem(EventSystem* e);
    EventSystem* currentEventSystem() const;

private:
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<EventSystem>> eventSystems_;
};

}  // namespace eng
