#pragma once
// The player's vitals on the player's root object: hit points, damage with pain
// sound, red flash and camera kick, healing and regeneration, optional hunger and
// thirst, death with a one-time continue offer, revival, and slow motion. It also
// runs the per-frame automatic-fire assist, the aim-button state (`zoomed`) and the
// use-targeting ray that offers pickups on the HUD use button.
// Every attacker hurts the player only through ApplyDamage.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Transform;
class Collider;
class Image;
class Text;
}  // namespace eng

namespace sf {

class CameraControl;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PainFade;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponBehavior;
class WeaponEffects;

class FPSPlayer : public eng::Component {
    ENG_COMPONENT(FPSPlayer, eng::Component)
public:
    // ---- health ----
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    bool showHpUnderZero = true;
    bool invulnerable = false;
    bool regenerateHealth = false;
    float maxRegenHealth = 100.0f;
    float healthRegenDelay = 7.0f;
    float healthRegenRate = 25.0f;
    float timeLastDamaged = 0.0f;
    bool firstTimeDie = true;

    // ---- hunger ----
    bool usePlayerHunger = false;
    float maxHungerPoints = 100.0f;
    float hungerInterval = 7.0f;
    float hungerPoints = 0.0f;
    float lastHungerTime = 0.0f;
    float lastStarveTime = 0.0f;
    float starveInterval = 3.0f;
    float starveDmgAmt = -5.0f;

    // ---- thirst ----
    bool usePlayerThirst = false;
    float maxThirstPoints = 100.0f;
    float thirstInterval = 7.0f;
    float thirstPoints = 0.0f;
    float lastThirstTime = 0.0f;
    float lastThirstDmgTime = 0.0f;
    float thirstDmgInterval = 3.0f;
    float thirstDmgAmt = -5.0f;

    // ---- pain ----
    float gotHitTimer = -1.0f;
    eng::Color PainColor{};  // copied from the pain overlay at start
    eng::Color painFadeColor{};
    float painScreenKickAmt = 0.016f;

    // ---- slow motion ----
    bool allowBulletTime = true;
    float bulletTimeSpeed = 0.35f;
    float sloMoMoveSpeed = 2.0f;
    bool bulletTimeActive = false;
    float initialFixedTime = 0.02f;  // physics step at time scale 1, recorded at start

    // ---- blocking ----
    bool blockState = false;
    float blockAngle = 0.0f;
    eng::Ref<eng::GameObject> blockParticles;
    float blockParticlesPos = 0.0f;

    // ---- aiming ----
    bool zoomed = false;
    float zoomStart = -2.0f;
    float zoomEnd = 0.0f;
    float zoomStopTime = 0.0f;
    bool zoomStartState = false;
    bool zoomEndState = false;
    bool zoomBtnState = true;
    float zoomDelay = 0.4f;

    // ---- use ray ----
    float reachDistance = 2.1f;
    std::uint32_t rayMask = 0;
    std::uint32_t bulletMask = 0;
    float usePressTime = 0.0f;
    float useReleaseTime = -8.0f;
    bool useState = false;
    bool pickUpBtnState = true;
    eng::Ref<eng::Collider> objToPickup;
    std::string weaponSprite;
    std::string amoSprite;
    std::string radarSprite;
    std::string grenadeSprite;

    // ---- crosshair and hit marker ----
    std::string aimingReticle;
    std::string pickupReticle;
    std::string pickupTex;
    bool crosshairEnabled = true;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;
    eng::Color reticleColor = eng::Color::white();
    eng::Color hitmarkerColor = eng::Color::white();
    float hitTime = -10.0f;
    bool hitMarkerState = false;
    bool canBackstab = false;
    bool restarting = false;

    // ---- sounds (clip names) ----
    std::string painLittle;
    std::string painBig;
    std::string painDrown;
    std::string die;
    std::string dieDrown;
    std::string enterBulletTimeFx;
    std::string exitBulletTimeFx;
    std::string hitMarker;

    // ---- flags written by others ----
    bool canChangeTime = true;      // the invulnerability power-up holds slow motion off
    bool pauseHidesCursor = false;  // the pause key freezes the game

    // ---- scene widgets and companions ----
    eng::Ref<eng::GameObject> painFadeObj;  // full-screen red overlay (carries PainFade)
    eng::Ref<eng::Image> crosshairImage;
    eng::Ref<eng::Image> hitmarkerImage;
    eng::Ref<eng::Text> HealthText;
    eng::Ref<eng::Text> HealthText2;
    eng::Ref<eng::Text> HungerText;
    eng::Ref<eng::Text> HungerText2;
    eng::Ref<eng::Text> ThirstText;
    eng::Ref<eng::Text> ThirstText2;
    eng::Ref<eng::GameObject> waveUiObj;  // wave widgets, shown only in wave games
    eng::Ref<eng::GameObject> cameraObj;  // the first-person camera
    eng::Ref<InputControl> InputComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    // The weapon in hand, followed from the inventory each frame (the walker copies it).
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
    eng::Ref<eng::GameObject> walkerObj;        // movement (walker) object
    eng::Ref<eng::GameObject> ironsightsObj;    // sights object
    eng::Ref<eng::GameObject> cameraControlObj;  // camera controller object
    // Companions found at start (from the objects above, else on the player and in the
    // scene); the weapons reach the walker, sights, camera and effects through these.
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<Ironsights> IronsightsComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    eng::Ref<SmoothMouseLook> MouseLookComponent;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<eng::AudioSource> otherfx;     // pain, death, block and slow-motion sounds
    eng::Ref<eng::AudioSource> hitmarkfx;   // hit-marker sound

    void Start() override;
    void Update() override;

    // ---- operations ----
    void ApplyDamage(float damage, eng::GameObject* attacker = nullptr, bool isMeleeAttack = false);
    // By-name form: [damage, attacker, isMeleeAttack].
    void ApplyDamageEmerald(const eng::ValueList& args);
    void HealPlayer(float healAmt, bool isHungryThirsty = false);
    void UpdateHunger(float amount);
    void UpdateThirst(float amount);
    void Die();
    void Revive();
    void freezeGame();
    void RestartMap();
    eng::Sequence ActivateBulletTime(float duration);
    void startBulletTime(float duration);  // runs ActivateBulletTime on this component
    void UpdateHitTime();
    void UpdateReticle(bool reticleType);
    void UpdateHitmarker();

    // The weapon in hand: the inventory's current weapon, else the last one known.
    WeaponBehavior* currentWeapon();
    // Rounds to the nearest whole number, halves to even, as the health widgets show it.
    static int displayRound(float v);
    // Share of the way the camera turns toward a kick target for a hit of `damage`.
    float kickFraction(float damage, bool blocked) const;
    // Whether the camera controller shows the third-person view.
    bool thirdPerson() const;

private:
    float now() const;
    eng::Transform* cameraTransform() const;
    static void showWidgets(eng::Ref<eng::Text>& a, eng::Ref<eng::Text>& b, bool show);
    void refreshHealthDisplay();
    static void playOn(eng::AudioSource* src, const std::string& clip);
    void startPainFlash(eng::Color colour);
    void updateNeed(float& points, float maxPoints, float& lastTime, eng::Ref<eng::Text>& a, eng::Ref<eng::Text>& b,
                    eng::Color ownColour, float amount);
    void needStep(bool enabled, float& points, float maxPoints, float interval, float& lastStep, float damageInterval,
                  float& lastDamage, float damageAmt, eng::Ref<eng::Text>& a, eng::Ref<eng::Text>& b, bool hunger);
    void useTargeting(InputControl* in, WeaponBehavior* weapon, eng::Vec3 from, eng::Vec3 dir, float t);
    void pickUpFrom(eng::GameObject& target);  // the use tap on a "Usable" object
    void offerUseButton(eng::GameObject* target);
    void findCompanions();
    void stopWalker();
    void setWalkSpeedMult(float mult);

    eng::Color healthTextColor_ = eng::Color::white();
    eng::Color hungerTextColor_ = eng::Color::white();
    eng::Color thirstTextColor_ = eng::Color::white();
    float pausedTimeScale_ = 1.0f;
    bool bulletTimeFxState_ = false;  // the enter sound played and the exit sound is due
    float lastNpcMoveTime_ = -8.0f;   // followers were last sent somewhere
};

// The red full-screen overlay that fades out after a hit.
class PainFade : public eng::Component {
    ENG_COMPONENT(PainFade, eng::Component)
public:
    eng::Ref<eng::Image> image;  // this object's image when empty

    eng::Sequence FadeIn(eng::Color colour, float length);
    void startFade(eng::Color colour, float length);  // runs FadeIn on this component

private:
    eng::Image* overlay() const;
};

}  // namespace sf
