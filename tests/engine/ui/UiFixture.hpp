#pragma once
// A small interface on a 1280x720 screen with a canvas of the same reference size
// (scale 1, origin bottom-left): helpers to build elements and tap them.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace uitest {

// Counts the operations that interface events call by name.
class Counter : public eng::Component {
    ENG_COMPONENT(Counter, eng::Component)
public:
    int hits = 0;
    int sum = 0;
    float lastFloat = -1;
    bool lastBool = false;
    void Hit() { ++hits; }
    void Add(int n) { sum += n; }
    void TakeFloat(float f) { lastFloat = f; }
    void TakeBool(bool b) { lastBool = b; }
};

struct UiWorld {
    eng::World world;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* events = nullptr;
    eng::GameObject* receiver = nullptr;
    Counter* counter = nullptr;
    static constexpr float kDt = 1 / 60.0f;

    UiWorld() {
        canvas = &world.createObject("Canvas");
        auto& c = canvas->addComponent<eng::Canvas>();
        c.referenceResolution = {1280, 720};
        canvas->addComponent<eng::RectTransform>();
        events = &world.createObject("EventSystem");
        events->addComponent<eng::EventSystem>();
        receiver = &world.createObject("Receiver");
        counter = &receiver->addComponent<Counter>();
    }
    eng::Input& input() { return eng::Input::of(world); }
    // An element centred at `centre` (screen pixels) with the given size (parent units).
    eng::GameObject& element(const char* name, eng::GameObject* parent, eng::Vec2 centre, eng::Vec2 size,
                             bool image = true) {
        auto& go = world.createObject(name, parent ? parent : canvas);
        auto& rt = go.addComponent<eng::RectTransform>();
        eng::Rect parentRect;
        eng::Affine2 a;
        eng::RectTransform::resolve(*go.parent(), parentRect, a);
        rt.anchorMin = rt.anchorMax = {0, 0};  // bottom-left of the parent
        rt.anchoredPosition = a.unapply(centre) - parentRect.min;
        rt.sizeDelta = size;
        if (image) go.addComponent<eng::Image>();
        return go;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    void tap(eng::Vec2 at, int id = 0) { press(at, at, id); }
    // Finger down at `from`, one frame, moved to `to`, one frame, released there.
    void press(eng::Vec2 from, eng::Vec2 to, int id = 0) {
        input().beginTouch(id, from);
        frame();
        input().moveTouch(id, to);
        frame();
        input().endTouch(id, to);
        frame();
    }
};

}  // namespace uitest
