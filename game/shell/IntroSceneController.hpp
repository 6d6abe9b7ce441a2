#pragma once
// The intro screen's start button: shows the loading screen and goes to the main menu.
#include "engine/core/Component.hpp"

namespace sf {

class IntroSceneController : public eng::Component {
    ENG_COMPONENT(IntroSceneController, eng::Component)
public:
    eng::Ref<eng::GameObject> loadingScreen;

    void startGameOnClick();
};

}  // namespace sf
