/*
 * Start reads the stored mission number once and sets the two mission objects to opposite states.
 */
#include "game/menu/ModeManager.hpp"

#include "engine/core/GameObject.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ModeManager) {
    t.field("mainGame", &ModeManager::mainGame);
    t.field("mission1", &ModeManager::mission1);
    t.field("mission2", &ModeManager::mission2);
}

namespace {
void setActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}
}  // namespace

void ModeManager::Start() {
    // A stored 0 or 2 both make this false, so mission1 goes off and mission2 on.
    bool first = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::missionNum) == 1;
    setActive(mainGame, true);
    setActive(mission1, first);
    setActive(mission2, !first);
}

}  // namespace sf
