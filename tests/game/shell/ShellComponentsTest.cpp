// The small boot and loading components, on objects built in code.
#include <filesystem>
#include <fstream>
#include <functional>

#include "ShellFixture.hpp"
#include "common/TestFolder.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "game/shell/DontDestroyOnLoad.hpp"
#include "game/shell/EventSystemChecker.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/GameModeChooser.hpp"
#include "game/shell/InitialScene.hpp"
#include "game/shell/IntroSceneController.hpp"
#include "game/shell/Loading.hpp"
#include "game/shell/TimeScaleSetter.hpp"
#include "game/shell/UICompatibility.hpp"
#include "game/shell/UILoading.hpp"

namespace shelltest {
namespace {

// Presses the intro button twice within one frame (two fingers on it).
class ShellTestTwoPresses : public eng::Component {
    ENG_COMPONENT(ShellTestTwoPresses, eng::Component)
public:
    eng::Ref<sf::IntroSceneController> intro;
    void Update() override {
        // True when no intro was set, and again once a load has destroyed it.
        if (!intro) return;
        intro->startGameOnClick();
        // Still in the same update, so the load asked for by the first press has not run yet.
        intro->startGameOnClick();
    }
};
ENG_REGISTER_COMPONENT(ShellTestTwoPresses) {}

class ShellComponentsTest : public ShellTest {
protected:
    // Adds T to an object whose fields are set before it wakes (like scene data).
    template <class T, class Fill>
    T& make(const char* name, Fill fill, eng::GameObject* parent = nullptr) {
        // Between beginLoad and endLoad the new component does not wake, which leaves room for
        // fill to set its fields first.
        world->beginLoad();
        auto& t = world->createObject(name, parent).addComponent<T>();
        fill(t);
        world->endLoad(false);
        return t;
    }
    // The world owns the slider; the reference holds until its object is destroyed, for instance
    // by a scene load.
    eng::Slider& slider() { return world->createObject("Slider").addComponent<eng::Slider>(); }
    std::string active() const { return eng::SceneManager::of(*world).activeSceneName(); }
};

TEST_F(ShellComponentsTest, BootBarStepsThroughItsFixedValues) {
    auto& s = slider();
    make<sf::InitialScene>("Boot", [&](sf::InitialScene& b) { b.sldr_Loading = &s; });
    // Time after the first frame, value shown then.
    const std::pair<double, float> timeline[] = {{0.95, 0.0f}, {1.05, 0.25f}, {1.95, 0.25f}, {2.05, 0.5f},
                                                 {3.05, 0.65f}, {4.45, 0.65f}, {4.55, 0.98f}, {8.0, 0.98f}};
    // The sequence starts in this frame, and the times in the table count from its end.
    world->step(kFrame);
    double t = 0;
    for (auto [at, value] : timeline) {
        // The table holds absolute times, so each round runs the difference, such as 0.9 s from
        // 1.05 to 1.95. Pairs of entries sit on both sides of the steps at 1, 2 and 4.5 s.
        run(at - t);
        t = at;
        EXPECT_FLOAT_EQ(s.value(), value) << "at " << at << " s";
    }
}

TEST_F(ShellComponentsTest, BootBarWithoutSliderRunsHarmlessly) {
    auto& b = make<sf::InitialScene>("Boot", [](sf::InitialScene&) {});
    run(5.0);
    // 5 s is past the last step at 4.5 s, so a count of zero means the sequence came to its end
    // without a slider to write to.
    EXPECT_EQ(b.runningSequenceCount(), 0);
}

TEST_F(ShellComponentsTest, LoadingBarFollowsTheLoadAndGoesAwayWhenDone) {
    useContent();
    auto& fillGo = world->createObject("Fill");
    // The fill must outlive the scene change, as its final value is read after the load.
    world->dontDestroyOnLoad(&fillGo);
    auto& fill = fillGo.addComponent<eng::Image>();
    fill.fillAmount = 0;
    auto& loading = make<sf::Loading>("Loading", [&](sf::Loading& l) { l.bar = &fill; });
    // Turns empty when the bar's object is destroyed, which is how the test sees the bar go away.
    eng::Ref<eng::GameObject> go = &loading.gameObject();
    // Kept through the scene change, so the bar does not vanish just because its scene was
    // replaced: it has to remove itself.
    world->dontDestroyOnLoad(go.get());

    run(0.5);  // nothing happens until a load starts
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);
    // Called by name, which also checks that the method is registered under it. Scene 2 is
    // gameplay.
    ASSERT_TRUE(loading.call("levelName", eng::Value(2)));
    EXPECT_TRUE(loading.start);
    ASSERT_TRUE(loading.a);
    std::vector<float> fills;
    ASSERT_TRUE(runUntil([&] {
        // Samples stop once the bar is gone, so the last entry is the latest value seen while it
        // still existed.
        if (go) fills.push_back(fill.fillAmount);
        return !go;
    }, 1.0));
    EXPECT_EQ(active(), "Gameplay");
    // The bar may stand still but must not step back.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_GT(fills.back(), 0.5f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);  // the last frame saw the finished load
}

TEST_F(ShellComponentsTest, NamedSceneLoadHidesTheTopBarWaitsThenShowsProgress) {
    useContent();
    auto& topbar = world->createObject("Topbar");
    auto& s = slider();
    // Starts away from zero so that the reset in the first frame can be seen.
    s.setValue(0.7f);
    auto& ui = make<sf::UILoading>("UILoading", [&](sf::UILoading& u) {
        u.slider_Loading = &s;
        u.Topbar = &topbar;
    });
    // The slider belongs to no kept object, so the menu load destroys it; the loop below reads it
    // through this Ref.
    eng::Ref<eng::Slider> sref = &s;
    world->step(kFrame);
    EXPECT_FLOAT_EQ(s.value(), 0.0f);  // reset at start

    ASSERT_TRUE(ui.call("Init", eng::Value("MainMenu")));
    EXPECT_FALSE(topbar.activeSelf());
    // Still inside the one-second wait: the top bar is already hidden, but no load has begun and
    // the slider has not moved.
    run(0.9);
    EXPECT_FALSE(ui.async);
    EXPECT_FLOAT_EQ(s.value(), 0.0f);
    // With the 0.9 s before, the load must start between 0.9 and 1.1 s after Init.
    ASSERT_TRUE(runUntil([&] { return ui.async != nullptr; }, 0.2));
    // The load has started but not finished, and no scene was loaded before it, so the name is
    // still empty.
    EXPECT_EQ(active(), "");
    float seen = 0;
    ASSERT_TRUE(runUntil([&] {
        // In the round where the menu becomes active the slider is already gone, so it is skipped
        // and the highest value seen before stays.
        if (sref) seen = std::max(seen, sref->value());
        return active() == "MainMenu";
    }, 1.0));
    EXPECT_GT(seen, 0.0f);
}

TEST_F(ShellComponentsTest, RepeatedLoadRequestsLoadTheSceneOnce) {
    // A second tap on a loading control while its load is under way must not queue a
    // second load that would replace the freshly loaded scene again.
    struct Case {
        const char* what;
        const char* loadedLine;
        std::function<void(eng::GameObject&)> setUp;  // adds the component, asks once
        std::function<void(eng::GameObject&)> again;
    } cases[] = {
        {"named-scene loader", "Loaded scene MainMenu",
         [](eng::GameObject& go) { go.addComponent<sf::UILoading>().Init("MainMenu"); },
         [](eng::GameObject& go) { go.getComponent<sf::UILoading>()->Init("MainMenu"); }},
        {"progress bar", "Loaded scene Gameplay",
         [](eng::GameObject& go) { go.addComponent<sf::Loading>().levelName(2); },
         [](eng::GameObject& go) { go.getComponent<sf::Loading>()->levelName(2); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world also starts its clock again, which the absolute times below depend on.
        restartWorld();
        // The cases share one log, so lines from the case before must not be counted.
        eng::Log::clear();
        useContent();
        // The load destroys this object, and the loop must notice that before asking again.
        eng::Ref<eng::GameObject> go = &world->createObject("Loader");
        c.setUp(*go);
        // Times since the world began. The last one lies two frames past the named loader's
        // one-second wait, when its load is already under way; the progress bar has no such wait
        // and loads earlier.
        for (double at : {0.0, 0.3, 0.7, 1.0 + 2 * kFrame}) {
            run(at - world->time().time());
            // After the load the component is gone, and with it the control a player could tap.
            if (go) c.again(*go);
        }
        // Longer than the one-second wait, so a second load queued by the last request would still
        // be counted.
        run(3.0);
        EXPECT_EQ(countLines(c.loadedLine), 1);
    }
}

TEST_F(ShellComponentsTest, IntroButtonPressedTwiceInOneFrameLoadsTheMenuOnce) {
    useContent();
    // Done by hand instead of through make, because two components share one object and the
    // presser needs its link before its first update.
    world->beginLoad();
    auto& go = world->createObject("Intro");
    auto& intro = go.addComponent<sf::IntroSceneController>();
    auto& presser = go.addComponent<ShellTestTwoPresses>();
    presser.intro = &intro;
    world->endLoad(true);
    world->step(kFrame);
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
}

TEST_F(ShellComponentsTest, IntroButtonShowsTheLoadingScreenAndLoadsTheMenu) {
    useContent();
    auto& screen = world->createObject("LoadingScreen");
    // Hidden at first, so finding it active later proves that the button showed it.
    screen.setActive(false);
    // Must survive the menu load, which happens inside the call below, to be looked at afterwards.
    world->dontDestroyOnLoad(&screen);
    auto& intro = make<sf::IntroSceneController>("Intro", [&](sf::IntroSceneController& c) { c.loadingScreen = &screen; });
    ASSERT_TRUE(intro.call("startGameOnClick"));
    EXPECT_TRUE(screen.activeSelf());
    EXPECT_EQ(active(), "MainMenu");  // immediate (outside a frame: at once)
}

TEST_F(ShellComponentsTest, TimeScaleSetterLetsTheSceneRun) {
    world->time().timeScale = 0;
    world->createObject("Setter").addComponent<sf::TimeScaleSetter>();
    // Components are still started while the time scale is 0; otherwise the setter could not bring
    // a stopped game back.
    world->step(kFrame);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(ShellComponentsTest, DontDestroyOnLoadKeepsTheWholeRoot) {
    auto& root = world->createObject("Root");
    auto& child = world->createObject("Child", &root);
    // Sits on the child on purpose: the mark has to reach the root, since a child cannot stay
    // without its parent.
    child.addComponent<sf::DontDestroyOnLoad>();
    eng::Ref<eng::GameObject> other = &world->createObject("Other");
    world->unloadSceneObjects();
    EXPECT_TRUE(root.survivesSceneChange());
    // The same path and the same address show that the child was neither detached nor built anew.
    EXPECT_EQ(world->find("/Root/Child"), &child);
    // The unmarked object shows that the unload really removed something.
    EXPECT_FALSE(other);
}

TEST_F(ShellComponentsTest, EventSystemCheckerAddsADispatcherOnlyWhenMissing) {
    // Outside a load the component acts as soon as it is added, so no frame is stepped before the
    // search.
    world->createObject("Checker").addComponent<sf::EventSystemChecker>();
    auto systems = world->findObjectsOfType<eng::EventSystem>(true);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->gameObject().name(), "EventSystem");
    auto* module = systems[0]->gameObject().getComponent<eng::StandaloneInputModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->forceModuleActive);

    // A scene whose own dispatcher comes later in the file gets no second one.
    restartWorld();
    world->beginLoad();
    world->createObject("Checker").addComponent<sf::EventSystemChecker>();
    world->createObject("SceneEventSystem").addComponent<eng::EventSystem>();
    // The checker comes first in this load, so it must hold its search until every object is
    // there. Looking at once, it would find nothing and add a second dispatcher.
    world->endLoad(true);
    // Searched again because the earlier pointers belong to the world that was replaced.
    systems = world->findObjectsOfType<eng::EventSystem>(true);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->gameObject().name(), "SceneEventSystem");
}

TEST_F(ShellComponentsTest, UiCompatibilitySwitchIsSetByName) {
    auto& c = world->createObject("Compat").addComponent<sf::UICompatibility>();
    ASSERT_TRUE(c.call("SetCompatibility", eng::Value(true)));
    EXPECT_TRUE(sf::UICompatibility::gesturesOverUi);
    // The switch is static and outlives this component, so turning it off again also keeps it from
    // leaking into later tests.
    ASSERT_TRUE(c.call("SetCompatibility", eng::Value(false)));
    EXPECT_FALSE(sf::UICompatibility::gesturesOverUi);
}

// A content folder whose one scene holds a chooser of two small parts.
class ModeChooserTest : public ShellComponentsTest {
protected:
    // A member, so the files stay in place for the whole test and each test gets its own folder.
    test::TestFolder dir;
    void SetUp() override {
        ShellComponentsTest::SetUp();
        std::filesystem::create_directories(dir / "scenes/Play");
        // Lists the scene alone; the two parts are reached through the chooser's fields.
        write("manifest.json", R"({"scenes": ["scenes/Play.json"]})");
        write("scenes/Play.json", R"({"name": "Play", "objects": [{"id": "fx", "name": "Effects"},
            {"name": "GameMode", "components": [{"type": "GameModeChooser", "fields": {
                "storyPart": "scenes/Play/Story.json", "levelModePart": "scenes/Play/Levels.json"}}]}]})");
        // partOf names the scene that the part belongs to. Each part holds one root object, so a
        // path lookup tells which part was loaded.
        write("scenes/Play/Story.json", R"({"partOf": "scenes/Play.json", "objects": [{"name": "StoryMode"}]})");
        write("scenes/Play/Levels.json", R"({"partOf": "scenes/Play.json", "objects": [{"name": "LevelMode"}]})");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it. It does not create folders: SetUp must make them first.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    bool load() {
        auto& scenes = eng::SceneManager::of(*world);
        // The scene is not tried if the content folder is refused, so false can come from either
        // step.
        return scenes.setContent(dir.str()) && scenes.loadSceneNow(0);
    }
};

TEST_F(ModeChooserTest, LoadsOnePartBySavedMode) {
    struct Case {
        // False means that the key is not saved at all, which is a different case from a saved 0
        // though both lead to the story.
        bool present;
        int typee;
        // Story for 0 or no saved value. Every other number tried (1, 7 and -1) gives level mode,
        // so the choice is "zero or not", not "one or not".
        bool story;
    } cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}, {true, 7, false}, {true, -1, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.typee);
        restartWorld();
        // The saved values outlast the world, so the mode from the case before would otherwise
        // still be there when present is false.
        prefs().deleteAll();
        if (c.present) sf::GameConfiguration::SetIntegerGameKeyValue("typee", c.typee);
        ASSERT_TRUE(load());
        EXPECT_EQ(world->find("/StoryMode") != nullptr, c.story);
        // Together with the line before, this demands exactly one part: neither both nor none.
        EXPECT_EQ(world->find("/LevelMode") != nullptr, !c.story);
    }
}

TEST_F(ModeChooserTest, AMissingPartFailsTheLoadNamingItsFile) {
    sf::GameConfiguration::SetIntegerGameKeyValue("typee", 1);
    // SetUp has just written the file, so it is removed here, before the load, and the scene file
    // itself stays intact.
    std::filesystem::remove(dir / "scenes/Play/Levels.json");
    EXPECT_FALSE(load());
    const auto& errors = eng::SceneManager::of(*world).lastErrors();
    ASSERT_FALSE(errors.empty());
    // Named relative to the content folder, as in the chooser's field, and not as the scene that
    // asked for it.
    EXPECT_EQ(errors.front().file, "scenes/Play/Levels.json");
    // No falling back to the other part.
    EXPECT_EQ(world->find("/StoryMode"), nullptr);
    // The scene's own objects are there even though the load reports failure.
    EXPECT_NE(world->find("/Effects"), nullptr);
}

TEST_F(ShellComponentsTest, ModeChooserWithoutTheChosenPartLogsAndLoadsNothing) {
    sf::GameConfiguration::SetIntegerGameKeyValue("typee", 1);
    // The saved mode asks for the level part, but just the story part is filled in, so the chooser
    // has nothing to load.
    make<sf::GameModeChooser>("Chooser", [&](sf::GameModeChooser& c) { c.storyPart = "scenes/Play/Story.json"; });
    EXPECT_TRUE(eng::Log::contains("no levelModePart"));
    EXPECT_FALSE(eng::Log::contains("Loaded scene part"));
    // The single root is the chooser's own object.
    EXPECT_EQ(world->roots().size(), 1u);
}

}  // namespace
}  // namespace shelltest
