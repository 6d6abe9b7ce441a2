#pragma once
// The boot scene's start-up object: after a fixed delay it replaces the boot scene
// with the main menu.
#include "engine/core/Component.hpp"

namespace eng {
class World;
}

namespace sf {

class initializer : public eng::Component {
    ENG_COMPONENT(initializer, eng::Component)
public:
    static constexpr float kBootDelay = 3.0f;

    void Start() override;

    // Loads the main menu (build index 1) unless the boot scene (index 0) has already
    // been left or the load was already asked for in this frame. Two start-up objects
    // load the menu on their own timers (this one and the integration manager);
    // whichever comes second must not load it again. Returns whether the load was
    // scheduled.
    static bool LoadMainMenuOnce(eng::World& world);

private:
    eng::Sequence Boot();
};

}  // namespace sf
