#pragma once
// One story level: its briefing, hint, objectives, reward, start points, rail points,
// enemies and bomb objects, and the bookkeeping that ends it. Kills of counted enemies
// and objective flags are tallied here; once every objective is done and enough
// enemies are dead the level tells the story controller the mission is complete.
// Between fights the level moves the player along its rail points and wakes the
// enemies waiting at each point, front of the list first.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "game/mission/LevelType.hpp"

namespace sf {

class GameController;
class InputControl;

// One objective of a level, edited in the scene data.
struct LevelObjectives {
    std::string objectiveDetail;   // line of the briefing and the objectives screen
    int objectiveIndex = 0;        // shown as "Objective : " + number
    bool objectiveStatus = false;  // completed
};

class LevelController : public eng::Component {
    ENG_COMPONENT(LevelController, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    bool allEnemiesActive = false;  // the activation trigger fired: every enemy is awake
    std::string missionDetails;     // briefing text
    int enemiesKilled = 0;          // counted kills
    eng::Ref<GameController> gc;    // set by the story controller at its creation
    eng::Ref<eng::GameObject> activationTrigger;  // range trigger; hidden once the player is in range
    std::string hintText;
    eng::Ref<eng::GameObject> plantedBomb;    // shown when the player plants the bomb
    eng::Ref<eng::GameObject> bombParticles;  // explosion effect
    bool isSaperatelyTriggered = false;       // enemies woken by the level's own triggers, not by hits
    int totalEnemiesCount = 0;                // kills needed
    // Enemies the rail sequence wakes, front first (their objects start hidden).
    std::vector<eng::Ref<eng::GameObject>> levelEnemies;
    // The first level controller created stays registered.
    static inline eng::Ref<LevelController> instance;
    std::vector<eng::Ref<eng::GameObject>> playerPoints;  // rail points, in order
    std::vector<int> playerIndexWise;  // per rail point: how many of levelEnemies it wakes
    int currentPointIndex = -1;        // rail point reached (-1: none yet)
    int currentPointPlayers = 0;       // playerIndexWise of the current point
    int currentWaveEnemiesKilled = 0;  // counted kills (same count as enemiesKilled)
    eng::Ref<InputControl> inputController;  // performs the rail moves
    // [0] normal start, [1] checkpoint start.
    std::vector<eng::Ref<eng::GameObject>> playerStartingPosition;
    // Revival points of this level by stage; when set, the story controller revives the
    // player at these instead of its own.
    std::vector<eng::Ref<eng::GameObject>> spawnPoints;
    bool NoMap = false;  // the HUD shows its distance marker instead of the radar
    LevelType levelType = LevelType::enemiesType;
    std::vector<LevelObjectives> objectives;  // objective 1 is element 0
    int levelReward = 0;

    // ---- lifecycle ----
    void Awake() override;  // registers as instance if none
    void Start() override;  // InitRadar, then ActiveMapMarker

    // ---- called by other components ----
    void InitLevel();
    void InitRadar();        // HUD distance marker off, radar on
    void ActiveMapMarker();  // every map marker on a shown object switched on
    void playerEnterInRange(eng::GameObject* player);
    void activateCertainEnemies(eng::GameObject* player, int enemiesToActivate);  // no effect
    // `enemy` is the dead enemy's position object, `enemyObj` its object (counted
    // only when its first child is tagged "sniperEnemy").
    void EnemyKilled(eng::GameObject* enemy, eng::GameObject* enemyObj);
    bool CheckIsAllObjectivesCompleted();  // an empty list is never complete
    bool IsAllEnemiesKilled();
    void SetLevelObjectiveStatus(int index, bool status);  // 1-based index
    void enablePlantBomb();  // forwards to the story controller
    void pickupBomb();       // forwards to the story controller's showBombBtn
    void ChangePlayerPosition();  // hook, no effect
    void WaitToCallNext();   // next rail step after 2 s
    void AlertEnemies();     // wakes the current rail point's enemies, one by one
    std::vector<std::string> GetObjectivesDetails();
    const std::vector<LevelObjectives>& GetLevelObjectives();
    LevelType GetLevelType();
    int GetLevelReward();

private:
    eng::Sequence waitToCallNext();
    eng::Sequence waitToAlert();
    GameController* storyController() const;  // gc, else the registered one
    void reportIfMissionCompleted();
    void playDeathSound(eng::GameObject* enemy);

    bool missionReported_ = false;  // setMissionCompleted already sent
    bool killObjectiveReported_ = false;  // objective 1 completed by the kill count
};

}  // namespace sf
