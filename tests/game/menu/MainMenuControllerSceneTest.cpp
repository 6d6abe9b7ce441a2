// The real main menu scene: its screens, and the way from its buttons to a mission.
#include "MainMenuControllerFixture.hpp"

#include "engine/scene/SceneManager.hpp"
#include "game/menu/RateUS_Popup.hpp"
#include "game/shell/Loading.hpp"

namespace menutest {
namespace {

// Runs the same controller from the shipped content instead of hand-made objects. Tests open the
// menu scene and press buttons by their path in the hierarchy, so a renamed or moved object in the
// scene fails here as well as a change in the code.
class MainMenuControllerSceneTest : public MenuTest {
protected:
    void SetUp() override {
        // The base must run first, because the scene manager is looked up from the world it
        // creates.
        MenuTest::SetUp();
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? std::string() : errors.front().text());
    }
    // The manager belongs to the current world. After a test replaces the world, the content has
    // to be set again before a scene can load.
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    std::string active() { return scenes().activeSceneName(); }
    // A failed ASSERT leaves only this helper, not the calling test, so the first failure reported
    // is the one to read.
    void openMenu() {
        ASSERT_TRUE(scenes().loadSceneNow(1));
        ASSERT_TRUE(sf::MainMenuController::instance);
        run(2.1);  // the menu buttons come after two seconds
    }
    void press(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_NE(go, nullptr) << path;
        // Checks the whole parent chain, so a button inside a hidden panel fails the test instead
        // of being pressed where a player could not reach it.
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        auto* b = go->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    sf::MainMenuController& menu() { return *sf::MainMenuController::instance; }
    // Both prefixes end in a slash so that a button name can be appended directly.
    static constexpr const char* kMain = "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/";
    static constexpr const char* kDifficulty = "/Canvas/UIRoot/DifficultyScreen/";
};

TEST_F(MainMenuControllerSceneTest, EveryScreenHasAPanelAndOnlyTheMainMenuStartsVisible) {
    openMenu();
    // Walks the enumeration by number, which relies on the values running from 0 to the count
    // without gaps. A new screen type without a panel in the scene fails here.
    for (int i = 0; i < sf::kUIScreenTypeCount; ++i) {
        auto type = static_cast<UIScreenType>(i);
        SCOPED_TRACE(sf::screenTypeName(type));
        auto* s = menu().screenRefs[type].get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->isVisible(), type == UIScreenType::MainMenu);
        EXPECT_EQ(s->canvasGroup->alpha, type == UIScreenType::MainMenu ? 1.0f : 0.0f);
        EXPECT_EQ(s->canvasGroup->blocksRaycasts, type == UIScreenType::MainMenu);
    }
    EXPECT_EQ(menu().activeScreen->screenID, UIScreenType::MainMenu);
    EXPECT_TRUE(menu().topBar->activeSelf());
    EXPECT_FALSE(eng::Log::contains("missing from the UI Root"));
}

TEST_F(MainMenuControllerSceneTest, EachMenuButtonOpensItsScreenAndBackReturns) {
    struct Case {
        const char* button;
        UIScreenType screen;
    } cases[] = {{"StoryButton", UIScreenType::DifficultyChoose}, {"LevelModeButton", UIScreenType::ModeSelection},
                 {"WeaponsButton", UIScreenType::SkinSelection},  {"StoreButton", UIScreenType::Store},
                 {"SettingsButton", UIScreenType::Settings},      {"DailySpinButton", UIScreenType::DailySpin}};
    openMenu();
    for (auto& k : cases) {
        SCOPED_TRACE(k.button);
        press(std::string(kMain) + k.button);
        // Opening a screen waits behind a three-second cover, and the other half second lets the
        // panel fade in. Going back has no cover, so 0.5 s is enough below.
        run(3.5);
        ASSERT_EQ(menu().activeScreen->screenID, k.screen);
        auto* back = menu().activeScreen->backButton.get();
        ASSERT_NE(back, nullptr);
        back->Press();
        run(0.5);
        EXPECT_EQ(menu().activeScreen->screenID, UIScreenType::MainMenu);
        // An empty stack also means the next case starts from the same state as the first.
        EXPECT_TRUE(menu().historyStack.empty());
    }
}

TEST_F(MainMenuControllerSceneTest, LevelModeMissionButtonsLeadToTheLevelScreen) {
    openMenu();
    press(std::string(kMain) + "LevelModeButton");
    run(3.5);
    press("/Canvas/UIRoot/ModeSelectionScreen/Mission1Button");
    run(3.5);
    EXPECT_EQ(menu().activeScreen->screenID, UIScreenType::LevelSelection);
    // The stack lists the screens that were left, oldest first. The one now shown is not on it.
    EXPECT_EQ(menu().historyStack, (std::vector<UIScreenType>{UIScreenType::MainMenu, UIScreenType::ModeSelection}));
}

TEST_F(MainMenuControllerSceneTest, StoryMissionFromTheButtonsLoadsTheGameplayScene) {
    // The three ways into a story mission: no save starts at once, while a save asks first and
    // either choice launches. Only continuing stores 1 for the checkpoint.
    struct Case {
        int gameSaved;
        const char* choice;  // checkpoint panel button, when asked
        int fromCheckpoint;
    } cases[] = {{0, nullptr, 0}, {1, "ContinueButton", 1}, {1, "RestartButton", 0}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.choice ? k.choice : "no save");
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content"));
        // Must follow deleteAll, which would wipe it. The menu's start-up leaves this key alone,
        // so it still holds when the difficulty is chosen.
        setInt("gameSaved", k.gameSaved);
        openMenu();
        press(std::string(kMain) + "StoryButton");
        run(3.5);
        press(std::string(kDifficulty) + "NormalButton");
        EXPECT_EQ(getInt("typee"), 0);
        EXPECT_EQ(getInt("difficulty"), 2);
        if (k.choice) {
            ASSERT_TRUE(world->find(std::string(kDifficulty) + "CheckpointPanel")->activeSelf());
            run(3.0);
            EXPECT_EQ(active(), "MainMenu");  // waits for the choice
            press(std::string(kDifficulty) + "CheckpointPanel/" + k.choice);
        }
        EXPECT_EQ(getInt("startFromCheckPoint"), k.fromCheckpoint);
        // The menu's own loading screen carries the bar of the load.
        auto* panel = menu().screenRefs[UIScreenType::Loading].get();
        ASSERT_NE(panel, nullptr);
        // Held as a Ref because the bar belongs to the menu scene and may go away with it. The
        // wait below therefore tests the reference before reading it.
        eng::Ref<sf::Loading> bar = panel->gameObject().getComponentInChildren<sf::Loading>(true);
        ASSERT_TRUE(bar);
        // Brackets the two-second delay: 117 frames bring it to 1.95 s with no load, and the next
        // 6 frames reach 2.05 s, by which time it must have started.
        run(1.95);
        EXPECT_FALSE(bar->start);
        // The load starts two seconds after the choice, through the menu's bar.
        ASSERT_TRUE(runUntil([&] { return bar && bar->start; }, 0.1));
        EXPECT_EQ(active(), "MainMenu");
        ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 3.0));
        EXPECT_EQ(getInt("startFromCheckPoint"), k.fromCheckpoint);
    }
}

TEST_F(MainMenuControllerSceneTest, LevelModeStartLoadsTheGameplaySceneWithTheStoredLevel) {
    openMenu();
    // Stored after the menu has opened, so the test shows that the start and the load themselves
    // leave the chosen level untouched.
    setInt("lvlSelected", 4);
    menu().LoadLevelsGame();
    EXPECT_EQ(getInt("typee"), 1);
    ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 4.0));
    EXPECT_EQ(getInt("lvlSelected"), 4);
}

TEST_F(MainMenuControllerSceneTest, RateUsPromptSurvivesMissionsAndStaysSingle) {
    openMenu();
    // The Ref turns false if the prompt is destroyed, which is how the scene changes below are
    // checked.
    eng::Ref<sf::RateUS_Popup> rate = sf::RateUS_Popup::instance;
    ASSERT_TRUE(rate);
    for (int i = 0; i < 2; ++i) press(std::string(kMain) + "RateUsButton");
    EXPECT_EQ(rate->rateUScount, 2);
    ASSERT_TRUE(scenes().loadSceneNow(2));
    EXPECT_TRUE(rate);
    ASSERT_TRUE(scenes().loadSceneNow(1));
    world->step(kFrame);
    EXPECT_TRUE(rate);
    // Loading the menu again brings its own copy of the prompt. One frame later only a single one
    // may remain, and it must be the first, since that one carries the count.
    EXPECT_EQ(world->findObjectsOfType<sf::RateUS_Popup>(true).size(), 1u);
    // The reloaded menu hides its buttons for two seconds again, and press refuses a button that
    // is not active.
    run(2.1);
    press(std::string(kMain) + "RateUsButton");
    press(std::string(kMain) + "RateUsButton");
    EXPECT_TRUE(rate->popUp->activeSelf());  // the fourth request of this run
}

TEST_F(MainMenuControllerSceneTest, PrivacyPromptAppearsOnTheFirstVisitOnly) {
    openMenu();
    auto count = [&] {
        int n = 0;
        // Policy prompts are told from other generic popups by their action name.
        for (auto* p : world->findObjectsOfType<sf::GenericPopUp>())
            if (p->action == "PolicyYes") ++n;
        return n;
    };
    // The fixture set the visit counter to zero, so this opening counts as the first of the run.
    EXPECT_EQ(count(), 1);
    ASSERT_TRUE(scenes().loadSceneNow(1));
    world->step(kFrame);
    EXPECT_EQ(count(), 0);  // the 2nd visit of this run
}

}  // namespace
}  // namespace menutest
