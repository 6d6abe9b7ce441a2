/*
 * Turns the player's arrival in a trigger volume into mission progress. Handlers drop colliders
 * that are not the player, then find whom to tell: level triggers search the objects above them,
 * while the objective, stage and exit triggers go through the shared controller instances. No
 * handler remembers that it has fired, so walking in a second time repeats the same calls and the
 * receiver has to cope with that.
 */
#include "game/mission/StageTriggers.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/HostageLevelController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MapMarker.hpp"
#include "game/mission/MissionController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(TriggerController) {
    t.field("objectiveIndex", &TriggerController::objectiveIndex);
    t.field("particleEffect", &TriggerController::particleEffect);
}

ENG_REGISTER_COMPONENT(PlayerTriggerController) {
    t.field("isHostageLevel", &PlayerTriggerController::isHostageLevel);
    t.field("isPlantBombLevel", &PlayerTriggerController::isPlantBombLevel);
    t.field("isSpecialTrigger", &PlayerTriggerController::isSpecialTrigger);
    t.field("enemiesToActivate", &PlayerTriggerController::enemiesToActivate);
}

ENG_REGISTER_COMPONENT(PreviousStageTrigger) {
    t.field("prevStageNum", &PreviousStageTrigger::prevStageNum);
    // Only the lower bound can be checked on the data itself; the upper bound depends on the story
    // controller's stage list and is tested when the player enters.
    t.validate([](const PreviousStageTrigger& p, std::vector<std::string>& errs) {
        if (p.prevStageNum < 0) errs.push_back("prevStageNum cannot be negative");
    });
}

ENG_REGISTER_COMPONENT(GameEnd) {}

namespace {
bool isPlayer(const eng::Collider& c) { return c.compareTag("Player"); }

// Clears the flag as well as hiding, so both the marker's state and its display say it is off.
void retireMarkers(const eng::GameObject& root) {
    for (auto* marker : root.getComponentsInChildren<MapMarker>(true)) {
        marker->isActive = false;
        marker->hide();
    }
}
}  // namespace

// ---- objective trigger ----

void TriggerController::OnTriggerEnter(eng::Collider& other) {
    if (!isPlayer(other)) return;
    if (auto* story = GameController::instance.get()) story->CompleteObjective(objectiveIndex);
    if (auto* fx = particleEffect.get()) fx->setActive(false);
}

// ---- level trigger ----

void PlayerTriggerController::OnTriggerEnter(eng::Collider& other) {
    if (!isPlayer(other)) return;
    // The level-mode controller is looked up only when no story level is found, so at most one of
    // the two pointers is set and the branches below never report twice.
    auto* story = gameObject().getComponentInParent<LevelController>();
    auto* levelMode = story ? nullptr : gameObject().getComponentInParent<LevelControllerLevelMode>();
    // The flags are tested in a fixed order and the first one set wins: a trigger marked both
    // hostage and special only starts the hostage script.
    if (isHostageLevel) {
        // The hostage script lives on the level object above this trigger.
        if (auto* hostages = gameObject().getComponentInParent<HostageLevelController>()) hostages->fireMolotove();
        else
            eng::Log::write("PlayerTriggerController on " + gameObject().path() + ": no hostage controller above it");
        return;
    }
    if (isPlantBombLevel) {
        if (story) story->enablePlantBomb();
        else if (levelMode) levelMode->enablePlantBomb();
        return;
    }
    // Only the length of the list is passed on, not its objects: three entries ask the controller
    // for 3 enemies.
    int count = static_cast<int>(enemiesToActivate.size());
    if (isSpecialTrigger) {
        if (story) story->activateCertainEnemies(&other.gameObject(), count);
        else if (levelMode) levelMode->activateCertainEnemies(&other.gameObject(), count);
        return;
    }
    if (story) story->playerEnterInRange(&other.gameObject());
    else if (levelMode) levelMode->playerEnterInRange(&other.gameObject());
    else eng::Log::write("PlayerTriggerController on " + gameObject().path() + ": no level controller above it");
}

void PlayerTriggerController::OnTriggerExit(eng::Collider& other) {
    // A soldier walking out of the zone must not take the button from the player in it.
    if (!isPlantBombLevel || !isPlayer(other)) return;
    // Once the charge is down there is no button to bring back: running from the blast
    // would otherwise show a spent PLANT BOMB.
    eng::GameObject* planted = nullptr;
    if (auto* story = gameObject().getComponentInParent<LevelController>()) planted = story->plantedBomb.get();
    else if (auto* levelMode = gameObject().getComponentInParent<LevelControllerLevelMode>())
        planted = levelMode->plantedBomb.get();
    if (planted && planted->activeSelf()) return;
    // Leaving the zone leaves the bomb button on show but unusable.
    if (auto* mission = MissionController::live()) mission->showBombBtn();
}

// ---- stage trigger ----

void PreviousStageTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!isPlayer(other)) return;
    eng::Log::write("prevStage");
    // Stage 0 is settled before the story controller is looked up, so this case works without one.
    if (prevStageNum == 0) {
        if (auto* parent = gameObject().parent()) retireMarkers(*parent);
        return;
    }
    auto* story = GameController::instance.get();
    if (!story) return;
    // With four stages the accepted numbers here are 1 to 3. The test has to precede the cast
    // below, where a negative number would turn into a huge index.
    if (prevStageNum < 0 || prevStageNum >= static_cast<int>(story->stage.size())) {
        eng::Log::write("PreviousStageTrigger on " + gameObject().path() + ": the story controller has no stage " +
                 std::to_string(prevStageNum));
        return;
    }
    if (auto* stageObj = story->stage[static_cast<std::size_t>(prevStageNum)].get()) {
        retireMarkers(*stageObj);
        stageObj->setActive(false);
    }
}

// ---- exit ----

void GameEnd::OnTriggerEnter(eng::Collider& other) {
    if (!isPlayer(other)) return;
    eng::Log::write("here");
    auto* level = LevelController::instance.get();
    if (!level) return;
    // The exit's own objective is recorded first so that the check for all objectives counts it.
    level->SetLevelObjectiveStatus(5, true);
    if (level->CheckIsAllObjectivesCompleted())
        if (auto* story = GameController::instance.get()) story->setMissionCompleted();
}

}  // namespace sf
