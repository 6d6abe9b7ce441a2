/*
 * Feeds simulated touches and mouse presses into a small world and checks when they become a click
 * on a Button. Input is set first, then a frame is stepped so that the event system can act on it.
 * A click shows up as a call on the receiver's Counter, bound by operation name, or as a run of a
 * listener added from code. ButtonScene supplies the usual set-up, and the table test rebuilds it
 * for each row so that changes to groups, canvases or siblings don't leak into the next.
 */
#include <functional>

#include "UiFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"

using namespace eng;
using uitest::UiWorld;

namespace {

// A panel with a button bound by name to Receiver's Counter.Hit, at (400, 300) size 200x100.
struct ButtonScene : UiWorld {
    GameObject* panel;
    GameObject* button;
    Button* btn;
    ButtonScene() {
        // Covers the whole screen but gets no Image, so a touch on its empty part hits nothing;
        // the CanvasGroup is there for tests to switch off touches for everything inside.
        panel = &element("Panel", nullptr, {640, 360}, {1280, 720}, false);
        panel->addComponent<CanvasGroup>();
        button = &element("Button", panel, {400, 300}, {200, 100});
        btn = &button->addComponent<Button>();
        // The base constructor has already made the receiver, so the binding can point at it here.
        btn->onClick.calls.push_back({receiver, "Counter", "Hit", {}});
    }
};

}  // namespace

TEST(Button, ClickRunsBoundOperationOnlyWhenReleaseAndPressAreOnIt) {
    struct Case {
        const char* what;
        // Runs after the scene is built and before the press; null leaves the scene as it is.
        std::function<void(ButtonScene&)> setup;
        Vec2 from, to;
        int clicks;
    };
    // The button spans x 300 to 500 and y 250 to 350, so edge is one pixel inside its top right
    // corner and off is 100 pixels to its right.
    const Vec2 on{400, 300}, edge{499, 349}, off{600, 300};
    // Rows that expect 0 clicks guard against a click getting through, those with 1 against a
    // harmless change blocking it. The scaled-up row presses at x 580, outside the normal 300 to
    // 500 but inside the doubled 200 to 600.
    std::vector<Case> cases = {
        {"tap on it", nullptr, on, on, 1},
        {"tap on its edge", nullptr, edge, edge, 1},
        {"tap beside it", nullptr, off, off, 0},
        {"press on, release off", nullptr, on, off, 0},
        {"press off, release on", nullptr, off, on, 0},
        {"covered by a later sibling",
         [](ButtonScene& s) { s.element("Cover", s.panel, {400, 300}, {50, 50}); }, on, on, 0},
        {"cover that is not a raycast target",
         [](ButtonScene& s) { s.element("Cover", s.panel, {400, 300}, {50, 50}).getComponent<Image>()->raycastTarget = false; },
         on, on, 1},
        {"cover inside a group that lets touches through",
         [](ButtonScene& s) {
             // The group itself has no Image; its flag must also cover the child below, which does
             // have one and lies over the button.
             auto& g = s.element("Glass", s.panel, {400, 300}, {300, 300}, false);
             g.addComponent<CanvasGroup>().blocksRaycasts = false;
             s.element("Cover", &g, {400, 300}, {50, 50});
         },
         on, on, 1},
        {"earlier sibling under it does not cover it",
         [](ButtonScene& s) {
             // Created after the button, so it starts out on top; moving the button out and back
             // reverses that order.
             s.element("Under", s.panel, {400, 300}, {50, 50});
             s.button->setParent(s.canvas, false);
             s.button->setParent(s.panel, false);  // back as the last child: drawn on top
         },
         on, on, 1},
        {"overlay canvas on top", [](ButtonScene& s) {
             auto& top = s.world.createObject("TopCanvas");
             top.addComponent<Canvas>().sortingOrder = 5;  // default reference size: scale 1.6
             // The helper converts the centre back from screen pixels, so the blocker still sits
             // on the button at scale 1.6; only its size grows, from 50 units to 80 pixels.
             s.element("Blocker", &top, {400, 300}, {50, 50});
         }, on, on, 0},
        {"overlay canvas below", [](ButtonScene& s) {
             auto& low = s.world.createObject("LowCanvas");
             low.addComponent<Canvas>().sortingOrder = -1;
             s.element("Behind", &low, {400, 300}, {50, 50});
         }, on, on, 1},
        {"group does not block raycasts", [](ButtonScene& s) { s.panel->getComponent<CanvasGroup>()->blocksRaycasts = false; }, on, on, 0},
        {"group not interactable", [](ButtonScene& s) { s.panel->getComponent<CanvasGroup>()->interactable = false; }, on, on, 0},
        {"disabled group component has no effect", [](ButtonScene& s) {
             auto* g = s.panel->getComponent<CanvasGroup>();
             g->interactable = false;
             // With the component disabled, its interactable = false must no longer count.
             g->setEnabled(false);
         }, on, on, 1},
        {"button not interactable", [](ButtonScene& s) { s.btn->interactable = false; }, on, on, 0},
        {"button component disabled", [](ButtonScene& s) { s.btn->setEnabled(false); }, on, on, 0},
        {"button object inactive", [](ButtonScene& s) { s.button->setActive(false); }, on, on, 0},
        {"panel inactive", [](ButtonScene& s) { s.panel->setActive(false); }, on, on, 0},
        {"button scaled to zero", [](ButtonScene& s) { s.button->transform().setLocalScale({0, 0, 1}); }, on, on, 0},
        {"button scaled up reaches further", [](ButtonScene& s) { s.button->transform().setLocalScale({2, 2, 1}); }, {580, 300}, {580, 300}, 1},
        {"no event system", [](ButtonScene& s) { s.events->setActive(false); }, on, on, 0},
        {"target destroyed", [](ButtonScene& s) { s.world.destroy(s.receiver); s.frame(); }, on, on, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        // Taken before the setup runs, because one row destroys the receiver: this reference then
        // turns empty, while the raw pointer in the scene would dangle.
        Ref<uitest::Counter> counter = s.counter;
        if (c.setup) c.setup(s);
        s.press(c.from, c.to);
        EXPECT_EQ(counter ? counter->hits : 0, c.clicks);
    }
}

TEST(Button, TextChildOfButtonPassesTheClickUp) {
    ButtonScene s;
    // Drawn over the button and without a Button of its own, so the touch lands here first and the
    // click has to reach the parent.
    s.element("Label", s.button, {400, 300}, {100, 40});  // a raycast target child
    s.tap({400, 300});
    EXPECT_EQ(s.counter->hits, 1);
}

TEST(Button, BoundFromSceneDataThroughReflection) {
    UiWorld s;
    auto& go = s.element("Buy", nullptr, {100, 100}, {80, 80});
    const TypeInfo* type = TypeRegistry::find("Button");
    ASSERT_NE(type, nullptr);
    Component* c = go.addComponent(*type);
    ASSERT_NE(c, nullptr);
    // The first entry leaves out the component and relies on the operation name alone. The last
    // names an operation that doesn't exist, yet setting the field must still succeed.
    json onClick = json::parse(R"([
        {"target": {"path": "/Receiver"}, "method": "Add", "argument": 5},
        {"target": {"path": "/Receiver"}, "component": "Counter", "method": "Hit"},
        {"target": {"path": "/Receiver"}, "method": "NoSuchOp"}
    ])");
    std::string err;
    ASSERT_TRUE(type->findField("onClick")->set(*c, onClick, nullptr, err)) << err;
    // Emptied after the binding is set, so the message checked below can only come from the tap.
    Log::clear();
    s.tap({100, 100});
    EXPECT_EQ(s.counter->sum, 5);
    EXPECT_EQ(s.counter->hits, 1);
    EXPECT_TRUE(Log::contains("NoSuchOp"));
    // Round trip of the binding.
    json back = type->findField("onClick")->get(*c);
    EXPECT_EQ(back[0]["argument"], 5);
    EXPECT_EQ(back[1]["component"], "Counter");

    // An array can't serve as an argument; the whole set must fail with an error that names the
    // field.
    json bad = json::parse(R"([{"target": {"path": "/Receiver"}, "method": "Hit", "argument": [1, 2]}])");
    EXPECT_FALSE(type->findField("onClick")->set(*c, bad, nullptr, err));
    EXPECT_NE(err.find("argument"), std::string::npos) << err;
}

TEST(Button, ListenersFromCodeAndTwoFingersAtOnce) {
    ButtonScene s;
    int clicks = 0;
    s.btn->onClick.addListener([&](const Value&) { ++clicks; });
    auto& other = s.element("Other", s.panel, {900, 300}, {100, 100});
    int otherClicks = 0;
    other.addComponent<Button>().onClick.addListener([&](const Value&) { ++otherClicks; });
    // Finger 0 holds the button while finger 1 taps the other one.
    s.input().beginTouch(0, {400, 300});
    s.frame();
    // Three full frames pass for finger 1 while finger 0 stays down, so state kept for one finger
    // must not end or complete the press of the other.
    s.tap({900, 300}, 1);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(s.btn->isPressed());
    s.input().endTouch(0, {400, 300});
    s.frame();
    EXPECT_EQ(clicks, 1);
    // The call bound by name and the listener from code both run for the same click.
    EXPECT_EQ(s.counter->hits, 1);
    EXPECT_FALSE(s.btn->isPressed());
}

TEST(Button, PointerOverUiPerTouch) {
    ButtonScene s;
    s.input().beginTouch(3, {400, 300});
    // Inside the panel but away from the button: the panel has no Image, so this finger is over no
    // interface element.
    s.input().beginTouch(4, {1000, 600});
    s.frame();
    EventSystem* es = EventSystem::current(s.world);
    ASSERT_NE(es, nullptr);
    EXPECT_TRUE(es->isPointerOverGameObject(3));
    EXPECT_FALSE(es->isPointerOverGameObject(4));
    EXPECT_FALSE(es->isPointerOverGameObject(9));  // no such finger
    EXPECT_FALSE(es->isPointerOverGameObject(-1));  // no mouse
    EXPECT_EQ(es->pressedObject(3), s.button);
    // No frame is stepped before the next check, so the answer has to follow the group's current
    // state and not the hit found at the press.
    s.panel->getComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(es->isPointerOverGameObject(3));
}

TEST(Button, MouseActsAsPointerWhenPresent) {
    ButtonScene s;
    s.input().mousePresent = true;
    s.input().setMousePosition({400, 300});
    // The button is held for one frame and let go in the next, so the event system sees the press
    // and the release separately.
    s.input().setMouseButton(0, true);
    s.frame();
    s.input().setMouseButton(0, false);
    s.frame();
    EXPECT_EQ(s.counter->hits, 1);
    EXPECT_TRUE(EventSystem::current(s.world)->isPointerOverGameObject());
}
