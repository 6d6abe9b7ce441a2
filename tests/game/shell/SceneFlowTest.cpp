// The game's real scenes: boot, main menu and gameplay, driven frame by frame.
#include <filesystem>
#include <fstream>

#include "SceneFixture.hpp"
#include "common/TestFolder.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/menu/UIScreen.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/GameModeChooser.hpp"
#include "game/shell/InitialScene.hpp"
#include "game/shell/LevelsManager.hpp"
#include "game/shell/Loading.hpp"
#include "game/shell/initializer.hpp"

namespace shelltest {
namespace {

// Stands in for the second start-up loader (the integration manager): it survives the
// boot scene and asks for the main menu after its own delay.
class ShellTestLateLoader : public eng::Component {
    ENG_COMPONENT(ShellTestLateLoader, eng::Component)
public:
    // Counted from Start. With the default 5 s it fires about two seconds after the boot timer has
    // brought the menu; a test that wants the other order shortens it before the first frame.
    float delay = 5.0f;
    // Counts requests whatever the answer, so a refusal (attempts 1, loaded false) can be told
    // from a timer that did not fire.
    int attempts = 0;
    bool loaded = false;
    void Start() override { startSequence(Later()); }
    eng::Sequence Later() {
        // The wait has to outlast the change of scene, so the tests mark the owner with
        // dontDestroyOnLoad; otherwise the sequence would go away with the boot scene's objects.
        co_await eng::Wait(delay);
        ++attempts;
        loaded = sf::initializer::LoadMainMenuOnce(world());
    }
};
ENG_REGISTER_COMPONENT(ShellTestLateLoader) {}

// Asks for the main menu twice within one frame.
class ShellTestDoubleLoader : public eng::Component {
    ENG_COMPONENT(ShellTestDoubleLoader, eng::Component)
public:
    bool first = false, second = false, done = false;
    void Update() override {
        // The owner survives the change of scene and keeps getting updates. Without this flag a
        // later frame would ask again and overwrite both answers.
        if (done) return;
        done = true;
        first = sf::initializer::LoadMainMenuOnce(world());
        // Asked before the frame ends, while the first request is accepted but its load has not
        // yet run.
        second = sf::initializer::LoadMainMenuOnce(world());
    }
};
ENG_REGISTER_COMPONENT(ShellTestDoubleLoader) {}

// Asks for the main menu once in each frame and keeps the answers.
class ShellTestEveryFrameLoader : public eng::Component {
    ENG_COMPONENT(ShellTestEveryFrameLoader, eng::Component)
public:
    std::vector<bool> answers;
    // One entry per frame, in order. True means the request was accepted, not that the menu
    // loaded.
    void Update() override { answers.push_back(sf::initializer::LoadMainMenuOnce(world())); }
};
ENG_REGISTER_COMPONENT(ShellTestEveryFrameLoader) {}

class SceneFlowTest : public SceneTest {};

TEST_F(SceneFlowTest, EveryScenePassesValidationAndLoads) {
    auto& scenes = useContent();
    // The count and the positions pin the order of the manifest, because scenes are also loaded by
    // number: the tests here use 0 for boot and 2 for gameplay.
    ASSERT_EQ(scenes.sceneCount(), 5);
    EXPECT_EQ(scenes.indexOf("TestArena"), 3);
    EXPECT_EQ(scenes.indexOf("ModelGallery"), 4);
    EXPECT_EQ(scenes.indexOf("MainMenu"), 1);
    EXPECT_EQ(scenes.indexOf("Gameplay"), 2);
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        std::vector<eng::ContentError> errors;
        // EXPECT rather than ASSERT, so one broken scene does not hide the others. The error list
        // is new in each round, so the message printed belongs to this scene.
        EXPECT_TRUE(scenes.loadSceneNow(i, &errors)) << (errors.empty() ? "" : errors.front().text());
    }
}

TEST_F(SceneFlowTest, FreshStartReachesTheMenuAfterThreeSecondsWithTheFirstRunValues) {
    boot();
    EXPECT_EQ(activeIndex(), 0);
    // The two runs bracket the three-second switch: still scene 0 at 2.95 s, the menu at 3.05 s.
    run(2.95);
    EXPECT_EQ(activeIndex(), 0);
    run(0.1);
    EXPECT_EQ(active(), "MainMenu");
    // Comparing the whole store instead of single keys also catches a key that was written but
    // should not be there.
    EXPECT_EQ(storeWithoutSpinTime(prefs().all()), firstRunMenuStore());
    // The key holder came along; the menu's own objects are there.
    ASSERT_TRUE(sf::GameConfiguration::instance);
    // A size of 1 also rules out a second copy made beside the one that came from the boot scene.
    EXPECT_EQ(world->findObjectsOfType<sf::GameConfiguration>(true).size(), 1u);
    EXPECT_NE(find<sf::MainMenuController>(), nullptr);
    EXPECT_NE(find<sf::Loading>(), nullptr);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(SceneFlowTest, SecondStartWritesNoDefaultsButResetsManualShoot) {
    reachMenu();
    // One value that the next start must reset, two that it must keep, and below them a deleted
    // key that it must not write again.
    sf::GameConfiguration::SetStringGameKeyValue("isManualShoot", "NO");
    sf::GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", 2);
    sf::GameConfiguration::SetIntegerGameKeyValue("typee", 0);
    prefs().deleteKey("lvlstaus21");

    // The saved values outlive the world, so this acts as closing and opening the game.
    restartWorld();
    reachMenu();
    // Starts from the first-run values and changes just what must have been kept. isManualShoot is
    // left alone here because the "NO" above has to be gone.
    auto expected = firstRunMenuStore();
    expected["grenadeAmo"] = 2;
    expected["typee"] = 0;
    expected.erase("lvlstaus21");
    EXPECT_EQ(storeWithoutSpinTime(prefs().all()), expected);
}

TEST_F(SceneFlowTest, BootBarAnimatesUntilTheMenuReplacesIt) {
    boot();
    auto* bar = object("/Canvas/LoadingBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getComponent<sf::InitialScene>(), nullptr);
    // A Ref, not a plain pointer: the menu load destroys the slider, and the last check asks
    // whether it is gone.
    eng::Ref<eng::Slider> slider = bar->getComponent<eng::Slider>();
    ASSERT_TRUE(slider);
    // The waits are relative, so the samples fall at 0.5, 1.5 and 2.5 s. Each lies well between
    // two steps of the bar, where a frame more or less cannot change the value.
    const std::pair<double, float> samples[] = {{0.5, 0.0f}, {1.0, 0.25f}, {1.0, 0.5f}};
    for (auto [wait, value] : samples) {
        run(wait);
        EXPECT_FLOAT_EQ(slider->value(), value) << "at " << world->time().time();
    }
    // The menu arrives at 3 s, before the bar's last steps (0.65 at 3 s, 0.98 at 4.5 s).
    run(0.6);
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_FALSE(slider);
}

TEST_F(SceneFlowTest, MenuLoadsOnceWhenTheSecondStartUpLoaderFiresLater) {
    boot();
    auto& late = world->createObject("LateLoader");
    // Without this the loader would be destroyed with the boot scene at 3 s, before its own 5 s
    // are up.
    world->dontDestroyOnLoad(&late);
    auto& loader = late.addComponent<ShellTestLateLoader>();
    run(3.1);
    ASSERT_EQ(active(), "MainMenu");
    // The Ref follows this one controller. If the menu were loaded a second time it would become
    // empty, even though a new controller had taken its place.
    eng::Ref<sf::MainMenuController> menu = find<sf::MainMenuController>();
    ASSERT_TRUE(menu);
    // 3.1 + 2.5 = 5.6 s, past the loader's 5 s delay.
    run(2.5);
    EXPECT_EQ(loader.attempts, 1);
    EXPECT_FALSE(loader.loaded);
    EXPECT_TRUE(menu);  // the menu was not replaced by a second copy
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
}

TEST_F(SceneFlowTest, EarlierSecondLoaderWinsAndTheBootTimerThenLoadsNothing) {
    boot();
    auto& late = world->createObject("EarlyLoader");
    world->dontDestroyOnLoad(&late);
    auto& loader = late.addComponent<ShellTestLateLoader>();
    // Set before the first step, so the sequence begun in Start waits 1 s instead of 5.
    loader.delay = 1.0f;
    // Long enough for both requests: the loader's at 1 s and the boot timer's at 3 s.
    run(4.0);
    EXPECT_TRUE(loader.loaded);
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
}

TEST_F(SceneFlowTest, TwoRequestsInOneFrameLoadTheMenuOnce) {
    boot();
    auto& go = world->createObject("Double");
    world->dontDestroyOnLoad(&go);
    auto& d = go.addComponent<ShellTestDoubleLoader>();
    // One frame holds both requests and the load that follows them.
    world->step(kFrame);
    EXPECT_TRUE(d.first);
    EXPECT_FALSE(d.second);
    EXPECT_EQ(active(), "MainMenu");
    run(4.0);  // the boot timer's own request is refused too
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
}

TEST_F(SceneFlowTest, EnteringTheBootSceneAgainMovesOnToTheMenuAgain) {
    reachMenu();
    // An accepted request must not block the menu for good: coming back to the boot scene allows a
    // new one, and its timer starts again from zero.
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(0));
    run(2.95);
    EXPECT_EQ(activeIndex(), 0);
    run(0.1);
    EXPECT_EQ(active(), "MainMenu");
    // One line for each pass through the boot scene.
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 2);
}

TEST_F(SceneFlowTest, FailedMenuLoadLeavesTheBootSceneFreeToTryAgain) {
    // A content folder whose main menu file is broken.
    namespace fs = std::filesystem;
    const test::TestFolder folder;
    const fs::path root = folder.path();
    fs::create_directories(root / "scenes");
    // Boot comes first because the test loads scene 0. The broken menu file does not stop
    // setContent; it is met when the menu itself is loaded.
    std::ofstream(root / "manifest.json") << R"({"scenes": ["scenes/Boot.json", "scenes/MainMenu.json"]})";
    // No objects, so no boot timer runs and the loader below is the one thing asking for the menu.
    std::ofstream(root / "scenes/Boot.json") << R"({"name": "Boot", "objects": []})";
    std::ofstream(root / "scenes/MainMenu.json") << "{ not json";
    auto& scenes = eng::SceneManager::of(*world);
    ASSERT_TRUE(scenes.setContent(root.string()));
    ASSERT_TRUE(scenes.loadSceneNow(0));

    auto& go = world->createObject("Loader");
    world->dontDestroyOnLoad(&go);
    auto& loader = go.addComponent<ShellTestEveryFrameLoader>();
    world->step(kFrame);
    world->step(kFrame);
    EXPECT_EQ(activeIndex(), 0);
    // Each frame's request failed at the frame's end, so the next one may try again.
    EXPECT_EQ(loader.answers, (std::vector<bool>{true, true}));
}

TEST_F(SceneFlowTest, LoadMainMenuOnceRefusesOutsideTheBootScene) {
    useContent();
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
    EXPECT_FALSE(sf::initializer::LoadMainMenuOnce(*world));
    // Gives a wrongly queued load a frame in which to happen before the name is checked.
    world->step(kFrame);
    EXPECT_EQ(active(), "Gameplay");
}

TEST_F(SceneFlowTest, LevelModeLevelOneSwitchesOnTheFirstLevel) {
    reachMenu();
    // Cleared after the menu is reached, so the lines looked for below come from this launch.
    eng::Log::clear();
    // By touch, so the test also fails if something covers one of the buttons on the way.
    launchFirstLevel(/*byTouch=*/true);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("mss_num"), 1);
    // The saved number counts from one, while the log line, lvlNum and the levels list count from
    // zero: level 1 is "lvl= 0" and levels[0].
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 1);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("typee"), 1);
    EXPECT_TRUE(eng::Log::contains("lvl= 0"));
    // Compares the full list, so a second level left switched on fails as well.
    EXPECT_EQ(activeLevels(), std::vector<int>{0});
    ASSERT_NE(object("/LevelMode"), nullptr);
    EXPECT_TRUE(object("/LevelMode")->activeInHierarchy());
    EXPECT_EQ(object("/StoryMode"), nullptr) << "the story part is not loaded";
    EXPECT_TRUE(eng::Log::contains("Loaded scene part scenes/Gameplay/LevelMode.json"));
    auto* lm = find<sf::LevelsManager>();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->levels.size(), 15u);
    EXPECT_EQ(lm->lvlNum, 0);
}

// The chosen level is handed to the level-mode game of the real scene: controller and
// level know each other, the main gun follows the level, the player stands at the
// level's start facing its way, the briefing shows the level's details, and the start
// is reported once the integration manager (from the boot scene) exists.
TEST_F(SceneFlowTest, LevelModeHandsTheChosenLevelToItsController) {
    // The event log hangs on a shared instance, not on this test's world, so entries recorded
    // earlier could spoil the count at the end.
    eng::Services::instance().log().clear();
    reachMenu();
    eng::Log::clear();
    launchFirstLevel();
    world->step(kFrame);
    auto* gm = sf::GameManagerLevelMode::instance.get();
    ASSERT_NE(gm, nullptr);
    auto* lm = find<sf::LevelsManager>();
    ASSERT_NE(lm, nullptr);
    auto* level = lm->levels[0]->getComponent<sf::LevelControllerLevelMode>();
    ASSERT_NE(level, nullptr);
    // Both directions are checked, as either link could be set without the other.
    EXPECT_EQ(gm->level.get(), level);
    EXPECT_EQ(level->gc.get(), gm);
    EXPECT_EQ(gm->mainGunIndex, level->firstGunIndex);
    EXPECT_TRUE(eng::Log::contains("gun ind= " + std::to_string(level->firstGunIndex)));
    auto* player = gm->mainPlayer.get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(level->playerStartingPosition.get(), nullptr);
    EXPECT_EQ(player->transform().position(), level->playerStartingPosition->transform().position());
    auto* hud = sf::UIController::instanse.get();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->missionDetailText.get(), nullptr);
    // rfind with position 0 matches at the start of the text alone, so this is a prefix test: more
    // text may follow the details.
    EXPECT_EQ(hud->missionDetailText->text.rfind(level->missionDetails, 0), 0u) << hud->missionDetailText->text;
    EXPECT_TRUE(hud->levelStartParent->activeSelf());
    EXPECT_EQ(world->time().timeScale, 0.0f) << "held on the briefing";
    int started = 0;
    for (const auto& e : eng::Services::instance().log().recordedEvents())
        if (e.value("name", std::string()) == "level_num_0_started") ++started;
    // Exactly one: zero would be a lost report, two a level reported again.
    EXPECT_EQ(started, 1);
}

TEST_F(SceneFlowTest, LevelSixteenReplaysOneOfTheLaterLevels) {
    reachMenu();
    ASSERT_NE(menu(), nullptr);
    // Goes round the level page, saving the number directly and then calling the launch method by
    // name.
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 16);
    ASSERT_TRUE(menu()->call("LoadLevelsGame"));
    waitForGameplay();
    // 16 becomes index 15, one past the last of the fifteen levels (0 to 14), so a replay has to
    // be picked.
    EXPECT_TRUE(eng::Log::contains("lvl= 15"));
    auto levels = activeLevels();
    ASSERT_EQ(levels.size(), 1u);
    // Checked as a range, since the test does not rely on which level is picked: indexes 6 to 14
    // are levels 7 to 15.
    EXPECT_GE(levels[0], 6);
    EXPECT_LE(levels[0], 14);
}

TEST_F(SceneFlowTest, StoryStartSwitchesOnOnlyTheStoryContent) {
    prefs().setInt("startFromCheckPoint", 1);  // left over from an earlier mission
    reachMenu();
    eng::Log::clear();
    launchStory();
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("typee"), 0);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("difficulty"), 1);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("startFromCheckPoint"), 0);
    ASSERT_NE(object("/StoryMode"), nullptr);
    EXPECT_TRUE(object("/StoryMode")->activeInHierarchy());
    // The level-mode side is not even loaded.
    EXPECT_EQ(object("/LevelMode"), nullptr);
    // The prefix without a number matches a level line for any level. It proves something because
    // the log was cleared after the menu was reached.
    EXPECT_FALSE(eng::Log::contains("lvl= "));
    EXPECT_EQ(world->findObjectOfType<sf::LevelsManager>(true), nullptr);
    EXPECT_EQ(world->findObjectOfType<sf::GameManagerLevelMode>(true), nullptr);
}

TEST_F(SceneFlowTest, MenuLaunchShowsTheLoadingBarAndLoadsAfterTwoSeconds) {
    sf::GameConfiguration::SetIntegerGameKeyValue("lvlstaus12", 1);  // a second level to press
    reachMenu();
    openLevelPage(1);
    auto* screen = object("/Canvas/UIRoot/LoadingScreen");
    ASSERT_NE(screen, nullptr);
    auto* panel = screen->getComponent<sf::UIScreen>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    auto* barObject = object("/Canvas/UIRoot/LoadingScreen/LoadingBar");
    ASSERT_NE(barObject, nullptr);
    auto* loading = barObject->getComponent<sf::Loading>();
    ASSERT_NE(loading, nullptr);
    auto* fill = loading->bar.get();
    ASSERT_NE(fill, nullptr);
    auto* cover = menu()->dummyLoading.get();
    ASSERT_NE(cover, nullptr);
    // openLevelPage ends 3.5 s after its last press, past the cover's three seconds, so the cover
    // is open again and the checks after the next press show a real change.
    EXPECT_FALSE(cover->blocksRaycasts);

    press(std::string(kGrid) + "LevelButton1");
    // The loading screen is on its way, behind the cover.
    EXPECT_EQ(menu()->intScreen, sf::UIScreenType::Loading);
    EXPECT_EQ(cover->alpha, 1.0f);
    EXPECT_TRUE(cover->blocksRaycasts);
    run(1.0);
    // Pressing again (another level, or a story start) during the wait changes nothing:
    // a touch meets the cover, and a press from code finds the launch under way.
    tap(std::string(kGrid) + "LevelButton2");
    // A second launch accepted here would leave lvlSelected at 2, and the story call below would
    // leave typee at 0 and difficulty at 2.
    press(std::string(kGrid) + "LevelButton2");
    ASSERT_TRUE(menu()->call("NextfromDifficulty", eng::Value(2)));
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("typee"), 1);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 1);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("difficulty"), 1);
    // 1.0 s, the two frames of the tap and 0.85 s together stay just under the two-second wait, so
    // the load must not have begun.
    run(0.85);
    EXPECT_FALSE(loading->start);
    EXPECT_EQ(active(), "MainMenu");
    float seen = 0;
    ASSERT_TRUE(runUntil([&] {
        // The fill belongs to the menu scene and is held by a plain pointer, so it must not be
        // read once gameplay has replaced that scene.
        if (active() == "MainMenu") seen = std::max(seen, fill->fillAmount);
        return active() == "Gameplay";
    }, 1.0));
    EXPECT_GT(seen, 0.0f);  // the bar moved while the scene was read
    EXPECT_LE(seen, 0.9f);
    // Time for a load queued by the extra presses to show up in the log.
    run(3.0);
    EXPECT_EQ(countLines("Loaded scene Gameplay"), 1);
}

TEST_F(SceneFlowTest, EachSceneHasOneEventDispatcher) {
    reachMenu();
    EXPECT_EQ(world->findObjectsOfType<eng::EventSystem>(true).size(), 1u);
    // Counted again after the change: the menu's dispatcher must have gone and gameplay must have
    // brought its own. With none, touches reach nothing; with two, they could be handled twice.
    launchFirstLevel();
    EXPECT_EQ(world->findObjectsOfType<eng::EventSystem>(true).size(), 1u);
}

}  // namespace
}  // namespace shelltest
