#pragma once
// One numbered level of level mode: its briefing, main gun, start pose, reward and
// enemy count, and the kill bookkeeping that ends the level. Unlike a story level it
// has no objectives, no level type, no enemy list and no rail points: every kill
// counts and the level is won once enough enemies are dead.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class GameManagerLevelMode;
class InputControl;

class LevelControllerLevelMode : public eng::Component {
    ENG_COMPONENT(LevelControllerLevelMode, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    int firstGunIndex = 0;             // main gun slot
    eng::Vec3 startRotationAngles{};   // start view (Euler degrees)
    int levelReward = 0;               // cash paid with the result screen
    bool allEnemiesActive = false;     // the player is in range: every enemy is awake
    std::string missionDetails;        // briefing text
    std::string translationKey;        // kept for the content; not used here
    int enemiesKilled = 0;
    eng::Ref<GameManagerLevelMode> gc;  // set when the level is handed to the controller
    eng::Ref<eng::GameObject> activationTrigger;  // hidden once the player is in range
    std::string hintText;
    eng::Ref<eng::GameObject> plantedBomb;
    eng::Ref<eng::GameObject> bombParticles;
    bool isSaperatelyTriggered = false;  // enemies woken by the level's own triggers
    int totalEnemiesCount = 0;           // kills needed
    // The first level created stays registered.
    static inline eng::Ref<LevelControllerLevelMode> instance;
    std::vector<int> playerIndexWise;
    int currentPointIndex = -1;
    int currentPointPlayers = 0;        // kills per wave; the wave counter wraps at it
    int currentWaveEnemiesKilled = 0;
    eng::Ref<InputControl> inputController;
    eng::Ref<eng::GameObject> playerStartingPosition;  // where the player starts

    void Awake() override;  // registers as instance

    void playerEnterInRange(eng::GameObject* player);
    void activateCertainEnemies(eng::GameObject* player, int enemiesToActivate);  // no effect
    // Counts every kill (no tag test) and ends the level at the total; plays a death
    // sound near the player. `enemy` is the dead enemy's object.
    void EnemyKilled(eng::GameObject* enemy);
    void ChangePlayerPosition();  // hook, no effect
    int GetLevelReward();
    void enablePlantBomb();  // forwards to the controller
    void pickupBomb();       // forwards to the controller's showBombBtn
    // Both only wait (1 s and 2 s) and change nothing.
    void AlertEnemies();
    void WaitToCallNext();

private:
    GameManagerLevelMode* controller() const;  // gc, else the registered one
    eng::Sequence waitSeconds(float seconds);
};

}  // namespace sf
