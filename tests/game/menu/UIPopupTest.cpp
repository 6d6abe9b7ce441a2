// The scaling popup and the draggable panel.
#include "MainMenuControllerFixture.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/menu/UIPopup.hpp"
#include "game/menu/UIWindow.hpp"

namespace menutest {
namespace {

// Builds a popup whose references are left for the component to fill in. Show and Dismiss set
// targets and button actions at once, and stepping the world then carries out the scaling or the
// slide.
class UIPopupTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        world->beginLoad();
        canvasObj = &world->createObject("Canvas");
        canvas = &canvasObj->addComponent<eng::Canvas>();
        canvas->referenceResolution = {1280, 720};
        canvasObj->addComponent<eng::RectTransform>();
        auto& go = world->createObject("Popup", canvasObj);
        go.addComponent<eng::RectTransform>();
        go.addComponent<eng::CanvasGroup>();
        go.addComponent<eng::AudioSource>().playOnAwake = false;
        slide = &go.addComponent<sf::UIElementAnimation>();
        // Off until a Show with an effect turns it on, so the plain Show tests see scaling alone.
        slide->setEnabled(false);
        // The popup finds its parts by object name, so these names must match the ones it looks
        // for.
        world->createObject("Title", &go).addComponent<eng::Text>();
        world->createObject("Description", &go).addComponent<eng::Text>();
        row = &world->createObject("Buttons", &go);
        for (const char* name : {"Button1", "Button2"}) {
            auto& b = world->createObject(name, row);
            b.addComponent<eng::RectTransform>();
            b.addComponent<eng::Button>();
            world->createObject("Caption", &b).addComponent<eng::Text>();
        }
        // Added once all the children exist and before the load ends, so the lookup by name meets
        // a complete tree.
        popup = &go.addComponent<sf::UIPopup>();
        world->endLoad(true);
    }
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::GameObject* row = nullptr;
    sf::UIElementAnimation* slide = nullptr;
    sf::UIPopup* popup = nullptr;
};

TEST_F(UIPopupTest, CreationFindsItsPartsByName) {
    EXPECT_TRUE(popup->canvasGroup);
    ASSERT_TRUE(popup->title);
    EXPECT_EQ(popup->title->gameObject().name(), "Title");
    EXPECT_EQ(popup->description->gameObject().name(), "Description");
    EXPECT_EQ(popup->buttons.get(), row);
    EXPECT_EQ(popup->button1->gameObject().name(), "Button1");
    // Both captions have the same object name, so the parent is what proves that this text belongs
    // to button 2.
    EXPECT_EQ(popup->button2Text->gameObject().parent()->name(), "Button2");
    EXPECT_EQ(popup->uiCom.get(), slide);
    EXPECT_TRUE(popup->audioSource);
}

TEST_F(UIPopupTest, ShowLaysOutTheButtonsOfItsTypeAndEachRunsOnlyItsAction) {
    struct Case {
        sf::UIPopupType type;
        // The loading type switches off the whole row and leaves button 2 itself on, which is why
        // its values are false and true.
        bool rowOn, button2On;
        std::vector<int> presses;  // which actions ran after pressing button 1 then button 2
    } cases[] = {{sf::UIPopupType::OneButtonPopup, true, false, {1}},
                 {sf::UIPopupType::TwoButtonPopup, true, true, {1, 2}},
                 {sf::UIPopupType::LoadingPopup, false, true, {}}};
    for (auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type));
        // Each round has its own list, captured by reference, so an action kept from an earlier
        // round must not run in a later one.
        std::vector<int> ran;
        // One popup serves all rows, so each type has to set the layout both ways: the one-button
        // row hides button 2 and the two-button row after it must bring it back.
        popup->Show(k.type, "Title text", "Description text",
                    {{"OK", [&] { ran.push_back(1); }}, {"Cancel", [&] { ran.push_back(2); }}});
        EXPECT_EQ(popup->title->text, "Title text");
        EXPECT_EQ(popup->description->text, "Description text");
        EXPECT_EQ(row->activeSelf(), k.rowOn);
        EXPECT_EQ(popup->button2->gameObject().activeSelf(), k.button2On);
        if (k.type != sf::UIPopupType::LoadingPopup) {
            EXPECT_EQ(popup->button1Text->text, "OK");
        }
        // Both buttons are pressed whatever the type, even hidden ones. A button that its type
        // does not use must have no action, so the one-button row records only 1 and the loading
        // row nothing.
        popup->button1->Press();
        popup->button2->Press();
        EXPECT_EQ(ran, k.presses);
        EXPECT_TRUE(popup->isScaling);
        EXPECT_EQ(popup->targetScale, 1.0f);
    }
}

TEST_F(UIPopupTest, ScaleAndOpacityFollowTheTargetAndDismissResetsTheButtons) {
    int ran = 0;
    popup->Show(sf::UIPopupType::OneButtonPopup, "t", "d", {{"OK", [&] { ++ran; }}});
    // One frame leaves the scale strictly between 0 and 1, and the opacity has the same value,
    // since both follow the one target.
    world->step(kFrame);
    float s = popup->gameObject().transform().localScale().x;
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 1.0f);
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, s);
    // Scaling ends with the scale set to the target itself, so the checks after it can compare
    // exactly.
    ASSERT_TRUE(runUntil([&] { return !popup->isScaling; }, 1.0));
    EXPECT_EQ(popup->gameObject().transform().localScale().x, 1.0f);
    EXPECT_EQ(popup->canvasGroup->alpha, 1.0f);

    // Visibility changes at once, but the shrinking takes frames: isVisible() is already false
    // while the scale is still on its way to 0.
    popup->Dismiss();
    EXPECT_FALSE(popup->isVisible());
    ASSERT_TRUE(runUntil([&] { return !popup->isScaling; }, 1.0));
    EXPECT_EQ(popup->gameObject().transform().localScale().x, 0.0f);
    EXPECT_EQ(popup->canvasGroup->alpha, 0.0f);
    // Reset: both buttons back on, their actions gone.
    EXPECT_TRUE(popup->button2->gameObject().activeSelf());
    popup->button1->Press();
    EXPECT_EQ(ran, 0);
}

TEST_F(UIPopupTest, SlideInStartsOffTheEdgeByTheCanvasSize) {
    // The offset is one full canvas width or height towards the named side, with y pointing up:
    // Left starts at -width, Top at +height. The size is asked of the canvas, not assumed to be
    // the 1280 by 720 reference.
    const eng::Vec2 size = canvas->size();
    struct Case {
        sf::PopupInEffects effect;
        eng::Vec3 start;
    } cases[] = {{sf::PopupInEffects::Left, {-size.x, 0, 0}},
                 {sf::PopupInEffects::Right, {size.x, 0, 0}},
                 {sf::PopupInEffects::Top, {0, size.y, 0}},
                 {sf::PopupInEffects::Bottom, {0, -size.y, 0}}};
    auto* rt = popup->getComponent<eng::RectTransform>();
    for (auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.effect));
        popup->Show(k.effect, sf::UIPopupType::OneButtonPopup, "t", "d", {{"OK", nullptr}});
        EXPECT_EQ(slide->startPosition, k.start);
        EXPECT_TRUE(slide->enabled());
        // A sliding popup has full scale and opacity from the start; only its position is
        // animated.
        EXPECT_EQ(popup->gameObject().transform().localScale().x, 1.0f);
        EXPECT_EQ(popup->canvasGroup->alpha, 1.0f);
        // Show itself moves the popup to the start, before any frame has run, so it does not
        // appear at its resting place first.
        EXPECT_EQ(rt->anchoredPosition.x, k.start.x);
        EXPECT_EQ(rt->anchoredPosition.y, k.start.y);
        run(0.5);
        EXPECT_NEAR(rt->anchoredPosition.x, 0.0f, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition.y, 0.0f, 1e-3f);
        // Switches the slide off again, so finding it enabled in the next row is the work of that
        // row's Show.
        popup->Dismiss();
        EXPECT_FALSE(slide->enabled());
    }
}

TEST_F(UIPopupTest, WindowDragsByThePointerInCanvasUnitsAndComesToTheFront) {
    auto& first = world->createObject("First", canvasObj);
    auto& rt = first.addComponent<eng::RectTransform>();
    auto& window = first.addComponent<sf::UIWindow>();
    // The canvas now holds Popup, First and Second in that order, so First is at index 1 and has
    // to move to 2 when the pointer goes down.
    world->createObject("Second", canvasObj).addComponent<eng::RectTransform>();
    ASSERT_NE(first.siblingIndex(), static_cast<int>(canvasObj->children().size()) - 1);
    eng::PointerEventData e{};
    window.OnPointerDown(e);
    EXPECT_EQ(first.siblingIndex(), static_cast<int>(canvasObj->children().size()) - 1);
    rt.anchoredPosition = {10, 20};
    e.delta = {30, -12};
    // The pointer delta is divided by the canvas scale. At a scale of 2, for example, (30, -12)
    // would move the window by (15, -6), from (10, 20) to (25, 14).
    window.OnDrag(e);
    float scale = canvas->scale();
    EXPECT_NEAR(rt.anchoredPosition.x, 10 + 30 / scale, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 20 - 12 / scale, 1e-3f);
}

}  // namespace
}  // namespace menutest
