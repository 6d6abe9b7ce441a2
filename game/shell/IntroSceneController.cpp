#include "game/shell/IntroSceneController.hpp"

#include <cstdint>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(IntroSceneController) {
    t.field("loadingScreen", &IntroSceneController::loadingScreen);
    t.op("startGameOnClick", &IntroSceneController::startGameOnClick);
}

void IntroSceneController::startGameOnClick() {
    // The load happens at the end of the frame; a second press before then (two
    // fingers) must not load the menu twice. Should the load fail, the next frame's
    // press may try again.
    const std::int64_t frame = world().time().frameCount();
    if (requestFrame_ == frame) return;
    if (auto* screen = loadingScreen.get()) screen->setActive(true);
    requestFrame_ = frame;  // before the call: outside a frame the load replaces this object at once
    if (!eng::SceneManager::of(world()).loadScene("MainMenu")) requestFrame_ = -1;
}

}  // namespace sf
