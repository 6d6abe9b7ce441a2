#pragma once
// The level-mode mission controller: the numbered-level counterpart of the story
// controller. It freezes time until the start button, equips the player with the
// level's main gun (and a secondary gun on its own button), starts the player at 500
// hit points, forwards the HUD's touch events, keeps the HUD counters current and,
// when the level is won, unlocks the next level and shows the result (sometimes after
// the level-reward panel). The scene's LevelsManager hands it the active level.
#include <string>
#include <vector>

#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"
#include "game/mission/MissionController.hpp"

namespace sf {

class FPSPlayer;
class InputControl;
class LevelControllerLevelMode;
class PlayerWeapons;
class UIController;

class GameManagerLevelMode : public MissionController {
    ENG_COMPONENT(GameManagerLevelMode, MissionController)
public:
    static constexpr int kStartHP = 500;           // level mode ignores difficulty and packs
    static constexpr int kDefaultSecondaryGun = 5;  // "SecondaryWeapon" when absent

    // ---- scene data and state, in declaration order ----
    int currentWeaponIndex = 0;
    eng::Ref<LevelControllerLevelMode> level;  // handed over by LevelsManager
    // The live controller; the first one created stays registered.
    static inline eng::Ref<GameManagerLevelMode> instance;
    eng::Ref<eng::GameObject> mainGunBottun;       // switches to the main gun
    eng::Ref<eng::GameObject> seceondryGunButton;  // switches to the secondary gun
    std::vector<eng::Ref<eng::GameObject>> enemies;  // pool for GetRandomEnemy
    int lvlNum = 0;            // "lvlSelected" - 1 at creation
    bool fireAnim = false;     // level 1 fire hint dismissed
    bool doneGrenade = false;  // level 5 grenade hint dismissed

    // ---- lifecycle ----
    void Awake() override;   // creation
    void Start() override;   // first frame
    void Update() override;  // HUD counters and health

    // ---- called by other components ----
    void setMissionCompleted() override;
    void setGameOver() override;
    void hitEnemy(float damage, eng::GameObject* enemyObj, eng::Vec3 direction) override;
    void detotanteBomb() override;
    void enemyKilled(eng::GameObject& enemy) override;
    std::string gameFailedEvent() const override;
    int activeLevelReward() const override;
    bool marksItemPickups() const override { return false; }
    void takePlayerInput();
    void InitGunControls();
    void InitGameUIPanel();
    eng::GameObject* GetRandomEnemy();  // null when `enemies` is empty
    // The result screen; also called by the level-reward panel when it closes.
    void FInalCompleteCall();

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
    void plantBombOnClick();
    void doubleRewardOnClick();
    void doubltTheReward();
    void CustomFlashBang();
    void takePlayerDamage(int damageVal);
    void selectMainGun();
    void selectSecondaryGun();

    // ---- internal steps (reachable by name from delayed calls) ----
    void InitPlayerWeapon();
    void freezeGame();
    void ChangePlayerPosition();
    void fadeInMusic();   // starts the fade-in sequence
    void fadeOutMusic();  // starts the fade-out sequence
    // Unlock the next level, the win panel, then the result (directly or after the
    // level-reward panel).
    eng::Sequence LevelCompleteSequence();

private:
    bool missionEnded_ = false;  // the level was won; later reports are ignored
    bool gameOver_ = false;      // game over shown; later reports are ignored
    UIController* hud() const override;      // `ui`, else the live HUD
    InputControl* inputRecord() const override;  // the touch binding's record, else the scene's
    FPSPlayer* vitals();                     // `_fpsPlayer`, else found on the player body
    FPSPlayer* playerVitals() override { return vitals(); }
    PlayerWeapons* inventory() const;        // `playerWeapons`, else the scene's
    void switchToSlot(int slot);             // deselects any grenade first
    eng::Sequence musicFadeIn();
    eng::Sequence musicFadeOut();
};

}  // namespace sf
