// A menu screen panel: its fade, its post-fade action, its listeners and the
// navigation buttons it wires to the controller.
#include "MainMenuControllerFixture.hpp"

namespace menutest {
namespace {

// Checks how a UIScreen panel fades and what it sets off on the way. makeScreen builds a world
// with one panel, and the cases then step that world frame by frame and watch alpha, ray blocking,
// listeners and the stored action. The navigation case adds a controller and a cover and follows
// the requested screen and the history stack instead.
class UIScreenTest : public MenuTest {
protected:
    sf::UIScreen& makeScreen(bool visible) {
        world->beginLoad();
        auto& root = world->createObject("Root");
        auto& s = addScreen(root, UIScreenType::Settings, visible);
        world->endLoad(true);
        return s;
    }
};

TEST_F(UIScreenTest, ShowAndHideFadeTheGroupAndRunTheActionOnceAtTheEnd) {
    struct Case {
        bool show;
        float from, to;
    } cases[] = {{true, 0, 1}, {false, 1, 0}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.show ? "Show" : "Hide");
        // A new world for each case drops the panel of the case before it, so no fade or stored
        // action carries over.
        world = std::make_unique<eng::World>();
        // The panel starts in the opposite state, which gives the fade the whole way from 0 to 1
        // or back.
        auto& s = makeScreen(!k.show);
        int listener = 0, actions = 0;
        (k.show ? s.OnShow : s.OnHide).addListener([&](const eng::Value&) { ++listener; });
        auto action = [&] { ++actions; };
        if (k.show)
            s.Show(action);
        else
            s.Hide(action);
        // Listeners, visibility and ray blocking have changed by the time the call returns; only
        // alpha needs frames.
        EXPECT_EQ(listener, 1);
        EXPECT_EQ(s.isVisible(), k.show);
        EXPECT_TRUE(s.isFading);
        EXPECT_EQ(s.targetAlpha, k.to);
        EXPECT_EQ(s.canvasGroup->blocksRaycasts, k.show);
        world->step(kFrame);
        float a = s.canvasGroup->alpha;
        EXPECT_GT(std::fabs(a - k.from), 0.0f);
        EXPECT_GT(std::fabs(a - k.to), 0.01f);  // a smooth fade, not a jump
        ASSERT_TRUE(runUntil([&] { return !s.isFading; }, 1.0));
        // An exact comparison: the fade has to land on its target, not stop somewhere near it.
        EXPECT_EQ(s.canvasGroup->alpha, k.to);
        EXPECT_EQ(actions, 1);
        run(0.5);
        EXPECT_EQ(actions, 1);  // stored, but not run again without a new fade
        EXPECT_TRUE(s._postFadeAction);
    }
}

TEST_F(UIScreenTest, FadeOfAnAlreadyTransparentPanelEndsOnTheNextFrame) {
    auto& s = makeScreen(false);
    int actions = 0;
    // Alpha is already at the target of 0, yet the action must wait for a step and not run inside
    // Hide.
    s.Hide([&] { ++actions; });
    EXPECT_EQ(actions, 0);
    world->step(kFrame);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(s.isFading);
}

TEST_F(UIScreenTest, SettingVisibilityFadesWithoutListenersOrNewAction) {
    auto& s = makeScreen(false);
    int listeners = 0, actions = 0;
    s.OnShow.addListener([&](const eng::Value&) { ++listeners; });
    // Stored by hand because setVisible takes no action of its own.
    s._postFadeAction = [&] { ++actions; };
    s.setVisible(true);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.targetAlpha, 1.0f);
    EXPECT_TRUE(s.isFading);
    EXPECT_FALSE(s.canvasGroup->blocksRaycasts);  // input blocking is not touched
    ASSERT_TRUE(runUntil([&] { return !s.isFading; }, 1.0));
    EXPECT_EQ(listeners, 0);
    EXPECT_EQ(actions, 1);  // the stored action ends this fade too
}

TEST_F(UIScreenTest, IsApproximatelyIsStrict) {
    struct Case {
        float a, b, tol;
        bool expected;
    } cases[] = {{1, 1, 0.01f, true}, {0.995f, 1, 0.01f, true}, {0.5f, 1, 0.5f, false},
                 {1, 0.25f, 1, true}, {-0.004f, 0, 0.01f, true}, {0.02f, 0, 0.01f, false}};
    // The difference must be smaller than the tolerance: 0.5 against 1 differs by exactly 0.5 and
    // fails, while 1 against 0.25 differs by 0.75 and passes with a tolerance of 1.
    for (auto& k : cases) EXPECT_EQ(sf::UIScreen::IsApproximately(k.a, k.b, k.tol), k.expected) << k.a << " " << k.b;
}

TEST_F(UIScreenTest, NavigationButtonsAndBackButtonDriveTheController) {
    world->beginLoad();
    auto& root = world->createObject("UIRoot");
    auto& c = root.addComponent<sf::MainMenuController>();
    auto& cover = world->createObject("Cover").addComponent<eng::CanvasGroup>();
    c.dummyLoading = &cover;
    auto& main = addScreen(root, UIScreenType::MainMenu, true);
    auto& settings = addScreen(root, UIScreenType::Settings, false);
    auto& toSettings = world->createObject("ToSettings", &main.gameObject()).addComponent<eng::Button>();
    auto& toStore = world->createObject("ToStore", &main.gameObject()).addComponent<eng::Button>();
    auto& back = world->createObject("Back", &settings.gameObject()).addComponent<eng::Button>();
    // Filled in before endLoad, so the buttons and their targets are known when the load ends.
    main.ButtonToScreenList = {{&toSettings, UIScreenType::Settings}, {&toStore, UIScreenType::Store}};
    settings.backButton = &back;
    world->endLoad(true);

    // No Store panel exists here, but the request is still noted in intScreen, and the next press
    // replaces it before any frame has run.
    toStore.Press();
    EXPECT_EQ(c.intScreen, UIScreenType::Store);
    toSettings.Press();
    EXPECT_EQ(c.intScreen, UIScreenType::Settings);
    run(4.0);
    EXPECT_EQ(c.activeScreen.get(), &settings);
    ASSERT_EQ(c.historyStack.size(), 2u);  // one change per cover run
    back.Press();
    run(0.5);
    EXPECT_EQ(c.historyStack.size(), 1u);
    EXPECT_EQ(c.activeScreen.get(), &main);
}

TEST_F(UIScreenTest, PanelWithoutFadeGroupFinishesAtOnce) {
    world->beginLoad();
    // The object gets no CanvasGroup, so there is no alpha to wait for and the first step ends the
    // fade.
    auto& go = world->createObject("Bare");
    auto& s = go.addComponent<sf::UIScreen>();
    world->endLoad(true);
    int actions = 0;
    s.Show([&] { ++actions; });
    world->step(kFrame);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(s.isFading);
}

}  // namespace
}  // namespace menutest
