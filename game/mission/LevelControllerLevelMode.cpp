/*
 * Counts kills for a level-mode level and reports the win to the level-mode controller.
 * EnemyKilled does nearly all the work: it updates the total and wave counters, reports once the
 * total is reached, and then plays a death sound near the player. The bomb calls are passed on to
 * the same controller, found through gc or else the registered instance. The rail calls only start
 * a timed wait that has no effect afterwards.
 */
#include "game/mission/LevelControllerLevelMode.hpp"

#include <limits>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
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

GameManagerLevelMode* LevelControllerLevelMode::controller() const {
    if (auto* c = gc.get()) return c;
    return GameManagerLevelMode::instance.get();
}

void LevelControllerLevelMode::Awake() {
    // An instance already registered is kept, so a later level component does not replace the one
    // others find through it.
    if (!instance) instance = this;
}

void LevelControllerLevelMode::playerEnterInRange(eng::GameObject* /*player*/) {
    allEnemiesActive = true;
    if (auto* trigger = activationTrigger.get()) trigger->setActive(false);
}

void LevelControllerLevelMode::activateCertainEnemies(eng::GameObject*, int) {}

void LevelControllerLevelMode::EnemyKilled(eng::GameObject* enemy) {
    // Level mode counts every kill, whoever it was.
    if (enemiesKilled < std::numeric_limits<int>::max()) ++enemiesKilled;
    // Both counters stop at the largest int, since going past it would be undefined behaviour.
    if (currentWaveEnemiesKilled < std::numeric_limits<int>::max()) ++currentWaveEnemiesKilled;
    // The wave counter starts over when it matches the point's count: for 3 it runs 1, 2, 0.
    // Counting up from 0 it never matches a count of 0, because the test follows the increment.
    // enemiesKilled is not reset, so the win does not depend on waves.
    if (currentWaveEnemiesKilled == currentPointPlayers) currentWaveEnemiesKilled = 0;

    auto* gm = controller();
    // Every kill at or past the total reports the win; the controller takes the first.
    if (enemiesKilled >= totalEnemiesCount) {
        if (gm)
            gm->setMissionCompleted();
        else
            eng::Log::write("LevelControllerLevelMode on " + gameObject().path() + ": level won with no level-mode controller");
    }

    // The death cry sounds just beyond the player, further for farther enemies.
    auto* body = gm ? gm->fpsPlayer.get() : nullptr;
    // Tested only after the win was reported, so a missing player, enemy or clip list costs the
    // sound and not the victory.
    if (!gm || !body || !enemy || gm->deathClips.empty()) return;
    const eng::Vec3 p = body->transform().position();
    // A tenth of this distance is added along z: a player at z 4 and an enemy 30 away put the
    // sound at z 7.
    const float d = eng::Vec3::distance(p, enemy->transform().position());
    // As the list is not empty here, the index is valid as long as range leaves out its upper
    // bound.
    const auto& clip = gm->deathClips[static_cast<std::size_t>(world().random().range(0, static_cast<int>(gm->deathClips.size())))];
    eng::AudioSource::PlayClipAtPoint(world(), clip, {p.x, p.y, p.z + d / 10.0f});
}

void LevelControllerLevelMode::ChangePlayerPosition() {}

int LevelControllerLevelMode::GetLevelReward() { return levelReward; }

void LevelControllerLevelMode::enablePlantBomb() {
    // With no controller from either source the request is dropped without a log line, unlike a
    // win in EnemyKilled.
    if (auto* gm = controller()) gm->enablePlantBomb();
}

void LevelControllerLevelMode::pickupBomb() {
    if (auto* gm = controller()) gm->showBombBtn();
}

// Wakes nobody. Each call starts its own wait without looking for one still running.
void LevelControllerLevelMode::AlertEnemies() { startSequence(waitSeconds(1.0f)); }

void LevelControllerLevelMode::WaitToCallNext() { startSequence(waitSeconds(2.0f)); }

// Shared by both rail calls, so any work added after the wait would run for AlertEnemies and
// WaitToCallNext alike.
eng::Sequence LevelControllerLevelMode::waitSeconds(float seconds) {
    // Level mode has no rail points and no waiting enemies: the wait is all there is.
    co_await eng::Wait(seconds);
}

}  // namespace sf
