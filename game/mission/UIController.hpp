#pragma once
// The gameplay scene's screen layer: mission briefing, HUD counters, the fire/auto-aim
// switch, pause and hint menus, the unlock bar and distance marker, the save popup,
// the rewarded-video offers and the result screens with the cash they pay.
//
// Widgets are scene data. The mission devices the HUD's buttons drive (security
// machines, the unlock button, the disable, alarm and rope triggers, the objective
// panel) register themselves here and are held by their own types.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Button;
class Camera;
class RectTransform;
class CanvasGroup;
class Collider;
class Image;
class Slider;
class Text;
}  // namespace eng

namespace sf {

class AlarmOff;
class DisableTrigger;
class GameController;
class FPSPlayer;
class GameManagerLevelMode;
class InteractionPanel;
class MissionController;
class RopeClimp;
class SecurityMachine;
class SmoothMouseLook;
class InputControl;
class UnlockSecurityButton;

class UIController : public eng::Component {
    ENG_COMPONENT(UIController, eng::Component)
public:
    // The live HUD of the gameplay scene.
    static inline eng::Ref<UIController> instanse;

    // ---- panels (fade groups: opacity and input blocking) ----
    eng::Ref<eng::CanvasGroup> youWinPanel;
    eng::Ref<eng::CanvasGroup> levelRewardPanel;
    eng::Ref<eng::CanvasGroup> missionCompletePanel;
    eng::Ref<eng::CanvasGroup> missionFailedPanel;
    eng::Ref<eng::GameObject> fader;
    eng::Ref<eng::GameObject> store;  // in-mission pack store
    eng::Ref<eng::GameObject> doubleAmmoPopup;
    eng::Ref<eng::GameObject> genericPopup;  // carries the generic popup component
    eng::Ref<eng::GameObject> saveGamePopup;
    eng::Ref<eng::GameObject> hudParent;
    eng::Ref<eng::GameObject> levelStartParent;
    eng::Ref<eng::GameObject> missionCompleteParent;
    eng::Ref<eng::GameObject> hpParent;
    eng::Ref<eng::GameObject> gameOverParent;
    eng::Ref<eng::GameObject> hintMenuParent;
    eng::Ref<eng::GameObject> hintBtnObj;
    eng::Ref<eng::GameObject> hintDeatilObj;
    eng::Ref<eng::GameObject> hostageLevelCompleteParent;
    eng::Ref<eng::GameObject> loadingScreen;
    eng::Ref<eng::GameObject> timerObj;  // carries the TimerController
    eng::Ref<eng::GameObject> flashBangInstructionPopup;
    eng::Ref<eng::GameObject> plantBombCompletedParent;
    eng::Ref<eng::GameObject> pauseMenuParent;
    eng::Ref<eng::GameObject> enemiesLevelCompleteUI;
    eng::Ref<eng::GameObject> objectiveLevelCompleteUI;

    // ---- buttons and button objects ----
    eng::Ref<eng::GameObject> btn_doubleHealth;
    eng::Ref<eng::GameObject> btn_doubleAmmo;
    eng::Ref<eng::GameObject> btn_alarmOff;
    eng::Ref<eng::GameObject> btn_climb;
    eng::Ref<eng::GameObject> btn_typing;
    eng::Ref<eng::GameObject> btn_openDoorBtn;
    eng::Ref<eng::GameObject> startMissionBtn;
    eng::Ref<eng::GameObject> flashbangBtn;
    eng::Ref<eng::GameObject> grenadeBtn;
    eng::Ref<eng::Button> bombBtn;
    eng::Ref<eng::Button> doubleRewardBtn;
    eng::Ref<eng::Button> autoAimBtn;  // its Image shows autoShoot / notAutoShoot
    eng::Ref<eng::GameObject> fireButton;
    eng::Ref<eng::GameObject> autoShootBtn;
    eng::Ref<eng::GameObject> btn_UnLockSecurity;
    // The hostage level's pipe button: on show while the fire countdown runs and the
    // player stands within `breakPipeRange` of `breakPipeSpot` (anywhere without a spot).
    eng::Ref<eng::GameObject> btn_breakPipe;
    eng::Ref<eng::GameObject> breakPipeSpot;
    float breakPipeRange = 4.0f;

    // ---- texts ----
    eng::Ref<eng::Text> hintDetailText;
    eng::Ref<eng::Text> missionDetailText;
    eng::Ref<eng::Text> ObjectiveDetailsText;
    eng::Ref<eng::Text> totalRewardText;
    eng::Ref<eng::Text> enemiesKilledVal;
    eng::Ref<eng::Text> headShotsVal;
    eng::Ref<eng::Text> healthRemainingVal;
    eng::Ref<eng::Text> enemiesKilledBonus;
    eng::Ref<eng::Text> headShotsBonus;
    eng::Ref<eng::Text> healthRemainingBonus;
    eng::Ref<eng::Text> HPText;
    eng::Ref<eng::Text> grenadeCountText;
    eng::Ref<eng::Text> flashbangCountText;
    eng::Ref<eng::Text> enemyCount;
    eng::Ref<eng::Text> text_Distance;  // found under uiElement at creation
    eng::Ref<eng::Text> levelReward;
    eng::Ref<eng::Text> amoLeftText;
    eng::Ref<eng::Text> totalAmo;

    // ---- result rows ----
    eng::Ref<eng::GameObject> levelClearHeading;
    eng::Ref<eng::GameObject> enemiesKilledRow;
    eng::Ref<eng::GameObject> headShotsRow;
    eng::Ref<eng::GameObject> healtBonusRow;
    eng::Ref<eng::GameObject> buttonParent;
    eng::Ref<eng::GameObject> totalRewardParent;
    eng::Ref<eng::GameObject> centerLine;

    eng::Ref<eng::GameObject> headShotEffect;  // carries a HUDTextEffectController
    eng::Ref<eng::Image> ammoFillImage;
    eng::Ref<eng::Image> soundsImg;
    std::string soundsOn;   // sprite names
    std::string soundsOff;
    std::string autoShoot;
    std::string notAutoShoot;
    eng::Ref<eng::Slider> sensitivityslider;
    eng::Ref<eng::Slider> unlockSecurityBar;
    float increasingOffset = 0;  // added to the unlock bar per held step
    eng::Ref<eng::GameObject> uiElement;  // distance marker
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<eng::RectTransform> _canvas;  // the canvas rectangle
    eng::Ref<InteractionPanel> objectivePanel;
    eng::Ref<eng::GameObject> joystickParent;
    eng::Ref<eng::AudioSource> btnClick;
    eng::Ref<eng::AudioSource> counterSound;

    // ---- state ----
    int totalRewardEarned = 0;
    eng::Ref<GameController> gc;
    eng::Ref<GameManagerLevelMode> gm;        // found at creation; none in story play
    eng::Ref<SmoothMouseLook> smoothMouseLook;
    eng::Ref<InputControl> inputControl;
    bool isAutoAim = true;
    bool isSecurityMachineInit = false;
    eng::Ref<eng::GameObject> worldSpaceObject;  // what the distance marker points at
    eng::Ref<eng::GameObject> player;            // the player's position object
    eng::Ref<AlarmOff> alarmoff;  // the alarm switch the player stands at
    eng::Ref<RopeClimp> ropeClimb;
    eng::Ref<DisableTrigger> currentDisableTrigger;
    bool autoAnim = false;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;  // distance marker, after every update

    // ---- HUD updates ----
    void updateAmmoInfo(int bulletsLeft, int totalBullets, int amo, int maxAmo);
    void updateHealth(float health);
    void updateGrenadeCounter(int val);
    void updateFlashCounter(int val);
    void showGrenadeBtns();
    void hideGrenadeBtns();
    void showBombBtn();    // shown, not interactive
    void enableBombBtn();  // interactive
    void hideBombBtn();
    void showBombTimer();
    void showHintAndTimer();
    void showHintDetails(std::string hintText);
    void showPauseMenu();
    void hidePauseMenu();
    void showHud();  // starts the timed switch from briefing to HUD
    void SetUIIdentifierElement(bool value);
    void SetWorldSpaceObject(eng::GameObject* obj);
    void ObjectiveCompleted(int index);

    // ---- briefing ----
    void showLevelDetails(const std::string& message, const std::vector<std::string>& objectives);
    void showLevelStartDetails(const std::string& message, const std::vector<std::string>& objectives);  // timed

    // ---- buttons and registrations ----
    void AutoAimPress();
    void sensitivitySliderOnClick();
    void soundsBtnOnClick();
    void setUpSound();
    void setUpHUdButton();
    void gotFlashBangInstructions();
    // camPos/thirdPersonPos: the machine's camera and body poses.
    void RegisterEventOnUnlockedSecurityButton(SecurityMachine* machine, eng::GameObject* camPos,
                                               eng::GameObject* thirdPersonPos, eng::Collider* collider, int count);
    void UnRegisterEventOnUnlockedSecurityButton(SecurityMachine* machine);
    void UpdateUnlockSecurityBar(UnlockSecurityButton* btn);
    void SetSecurityBarStats(bool status, float value);
    void OnOPenDoorClicked();
    void RegisterDisableTrigger(DisableTrigger* t);
    void RegisterRopeTrigger(RopeClimp* r);
    void RegisterAlarmTrigger(AlarmOff* a);
    void OnTypingClicked();
    void OnClimbClicked();
    void OnAlarmOffClicked();
    void SaveGameState();
    void GameSaved(eng::Text* txt);  // starts the timed "Saved" confirmation
    void loadMainMenu();
    void loadNextLevel();
    void restartLevel();
    void ChangeTimeScale(float t);
    void downloadNextMission();
    void playVideoAd();

    // ---- rewarded-video offers ----
    void OnClickDoubleHealth();
    void DoubleHealth();
    void OnClickDoubleAmmo();
    void DoubleAmmo();
    void OnClickWatchVidToContinue();
    void WatchVidToContinue();

    // ---- result screens ----
    // type: a LevelType value (enemiesType 0, ObjectiveType 1, bothType 2).
    void showMissionCompleteUI(int enemiesKilled, int enemiesReward, int headShots, int headshotsReward,
                               int healthRemaining, int healthBonusReward, int type);
    void showMissionCompleteUILevelMode(int enemiesKilled, int enemiesReward, int headShots, int headshotsReward,
                                        int healthRemaining, int healthBonusReward, int type);
    void DelayAd();  // invoked 1 s after a story result screen
    void doubleReward();
    void showGameOver();
    void showHostageLevelComplete();

    // The promotion link opened by downloadNextMission.
    static inline std::string promotionLink = "https://play.google.com/store/apps/developer?id=StrikeForce";

private:
    void updateBreakPipeButton();
    eng::Sequence showHudSequence();
    eng::Sequence levelStartSequence();
    eng::Sequence gameSavedSequence(eng::Ref<eng::Text> txt);
    void fillLevelDetails(const std::string& message, const std::vector<std::string>& objectives);
    // The kill/both result layout; returns the total shown.
    int showKillLayout(int enemiesKilled, int enemiesReward, int headShots, int headshotsReward, int healthRemaining,
                       int healthBonusReward, int levelRewardValue);
    void showTaskLayout(int levelRewardValue);
    void openResultPanel();
    bool claimResultScreen(const char* caller);  // false when a result is already on show
    void pay(const std::string& key, int amount);
    GameController* story() const;
    MissionController* mission() const;  // `gc`, else the live one of either mode
    FPSPlayer* fpsPlayer() const;
    bool continueOfferStands() const;  // the player lies dead for the first time
    InputControl* input() const;
    int levelModeReward() const;

    int shownLayout_ = -1;  // LevelType value of the result layout on show, -1 none
    int shownLevelReward_ = 0;
    // What the result screen paid, so that doubling pays the same again into the same
    // wallet; an empty key means nothing was paid.
    std::string paidKey_;
    int paidAmount_ = 0;
    bool resultShown_ = false;    // a mission-complete screen has been shown and paid
    bool rewardDoubled_ = false;  // the double reward has been given
    eng::Ref<eng::Button> autoAimWired_;  // the button AutoAimPress listens on
    int autoAimListener_ = 0;
    eng::Vec3 startBtnScale_ = eng::Vec3::one();
};

}  // namespace sf
