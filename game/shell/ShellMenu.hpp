#pragma once
// A bare-bones main menu: starts a story mission or a level-mode level the way the
// full menu does (the choice goes into the saved settings, the loading screen shows,
// and two seconds later the gameplay scene loads asynchronously behind its bar).
#include "engine/core/Component.hpp"

namespace sf {

class ShellMenu : public eng::Component {
    ENG_COMPONENT(ShellMenu, eng::Component)
public:
    static constexpr int kGameplayScene = 2;
    static constexpr float kLaunchDelay = 2.0f;

    eng::Ref<eng::GameObject> loadingScreen;  // carries the Loading bar (may be off until launch)

    // Story mode at the given difficulty, from the mission start (no checkpoint).
    void StartStory(int difficulty);
    // Level mode at the given 1-based level number.
    void StartLevel(int level);
    // Finds the loading bar and starts the asynchronous load of the gameplay scene.
    void LoadGame();

    // Stands in for the menu's own per-visit resets: at creation the checkpoint choice,
    // the failure streak, the time scale and the current story level; just before the
    // first frame the pending mission bonus ("SniperAmmo", "AK47Ammo", "health").
    void Awake() override;
    void Start() override;

private:
    void launch();
    bool launched_ = false;
};

}  // namespace sf
