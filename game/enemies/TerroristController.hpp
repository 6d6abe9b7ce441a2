#pragma once
// The scripted terrorist: walks its agent between designer-placed points, drives the
// character's animation controller through named parameters, turns toward the player
// and fires enemy bullets while "IsShoot" is on, reacts to hits, flash grenades and
// alerts, and on death swaps itself for a ragdoll copy.
//
// Before the first alert it runs an idle mode (CurrentBehave); the first alert starts
// one looping timed sequence chosen by its kind's name (MyName).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Animator;
class AudioSource;
class NavMeshAgent;
class Renderer;
}  // namespace eng

namespace sf {

class EnemyLocator;
class RemoveBody;

// The terrorist's kind; turned into MyName at set-up.
enum class TerroristEnemies : std::int32_t {
    Select = 0,
    Chief = 1,
    Commandor = 2,
    Soldier = 3,
    Ranger = 4,
    Roof = 5,
    rocketLauncher = 6,
    Tactical = 7,
    CustomCover = 8,
    TacticalExpert = 9,
};

// The per-frame mode.
enum class TerroristBehave : std::int32_t {
    Select = 0,
    STANDING = 1,
    AIMING_RANDOM = 2,
    AIMING_PLAYER = 3,
    Crouching = 4,
    WALKING = 5,
    RUNING = 6,
    AIMING_WALKING = 7,
    AIMING_WALKING_PLAYER = 8,
    AIMING_RUNING = 9,
    AIMING_RUNING_PLAYER = 10,
    StandingRoof = 11,
    AggressiveBeh = 12,
    TacticalShoot = 13,
    TacticalMove = 14,
    TacticalCover = 15,
    TacticalMoveAndFire = 16,
};

class TerroristController : public eng::Component {
    ENG_COMPONENT(TerroristController, eng::Component)
public:
    using Enemies = TerroristEnemies;
    using Behave = TerroristBehave;

    eng::Ref<EnemyLocator> HealthLocator;
    float bulletInaccuracy = 0.0f;         // degrees of random aim spread
    int bulletInaccuracyWhileFlashed = 0;  // world units of random start displacement
    float flashTime = 5.0f;
    float initialFlashTime = 5.0f;
    float Health = 100.0f;
    float totalhealth = 100.0f;
    float fireRate = 2.0f;
    float AlertTime = 0.0f;
    int FireClipSize = 15;
    std::string MyName;
    eng::Ref<eng::Renderer> CurrentMat;
    bool PingPong = false;
    bool canCrouch = false;
    Enemies TypeOfEnemies = Enemies::Select;
    Behave CurrentBehave = Behave::Select;
    std::vector<eng::Ref<eng::GameObject>> WalkingPoints, AlertPoints, CoverPoints, MoveWhileFire;
    bool MoveAndFireWaitNext = false;
    int FireBurst = 15;
    std::vector<int> AttackDelay, CoverDelay, FireTime;  // [min, max) whole seconds
    bool OnStartGoCover = false;
    bool HideFireAfterCover = false;
    bool AttackCoverThenAttack = false;
    std::vector<int> Hide_And_Fire;
    std::vector<int> Up_Down;
    bool isFireWhileRunning = false;
    bool AttackToCover_Hide = false;
    bool isCoverInOut = false;
    std::vector<int> CoverInOut;
    bool WaitForCoverDelay = false;
    bool WaitForAttackDelay = false;
    int up_down_index = 0;
    int coverCount = 0;
    int Hide_FireCount = 0;
    int AttackingCount = 0;
    eng::Ref<eng::NavMeshAgent> navAgent;
    eng::Ref<eng::Animator> Anim;
    float walkSpeed = 4.0f;
    float _walkSpeedAnim = 0.2f;
    float runSpeed = 10.0f;
    float _runSpeedAnim = 0.8f;
    std::vector<float> StandingAnim;
    float aimingX = 0.0f;
    float aimingY = 0.0f;
    int indexOfStandingAnim = 0;
    bool randomStanding = false;
    eng::Ref<eng::GameObject> player;
    bool canAlertOther = false;
    eng::Ref<eng::GameObject> bullet;
    eng::Ref<eng::GameObject> bulletSpawnPoint;
    std::vector<std::string> FireSound, AlertSounds, DeadSound, HitSound, ReloadSound, flashSound;
    eng::Ref<eng::AudioSource> audioSouce;
    eng::Ref<eng::AudioSource> audioController;
    int index = 0;
    bool IsPlayerWalking = false;
    bool isFlashed = false;
    float bulletTime = 0.0f;
    float smoothDelta = 0.0f;
    bool AlertDelayTime = true;
    bool DontGoToAtack = false;
    float valueAimX = 0.0f;
    float valueAimY = 0.0f;
    int walkingIndex = 0;
    int MoveWhileFireIndex = 0;
    int runningIndex = 0;
    int CurrentCoverPoint = 0;
    bool isGoToCover = false;
    bool dead = false;
    eng::Ref<eng::GameObject> deadReplacement;
    eng::Ref<eng::GameObject> deadRagdoll;
    eng::Ref<RemoveBody> RemoveBodyComponent;
    eng::Vec3 attackerPos2{};
    eng::Vec3 attackDir2{};
    std::uint32_t raymask = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void setup();
    void getAlert();
    void MakeEnemyFlash();
    void damageHit(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos, eng::GameObject* attacker, bool isPlayer,
                   bool isExplosion, bool isHeadShot);

    void AlerfSoundWithDelay();
    void Dead();
    void RagdollInstantiate();
    static void CopyTransformsRecurse(eng::GameObject& src, eng::GameObject& dst);

    // Poses.
    void aiming();
    void aimingToPlayer();
    void StandingAimingToPlayer();
    void Standing_Roof_Aiming();
    void defaultAnim();
    void stoped();
    void standing();
    void walking();
    void RunningAnim();
    void runing(const std::string& name);

    // Point pickers.
    void SetNavMeshAgentWalkingPoint();
    void SetNavMoveWhileFire();
    void SetAgentCoverPoint();
    void SetAgentAlertPoint();

    // The name set at set-up for a kind (empty: the scene's MyName stays).
    static std::string nameOfKind(Enemies kind);
    // The alert sequence a kind name starts (empty: none).
    static std::string alertSequenceFor(const std::string& name);

    bool isDead() const;  // the animation controller's "IsDead"
    int bulletsFired() const { return bulletsFired_; }

private:
    // Phases the modes share, awaited as nested sequences.
    eng::Sequence standUp();
    eng::Sequence aimReloadCrouch(int aimLo, int aimHi);
    // Alert sequences and the patrol.
    eng::Sequence _roaming();
    eng::Sequence _reload_and_shoot();
    eng::Sequence _roaming_standing_shooting();
    eng::Sequence _standing_shooting();
    eng::Sequence RocketLauncherBehaviour();
    eng::Sequence AggressiveBehaviour();
    eng::Sequence TacticalExpertStatic();
    eng::Sequence MoveStaticAndFire();
    eng::Sequence TacticalEnemyBehaviour();
    eng::Sequence CoverThenAlertAndAttack();
    eng::Sequence TacticalCoverInOut();
    void startNamed(const std::string& name);

    void fireBullet();
    void turnToPlayer(bool yawOnly);
    bool arrived() const;
    void stopAgent();
    // The reload sound when nothing is playing on the second source.
    void reloadSound();
    // "IsShoot" off, reload sound, "ReloadTrg".
    void reload();
    void playRandom(const std::vector<std::string>& list);
    int wholeSeconds(int lo, int hi);  // lo .. hi inclusive
    int rangeOf(const std::vector<int>& r);  // r[0] .. r[1]-1
    // The idle aim angles blended back to rest (done within the first second of play).
    void aimFade();
    bool sendTo(const std::vector<eng::Ref<eng::GameObject>>& points, int cursor);

    void setF(const char* name, float v);
    void setB(const char* name, bool v);
    void trigger(const char* name);
    bool getB(const char* name) const;

    int bulletsFired_ = 0;
    bool missingBulletLogged_ = false;
};

}  // namespace sf
