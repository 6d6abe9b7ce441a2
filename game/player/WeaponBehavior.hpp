#pragma once
// One weapon of the player's set. The active weapon owns its ammunition, decides when
// a shot may go, casts one ray per pellet with spread, hands hits to the damage
// receivers, reloads (whole magazine or shell by shell), kicks the camera and plays
// its sounds and effects. Game rules on top: saved skin and bonus ammunition at
// creation, ammunition published to the mission controller every frame, the grenade
// count kept in the saved settings, and the in-mission store when everything is spent.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/Physics.hpp"
#include "game/player/GunName.hpp"

namespace eng {
class Animator;
class AudioSource;
class Light;
class ObjectPool;
class ParticleSystem;
class Renderer;
class Text;
}  // namespace eng

namespace sf {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponEffects;

// What one ray of the last shot hit; kept so effects, receivers and tests can see it.
struct WeaponHit {
    eng::Ref<eng::GameObject> target;
    eng::Vec3 point{};
    eng::Vec3 normal{};
    eng::Vec3 direction{};  // the direction handed to the receivers
    float damage = 0;
    int layer = 0;
    bool isSecondCast = false;  // the cast below a water surface
    bool flesh = false;         // surface tagged "Flesh"
    bool impactDrawn = false;   // an impact effect was asked for at this hit
    eng::Vec3 impactPoint{};    // where that effect goes
    bool delivered = false;     // a damage receiver on the object took the damage
};

class WeaponBehavior : public eng::Component {
    ENG_COMPONENT(WeaponBehavior, eng::Component)
public:
    // ---- identity, skin and saved keys
    GunName gunType = GunName::none;
    std::vector<std::string> gunSkins;      // texture names
    eng::Ref<eng::Renderer> gunTexture;     // receives the chosen skin as main texture
    std::string weaponKey;
    std::string weaponAmoKey;
    int gunNumber = 0;  // 7 = grenade weapon
    bool haveWeapon = false;
    bool cycleSelect = true;
    bool droppable = true;
    bool addsToTotalWeaps = true;
    int weaponNumber = 0;  // index in the inventory order

    // ---- ammunition
    int ammo = 150;
    int bulletsLeft = 0;
    int bulletsPerClip = 30;
    int bulletsToReload = 50;
    int maxAmmo = 999;

    // ---- damage and shot
    int damage = 10;
    float damageAmt = 0;
    int force = 200;
    float range = 100;
    float rangeAmt = 100;
    float fireRate = 0.097f;
    int projectileCount = 1;
    int hitCount = 0;

    // ---- thrown / launched projectiles
    int projectilePoolIndex = 0;
    eng::Ref<eng::GameObject> projectile;
    float projectileForce = 0;
    float minimumProjForce = 1.5f;
    float projSpawnForward = 0.5f;
    bool pullProjectileForce = false;

    // ---- pull and release
    bool fireOnRelease = false;
    float maxHoldTime = 3;
    float pullTime = 0.5f;
    float releaseTime = 0.5f;
    float fuseTime = 2;

    // ---- fire modes
    bool fireModeSelectable = false;
    bool semiAuto = false;
    bool burstFire = false;
    bool burstAndAuto = false;
    int burstShots = 3;

    bool silentShots = false;
    bool initialSilentShots = false;
    bool fireableUnderwater = true;
    bool doReload = true;
    bool nonReloadWeapon = false;
    bool unarmed = false;
    float shootStartTime = -16;
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;

    // ---- melee
    float meleeSwingDelay = 0;  // 0 = ranged weapon
    float tpMeleeSwingDelay = 1;
    float meleeAttackTime = 0.3f;
    bool offhandMeleeAttack = false;
    float offhandMeleeDelay = 0.15f;
    float offhandMeleeRange = 1.5f;
    float offhandMeleeDamage = 100;
    bool meleeIfNoAmmo = false;

    // ---- zoom and block
    bool canZoom = true;
    bool zoomIsBlock = false;
    float blockDefenseAmt = 0.5f;
    float blockCoverage = 0.45f;
    bool onlyBlockMelee = false;
    bool hitCancelsBlock = true;
    float zoomFOV = 55;
    float zoomFOVDz = 53;
    float zoomSensitivity = 0.3f;

    // ---- layers
    std::uint32_t bulletMask = eng::Physics::DefaultRaycastLayers;
    std::uint32_t liquidMask = 0;

    // ---- reload
    float reloadTime = 1.75f;
    float reloadLastTime = 1.2f;
    float readyTime = 0.6f;
    float readyTimeAmt = 0.6f;
    int bulletsNeeded = 0;
    int bulletsReloaded = 0;
    float reloadStartTime = 0;
    float reloadEndTime = 0;
    float reloadLastStartTime = 0;

    // ---- spread and recoil
    float shotSpread = 0;
    float shotSpreadAmt = 0;
    float kickUp = 7;
    float kickSide = 2;
    float kickRoll = 15;
    float kickRollAmt = 20;
    float kickBackAmtUnzoom = -0.025f;
    float kickBackAmtZoom = -0.0175f;
    bool useWeaponKick = true;
    bool useViewClimb = false;
    float viewClimbUp = 1;
    float viewClimbSide = 1;
    float viewClimbRight = 0.75f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float viewKickIncrease = 1.75f;
    float aimDirRecoilIncrease = 2;
    int bulletsJustFired = 0;

    // ---- cosmetic switches
    bool useTracers = true;
    bool spawnShell = false;
    bool useBarrelSmoke = true;
    bool useMuzzleSmoke = true;

    // ---- sounds (clip names)
    std::string fireSnd;
    std::string meleeSnd;
    std::string reloadSnd;
    std::string reloadLastSnd;
    std::string noammoSnd;
    std::string readySnd;
    std::string pullSnd;
    std::string blockSound;
    float fireVol = 0.9f;

    // ---- shot schedule (audio-clock seconds)
    double nextFireTime = 0;
    double lastFireTime = 0;
    double schedulingTime = 0.1;
    double firingPauseMinimumTime = 0.05;

    // ---- state
    bool shooting = false;
    bool canShoot = true;
    bool reloadState = false;
    bool sprintReloadState = false;

    // ---- state read by the vitals and the inventory
    float startTime = 0;  // time the weapon was drawn; the ready delay counts from it
    bool meleeActive = false;
    eng::Vec3 weaponLookDirection{0, 0, 1};
    bool semiState = false;
    bool burstState = false;
    bool burstHold = false;
    int burstShotsFired = 0;
    bool swingSide = false;
    bool doReleaseFire = false;
    bool pullAnimState = false;  // a pull-and-release throw is being pulled
    float pullStartTime = 0;
    float fireHoldMult = 0;  // how far the current throw was pulled, 0..1
    float recoveryTime = 0;
    float recoveryTimeAmt = 0;
    bool isOffhandThrow = false;
    bool dropWillDupe = false;
    bool PistolSprintAnim = false;  // reloads with the pistol camera animation
    bool reloading = false;         // a reload is under way (the sights show it too)

    // ---- links (scene data; found at creation when left empty)
    eng::Ref<eng::GameObject> playerObj;
    eng::Ref<eng::GameObject> cameraObj;  // the first-person camera: ray origin and kick target
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<eng::Animator> weaponAnimator;
    eng::Ref<eng::Animator> cameraAnimator;
    eng::Ref<eng::Animator> bodyAnimator;
    eng::Ref<eng::Animator> shotgunBodyAnimator;  // the shotgun body rig also plays "Pump"
    eng::Ref<eng::AudioSource> aSource;           // one-shot sounds
    eng::Ref<eng::AudioSource> firefx;            // the two alternating automatic-fire sources
    eng::Ref<eng::AudioSource> otherfx;
    eng::Ref<eng::Text> ammoUiText;
    eng::Ref<eng::Text> ammoUiTextShadow;

    // ---- shot origin and effects
    eng::Ref<eng::GameObject> shotOrigin;
    float shotOriginDist = 0.5f;
    eng::Ref<eng::GameObject> muzzleFlash;
    eng::Ref<eng::Light> muzzleLightObj;
    float muzzleLightDelay = 0.1f;
    float muzzleLightReduction = 100;
    eng::Ref<eng::ParticleSystem> muzzleSmokeParticles;
    eng::Color muzzleSmokeColor{1, 1, 1, 1};
    float muzzleSmokeAlpha = 0.25f;
    eng::Ref<eng::ParticleSystem> barrelSmokeParticles;
    int barrelSmokeShots = 5;
    float barrelSmokeDuration = 0.35f;
    eng::Ref<eng::ObjectPool> effectsPool;  // shells and tracers
    int shellPoolIndex = 0;
    int tracerPoolIndex = -1;  // < 0: no tracer objects
    eng::Ref<eng::GameObject> shellEjectPosition;
    float shellEjectDelay = 0;
    float shellForce = 0.55f;
    float shellUp = 0.75f;
    float shellSide = 1;
    float shellForward = 0.1f;
    float shellRotateUp = 0.25f;
    float shellRotateSide = 0.25f;
    float shellDuration = 0.5f;
    float tracerDuration = 0.1f;
    float tracerDist = 2.0f;      // tracer particles start this far along the shot
    float tracerDistSwim = 1.0f;  // the same under water

    // What the last shot's rays hit, in cast order (cleared at each shot).
    std::vector<WeaponHit> lastShotHits;
    int tracersEmitted = 0;  // tracers started since creation
    int shellsSpawned = 0;   // shells thrown since creation

    // ---- operations
    void InitWeaponAttributes(bool val);
    // Draws the weapon: the ready delay starts now and "Ready" plays (inventory calls it).
    void InitializeWeapon();
    void Fire();
    bool CheckForReload();
    void CancelWeaponPull(bool neutralAnim);
    // Stops a running reload (weapon switch, hiding); a magazine reload past half way
    // completes unless it began from a sprint.
    void CancelReload();
    void HitObject(const eng::RaycastHit& hit, eng::Vec3 directionArg, bool isSecondCast);
    eng::Vec3 SprayDirection();
    void WeaponKick();
    // By-name starters of the timed sequences.
    void StartReload();
    void StartFireOneShot();

    // Timed sequences (started by name: "FireOneShot", "Reload", "MuzzFlash",
    // "SpawnShell", "EmitTracers", "BarrelSmoke").
    eng::Sequence FireOneShot();
    eng::Sequence Reload();
    eng::Sequence MuzzFlash();
    eng::Sequence SpawnShell();
    eng::Sequence EmitTracers(eng::Vec3 direction);
    eng::Sequence BarrelSmoke();

    void Start() override;
    void Update() override;

private:
    float now() const;
    bool isMelee() const;
    bool isMagazineReload() const { return bulletsToReload == bulletsPerClip; }
    bool isReady() const;
    bool shellCycleOver() const;
    bool isSwitching() const;
    bool isZoomed() const;
    bool reloadRefused() const;
    bool beginReload();
    void completeMagazine();
    void abandonShellReload();
    double shotClock();
    eng::Transform& cameraTransform() const;
    eng::Transform& holderTransform() const;
    void playAnim(const eng::Ref<eng::Animator>& a, const std::string& state) const;
    void playOneShot(const std::string& clip, float volume, float pitch) const;
    void publishAmmo();
    void updateFireInput(bool fireHeld);
    void updateReloadInput(bool fireHeld);
    void fadeMuzzleLight();
    void castPellet(eng::Vec3 direction);
    void launchProjectile(eng::Vec3 direction);
    // The player's companions, reached through the vitals (null when absent).
    FPSRigidBodyWalker* walker() const;
    CameraControl* cameraControl() const;
    SmoothMouseLook* mouseLook() const;
    WeaponEffects* effects() const;
    Ironsights* sights() const;
    bool thirdPerson() const;
    bool deadZoneAiming() const;
    // The weapon's reload flag and the sights' copy of it change together.
    void setReloading(bool on);

    bool useAudioClock_ = false;
    bool altSource_ = false;
    bool fireWasHeld_ = false;
    bool barrelSmoking_ = false;
    bool underwaterClickPlayed_ = false;  // the dry click under water plays once per press
    eng::Vec3 origin_{};
};

}  // namespace sf
