#include "game/shell/initializer.hpp"

#include "engine/core/System.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"

namespace sf {

namespace {
// Per world: whether the boot scene already asked for the main menu. A load asked for
// during a frame only happens at its end, so the active scene alone cannot tell.
class BootMenuRequest : public eng::System {
public:
    using eng::System::System;
    bool requested = false;
};
}  // namespace

ENG_REGISTER_COMPONENT(initializer) {}

void initializer::Start() { startSequence("Boot", Boot()); }

eng::Sequence initializer::Boot() {
    co_await eng::Wait(kBootDelay);
    LoadMainMenuOnce(world());
}

bool initializer::LoadMainMenuOnce(eng::World& world) {
    auto& scenes = eng::SceneManager::of(world);
    auto& request = world.system<BootMenuRequest>();
    if (request.requested || scenes.activeSceneIndex() != 0) return false;
    request.requested = scenes.loadScene("MainMenu");
    return request.requested;
}

}  // namespace sf
