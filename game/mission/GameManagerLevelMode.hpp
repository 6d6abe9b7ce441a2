#pragma once
// The level-mode mission controller: the numbered-level counterpart of the story
// controller. It freezes time until the start button, equips the player with the
// level's main gun (and a secondary gun on its own button), starts the player at 500
// hit points, forwards the HUD's touch events, keeps the HUD counters current and,
// when the level is won, unlocks the next level and shows the result (sometimes after
// the level-reward panel). The scene's LevelsManager hands it the active level.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Image;
class Renderer;
}  // namespace eng

namespace sf {

class FPSPlayer;
class InputControl;
class LevelControllerLevelMode;
class MobleInputController;
class PlayerWeapons;
class UIController;
class WeaponBehavior;

class GameManagerLevelMode : public eng::Component {
    ENG_COMPONENT(GameManagerLevelMode, eng::Component)
public:
    static constexpr int kStartHP = 500;           // level mode ignores difficulty and packs
    static constexpr int kDefaultSecondaryGun = 5;  // "SecondaryWeapon" when absent

    // ---- scene data and state, in declaration order ----
    eng::Ref<eng::GameObject> thirdPersonModel;
    eng::Ref<eng::GameObject> thirdPersonCam;
    eng::Ref<eng::Image> img_scope;  // sniper scope overlay
    eng::Ref<eng::GameObject> controlsUI;
    std::vector<eng::Ref<WeaponBehavior>> weapons;  // indexed like the inventory
    eng::Ref<PlayerWeapons> playerWeapons;
    int currentWeaponIndex = 0;
    eng::Ref<MobleInputController> input;
    eng::Ref<LevelControllerLevelMode> level;  // handed over by LevelsManager
    eng::Ref<eng::GameObject> mainPlayer;      // rig moved to the start point
    eng::Ref<eng::GameObject> fpsPlayer;       // player body
    eng::Ref<UIController> ui;
    std::vector<eng::Ref<eng::GameObject>> levels;
    int playerHP = 100;
    int headShots = 0;
    bool isGrenadeSelected = false;
    int mainGunIndex = 0;
    eng::Ref<eng::GameObject> falseEffectObj;  // full-screen flash overlay
    int grenadeCount = 0;
    int flashCount = 0;
    std::vector<eng::Ref<eng::GameObject>> segments;
    std::vector<eng::Ref<eng::GameObject>> subsegments;
    eng::Ref<eng::AudioSource> music;
    std::vector<std::string> deathClips;  // enemy death sounds (clip names)
    // The live controller; the first one created stays registered.
    static inline eng::Ref<GameManagerLevelMode> instance;
    int bulletLeft = 0;  // figures pushed by the active weapon every frame
    int bulletToRelod = 0;
    int ammo = 0;
    int maxAmmo = 0;
    eng::Ref<eng::GameObject> shootBtn;
    eng::Ref<eng::GameObject> sniper;  // weapon hidden while scoped
    eng::Ref<eng::GameObject> useBtn;
    std::vector<std::string> flashSound;  // flashbang bangs (clip names)
    eng::Ref<FPSPlayer> _fpsPlayer;
    std::vector<eng::Ref<eng::Renderer>> gunMeshes;  // renderers of `sniper`
    bool isIconOnMapCreated = false;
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
    void setMissionCompleted();
    void setGameOver();
    void AddHeadShot();
    void hitEnemy(float damage, eng::GameObject* enemyObj, eng::Vec3 direction);
    void showFlashEffect();
    void updateAmmoInfo();
    void enablePlantBomb();
    void showBombBtn();
    void detotanteBomb();
    void showHintMenu();
    void takePlayerInput();
    void EnableFirstPerson();
    void SetUseButton(bool val);
    void SetUseButtonSprite(const std::string& sprite);
    void InitGunControls();
    void InitGameUIPanel();
    void resumeGameOnclick();
    eng::GameObject* GetRandomEnemy();  // null when `enemies` is empty
    // The result screen; also called by the level-reward panel when it closes.
    void FInalCompleteCall();

    // ---- HUD control handlers ----
    void startMissionOnClick();
    void onFireBtnDown();
    void onFireBtnUp();
    void onUseBtnDown();
    void onUseBtnUp();
    void throughGrenade(bool status);
    void selectBomb(int index);  // 1 grenade, 2 flashbang
    void Zooming();
    void Crouch(bool status);
    void Jump(bool status);
    void reloadWeapon();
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
    void stopReload();
    void ChangePlayerPosition();
    void fadeInMusic();   // starts the fade-in sequence
    void fadeOutMusic();  // starts the fade-out sequence
    // Unlock the next level, the win panel, then the result (directly or after the
    // level-reward panel).
    eng::Sequence LevelCompleteSequence();

private:
    bool missionEnded_ = false;  // the level was won; later reports are ignored
    bool gameOver_ = false;      // game over shown; later reports are ignored
    UIController* hud() const;               // `ui`, else the live HUD
    InputControl* inputRecord() const;       // the touch binding's record, else the scene's
    FPSPlayer* vitals();                     // `_fpsPlayer`, else found on the player body
    PlayerWeapons* inventory() const;        // `playerWeapons`, else the scene's
    void clickSound();
    void switchToSlot(int slot);             // deselects any grenade first
    eng::Sequence musicFadeIn();
    eng::Sequence musicFadeOut();
};

}  // namespace sf
