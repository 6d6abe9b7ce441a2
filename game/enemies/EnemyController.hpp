#pragma once
// A scripted enemy without kinds: the same hit points, shot, deaths and flashbang
// blindness as EnemyBase, with its movement from optional components on the same
// object: a walker that strafes between two points in spells between firing spells,
// a runner that runs to its next point when woken, and a one-off walk to a position.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {
class Animator;
class BoxCollider;
}  // namespace eng

namespace sf {

class EnemyMovementController;
class EnemyRunningController;
class LevelController;
class LevelControllerLevelMode;

class EnemyController : public eng::Component {
    ENG_COMPONENT(EnemyController, eng::Component)
public:
    // ---- scene data and state ----
    int HP = 100;
    eng::Ref<eng::GameObject> target;  // the player while aware of them
    bool isDead = false;
    eng::Ref<LevelController> levelController;  // scene data, else the direct parent's
    // The level-mode counterpart, when the parent is a level-mode level.
    eng::Ref<LevelControllerLevelMode> levelControllerLevelMode;
    eng::Ref<eng::Animator> animator;  // taken from the own object
    float fireSpeed = 1.0f;            // seconds between shots
    int bulletDamage = 5;
    std::uint32_t enemyShootLayerMask = eng::kDefaultRaycastLayers;
    eng::Ref<eng::GameObject> bulletPoint;  // shot origin; first child = muzzle flash
    std::string fireSound;
    std::vector<eng::Ref<eng::BoxCollider>> colliders;
    float flashDuration = 0.0f;
    bool isFlashed = false;
    float fireDurationMin = 1.0f, fireDurationMax = 1.5f;  // one firing spell
    float moveDurationMin = 1.5f, moveDurationMax = 2.0f;  // one walking spell
    eng::Ref<EnemyMovementController> enemyMovement;  // optional; the own one when unset
    bool cantMove = false;                            // never walk
    bool isAboveGround = false;
    eng::Ref<eng::GameObject> centerPoint;
    bool hasRagdoll = false;
    eng::Ref<EnemyRunningController> enemyRunning;  // optional; the own one when unset
    bool isRunning = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- entries ----
    void sawPlayerInRange(eng::GameObject* player);
    void takeHit(int hitStrength, eng::GameObject* enemyObj, eng::Vec3 direction);
    void hitByGrenade(float damage, eng::Vec3 grenadePos);
    void hitByFlash(eng::Vec3 flashPos);
    void takeHitByMessage(const eng::Value& args);      // [hitStrength, enemyObj, direction]
    void hitByGrenadeByMessage(const eng::Value& args);  // [damage, grenadePos] or a position

    // ---- steps ----
    void stopAndFire();
    void startMovingAgain();
    void startFiringAfterLocking();
    void stopRunningAndAim();
    void fireAtPlayer();
    void dieEnemy(eng::GameObject* hitOnObj, eng::Vec3 direction);
    void decreadeHPByGrebade(int val);
    void flashEnemy();
    void removeFlash();
    void dsiableColliders();

    void setAnimBool(const char* name, bool value) const;

private:
    friend class EnemyBase;  // notes the blasts taken
    std::int64_t lastBlastFrame_ = -1;
    eng::Vec3 lastBlastPos_{};
    void stopEverything();  // the own and the movement components' timers and sequences
    void clearTarget();
    void reportKill(eng::GameObject* hitOnObj);
    void showFlashEffect();
    eng::GameObject* missionPlayer() const;
    float randomIn(float lo, float hi);
};

// Strafes between its start position and `maxMoveTo` while `canMove`.
class EnemyMovementController : public eng::Component {
    ENG_COMPONENT(EnemyMovementController, eng::Component)
public:
    eng::Vec3 maxMoveTo{};
    eng::Vec3 initialPos{};
    float movementSpeed = 1.0f;
    float startWait = 0.0f;
    bool canMove = false;
    bool isMoveRight = false;
    eng::Vec3 targetPos{};

    void Awake() override;
    void Update() override;
    void startChangingPos();  // starts the sequence below
    eng::Sequence changingPos();
    void startMoving();
    void stopMoving();

private:
    void showWalk();
};

// Runs to the next of its points when the enemy is woken.
class EnemyRunningController : public eng::Component {
    ENG_COMPONENT(EnemyRunningController, eng::Component)
public:
    std::vector<eng::Vec3> moveToPoints;
    int currentPointIndex = 0;
    float firstRunDelay = 0.0f;

    static constexpr float kRunSpeed = 3.0f;

    void moveToNextPoint();
    eng::Sequence runTowardsPoint();
};

// Walks once to `positionToTake`, then the enemy starts firing.
class EnemyTakePositionController : public eng::Component {
    ENG_COMPONENT(EnemyTakePositionController, eng::Component)
public:
    eng::Vec3 positionToTake{};
    bool moveRight = false;  // which walk animation
    float movementSpeed = 1.0f;
    float startWaitTime = 0.0f;
    eng::Vec3 initialPos{};

    // By-name starters of the two sequences (scene data starts them).
    void startMoveToTargetPosition();
    void startStartMovingEnemy();
    eng::Sequence moveToTargetPosition();
    eng::Sequence startMovingEnemy();
};

// Kept for the content: no fields and no behaviour.
class EnemyFlashedMovementController : public eng::Component {
    ENG_COMPONENT(EnemyFlashedMovementController, eng::Component)
};

}  // namespace sf
