#pragma once
// The story mission controller: freezes the mission on its briefing, activates the
// level object, restores a checkpoint when asked, equips the player, then receives
// the HUD's touch events, keeps the HUD counters current, counts head shots, runs the
// third-person view at security machines, the bomb plant-and-run sequence and the
// alarm shut-off, and finally hands the result (success or game over) to the HUD.
// Devices, triggers, enemies and the player report to it through `instance`.
#include <string>
#include <vector>

#include "engine/math/Math.hpp"
#include "game/mission/MissionController.hpp"

namespace eng {
class AudioSource;
class Button;
class Camera;
class Collider;
class RectTransform;
class Text;
}  // namespace eng

namespace sf {

class InputControl;
class LevelController;
class SecurityMachine;
class WeaponBehavior;

class GameController : public MissionController {
    ENG_COMPONENT(GameController, MissionController)
public:
    // ---- scene data and state, in declaration order ----
    eng::Vec3 initialRotation{};                        // starting view (Euler degrees)
    std::vector<eng::Ref<eng::GameObject>> spawnPoints;  // revival points by stage
    int currentStageNum = 0;                            // stage reached (security doors)
    bool alarm = false;                                 // an alarm is sounding
    std::vector<eng::Ref<eng::GameObject>> stage;       // stage sections of the map
    int firstWeaponNum = 0;                             // slot equipped at start
    eng::Ref<LevelController> level;       // the active level, found at creation
    // The live controller; the first one created stays registered.
    static inline eng::Ref<GameController> instance;
    int objectivesCompleted = 0;  // reported by game-over analytics; never changed here
    eng::Ref<eng::GameObject> itemObjective;    // template row of the objectives screen
    eng::Ref<eng::GameObject> objectivesPanel;  // parent of the rows
    eng::Ref<eng::GameObject> radar;
    eng::Ref<eng::GameObject> objectiveScreen;
    eng::Ref<eng::Button> btn_ObjectiveScreen;
    eng::Ref<eng::Button> btn_CloseObjectiveScreen;
    eng::Ref<eng::GameObject> gunControls;
    eng::Ref<SecurityMachine> currentMachine;  // the one the player stands at, or none
    bool isdone = false;            // weapons initialised
    bool isHaveAnyWeapon = false;   // second weapon's key text reads "equipped"

    // ---- lifecycle ----
    void Awake() override;   // creation
    void Start() override;   // first frame
    void Update() override;  // HUD counters and health

    // ---- called by other components ----
    void CompleteObjective(int index);  // 1-based
    void setMissionCompleted() override;
    void setGameOver() override;
    void hitEnemy(float damage, eng::GameObject* enemyObj, eng::Vec3 direction) override;
    // By-name form of hitEnemy (messages, bound controls): [damage, enemyObj, direction].
    void hitEnemyByMessage(const eng::ValueList& args);
    void detotanteBomb() override;
    void enemyKilled(eng::GameObject& enemy) override;
    std::string gameFailedEvent() const override;
    int activeLevelReward() const override;
    bool marksItemPickups() const override { return true; }
    void takePlayerInput();
    void setHostageLevelCompleted();
    void RegisterThisSecurityMachineAttributes(SecurityMachine* machine, eng::GameObject* camPos,
                                               eng::GameObject* thirdPersonPos, eng::Collider* collider, int count);
    void UnRegisterThisSecurityMachine(SecurityMachine* machine);
    void UnLockTheSecurity();
    void EnableSecondaryCamAndPlayer();
    void PlayOPeningGateSound(bool val);
    void PlayGateClosingSound(bool val);
    void TurnoffAlarm();
    void StartAlarmOffRoutine();
    // Types `message` into `textComp` one character per `timeOffset` seconds (a sequence
    // owned by this controller).
    eng::SequenceId TypeText(eng::Text* textComp, const std::string& message, float timeOffset);
    // Canvas-local point of a world position, clamped to the canvas.
    static eng::Vec2 WorldToCanvasPosition(eng::RectTransform* canvas, eng::Camera* camera, eng::Vec3 position,
                                           float width, float height);
    void SetMap(bool val);
    void InitGunControls();
    void InitGameUIPanel();

    // ---- HUD control handlers ----
    void startMissionOnClick();
    void onFireBtnDown();
    void onUseBtnDown();
    void onUseBtnUp();
    void throughGrenade(bool status);
    void selectBomb(int index);  // 1 grenade, 2 flashbang
    void Zooming();
    void pauseGameOnClick();
    void showHintOnClick();
    void hintGotItOnClick();
    // The hint menu with the countdown, telling the level's hint.
    void showHintMenu();
    void plantBombOnClick();
    void hitPipe();
    void doubleRewardOnClick();
    void DoubleReward();
    void doubltTheReward();
    void OnObjectiveScreen();
    void OnBack();
    void creaateIconOnMap();
    void Delay();
    void CustomFlashBang();
    void takePlayerDamage(int damageVal);
    void setUpEnvoirment();

    // ---- internal steps (reachable by name from delayed calls) ----
    void selectMainGun(int index);
    bool IsHaveAnyWeapon();
    void InitPlayerWeapon();
    // Whether a weapon may be used in a mission (both game modes): gun number 3 never;
    // gun numbers 1, 2 and 7 without being bought; the rest once their key reads 1.
    static bool weaponAvailable(const WeaponBehavior& w);
    void InitObjectivePanel();
    std::string GetStatus(bool status, eng::Text* textComp);
    void DelayLevelComplete();
    void freezeGame();
    void ChangePlayerPosition();
    void clearBombLevel();
    void fadeInMusic();   // starts the fade-in sequence
    void fadeOutMusic();  // starts the fade-out sequence

    // Bonus rates of the mission-complete screen.
    static constexpr int kKillBonus = 100;
    static constexpr int kHeadShotBonus = 50;
    static constexpr float kMusicVolume = 0.4f;
    static constexpr float kMusicFadeRate = 0.5f;  // volume per second

    // The bonuses of the mission-complete screen.
    struct MissionBonuses {
        int enemies = 0;
        int headShots = 0;
        int health = 0;
    };
    static MissionBonuses missionBonuses(int enemiesKilled, int headShots, int hitPoints);

    // The objective rows built for the objectives screen, in objective order.
    const std::vector<eng::Ref<eng::GameObject>>& objectiveRows() const { return objectiveRows_; }

private:
    eng::Sequence typeTextRoutine(eng::Ref<eng::Text> textComp, std::string message, float timeOffset);
    eng::Sequence fadeInRoutine();
    eng::Sequence fadeOutRoutine();
    eng::Sequence alarmOffRoutine();
    InputControl* inputRecord() const override;
    void setTimeScale(float scale) const;
    eng::AudioSource* hudAudio(int index) const;
    eng::AudioSource* machineAudio(int index) const;
    float machineAnimOffset() const;
    void shutOffAlarm();
    void showWeaponAmmo(int slot);
    void refreshObjectiveRows();

    eng::Ref<eng::GameObject> machineCamPos_;   // registered machine's camera pose
    eng::Ref<eng::GameObject> machineCharPos_;  // registered machine's body pose
    eng::Ref<eng::Collider> machineCollider_;
    std::vector<eng::Ref<eng::GameObject>> objectiveRows_;
    bool missionEnded_ = false;  // success reported; later reports are ignored
    bool gameOver_ = false;      // game over shown; later reports are ignored
    bool rewardDoubled_ = false; // the double reward has been given this mission
};

}  // namespace sf
