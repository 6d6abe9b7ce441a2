#include "game/shell/LevelsManager.hpp"

#include <cstdint>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelsManager) {
    t.field("levels", &LevelsManager::levels);
    t.field("lvlNum", &LevelsManager::lvlNum);
}

void LevelsManager::Awake() {
    for (auto& level : levels)
        if (auto* go = level.get()) go->setActive(false);

    // Wide arithmetic: a damaged save may hold the smallest integer.
    std::int64_t selected =
        static_cast<std::int64_t>(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected)) - 1;
    eng::Log::write("lvl= " + std::to_string(selected));
    // Numbers past the last level (or nonsense) replay one of levels 7 to 15.
    lvlNum = selected < 0 || selected > kLevelCount - 1 ? world().random().range(6, kLevelCount)
                                                        : static_cast<int>(selected);

    eng::GameObject* level =
        lvlNum < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(lvlNum)].get() : nullptr;
    if (!level) {
        eng::Log::write("LevelsManager on " + gameObject().path() + ": no level object at index " +
                        std::to_string(lvlNum) + " (levels holds " + std::to_string(levels.size()) + ")");
        return;
    }
    level->setActive(true);
    active_ = level;
    if (handOverLevel) handOverLevel(*this, *level);
}

eng::GameObject* LevelsManager::activeLevel() const { return active_.get(); }

}  // namespace sf
