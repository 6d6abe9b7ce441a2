/*
 * Turns the saved level number into an index, activates that entry of the level list and wires it
 * to the rest of the scene. Awake does the choosing and then calls handOver, which needs a level
 * controller on the level object or below it. Other partners (game manager, weapons, player, HUD)
 * are looked up one by one with fallbacks, so a missing one skips its own step and the others
 * still run.
 */
#include "game/shell/LevelsManager.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelsManager) {
    t.field("levels", &LevelsManager::levels);
    t.field("lvlNum", &LevelsManager::lvlNum);
}

void LevelsManager::Awake() {
    // All levels go off before one is chosen, so a failed lookup below leaves none of them on.
    for (auto& level : levels)
        if (auto* go = level.get()) go->setActive(false);

    // Wide arithmetic: a damaged save may hold the smallest integer.
    std::int64_t selected =
        static_cast<std::int64_t>(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected)) - 1;
    // Logged before the range check, so it can show a rejected number: a saved 16 logs 15 and then
    // gets a random index, while saved 1 to 15 become 0 to 14.
    eng::Log::write("lvl= " + std::to_string(selected));
    // Numbers past the last level (or nonsense) replay one of levels 7 to 15.
    lvlNum = selected < 0 || selected > kLevelCount - 1 ? world().random().range(6, kLevelCount)
                                                        : static_cast<int>(selected);

    // The list may hold fewer than kLevelCount entries, so the index is checked against its real
    // size.
    eng::GameObject* level =
        lvlNum < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(lvlNum)].get() : nullptr;
    if (!level) {
        eng::Log::write("LevelsManager on " + gameObject().path() + ": no level object at index " +
                        std::to_string(lvlNum) + " (levels holds " + std::to_string(levels.size()) + ")");
        return;
    }
    level->setActive(true);
    // Recorded before the hand-over, so activeLevel() still reports this level if handOver returns
    // early.
    active_ = level;
    handOver(*level);
}

void LevelsManager::handOver(eng::GameObject& levelObj) {
    const std::string where = "LevelsManager on " + gameObject().path() + ": ";
    auto* lvl = levelObj.getComponent<LevelControllerLevelMode>();
    if (!lvl) lvl = levelObj.getComponentInChildren<LevelControllerLevelMode>(true);
    if (!lvl) {
        eng::Log::write(where + "level object " + levelObj.path() + " has no LevelControllerLevelMode");
        return;
    }

    // The controller may not be awake yet (scene order), so look for it, not its instance.
    auto* gm = world().findObjectOfType<GameManagerLevelMode>(true);
    if (!gm) gm = GameManagerLevelMode::instance.get();
    if (gm) {
        gm->level = lvl;
        lvl->gc = gm;
        gm->mainGunIndex = lvl->firstGunIndex;
    } else {
        eng::Log::write(where + "no GameManagerLevelMode in the scene for level " + levelObj.path());
    }
    eng::Log::write("gun ind= " + std::to_string(lvl->firstGunIndex));
    const int mainGun = gm ? gm->mainGunIndex : lvl->firstGunIndex;

    PlayerWeapons* inv = gm ? gm->playerWeapons.get() : nullptr;
    if (!inv) inv = world().findObjectOfType<PlayerWeapons>(true);
    // The weapon number is one above the gun index, so gun 2 gives 3. The largest int is passed on
    // unchanged because adding 1 would overflow.
    if (inv)
        inv->firstWeapon = mainGun == std::numeric_limits<int>::max() ? mainGun : mainGun + 1;
    else
        eng::Log::write(where + "no PlayerWeapons for the level's first weapon");

    eng::GameObject* player = gm ? gm->mainPlayer.get() : nullptr;
    if (!player) player = world().findWithTag("Player");
    if (player) {
        if (auto* start = lvl->playerStartingPosition.get())
            player->transform().setPosition(start->transform().position());
        else
            eng::Log::write(where + "level " + levelObj.path() + " has no playerStartingPosition");
        // Applies without a start marker too: the player then keeps its position and only turns.
        player->transform().setRotation(eng::Quat::euler(lvl->startRotationAngles));
    } else {
        eng::Log::write(where + "no player to place at the level's start");
    }

    UIController* hud = gm ? gm->ui.get() : nullptr;
    if (!hud) hud = UIController::instanse.get();
    if (!hud) hud = world().findObjectOfType<UIController>(true);
    if (hud) hud->showLevelDetails(lvl->missionDetails, {});

    // The event carries the 0-based index, so the first level reports level_num_0_started.
    if (auto* im = IntegrationManager::Instance.get()) im->SetEvent("level_num_" + std::to_string(lvlNum) + "_started");
}

eng::GameObject* LevelsManager::activeLevel() const { return active_.get(); }

}  // namespace sf
