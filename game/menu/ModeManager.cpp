/*
 * Reads the stored mission number once, in Awake, and derives both mission objects' visibility
 * from one flag: a 2 makes `first` false, hiding mission1 and showing mission2.
 */
#include "game/menu/ModeManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ModeManager) {
    t.field("mainGame", &ModeManager::mainGame);
    t.field("mission1", &ModeManager::mission1);
    t.field("mission2", &ModeManager::mission2);
}

void ModeManager::Awake() {
    bool first = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::missionNum) == 1;
    show(mainGame, true);
    show(mission1, first);
    show(mission2, !first);
}

}  // namespace sf
