#pragma once
// The intro screen's start button: shows the loading screen and goes to the main menu.
#include <cstdint>

#include "engine/core/Component.hpp"

namespace sf {

class IntroSceneController : public eng::Component {
    ENG_COMPONENT(IntroSceneController, eng::Component)
public:
    eng::Ref<eng::GameObject> loadingScreen;

    void startGameOnClick();

private:
    std::int64_t requestFrame_ = -1;  // frame of the pending menu load
};

}  // namespace sf
