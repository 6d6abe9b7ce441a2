#include "game/mission/LevelControllerLevelMode.hpp"

#include "engine/core/GameObject.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelControllerLevelMode) {
    t.field("firstGunIndex", &LevelControllerLevelMode::firstGunIndex);
    t.field("startRotationAngles", &LevelControllerLevelMode::startRotationAngles);
    t.field("levelReward", &LevelControllerLevelMode::levelReward);
    t.field("allEnemiesActive", &LevelControllerLevelMode::allEnemiesActive);
    t.field("missionDetails", &LevelControllerLevelMode::missionDetails);
    t.field("translationKey", &LevelControllerLevelMode::translationKey);
    t.field("enemiesKilled", &LevelControllerLevelMode::enemiesKilled);
    t.field("gc", &LevelControllerLevelMode::gc);
    t.field("activationTrigger", &LevelControllerLevelMode::activationTrigger);
    t.field("hintText", &LevelControllerLevelMode::hintText);
    t.field("plantedBomb", &LevelControllerLevelMode::plantedBomb);
    t.field("bombParticles", &LevelControllerLevelMode::bombParticles);
    t.field("isSaperatelyTriggered", &LevelControllerLevelMode::isSaperatelyTriggered);
    t.field("totalEnemiesCount", &LevelControllerLevelMode::totalEnemiesCount);
    t.field("playerIndexWise", &LevelControllerLevelMode::playerIndexWise);
    t.field("currentPointIndex", &LevelControllerLevelMode::currentPointIndex);
    t.field("currentPointPlayers", &LevelControllerLevelMode::currentPointPlayers);
    t.field("currentWaveEnemiesKilled", &LevelControllerLevelMode::currentWaveEnemiesKilled);
    t.field("inputController", &LevelControllerLevelMode::inputController);
    t.field("playerStartingPosition", &LevelControllerLevelMode::playerStartingPosition);
    t.op("playerEnterInRange", &LevelControllerLevelMode::playerEnterInRange);
    t.op("EnemyKilled", &LevelControllerLevelMode::EnemyKilled);
    t.op("ChangePlayerPosition", &LevelControllerLevelMode::ChangePlayerPosition);
    t.op("GetLevelReward", &LevelControllerLevelMode::GetLevelReward);
    t.op("enablePlantBomb", &LevelControllerLevelMode::enablePlantBomb);
    t.op("pickupBomb", &LevelControllerLevelMode::pickupBomb);
    t.op("AlertEnemies", &LevelControllerLevelMode::AlertEnemies);
    t.op("WaitToCallNext", &LevelControllerLevelMode::WaitToCallNext);
}

void LevelControllerLevelMode::Awake() {}
void LevelControllerLevelMode::playerEnterInRange(eng::GameObject*) {}
void LevelControllerLevelMode::activateCertainEnemies(eng::GameObject*, int) {}
void LevelControllerLevelMode::EnemyKilled(eng::GameObject*) {}
void LevelControllerLevelMode::ChangePlayerPosition() {}
int LevelControllerLevelMode::GetLevelReward() { return levelReward; }
void LevelControllerLevelMode::enablePlantBomb() {}
void LevelControllerLevelMode::pickupBomb() {}
void LevelControllerLevelMode::AlertEnemies() {}
void LevelControllerLevelMode::WaitToCallNext() {}

}  // namespace sf
