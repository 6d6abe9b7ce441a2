/*
 * Turns a press on a mission button into a stored choice and a page change, with the level page
 * filled from the stored number before the menu moves to it.
 */
#include "game/menu/MissionSelection.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/menu/LevelSelection.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(MissionSelection) { t.op("OnMissionClicked", &MissionSelection::OnMissionClicked); }

void MissionSelection::OnMissionClicked(int i) {
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::missionNum, i);
    if (auto* page = world().findObjectOfType<LevelSelection>(true))
        page->InitLevels(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::missionNum));
    else
        eng::Log::write("MissionSelection: no level page in the scene");
    // Runs even when no level page was found, so the menu still changes screen.
    if (auto* menu = MainMenuController::instance.get()) menu->GoToScreen(UIScreenType::LevelSelection);
}

}  // namespace sf
