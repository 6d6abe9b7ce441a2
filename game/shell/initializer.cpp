#include "game/shell/initializer.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/core/System.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"

namespace sf {

namespace {
// Per world: whether the main menu was already asked for in the current frame. A load
// asked for during a frame only happens at its end, so until then the active scene
// alone cannot tell. After the frame the active scene can: either the menu replaced
// the boot scene, or the load failed and the boot scene may try again. Keeping the
// mark for just one frame also lets a boot scene that is entered again move on.
class BootMenuRequest : public eng::System {
public:
    using eng::System::System;
    bool requested = false;
    void endFrame() override { requested = false; }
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
