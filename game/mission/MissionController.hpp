#pragma once
// What the two mission controllers share: the story controller `GameController` and
// the level-mode controller `GameManagerLevelMode` hold the same player, weapon and HUD
// references and counters, answer the same HUD buttons and take the same reports from
// devices, enemies and the player. Whoever needs "the mission" asks `live()` instead of
// trying one controller and then the other; each controller keeps its own rules in the
// operations it overrides.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Image;
class Renderer;
}  // namespace eng

namespace sf {

class FPSPlayer;
class InputControl;
class MobleInputController;
class PlayerWeapons;
class UIController;
class WeaponBehavior;

class MissionController : public eng::Component {
    ENG_COMPONENT(MissionController, eng::Component)
public:
    // The live mission controller: the story one, else the level-mode one, else none.
    static MissionController* live();

    // ---- scene data and state both controllers have ----
    eng::Ref<eng::GameObject> thirdPersonModel;
    eng::Ref<eng::GameObject> thirdPersonCam;
    eng::Ref<eng::Image> img_scope;                     // sniper scope overlay
    eng::Ref<eng::GameObject> sniper;                   // weapon hidden while scoped
    std::vector<eng::Ref<eng::Renderer>> gunMeshes;     // renderers of `sniper`
    eng::Ref<eng::GameObject> controlsUI;
    std::vector<eng::Ref<WeaponBehavior>> weapons;      // indexed like the inventory
    eng::Ref<PlayerWeapons> playerWeapons;
    eng::Ref<MobleInputController> input;
    eng::Ref<eng::GameObject> mainPlayer;  // rig moved to the start point
    eng::Ref<eng::GameObject> fpsPlayer;   // player body
    eng::Ref<FPSPlayer> _fpsPlayer;
    eng::Ref<UIController> ui;
    std::vector<eng::Ref<eng::GameObject>> levels;
    int playerHP = 100;
    int headShots = 0;
    bool isGrenadeSelected = false;  // a grenade or flashbang is armed instead of the gun
    int mainGunIndex = 0;
    eng::Ref<eng::GameObject> falseEffectObj;  // full-screen flash overlay
    int grenadeCount = 0;
    int flashCount = 0;
    std::vector<eng::Ref<eng::GameObject>> segments;
    std::vector<eng::Ref<eng::GameObject>> subsegments;
    eng::Ref<eng::AudioSource> music;
    std::vector<std::string> deathClips;  // enemy death sounds (clip names)
    std::vector<std::string> flashSound;  // flashbang bangs (clip names)
    eng::Ref<eng::GameObject> shootBtn;
    eng::Ref<eng::GameObject> useBtn;
    int bulletLeft = 0;  // figures pushed by the active weapon every frame
    int bulletToRelod = 0;
    int ammo = 0;
    int maxAmmo = 0;
    bool isIconOnMapCreated = false;

    // ---- reports from other components, by each controller's own rules ----
    virtual void setMissionCompleted() = 0;
    virtual void setGameOver() = 0;
    virtual void detotanteBomb() = 0;
    virtual void hitEnemy(float damage, eng::GameObject* enemyObj, eng::Vec3 direction) = 0;
    // A soldier died: the active level counts it.
    virtual void enemyKilled(eng::GameObject& enemy) = 0;
    // The analytics event sent when the player's last life ends.
    virtual std::string gameFailedEvent() const = 0;
    // The reward of the level being played, 0 without one.
    virtual int activeLevelReward() const = 0;
    // Whether the USE button shows a health or ammunition item in reach by its kind
    // (story missions) rather than only weapons (level mode).
    virtual bool marksItemPickups() const = 0;
    void hostagesBurnt();  // the hostages' timer ran out: game over

    // ---- the planted bomb, alike in both modes ----
    static constexpr float kBombSafeDistance = 7.0f;
    static constexpr float kBombBlastDamage = 100.0f;  // to every soldier
    static constexpr float kBombNearDamage = 200.0f;   // to a player too near it
    // The bomb went off `distance` from the player's body (`fpsPlayer`): nearer than
    // kBombSafeDistance it hurts the player and spares the soldiers; farther, every
    // soldier in the scene takes an explosion the player caused. True when they took it.
    bool bombBlast(float distance);

    // ---- HUD updates and control handlers, alike in both modes ----
    void AddHeadShot();
    void showFlashEffect();
    void updateAmmoInfo();
    void enablePlantBomb();
    void showBombBtn();
    void showHintMenu();
    void SetUseButton(bool val);
    void SetUseButtonSprite(const std::string& sprite);
    void resumeGameOnclick();
    void onFireBtnUp();
    void Crouch(bool status);
    void Jump(bool status);
    void reloadWeapon();
    void stopReload();
    // Back from a third-person view (a rope, a terminal): the body and its camera go, the
    // touch controls come back.
    void EnableFirstPerson();

protected:
    virtual UIController* hud() const;                  // `ui`
    virtual FPSPlayer* playerVitals();                  // `_fpsPlayer`
    virtual InputControl* inputRecord() const = 0;      // the touch binding's record
    void clickSound() const;
};

}  // namespace sf
