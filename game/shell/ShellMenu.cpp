#include "game/shell/ShellMenu.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"
#include "game/shell/Loading.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ShellMenu) {
    t.field("loadingScreen", &ShellMenu::loadingScreen);
    t.op("StartStory", &ShellMenu::StartStory);
    t.op("StartLevel", &ShellMenu::StartLevel);
    t.op("LoadGame", &ShellMenu::LoadGame);
}

void ShellMenu::StartStory(int difficulty) {
    if (launched_) return;  // a second press must not change the choice or load twice
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::game_type, 0);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::difficultyKey, difficulty);
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 0);
    launch();
}

void ShellMenu::StartLevel(int level) {
    if (launched_) return;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::levelSelected, level);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::game_type, 1);
    launch();
}

void ShellMenu::Awake() {
    // Resuming at the checkpoint is chosen afresh on every visit.
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 0);
    Globals::levelsFailedOnTrot = 0;
    // A mission left paused or frozen must not freeze the menu.
    world().time().timeScale = 1.0f;
    Globals::currentLevelNumber = 3;
}

void ShellMenu::Start() {
    // A pack's mission bonus is for the next mission only; coming back here drops it.
    for (const std::string* key :
         {&GameConfiguration::sniperAmmo, &GameConfiguration::ak47Amo, &GameConfiguration::PlayerHealth})
        GameConfiguration::SetIntegerGameKeyValue(*key, 0);
}

void ShellMenu::launch() {
    launched_ = true;
    if (auto* screen = loadingScreen.get()) screen->setActive(true);
    invoke("LoadGame", kLaunchDelay);
}

void ShellMenu::LoadGame() {
    Loading* bar = world().findObjectOfType<Loading>(true);
    if (!bar) {
        eng::Log::write("ShellMenu: no Loading component in the scene; loading the gameplay scene without a bar");
        eng::SceneManager::of(world()).loadSceneAsync(kGameplayScene);
        return;
    }
    bar->a = eng::SceneManager::of(world()).loadSceneAsync(kGameplayScene);
    bar->start = true;
}

}  // namespace sf
