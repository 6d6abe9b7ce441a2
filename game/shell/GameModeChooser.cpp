#include "game/shell/GameModeChooser.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameModeChooser) {
    t.field("storyRoot", &GameModeChooser::storyRoot);
    t.field("levelModeRoot", &GameModeChooser::levelModeRoot);
    t.validate([](const GameModeChooser& c, std::vector<std::string>& errs) {
        if (c.storyRoot && c.storyRoot == c.levelModeRoot) errs.push_back("storyRoot and levelModeRoot are the same object");
    });
}

void GameModeChooser::Awake() {
    const bool story = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::game_type) == 0;
    eng::GameObject* chosen = story ? storyRoot.get() : levelModeRoot.get();
    eng::GameObject* other = story ? levelModeRoot.get() : storyRoot.get();
    if (other) other->setActive(false);
    if (chosen)
        chosen->setActive(true);
    else
        eng::Log::write(std::string("GameModeChooser on ") + gameObject().path() + ": no " +
                        (story ? "storyRoot" : "levelModeRoot") + " to switch on");
}

}  // namespace sf
