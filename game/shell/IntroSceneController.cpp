#include "game/shell/IntroSceneController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(IntroSceneController) {
    t.field("loadingScreen", &IntroSceneController::loadingScreen);
    t.op("startGameOnClick", &IntroSceneController::startGameOnClick);
}

void IntroSceneController::startGameOnClick() {
    if (auto* screen = loadingScreen.get()) screen->setActive(true);
    eng::SceneManager::of(world()).loadScene("MainMenu");
}

}  // namespace sf
