#include "game/mission/LevelController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"

namespace sf {

ENG_REGISTER_RECORD(LevelObjectives) {
    r.field("objectiveDetail", &LevelObjectives::objectiveDetail);
    r.field("objectiveIndex", &LevelObjectives::objectiveIndex);
    r.field("objectiveStatus", &LevelObjectives::objectiveStatus);
}

ENG_REGISTER_COMPONENT(LevelController) {
    t.field("allEnemiesActive", &LevelController::allEnemiesActive);
    t.field("missionDetails", &LevelController::missionDetails);
    t.field("enemiesKilled", &LevelController::enemiesKilled);
    t.field("gc", &LevelController::gc);
    t.field("activationTrigger", &LevelController::activationTrigger);
    t.field("hintText", &LevelController::hintText);
    t.field("plantedBomb", &LevelController::plantedBomb);
    t.field("bombParticles", &LevelController::bombParticles);
    t.field("isSaperatelyTriggered", &LevelController::isSaperatelyTriggered);
    t.field("totalEnemiesCount", &LevelController::totalEnemiesCount);
    t.field("levelEnemies", &LevelController::levelEnemies);
    t.field("playerPoints", &LevelController::playerPoints);
    t.field("playerIndexWise", &LevelController::playerIndexWise);
    t.field("currentPointIndex", &LevelController::currentPointIndex);
    t.field("currentPointPlayers", &LevelController::currentPointPlayers);
    t.field("currentWaveEnemiesKilled", &LevelController::currentWaveEnemiesKilled);
    t.field("inputController", &LevelController::inputController);
    t.field("playerStartingPosition", &LevelController::playerStartingPosition);
    t.field("NoMap", &LevelController::NoMap);
    t.field("levelType", &LevelController::levelType);
    t.field("objectives", &LevelController::objectives);
    t.field("levelReward", &LevelController::levelReward);
    t.op("InitLevel", &LevelController::InitLevel);
    t.op("InitRadar", &LevelController::InitRadar);
    t.op("ActiveMapMarker", &LevelController::ActiveMapMarker);
    t.op("playerEnterInRange", &LevelController::playerEnterInRange);
    t.op("CheckIsAllObjectivesCompleted", &LevelController::CheckIsAllObjectivesCompleted);
    t.op("IsAllEnemiesKilled", &LevelController::IsAllEnemiesKilled);
    t.op("enablePlantBomb", &LevelController::enablePlantBomb);
    t.op("pickupBomb", &LevelController::pickupBomb);
    t.op("ChangePlayerPosition", &LevelController::ChangePlayerPosition);
    t.op("WaitToCallNext", &LevelController::WaitToCallNext);
    t.op("AlertEnemies", &LevelController::AlertEnemies);
    t.op("GetLevelType", &LevelController::GetLevelType);
    t.op("GetLevelReward", &LevelController::GetLevelReward);
}

void LevelController::Awake() {}
void LevelController::Start() {}
void LevelController::InitLevel() {}
void LevelController::InitRadar() {}
void LevelController::ActiveMapMarker() {}
void LevelController::playerEnterInRange(eng::GameObject*) {}
void LevelController::activateCertainEnemies(eng::GameObject*, int) {}
void LevelController::EnemyKilled(eng::GameObject*, eng::GameObject*) {}
bool LevelController::CheckIsAllObjectivesCompleted() { return false; }
bool LevelController::IsAllEnemiesKilled() { return false; }
void LevelController::SetLevelObjectiveStatus(int, bool) {}
void LevelController::enablePlantBomb() {}
void LevelController::pickupBomb() {}
void LevelController::ChangePlayerPosition() {}
void LevelController::WaitToCallNext() {}
void LevelController::AlertEnemies() {}
std::vector<std::string> LevelController::GetObjectivesDetails() { return {}; }
const std::vector<LevelObjectives>& LevelController::GetLevelObjectives() { return objectives; }
LevelType LevelController::GetLevelType() { return levelType; }
int LevelController::GetLevelReward() { return levelReward; }
eng::Sequence LevelController::waitToCallNext() { co_return; }
eng::Sequence LevelController::waitToAlert() { co_return; }
GameController* LevelController::storyController() const { return nullptr; }

}  // namespace sf
