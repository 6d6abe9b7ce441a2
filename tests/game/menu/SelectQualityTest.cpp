// The graphics quality buttons: the highlighted button follows the stored level, and a
// choice is on disk as soon as it is made.
#include <filesystem>

#include "MainMenuControllerFixture.hpp"
#include "common/TestFolder.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/menu/SelectQuality.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace menutest {
namespace {

// These tests check the graphics quality buttons twice over: as bare images built in code, and
// inside the real menu scene loaded from the content folder. The first fixture fills a
// SelectQuality with n images, then judges it by the images' colours, by the "SelectedQuality"
// preference and by the engine's quality level. The second fixture walks into the settings screen
// during SetUp, presses buttons by their scene path and follows the stored values into the mission
// scene. In both, enabling the component reads the store and paints the highlight, so a value must
// be stored before the component is enabled.
const eng::Color kSelected{1, 0.65f, 0.1f, 1};
const eng::Color kNotSelected{0.35f, 0.4f, 0.5f, 1};

class SelectQualityTest : public MenuTest {
protected:
    // n buttons, created (and enabled) as a scene would create them.
    sf::SelectQuality& make(int n = 3) {
        // The colours and the image list are filled in between beginLoad and endLoad, because
        // enabling the component at the end of the load already paints the highlight. Images added
        // later would miss that first painting.
        world->beginLoad();
        auto& go = world->createObject("QualityButtons");
        auto& q = go.addComponent<sf::SelectQuality>();
        q.selected = kSelected;
        q.notSelected = kNotSelected;
        for (int i = 0; i < n; ++i)
            q.buttonImage.push_back(&world->createObject("Button" + std::to_string(i), &go).addComponent<eng::Image>());
        world->endLoad(true);
        return q;
    }
    // Index of each button coloured as selected.
    static std::vector<int> highlighted(const sf::SelectQuality& q) {
        std::vector<int> out;
        for (std::size_t i = 0; i < q.buttonImage.size(); ++i) {
            const eng::Color& c = q.buttonImage[i]->color;
            // A colour that is neither of the two counts as a failure, not as unselected, so a
            // button that was never painted is noticed. The default colour of an image therefore
            // cannot pass for either state.
            if (c == kSelected) out.push_back(static_cast<int>(i));
            else EXPECT_EQ(c, kNotSelected) << i;
        }
        return out;
    }
};

TEST_F(SelectQualityTest, EnablingHighlightsTheStoredLevelAndAppliesIt) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        std::vector<int> shown;
        bool logged;
    } cases[] = {{"fresh install", false, 0, {0}, false},
                 {"stored 2", true, 2, {2}, false},
                 {"past the last button", true, 3, {}, true},
                 {"negative", true, -4, {}, true}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world drops the previous case's buttons. The store is emptied and refilled before
        // make(), since enabling is the moment it is read.
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        eng::Log::clear();
        if (k.stored) setInt("SelectedQuality", k.value);
        auto& q = make();
        EXPECT_EQ(highlighted(q), k.shown);
        EXPECT_EQ(sf::SelectQuality::appliedQualityLevel(), k.value);
        // The two levels differ for values out of range. A stored 3 is kept as 3 by SelectQuality
        // while the engine gets 2, and a stored -4 is kept as -4 while the engine gets 0. Neither
        // lights a button.
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), std::clamp(k.value, 0, 2));
        EXPECT_EQ(eng::Log::contains("no button for quality level"), k.logged);
        EXPECT_EQ(prefs().hasKey("SelectedQuality"), k.stored);  // showing it writes nothing
    }
}

TEST_F(SelectQualityTest, ChoosingMovesTheHighlightAndReenablingReadsTheStoreAgain) {
    auto& q = make();
    q.onClickQualityButton(1);
    EXPECT_EQ(getInt("SelectedQuality"), 1);
    EXPECT_EQ(highlighted(q), std::vector<int>{1});
    EXPECT_EQ(sf::SelectQuality::appliedQualityLevel(), 1);
    ASSERT_TRUE(q.call("onClickQualityButton", eng::Value(2)));  // as the button binding calls it
    EXPECT_EQ(highlighted(q), std::vector<int>{2});
    setInt("SelectedQuality", 0);
    // The store now says 0 while button 2 is still lit, so only a fresh read on enabling can move
    // the highlight to 0.
    q.gameObject().setActive(false);
    q.gameObject().setActive(true);
    EXPECT_EQ(highlighted(q), std::vector<int>{0});
    EXPECT_EQ(sf::SelectQuality::appliedQualityLevel(), 0);
}

TEST_F(SelectQualityTest, MissingButtonImagesAreSkipped) {
    auto& q = make(3);
    // Slots 0 and 3 are now empty and 1 and 2 are real. Both choices below hit an empty slot, yet
    // the real buttons must still be repainted and the level, 3 at the end, must still be stored.
    q.buttonImage[0] = nullptr;
    q.buttonImage.push_back(nullptr);
    q.onClickQualityButton(0);  // the highlighted one is missing
    q.onClickQualityButton(3);
    EXPECT_EQ(q.buttonImage[1]->color, kNotSelected);
    EXPECT_EQ(q.buttonImage[2]->color, kNotSelected);
    EXPECT_EQ(getInt("SelectedQuality"), 3);
}

TEST_F(SelectQualityTest, TheChoiceIsOnDiskAtOnce) {
    namespace fs = std::filesystem;
    const test::TestFolder folder;
    const fs::path dir = folder.path();
    const std::string path = (dir / "prefs.json").string();
    ASSERT_TRUE(prefs().open(path));
    setInt("cashKey", 40);  // an ordinary write, left for the engine to flush later
    auto& q = make();
    q.onClickQualityButton(2);
    // Another process start reads the file as the tap left it, with no flush at quit.
    eng::Prefs after;
    ASSERT_TRUE(after.open(path));
    EXPECT_EQ(after.getInt("SelectedQuality", -1), 2);
    // The ordinary write made before the tap reaches the file too: saving the quality writes out
    // what was still pending in the store.
    EXPECT_EQ(after.getInt("cashKey", -1), 40);
    // The store goes back to memory while the folder object is still alive, so it no longer points
    // at a file in there.
    prefs().openInMemory();
}

// The settings screen of the real menu scene, and what the mission scene reads of it.
class SettingsSceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        auto& scenes = eng::SceneManager::of(*world);
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes.setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? std::string() : errors.front().text());
        sf::GameConfiguration::SetDefaultVals();
        ASSERT_TRUE(scenes.loadSceneNow(1));
        run(2.1);
        menu = sf::MainMenuController::instance.get();
        ASSERT_NE(menu, nullptr);
        press("/Canvas/UIRoot/MainMenuScreen/MainMenuParent/SettingsButton");
        // Changing screens takes game time, so the active screen is checked only after these
        // frames.
        run(3.5);
        ASSERT_EQ(menu->activeScreen->screenID, UIScreenType::Settings);
        auto* go = world->find(std::string(kSettings) + "QualityButtons");
        ASSERT_NE(go, nullptr);
        quality = go->getComponent<sf::SelectQuality>();
        ASSERT_NE(quality, nullptr);
        // Three images match the levels 0 to 2 that the tests below compare with an index into
        // this list.
        ASSERT_EQ(quality->buttonImage.size(), 3u);
    }
    // Presses through the Button component, so the scene's own bindings are what gets tested. The
    // ASSERTs here leave only this helper, not the calling test, which goes on after a missing
    // button has been recorded as a failure.
    void press(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    // Gives the index of the lit button, or -1 when none is lit. With two lit, it records a
    // failure and returns the later one.
    int highlightedQuality() const {
        int found = -1;
        for (std::size_t i = 0; i < quality->buttonImage.size(); ++i)
            if (quality->buttonImage[i]->color == quality->selected) {
                EXPECT_EQ(found, -1) << "two highlighted buttons";
                found = static_cast<int>(i);
            }
        return found;
    }
    static constexpr const char* kSettings = "/Canvas/UIRoot/SettingsScreen/";
    sf::MainMenuController* menu = nullptr;
    sf::SelectQuality* quality = nullptr;
};

TEST_F(SettingsSceneTest, FreshInstallShowsSoundOnHalfSensitivityAndTheFirstQuality) {
    EXPECT_EQ(menu->soundsImg->sprite, menu->soundsOn);
    // Without this the check above would prove nothing, as equal sprites would match in either
    // state. The colour comparison at the end does the same for the highlight.
    EXPECT_NE(menu->soundsOn, menu->soundsOff);
    EXPECT_EQ(eng::AudioListener::volume(*world), 1.0f);
    EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 0.5f);
    EXPECT_EQ(highlightedQuality(), 0);
    EXPECT_NE(quality->selected, quality->notSelected);
    // Looking writes nothing.
    for (const char* key : {"Sound", "Sensitivity", "SelectedQuality"}) EXPECT_FALSE(prefs().hasKey(key)) << key;
}

TEST_F(SettingsSceneTest, EachSettingIsStoredAndTheMissionLooksWithTheChosenSensitivity) {
    // The order ends with "MediumButton", so 1 is the level that must still be stored after the
    // mission has loaded.
    const std::pair<const char*, int> buttons[] = {{"HighButton", 2}, {"LowButton", 0}, {"MediumButton", 1}};
    for (auto& [name, level] : buttons) {
        press(std::string(kSettings) + "QualityButtons/" + name);
        EXPECT_EQ(getInt("SelectedQuality"), level) << name;
        EXPECT_EQ(highlightedQuality(), level) << name;
    }
    press(std::string(kSettings) + "SoundButton");
    EXPECT_EQ(getInt("Sound"), 0);
    EXPECT_EQ(menu->soundsImg->sprite, menu->soundsOff);
    EXPECT_EQ(eng::AudioListener::volume(*world), 0.0f);
    menu->sensitivitySlider->setValue(0.8f);  // a drag of the slider
    EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), 0.8f);

    // The next visit of the settings screen shows what was stored.
    press(std::string(kSettings) + "BackButton");
    run(0.5);
    // Moves the handle without storing anything, so the slider shows 0.3 while the store holds
    // 0.8. Opening the settings has to read the store to bring it back.
    menu->sensitivitySlider->setValueWithoutNotify(0.3f);
    menu->settingsOnClick();
    EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 0.8f);

    // In the mission, the look controls take the stored value when they refresh it.
    setInt("lvlSelected", 1);
    menu->LoadLevelsGame();
    ASSERT_TRUE(runUntil([&] { return eng::SceneManager::of(*world).activeSceneName() == "Gameplay"; }, 6.0));
    // These objects belong to the new scene and can only be looked up once it is active. From here
    // on the test no longer touches menu or quality, which came from the menu scene.
    auto looks = world->findObjectsOfType<sf::SmoothMouseLook>(true);
    auto inputs = world->findObjectsOfType<sf::MobleInputController>(true);
    ASSERT_FALSE(looks.empty());
    ASSERT_FALSE(inputs.empty());
    for (auto* look : looks) {
        look->updateSensitivity();
        // SmoothMouseLook converts the setting through its own function, whereas
        // MobleInputController below takes the stored 0.8 unchanged.
        EXPECT_FLOAT_EQ(look->sensitivity, sf::SmoothMouseLook::sensitivityFromSetting(0.8f));
    }
    for (auto* in : inputs) {
        in->updateSensitivity();
        EXPECT_FLOAT_EQ(in->sensitivity, 0.8f);
    }
    EXPECT_EQ(getInt("SelectedQuality"), 1);
}

}  // namespace
}  // namespace menutest
