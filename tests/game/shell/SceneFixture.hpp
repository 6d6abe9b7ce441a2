#pragma once
// The game's real scenes played from the boot scene: menu presses, and touches on
// buttons, the movement stick and the look pad, a fixed frame at a time.
#include <map>
#include <string>
#include <vector>

#include "ShellFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/shell/LevelsManager.hpp"

namespace shelltest {

class SceneTest : public ShellTest {
protected:
    void boot() {
        useContent();
        ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(0));
    }
    std::string active() const { return eng::SceneManager::of(*world).activeSceneName(); }
    int activeIndex() const { return eng::SceneManager::of(*world).activeSceneIndex(); }
    template <class T>
    T* find() const { return world->findObjectOfType<T>(true); }
    eng::GameObject* object(const char* path) const { return world->find(path); }
    eng::GameObject* object(const std::string& path) const { return world->find(path.c_str()); }

    // Boot, then the main menu up to its first frame.
    void reachMenu() {
        boot();
        ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 4.0));
        world->step(kFrame);
    }
    static constexpr const char* kMain = "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/";
    static constexpr const char* kGrid = "/Canvas/UIRoot/LevelSelectionScreen/LevelGrid/";
    sf::MainMenuController* menu() const { return sf::MainMenuController::instance.get(); }
    // Presses a button from code.
    void press(const std::string& path) {
        auto* go = object(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    // The centre of an element on the screen.
    eng::Vec2 centre(const std::string& path) const {
        auto* go = object(path);
        EXPECT_NE(go, nullptr) << path;
        auto* rt = go ? go->getComponent<eng::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenRect().center() : eng::Vec2{};
    }
    // A finger put down at the centre of an element (held until lift), a frame stepped.
    int touchDown(const std::string& path) {
        eng::Vec2 at = centre(path);
        int id = ++touchId_;
        eng::Input::of(*world).beginTouch(id, at);
        fingers_[id] = at;
        world->step(kFrame);
        return id;
    }
    void lift(int id) {
        eng::Input::of(*world).endTouch(id, fingers_[id]);
        world->step(kFrame);
    }
    // A held finger slid by `by` pixels over `frames` frames.
    void slide(int id, eng::Vec2 by, int frames) {
        eng::Vec2 step = by * (1.0f / static_cast<float>(frames));
        for (int i = 0; i < frames; ++i) {
            fingers_[id] = fingers_[id] + step;
            eng::Input::of(*world).moveTouch(id, fingers_[id]);
            world->step(kFrame);
        }
    }
    // A touch pressed and released at the centre of an element, a frame apart: whatever
    // the event system finds there (the element, or what covers it) gets it.
    void tap(const std::string& path) { lift(touchDown(path)); }
    void waitForGameplay() { ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 4.0)); }
    // From the menu's first frame: level mode, then the mission's level page (each screen
    // change runs behind the cover for three seconds).
    void openLevelPage(int mission, bool byTouch = false) {
        run(2.1);  // the menu buttons come after two seconds
        auto go = [&](const std::string& path) { byTouch ? tap(path) : press(path); };
        go(std::string(kMain) + "LevelModeButton");
        run(3.5);
        go("/Canvas/UIRoot/ModeSelectionScreen/Mission" + std::to_string(mission) + "Button");
        run(3.5);
    }
    // Level one of mission 1 through the menu screens, up to the gameplay scene.
    void launchFirstLevel(bool byTouch = false) {
        openLevelPage(1, byTouch);
        std::string button = std::string(kGrid) + "LevelButton1";
        byTouch ? tap(button) : press(button);
        waitForGameplay();
    }
    // A story mission at the easy difficulty through the menu screens.
    void launchStory(bool byTouch = false) {
        run(2.1);
        auto go = [&](const std::string& path) { byTouch ? tap(path) : press(path); };
        go(std::string(kMain) + "StoryButton");
        run(3.5);
        go("/Canvas/UIRoot/DifficultyScreen/EasyButton");
        waitForGameplay();
    }
    std::vector<int> activeLevels() const {
        auto* lm = find<sf::LevelsManager>();
        std::vector<int> out;
        if (!lm) return out;
        for (std::size_t i = 0; i < lm->levels.size(); ++i)
            if (lm->levels[i] && lm->levels[i]->activeInHierarchy()) out.push_back(static_cast<int>(i));
        return out;
    }
    int touchId_ = 100;
    std::map<int, eng::Vec2> fingers_;
};

}  // namespace shelltest
