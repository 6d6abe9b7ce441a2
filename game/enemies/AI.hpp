#pragma once
// A soldier's brain: senses (sight, hearing), target choice, movement (stand watch,
// patrol, hunt, chase), turning, and when to shoot; it also answers a friendly
// soldier's commands. It works with its weapon (NPCAttack), its damage receiver
// (CharacterDamage) and the scene's NPCRegistry.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/Physics.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace eng {
class Animator;
class AudioSource;
class Collider;
struct Material;
class NavMeshAgent;
}  // namespace eng

namespace sf {

class CharacterDamage;
class FPSRigidBodyWalker;
class NPCAttack;
class NPCRegistry;
class NPCSpawner;
class PlayerWeapons;

class AI : public eng::Component {
    ENG_COMPONENT(AI, eng::Component)
public:
    bool spawned = false;
    eng::Ref<eng::GameObject> playerObj;
    eng::Ref<eng::GameObject> playerTransform;
    eng::Ref<eng::GameObject> NPCMgrObj;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    eng::Ref<NPCAttack> NPCAttackComponent;
    eng::Ref<CharacterDamage> CharacterDamageComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<NPCSpawner> NPCSpawnerComponent;
    eng::Ref<NPCRegistry> NPCRegistryComponent;
    eng::Ref<AI> TargetAIComponent;
    eng::Ref<eng::NavMeshAgent> agent;
    std::vector<eng::Ref<eng::Collider>> colliders;
    bool collisionState = false;
    eng::Ref<eng::Animator> AnimatorComponent;
    eng::Ref<eng::GameObject> objectWithAnims;
    float randomSpawnChance = 1.0f;
    float runSpeed = 6.0f;
    float walkSpeed = 1.0f;
    float speedAmt = 1.0f;
    float lastRunTime = 0.0f;
    float idleYaw = 0.0f, movingYaw = 0.0f, yawAmt = 0.0f;
    int factionNum = 1;
    bool playerAttacked = false;
    float attackedTime = -16.0f;
    bool huntPlayer = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    eng::Ref<eng::GameObject> curWayPoint;
    std::vector<eng::Ref<eng::GameObject>> waypointGroup;  // the route, in order
    int firstWaypoint = 1;                                  // 1-based
    bool standWatch = false;
    bool followPlayer = false, followOnUse = false, leadPlayer = false, orderedMove = false;
    float commandedTime = 0.0f, talkedTime = 0.0f;
    bool countBackwards = false;
    float pickNextDestDist = 2.5f;
    eng::Vec3 startPosition{};
    float spawnTime = 0.0f;
    float vocalVol = 0.7f;
    std::string stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
    int jokeActivate = 33;
    float jokePlaying = 0.0f;
    int jokeCount = 0;
    std::vector<std::string> tauntSnds, alertSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0.0f, tauntDelay = 2.0f, tauntChance = 0.5f, tauntVol = 0.7f;
    float alertVol = 0.7f;
    bool alertTaunt = false;
    eng::Ref<eng::AudioSource> vocalFx, footstepsFx;
    std::vector<std::string> footSteps;
    float footStepVol = 0.5f, walkStepTime = 1.0f, runStepTime = 1.0f, stepInterval = 0.0f;
    float shootRange = 15.0f;
    float attackRange = 30.0f;
    float listenRange = 30.0f;
    float shotDuration = 0.0f;
    float attackRangeAmt = 30.0f;
    float sneakRangeMod = 0.4f;
    float shootAngle = 3.0f;
    float delayShootTime = 0.35f;
    float eyeHeight = 0.4f;
    eng::Ref<eng::GameObject> target;
    bool targetVisible = false;
    float lastVisibleTime = 0.0f;
    eng::Vec3 targetPos{};
    float attackTime = -16.0f;
    bool attackFinished = true;
    bool turning = false, cancelRotate = false;
    float targetDistance = 0.0f;
    eng::Vec3 targetDirection{};
    bool sightBlocked = false, playerIsBehind = false;
    float targetEyeHeight = 0.0f;
    bool pursueTarget = false;
    eng::Vec3 lastVisibleTargetPosition{};
    float timeout = 0.0f;
    bool heardPlayer = false, heardTarget = false;
    bool damaged = false;
    bool ignoreFriendlyFire = false;  // hits from the player never make it a target
    std::uint32_t searchMask = layers::bit(layers::kWorld) | layers::bit(layers::kScenery) | layers::bit(layers::kPlayer) |
                               layers::bit(layers::kCharacters) | layers::bit(layers::kPlayerLean);

    void OnEnable() override;
    void Start() override;

    void SpawnNPC();
    void CommandNPC();
    void GoToPosition(eng::Vec3 position, bool runToPos);
    // A timed turn (yaw only); runs as the sequence "RotateTowards" through startRotate.
    eng::Sequence RotateTowards(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    void startRotate(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    void ChangeFaction(int f);
    void SetAttributes(eng::GameObject* model, const eng::Material& material);
    void TravelToPoint(eng::Vec3 p);
    void SetSpeed(float s);
    bool CanSeeTarget();
    // The next 0-based route index after `index`, walking the route back and forth.
    int PickNextWaypoint(int index);
    // Runs toward the target's position while no shot sequence runs.
    void SearchTarget();
    // The answer of the first follower sent somewhere: one of the two move-to lines.
    void playMoveToLine();

    // The behaviour loops (timed sequences).
    eng::Sequence StandWatch();
    eng::Sequence Patrol();
    eng::Sequence senseTargets();  // the look-around step both of them take
    eng::Sequence AttackTarget();
    eng::Sequence HuntTarget();
    eng::Sequence ShootTarget();
    eng::Sequence FootstepLoop();
    eng::Sequence ModelYawLoop();

    // The player's body and lean object (null when there is no player).
    eng::GameObject* playerBody() const { return playerTransform.get(); }
    eng::GameObject* leanObject() const;
    bool targetIsPlayer() const;  // the body or the lean object
    float playerCapsuleHeight() const;
    eng::Vec3 eyePosition() const;
    int wayPointIndex() const { return wayPointIndex_; }
    bool inAttackLoop() const { return attackLoopDepth_ > 0; }

    // The hit reaction written by the damage receiver: the attacker becomes the target.
    // `attackerAI` is null for the player.
    void beAttacked(eng::GameObject* attacker, AI* attackerAI, float eyeHeightOfTarget);
    // Stops every behaviour loop (death).
    void stopAll();

private:
    float now() const;
    void findComponents();
    void addAudioSources();
    void setAnimState(int state);
    void playVoice(const std::string& clip, float volume);
    void ignorePlayerCollisions();
    void followOrReturn();
    bool targetSoldierGone() const;
    int wayPointIndex_ = 0;
    int attackLoopDepth_ = 0;
};

}  // namespace sf
