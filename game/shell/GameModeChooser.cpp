/*
 * Reads the saved game type as the object wakes, picks one of two part paths from it and asks the
 * scene manager to load that part into the component's world. Both paths come from scene data
 * through the registration.
 */
#include "game/shell/GameModeChooser.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameModeChooser) {
    t.field("storyPart", &GameModeChooser::storyPart);
    t.field("levelModePart", &GameModeChooser::levelModePart);
    t.validate([](const GameModeChooser& c, std::vector<std::string>& errs) {
        // Two empty paths pass this check; only a shared, non-empty path is reported.
        if (!c.storyPart.empty() && c.storyPart == c.levelModePart) errs.push_back("storyPart and levelModePart are the same file");
    });
}

void GameModeChooser::Awake() {
    const bool story = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::game_type) == 0;
    const std::string& part = story ? storyPart : levelModePart;
    // An unset path is logged and skipped, so the scene carries on without a mode part.
    if (part.empty()) {
        eng::Log::write(std::string("GameModeChooser on ") + gameObject().path() + ": no " +
                        (story ? "storyPart" : "levelModePart") + " to load");
        return;
    }
    // Errors are logged by the scene manager and fail the scene load under way.
    eng::SceneManager::of(world()).loadPart(part);
}

}  // namespace sf
