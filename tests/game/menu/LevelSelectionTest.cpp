// The level page: which levels a page shows, which of them are open, paging, the
// mission buttons, and starting the chosen level through the menu.
#include <limits>

#include "MainMenuControllerFixture.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/scene/SceneManager.hpp"

#include "game/menu/LevelBtnController.hpp"
#include "game/menu/LevelSelection.hpp"
#include "game/menu/MissionSelection.hpp"

namespace menutest {
namespace {

// Tests the page on its own, in a world where the objects are built by hand. A menu exists only in
// the tests that call makeMenu. Settings are written before InitLevels or a page step, because
// that is when the buttons work out their lock and highlight.
class LevelSelectionTest : public MenuTest {
protected:
    // Borrowed pointers into the current world. A test that replaces the world has to build a new
    // Page, since the old pointers end with the old world.
    struct Page {
        sf::LevelSelection* page = nullptr;
        std::vector<sf::LevelBtnController*> buttons;
        eng::GameObject* left = nullptr;
        eng::GameObject* right = nullptr;
    };

    // A page of n buttons (offset n), each with its face, label, lock and highlight, its
    // click wired to OnLevel as the scene wires it; run up to its first frame.
    Page makePage(int n = 8) {
        Page p;
        // The load stays open while the fields are set, so the page and its buttons enter the
        // world fully wired, as objects of a scene do.
        world->beginLoad();
        auto& grid = world->createObject("LevelGrid");
        p.page = &grid.addComponent<sf::LevelSelection>();
        // The offset is how many levels one page step moves. Keeping it equal to the button count
        // makes pages join without gap or overlap: with 8, page 0 ends at level 8 and page 1
        // starts at 9.
        p.page->offset = n;
        for (int k = 0; k < n; ++k) {
            auto& go = world->createObject("LevelButton" + std::to_string(k + 1), &grid);
            auto& face = go.addComponent<eng::Image>();
            auto& button = go.addComponent<eng::Button>();
            auto& b = go.addComponent<sf::LevelBtnController>();
            b.btn_sprite = &face;
            b.txt_Level = &world->createObject("Text", &go).addComponent<eng::Text>();
            b.lockedLevel = &world->createObject("Lock", &go);
            b.selectedLevel = &world->createObject("Selected", &go);
            b.selectedLevel->setActive(false);
            // The listener holds a Ref and tests it on each click, so a click after the controller
            // has gone does nothing.
            eng::Ref<sf::LevelBtnController> self = &b;
            button.onClick.addListener([self](const eng::Value&) {
                if (auto* c = self.get()) c->OnLevel();
            });
            // The order of this list decides the numbering: the first button added shows the
            // lowest level of the page.
            p.page->levelBtns.push_back(&b);
            p.buttons.push_back(&b);
        }
        p.left = &world->createObject("PreviousButton");
        p.right = &world->createObject("NextButton");
        p.page->leftBtn = p.left;
        p.page->rightBtn = p.right;
        world->endLoad(true);
        world->step(kFrame);
        return p;
    }

    // Keeps the button order, so comparing with range() checks the position of each level as well
    // as the set of levels.
    static std::vector<int> numbers(const Page& p) {
        std::vector<int> out;
        for (auto* b : p.buttons) out.push_back(b->levelNumber);
        return out;
    }
    // Both ends are included: range(9, 16) holds eight numbers. A start above the end gives an
    // empty list.
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    static bool locked(const sf::LevelBtnController* b) { return b->lockedLevel->activeSelf(); }
    static bool highlighted(const sf::LevelBtnController* b) { return b->selectedLevel->activeSelf(); }
    static bool pressable(const sf::LevelBtnController* b) { return b->getComponent<eng::Button>()->interactable; }
};

TEST_F(LevelSelectionTest, FirstStartPageShowsLevelsOneToEightWithOnlyTheFirstOpenAndChosen) {
    // The defaults have to be stored before InitLevels. They are what opens level 1 and makes it
    // the chosen one; with empty settings every button would stay locked.
    sf::GameConfiguration::SetDefaultVals();
    auto p = makePage();
    EXPECT_FALSE(p.left->activeSelf());  // nothing before the first page
    p.page->InitLevels(1);
    EXPECT_EQ(numbers(p), range(1, 8));
    // The last level number on the page. A later InitLevels on the same page continues from it.
    EXPECT_EQ(p.page->highest, 8);
    EXPECT_EQ(p.page->currMissionNum, 1);
    for (std::size_t k = 0; k < p.buttons.size(); ++k) {
        SCOPED_TRACE(k);
        auto* b = p.buttons[k];
        // k counts from 0, so button 0 must read "Level 01". Writing the zero by hand works here
        // because k + 1 never passes 8.
        EXPECT_EQ(b->txt_Level->text, "Level 0" + std::to_string(k + 1));
        EXPECT_EQ(b->currMissionNum, 1);
        EXPECT_EQ(b->manager.get(), p.page);
        EXPECT_EQ(locked(b), k != 0);
        EXPECT_EQ(pressable(b), k == 0);
        EXPECT_EQ(highlighted(b), k == 0);
    }
}

TEST_F(LevelSelectionTest, LabelsPadSingleDigitsAndUnlockKeysJoinMissionAndLevel) {
    const std::pair<int, const char*> labels[] = {
        {1, "Level 01"}, {9, "Level 09"}, {10, "Level 10"}, {12, "Level 12"}, {105, "Level 105"}, {0, "Level 0"}};
    // Only 1 to 9 get a leading zero. 0 stays "Level 0", and numbers of two or more digits are
    // printed as they are.
    for (auto& [level, text] : labels) EXPECT_EQ(sf::LevelBtnController::labelFor(level), text) << level;
    // The key is the prefix, then the mission, then the level, with nothing in between: mission 1
    // and level 12 give "112" at the end.
    EXPECT_EQ(sf::LevelBtnController::unlockKey(1, 12), "lvlstaus112");
    EXPECT_EQ(sf::LevelBtnController::unlockKey(2, 10), "lvlstaus210");
    EXPECT_EQ(sf::LevelBtnController::unlockKey(1, 1), "lvlstaus11");
}

TEST_F(LevelSelectionTest, OnlyAStoredOneUnlocksAndOnlyTheChosenOpenLevelIsHighlighted) {
    struct Case {
        const char* what;
        // Separates a key that is absent from one that holds 0; both must leave the level locked,
        // but they are different states of the settings.
        bool stored;
        int value;
        int chosen;  // "lvlSelected"
        bool locked, highlighted;
    } cases[] = {
        {"absent", false, 0, 3, true, false},    {"zero", true, 0, 3, true, false},
        {"two", true, 2, 3, true, false},        {"minus one", true, -1, 3, true, false},
        {"one, chosen", true, 1, 3, false, true}, {"one, another chosen", true, 1, 4, false, false},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world per row removes the page of the row before, so the new page starts at level
        // 1 with buttons that have no earlier state.
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        // Mission 1, level 3: the third button of the first page. The other three levels have no
        // key and stay locked.
        if (k.stored) setInt("lvlstaus13", k.value);
        // Being chosen is not enough for the highlight. With 3 chosen but "lvlstaus13" at 0, the
        // button stays locked and plain; with the key at 1 and 4 chosen, it is open and plain.
        setInt("lvlSelected", k.chosen);
        auto p = makePage(4);
        p.page->InitLevels(1);
        auto* third = p.buttons[2];
        ASSERT_EQ(third->levelNumber, 3);
        EXPECT_EQ(locked(third), k.locked);
        EXPECT_EQ(pressable(third), !k.locked);
        EXPECT_EQ(highlighted(third), k.highlighted);
    }
}

TEST_F(LevelSelectionTest, EachMissionHasItsOwnUnlockKeys) {
    // Mission 1 opens levels 1 and 3, mission 2 only level 2. The two patterns share no open
    // level, so reading the wrong mission's keys would fail at once.
    setInt("lvlstaus11", 1);
    setInt("lvlstaus13", 1);
    setInt("lvlstaus22", 1);
    const std::pair<int, std::vector<bool>> cases[] = {
        {1, {true, false, true, false}},  // levels 1..4 of each mission, open or not
        {2, {false, true, false, false}},
    };
    for (auto& [mission, open] : cases) {
        SCOPED_TRACE(mission);
        world = std::make_unique<eng::World>();
        auto p = makePage(4);
        p.page->InitLevels(mission);
        std::vector<bool> seen;
        for (auto* b : p.buttons) seen.push_back(!locked(b));
        EXPECT_EQ(seen, open);
    }
}

TEST_F(LevelSelectionTest, PagesStepForwardWithoutEndAndBackToTheFirst) {
    auto p = makePage();
    p.page->InitLevels(1);
    // pageNum counts from 0, so this step leads to page 1, whose first level is 1 * 8 + 1 = 9.
    p.page->right();
    EXPECT_EQ(numbers(p), range(9, 16));
    EXPECT_EQ(p.page->pageNum, 1);
    EXPECT_TRUE(p.left->activeSelf());
    p.page->right();
    EXPECT_EQ(numbers(p), range(17, 24));
    p.page->left();
    EXPECT_EQ(numbers(p), range(9, 16));
    EXPECT_TRUE(p.left->activeSelf());  // still a page before this one
    p.page->left();
    EXPECT_EQ(numbers(p), range(1, 8));
    EXPECT_EQ(p.page->pageNum, 0);
    EXPECT_FALSE(p.left->activeSelf());
    // There is no last page: the next-page button stays and the numbers keep growing.
    for (int i = 0; i < 20; ++i) p.page->right();
    // Twenty steps from page 0 give page 20: 20 * 8 + 1 = 161 for the first button and 168 for the
    // eighth.
    EXPECT_EQ(numbers(p), range(161, 168));
    EXPECT_TRUE(p.right->activeSelf());
    EXPECT_EQ(p.buttons[7]->txt_Level->text, "Level 168");
}

TEST_F(LevelSelectionTest, ThePageCounterStopsAtTheIntLimits) {
    // A scene may give any page number; paging past the limits keeps it there.
    auto p = makePage();
    p.page->InitLevels(1);
    // Set directly, since paging there would take billions of steps. One more increment would
    // overflow a signed int, which is undefined in C++, so the counter has to hold its value. Only
    // the counter is checked here, not the level numbers.
    p.page->pageNum = std::numeric_limits<int>::max();
    p.page->right();
    EXPECT_EQ(p.page->pageNum, std::numeric_limits<int>::max());
    p.page->pageNum = std::numeric_limits<int>::min();
    // The same rule at the lower end: a decrement below the minimum would overflow too.
    p.page->left();
    EXPECT_EQ(p.page->pageNum, std::numeric_limits<int>::min());
}

TEST_F(LevelSelectionTest, LaterLevelsOpenOnTheirOwnPage) {
    // Mission 1, level 12. It lies on page 1, which holds 9 to 16, so it can show up as open only
    // after the step to the right.
    setInt("lvlstaus112", 1);
    auto p = makePage();
    p.page->InitLevels(1);
    p.page->right();
    std::vector<int> open;
    for (auto* b : p.buttons)
        if (!locked(b)) open.push_back(b->levelNumber);
    EXPECT_EQ(open, std::vector<int>{12});
}

TEST_F(LevelSelectionTest, MissionButtonStoresTheMissionFillsThePageAndOpensIt) {
    // ModeSelection is listed first and is therefore the visible screen, the one from which a
    // mission is picked.
    auto m = makeMenu({UIScreenType::ModeSelection, UIScreenType::LevelSelection, UIScreenType::Loading});
    setInt("lvlstaus21", 1);
    auto p = makePage();
    // The chooser is given neither page nor menu; it has to find both in the world by itself.
    auto& chooser = m.screen(UIScreenType::ModeSelection)->gameObject().addComponent<sf::MissionSelection>();
    chooser.OnMissionClicked(2);
    EXPECT_EQ(getInt("mss_num"), 2);
    EXPECT_EQ(p.page->currMissionNum, 2);
    EXPECT_EQ(numbers(p), range(1, 8));
    EXPECT_EQ(p.buttons[0]->currMissionNum, 2);
    EXPECT_FALSE(locked(p.buttons[0]));
    // The target screen changes within the click, while the active screen follows only after the
    // transition has run, hence the settle() before the next check.
    EXPECT_EQ(m.controller->intScreen, UIScreenType::LevelSelection);
    settle();
    EXPECT_EQ(m.active(), UIScreenType::LevelSelection);
    // Coming back for another mission in the same visit goes on from the last level shown.
    m.controller->GoBack();
    // Gives the way back some time before the next click on a mission.
    run(0.5);
    chooser.OnMissionClicked(1);
    EXPECT_EQ(getInt("mss_num"), 1);
    // The first visit left highest at 8, so filling the page again starts at 9, even though the
    // mission has changed from 2 to 1.
    EXPECT_EQ(numbers(p), range(9, 16));
}

TEST_F(LevelSelectionTest, MissionButtonWithoutALevelPageStillStoresAndMoves) {
    auto m = makeMenu({UIScreenType::ModeSelection, UIScreenType::LevelSelection});
    auto& chooser = m.screen(UIScreenType::ModeSelection)->gameObject().addComponent<sf::MissionSelection>();
    chooser.OnMissionClicked(1);
    EXPECT_EQ(getInt("mss_num"), 1);
    // A missing page costs only the filling of the buttons: it is logged, and the mission is still
    // stored and the screen still changes.
    EXPECT_TRUE(eng::Log::contains("no level page"));
    EXPECT_EQ(m.controller->intScreen, UIScreenType::LevelSelection);
}

TEST_F(LevelSelectionTest, PressingAnOpenLevelStoresItAndStartsItOnce) {
    auto m = makeMenu();
    // Levels 5 and 6 are both open, so the later press on level 6 can be turned down only because
    // a start is already on its way, not because of a lock.
    setInt("lvlstaus15", 1);
    setInt("lvlstaus16", 1);
    setInt("lvlSelected", 1);
    setInt("typee", 0);
    auto p = makePage();
    p.page->InitLevels(1);
    auto* click = m.controller->btnClick.get();
    ASSERT_NE(click, nullptr);
    // The click source needs a clip known to this world's bank; then isPlaying() tells an accepted
    // press from a refused one.
    eng::AudioSystem::of(*world).clips().add("click", 0.2f);
    click->clip = "click";

    // A locked level cannot be pressed.
    p.buttons[1]->getComponent<eng::Button>()->Press();
    EXPECT_EQ(getInt("lvlSelected"), 1);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_FALSE(m.controller->isInvoking("LoadGame"));

    // Button index 4 is level 5. The press does everything but the load itself within the call: it
    // stores the level, sets "typee" from 0 to 1 and turns to the Loading screen. LoadGame is only
    // scheduled and follows later.
    p.buttons[4]->getComponent<eng::Button>()->Press();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(getInt("lvlSelected"), 5);
    EXPECT_EQ(getInt("typee"), 1);
    EXPECT_EQ(m.controller->intScreen, UIScreenType::Loading);
    EXPECT_TRUE(m.controller->isInvoking("LoadGame"));
    // Another level, or a story start, while this one is on its way changes nothing.
    p.buttons[5]->getComponent<eng::Button>()->Press();
    m.controller->NextfromDifficulty(3);
    m.controller->StartFromCheckpoint();
    EXPECT_EQ(getInt("lvlSelected"), 5);
    EXPECT_EQ(getInt("typee"), 1);
    // The key must be absent, which shows that NextfromDifficulty(3) returned before it stored
    // anything.
    EXPECT_FALSE(prefs().hasKey("difficulty"));
    EXPECT_EQ(getInt("startFromCheckPoint"), 0);
    // Long enough for the scheduled LoadGame to fall due, after which it is no longer pending.
    run(2.1);
    EXPECT_FALSE(m.controller->isInvoking("LoadGame"));
}

TEST_F(LevelSelectionTest, WithoutMenuOrPageTheChoiceIsLoggedAndNothingStarts) {
    auto p = makePage(2);
    p.page->InitLevels(1);
    // The choice is stored before the menu is looked for, so 7 remains in the settings although
    // "typee" still reads 0 and nothing starts.
    p.page->levelSelected(7);
    EXPECT_EQ(getInt("lvlSelected"), 7);
    EXPECT_TRUE(eng::Log::contains("level 7 stored but not started"));
    EXPECT_EQ(getInt("typee"), 0);

    // This button has no manager and none of its visual fields set. OnLevel then stores nothing,
    // which is why "lvlSelected" keeps the 7 from above and does not become 4.
    auto& lone = world->createObject("LoneButton").addComponent<sf::LevelBtnController>();
    lone.levelNumber = 4;
    lone.OnLevel();
    EXPECT_EQ(getInt("lvlSelected"), 7);
    EXPECT_TRUE(eng::Log::contains("no level page; level 4 not started"));
    // Nothing to show it on: the state is still worked out.
    lone.UpdateButtonStatus(4);
    // The level comes first, then the page, then the mission; the button's number goes from 4 to
    // 3.
    lone.Init(3, p.page, 1);
    EXPECT_EQ(lone.levelNumber, 3);
}

// The level page of the real menu scene, reached through the menu's own buttons.
class LevelSelectionSceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::vector<eng::ContentError> errors;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with
        // content that did not load. The first content error is put into the message.
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? std::string() : errors.front().text());
        // Has to come before any scene is loaded, so that the menu and the level page read these
        // values. A test may add further unlock keys afterwards, before openPage.
        sf::GameConfiguration::SetDefaultVals();  // as after the first start
    }
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    std::string active() { return scenes().activeSceneName(); }
    // Presses a button by its scene path. The ASSERT macros need a void function and leave only
    // this one: after a missing object the failure is recorded and the calling test continues.
    void press(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    // Returns a reference, so it cannot use ASSERT. A missing path is recorded as a failure, and
    // an empty substitute object lets the test run on.
    eng::GameObject& object(const std::string& path) {
        auto* go = world->find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? *go : world->createObject("missing");
    }
    // The menu, then level mode and the mission's page.
    void openPage(int mission) {
        ASSERT_TRUE(scenes().loadSceneNow(1));
        // The waits let the scene's opening and each screen change finish before the next button
        // is pressed. Pressing earlier would meet a menu still in transition.
        run(2.1);
        press("/Canvas/UIRoot/MainMenuScreen/MainMenuParent/LevelModeButton");
        run(3.5);
        press("/Canvas/UIRoot/ModeSelectionScreen/Mission" + std::to_string(mission) + "Button");
        run(3.5);
        ASSERT_EQ(sf::MainMenuController::instance->activeScreen->screenID, UIScreenType::LevelSelection);
    }
    // k is the button's place in the grid, from 1 to 8, not the level it shows: on the second page
    // slot 4 shows level 12.
    sf::LevelBtnController& slot(int k) {
        auto* b = object(std::string(kGrid) + "LevelButton" + std::to_string(k)).getComponent<sf::LevelBtnController>();
        EXPECT_NE(b, nullptr) << k;
        return *b;
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (int k = 1; k <= 8; ++k) out.push_back(slot(k).txt_Level->text);
        return out;
    }
    // Gives level numbers rather than slots, so an open fourth button on the second page is
    // reported as 12.
    std::vector<int> open() {
        std::vector<int> out;
        for (int k = 1; k <= 8; ++k)
            if (slot(k).getComponent<eng::Button>()->isInteractable()) out.push_back(slot(k).levelNumber);
        return out;
    }
    static constexpr const char* kPage = "/Canvas/UIRoot/LevelSelectionScreen/";
    // Both prefixes end with a slash, so an object name can be appended directly.
    static constexpr const char* kGrid = "/Canvas/UIRoot/LevelSelectionScreen/LevelGrid/";
};

TEST_F(LevelSelectionSceneTest, FirstStartShowsEightLevelsOfWhichTheFirstIsOpenAndPagesBothWays) {
    openPage(1);
    EXPECT_EQ(getInt("mss_num"), 1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 01", "Level 02", "Level 03", "Level 04", "Level 05",
                                                  "Level 06", "Level 07", "Level 08"}));
    EXPECT_EQ(open(), std::vector<int>{1});
    EXPECT_TRUE(slot(1).selectedLevel->activeSelf());
    EXPECT_FALSE(slot(1).lockedLevel->activeSelf());
    EXPECT_TRUE(slot(2).lockedLevel->activeSelf());
    // Found although it is inactive. Paging only switches the object on and off, so this reference
    // can be used for the whole test.
    auto& previous = object(std::string(kPage) + "PreviousButton");
    EXPECT_FALSE(previous.activeSelf());
    EXPECT_TRUE(object(std::string(kPage) + "NextButton").activeSelf());

    press(std::string(kPage) + "NextButton");
    EXPECT_EQ(labels().front(), "Level 09");
    EXPECT_EQ(labels().back(), "Level 16");
    // The defaults open no level from 9 to 16, so the second page has no button to press.
    EXPECT_TRUE(open().empty());
    EXPECT_TRUE(previous.activeSelf());
    press(std::string(kPage) + "PreviousButton");
    EXPECT_EQ(labels().front(), "Level 01");
    EXPECT_EQ(open(), std::vector<int>{1});
    EXPECT_FALSE(previous.activeSelf());

    // A locked level does not start; the open one does.
    press(std::string(kGrid) + "LevelButton2");
    EXPECT_FALSE(sf::MainMenuController::instance->isLaunching());
    press(std::string(kGrid) + "LevelButton1");
    EXPECT_EQ(getInt("lvlSelected"), 1);
    EXPECT_EQ(getInt("typee"), 1);
    // Stops as soon as the scene has changed; the 4 seconds are only the upper limit.
    ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 4.0));
    // The game logs the level counted from 0, so the chosen level 1 appears as 0.
    EXPECT_TRUE(eng::Log::contains("lvl= 0"));
}

TEST_F(LevelSelectionSceneTest, AnUnlockedLaterLevelOfMissionTwoStartsFromItsPage) {
    // Mission 2, level 12: page 1, fourth slot. The mission 1 key below would open the fifth slot
    // if the page read the wrong mission, and line-by-line comparison with {12} would catch it.
    setInt("lvlstaus212", 1);
    setInt("lvlstaus113", 1);  // mission 1's level 13 is not mission 2's
    openPage(2);
    EXPECT_EQ(getInt("mss_num"), 2);
    EXPECT_EQ(open(), std::vector<int>{1});  // "lvlstaus21" from the first start
    press(std::string(kPage) + "NextButton");
    EXPECT_EQ(open(), std::vector<int>{12});
    EXPECT_EQ(slot(4).txt_Level->text, "Level 12");
    EXPECT_FALSE(slot(4).selectedLevel->activeSelf());  // level 1 is the last chosen
    // Drops what the menu has logged so far, so the entry checked at the end belongs to this
    // start.
    eng::Log::clear();
    press(std::string(kGrid) + "LevelButton4");
    EXPECT_EQ(getInt("lvlSelected"), 12);
    ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 4.0));
    // Counted from 0 again: 12 is logged as 11.
    EXPECT_TRUE(eng::Log::contains("lvl= 11"));
}

}  // namespace
}  // namespace menutest
