/*
 * Keeps the score of one story level and runs its timed rail steps. EnemyKilled and
 * SetLevelObjectiveStatus change the tallies, and both end in reportIfMissionCompleted, which
 * needs all objectives and enough kills before it tells the story controller. Separately,
 * waitToCallNext advances currentPointIndex and orders the walk, while waitToAlert uses that index
 * to find how many enemies to wake. WaitToCallNext therefore has to have taken its first step
 * before AlertEnemies can wake anyone, unless the scene data already sets an index.
 */
#include "game/mission/LevelController.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/minimap/Minimap.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/UIController.hpp"
#include "game/mission/MapMarker.hpp"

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
    t.field("spawnPoints", &LevelController::spawnPoints);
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
    // Counts cannot be negative, and every rail point needs its count of enemies to wake.
    t.validate([](const LevelController& l, std::vector<std::string>& errs) {
        if (l.totalEnemiesCount < 0)
            errs.push_back("totalEnemiesCount is " + std::to_string(l.totalEnemiesCount) + "; it cannot be negative");
        for (std::size_t i = 0; i < l.playerIndexWise.size(); ++i)
            if (l.playerIndexWise[i] < 0)
                errs.push_back("playerIndexWise[" + std::to_string(i) + "] is " + std::to_string(l.playerIndexWise[i]) +
                               "; an enemy count cannot be negative");
        // An empty list is accepted and simply means that no rail point wakes enemies. A partly
        // filled one is reported, for example 2 counts for 3 points.
        if (!l.playerIndexWise.empty() && l.playerIndexWise.size() < l.playerPoints.size())
            errs.push_back("playerIndexWise has " + std::to_string(l.playerIndexWise.size()) + " counts for " +
                           std::to_string(l.playerPoints.size()) + " playerPoints");
    });
}

// ---- lifecycle ----

void LevelController::Awake() {
    if (!instance) instance = this;
}

void LevelController::Start() {
    InitRadar();
    ActiveMapMarker();
}

// ---- radar and map ----

void LevelController::InitLevel() { InitRadar(); }

void LevelController::InitRadar() {
    if (auto* hud = UIController::instanse.get()) hud->SetUIIdentifierElement(false);
    if (auto* story = storyController()) story->SetMap(true);
}

void LevelController::ActiveMapMarker() {
    // Only markers on objects already shown: showing a hidden one would wake an enemy
    // still waiting for its rail point.
    for (auto* marker : world().findObjectsOfType<eng::MinimapMarker>()) marker->setEnabled(true);
    for (auto* marker : world().findObjectsOfType<MapMarker>()) {
        marker->setEnabled(true);
        marker->show();
    }
}

// ---- enemies ----

void LevelController::playerEnterInRange(eng::GameObject* /*player*/) {
    // This only raises the flag and hides the trigger; no enemy object is activated here.
    allEnemiesActive = true;
    if (auto* trigger = activationTrigger.get()) trigger->setActive(false);
}

void LevelController::activateCertainEnemies(eng::GameObject* /*player*/, int /*enemiesToActivate*/) {}

void LevelController::EnemyKilled(eng::GameObject* enemy, eng::GameObject* enemyObj) {
    GameController* story = storyController();
    // Only the first child's tag decides. A null or childless object is not counted, yet its death
    // sound is still tried below.
    bool counted = enemyObj && !enemyObj->children().empty() && enemyObj->children().front()->compareTag("sniperEnemy");
    if (counted) {
        ++enemiesKilled;
        ++currentWaveEnemiesKilled;
        // Objective 1 falls once: further kills (or a checkpoint that already restored it)
        // must not announce it again.
        const bool alreadyDone = killObjectiveReported_ || (!objectives.empty() && objectives.front().objectiveStatus);
        if (enemiesKilled >= totalEnemiesCount && !alreadyDone) {
            // Raised even when there is no story controller, so the announcement is not tried
            // again at the next kill. With a total of 5, the fifth counted kill gets here and the
            // sixth does not.
            killObjectiveReported_ = true;
            eng::Log::write("obj completed");
            if (story) story->CompleteObjective(1);
        }
        // Checked at every counted kill, not just when objective 1 falls: if a checkpoint restored
        // that objective, the block above is skipped and this call is what notices the last kill.
        reportIfMissionCompleted();
    }
    playDeathSound(enemy);
}

void LevelController::playDeathSound(eng::GameObject* enemy) {
    GameController* story = storyController();
    if (!story || story->deathClips.empty() || !enemy) return;
    eng::GameObject* body = story->fpsPlayer.get();
    if (!body) return;
    // Heard from the player's place, pushed back along z by a tenth of the distance.
    eng::Vec3 p = body->transform().position();
    // Measured before p is moved. With the player at z 10 and the enemy 50 away, the clip plays at
    // z 15, whichever direction the enemy is in.
    float d = eng::Vec3::distance(p, enemy->transform().position());
    p.z += d / 10.0f;
    auto& clips = story->deathClips;
    // The index depends on range leaving out its upper bound: 3 clips need 0, 1 or 2. The empty
    // list was turned away above.
    const std::string& clip = clips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(clips.size())))];
    eng::AudioSource::PlayClipAtPoint(world(), clip, p);
}

// ---- objectives ----

bool LevelController::CheckIsAllObjectivesCompleted() {
    // all_of is true for an empty list, so without this test a level with no objectives would
    // count as complete as soon as its kill total was met.
    if (objectives.empty()) return false;
    return std::all_of(objectives.begin(), objectives.end(), [](const LevelObjectives& o) { return o.objectiveStatus; });
}

// A total of 0 is met from the start, which leaves the objectives alone to decide the end of the
// level.
bool LevelController::IsAllEnemiesKilled() { return enemiesKilled >= totalEnemiesCount; }

void LevelController::SetLevelObjectiveStatus(int index, bool status) {
    // Objective 1 is element 0. With 3 objectives, 0 and 4 are logged and change nothing.
    if (index < 1 || index > static_cast<int>(objectives.size())) {
        eng::Log::write("LevelController on " + gameObject().path() + ": no objective " + std::to_string(index) +
                        " (the level has " + std::to_string(objectives.size()) + ")");
        return;
    }
    objectives[static_cast<std::size_t>(index - 1)].objectiveStatus = status;
    // Clearing a status after the mission was reported does not take the report back, since
    // missionReported_ stays set.
    reportIfMissionCompleted();
}

void LevelController::reportIfMissionCompleted() {
    if (missionReported_ || !CheckIsAllObjectivesCompleted() || !IsAllEnemiesKilled()) return;
    GameController* story = storyController();
    // Leaves before missionReported_ is set, so a later kill or objective change can still deliver
    // the report once a controller exists.
    if (!story) return;
    // Completing objective 1 at the last kill reaches here twice (once through the
    // story controller); the result screen and its reward must come only once.
    missionReported_ = true;
    story->setMissionCompleted();
}

// ---- bomb ----

void LevelController::enablePlantBomb() {
    if (auto* story = storyController()) story->enablePlantBomb();
}

void LevelController::pickupBomb() {
    if (auto* story = storyController()) story->showBombBtn();
}

void LevelController::ChangePlayerPosition() {}

// ---- rail movement ----

void LevelController::WaitToCallNext() { startSequence("WaitToCallNext", waitToCallNext()); }

eng::Sequence LevelController::waitToCallNext() {
    co_await eng::Wait(2.0);
    // The size is cast to int because the index may be -1, which would turn into a huge number in
    // an unsigned comparison. With 3 points, indices -1, 0 and 1 move on, while 2 is the last
    // point and stops.
    if (playerPoints.empty() || currentPointIndex >= static_cast<int>(playerPoints.size()) - 1) co_return;
    ++currentPointIndex;
    auto idx = static_cast<std::size_t>(currentPointIndex);
    // The index has already advanced, so a point counts as reached when the walk is ordered, not
    // when the player arrives. AlertEnemies called during the walk already works for the new
    // point.
    if (auto* rail = inputController.get()) rail->MoveToNextPos(playerPoints[idx].get());
    if (!playerIndexWise.empty()) currentPointPlayers = idx < playerIndexWise.size() ? playerIndexWise[idx] : 0;
}

void LevelController::AlertEnemies() {
    // One activation at a time: a running one reads the current point's count afresh
    // on every round, so it also serves a point reached meanwhile.
    if (isSequenceRunning("waitToAlert")) return;
    startSequence("waitToAlert", waitToAlert());
}

// Uses playerIndexWise as a countdown of enemies still to wake, so the scene's counts are
// consumed. Each round takes 1.5 s: for a count of 2, enemies wake 1.0 s and 2.5 s after the
// start, and the sequence ends at 4.0 s.
eng::Sequence LevelController::waitToAlert() {
    co_await eng::Wait(1.0);
    if (levelEnemies.empty() || currentPointIndex < 0) co_return;
    while (true) {
        auto idx = static_cast<std::size_t>(currentPointIndex);
        if (idx >= playerIndexWise.size() || playerIndexWise[idx] <= 0) break;
        if (levelEnemies.empty()) {
            eng::Log::write("LevelController on " + gameObject().path() + ": rail point " + std::to_string(idx) +
                            " wants " + std::to_string(playerIndexWise[idx]) + " more enemies than the level has");
            // Drops the demand that cannot be met. If a point wants 3 and one enemy is left, that
            // one wakes, the count falls to 2, and the next round logs the shortage and clears it.
            playerIndexWise[idx] = 0;
            break;
        }
        // A soldier starts working when its object becomes active.
        if (auto* enemy = levelEnemies.front().get()) enemy->setActive(true);
        co_await eng::Wait(1.0);
        // Tested again because the list may have changed during the wait. An entry whose object is
        // gone still uses up its place and one count.
        if (!levelEnemies.empty()) levelEnemies.erase(levelEnemies.begin());
        // idx was taken before the wait, so the point that woke this enemy is charged even if the
        // player has been sent on meanwhile.
        --playerIndexWise[idx];
        co_await eng::Wait(0.5);
    }
}

// ---- queries ----

std::vector<std::string> LevelController::GetObjectivesDetails() {
    std::vector<std::string> out;
    out.reserve(objectives.size());
    for (auto& o : objectives) out.push_back(o.objectiveDetail);
    return out;
}

// Hands out the live list rather than a copy: later status changes show through the reference,
// which must not outlive this component.
const std::vector<LevelObjectives>& LevelController::GetLevelObjectives() { return objectives; }
LevelType LevelController::GetLevelType() { return levelType; }
int LevelController::GetLevelReward() { return levelReward; }

// The result can be null when neither reference is set, so callers have to test it.
GameController* LevelController::storyController() const {
    if (auto* g = gc.get()) return g;
    return GameController::instance.get();
}

}  // namespace sf
