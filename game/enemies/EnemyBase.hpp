#pragma once
// A scripted enemy at a fixed place in a story level: hit points, the shot along its
// own facing, death by bullet or grenade, and blindness by a flashbang. It never moves
// the enemy itself: the behaviour component of its kind (EnemyKinds.hpp) does, and is
// told at each event (woken, killed, blinded, recovered).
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
class Rigidbody;
class Transform;
}  // namespace eng

namespace sf {

class EnemyKind;
class LevelController;
class LevelControllerLevelMode;

class EnemyBase : public eng::Component {
    ENG_COMPONENT(EnemyBase, eng::Component)
public:
    // ---- scene data and state ----
    bool hasRagdoll = false;  // a bullet death makes a ragdoll instead of an animation
    std::vector<eng::Ref<eng::BoxCollider>> colliders;  // hit volumes, off at death
    bool isAboveGround = false;  // may tilt its facing; shoots from centerPoint
    // The kind, checked in this order; the first set flag picks the behaviour.
    bool isStationary = false;
    bool isStraffer = false;
    bool isRunner = false;
    bool isHider = false;
    float fireSpeed = 1.0f;  // seconds between shots
    int fireStrength = 5;    // damage of a shot that reaches the player
    std::uint32_t enemyShootLayerMask = eng::kDefaultRaycastLayers;
    eng::Ref<eng::GameObject> bulletPoint;  // shot origin; first child = muzzle flash
    std::string fireSound;                  // clip played at each shot that lands
    int HP = 100;
    eng::Ref<eng::Animator> animator;          // taken from the own object
    eng::Ref<eng::GameObject> target;          // the player while aware of them
    eng::Ref<LevelController> levelController;  // taken from the direct parent
    // The level-mode counterpart, when the parent is a level-mode level.
    eng::Ref<LevelControllerLevelMode> levelControllerLevelMode;
    bool isDead = false;
    bool isFlashed = false;
    eng::Ref<eng::GameObject> centerPoint;  // shot origin above the ground
    float flashDuration = 0.0f;             // of the current blindness

    void Awake() override;
    void Start() override;

    // ---- entries ----
    void sawPlayerInRange(eng::GameObject* player);
    void takeHit(int hitStrength, eng::GameObject* enemyObj, eng::Vec3 direction);
    void hitByGrenade(float damage, eng::Vec3 grenadePos);
    void hitByFlash(eng::Vec3 flashPos);
    // By-name forms: [hitStrength, enemyObj, direction] and [damage, grenadePos]
    // (a bare position is accepted for the grenade too).
    void takeHitByMessage(const eng::Value& args);
    void hitByGrenadeByMessage(const eng::Value& args);

    // ---- steps ----
    void fireAtPlayer();
    void dieEnemy(eng::GameObject* hitOnObj, eng::Vec3 direction);
    void decreadeHPByGrenade(int val);
    void flashEnemy();
    void removeFlash();
    void disableColliders();
    void giveRandomRotation();

    // The behaviour component of the kind, or none.
    EnemyKind* kind() const;
    void setAnimBool(const char* name, bool value) const;
    void setAnimTrigger(const char* name) const;

    // ---- shared by both scripted enemy families ----
    // Grenade damage at distance d: 120 - trunc(10 / d * 120), as a magnitude.
    static int grenadeDamageAt(float distance);
    // Blindness in seconds at distance d from the bang on story level `level`.
    static float flashDurationAt(float distance, int level);
    // Turns `self` toward `target` (level unless `tilt`), as far as one frame allows.
    static void turnToward(eng::Transform& self, eng::Vec3 target, bool tilt, float dt);
    // Ray of the shot; true and the hit object when it reaches an object tagged
    // "Player", whose FPSPlayer then takes `damage`.
    static bool shootRay(eng::World& w, eng::Vec3 origin, eng::Vec3 direction, std::uint32_t mask,
                         float damage, bool* hitAnything);
    // Makes every body under `root` physical; returns the body of the part hit, if any.
    static eng::Rigidbody* ragdoll(eng::GameObject& root, eng::GameObject* hitOnObj);
    // A body made physical this frame takes forces from the next step on.
    static eng::Sequence pushNextFrame(eng::Ref<eng::Rigidbody> body, eng::Vec3 impulse);

    // Hands a bullet hit on `enemyObj` (a part of a scripted enemy) to the EnemyBase or
    // EnemyController on it or one of its parents; the damage is cut to whole points.
    // False when there is none (or the damage is not a number).
    static bool takeHitOn(eng::GameObject* enemyObj, float damage, eng::Vec3 direction);
    // Whether `obj` is a part of a scripted enemy (EnemyBase or EnemyController on it or above).
    static bool isScriptedEnemy(const eng::GameObject& obj);
    // A thrown item's blast on `enemyObj`: a flashbang when Globals::isFlashSelected,
    // else a grenade. A blast that reaches several parts of one enemy counts once.
    // False when no scripted enemy is on it or a parent.
    static bool blastOn(eng::GameObject* enemyObj, float damage, eng::Vec3 blastPos);
    // The live mission's flash overlay and its player body, in either mode.
    static void showMissionFlash();
    static eng::GameObject* livePlayerBody();
    // Whether this blast was already taken this frame (and notes it if not).
    static bool seenBlast(eng::Component& enemy, std::int64_t& frame, eng::Vec3& pos, eng::Vec3 blastPos);

private:
    std::int64_t lastBlastFrame_ = -1;
    eng::Vec3 lastBlastPos_{};
    void reportKill(eng::GameObject* hitOnObj);
    void showFlashEffect();
    eng::GameObject* missionPlayer() const;
};

}  // namespace sf
