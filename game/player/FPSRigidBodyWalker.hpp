#pragma once
// Moves the player's body: a capsule on a rigid body (rotation frozen) that gets a
// velocity change every physics step. It turns the input record into walking,
// running with stamina, jumping and landing, climbing and swimming, finds the ground
// and steep slopes, lifts the player over low steps, and charges fall and drowning
// damage to the vitals. Its state flags are read by the weapon, inventory, vitals and
// view components. Turning the view is the look control's job, not this one's.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace eng {
class Animator;
class CapsuleCollider;
class Collider;
class Rigidbody;
}  // namespace eng

namespace sf {

class CameraControl;
class FPSPlayer;
class Footsteps;
class InputControl;
class SmoothMouseLook;
class WeaponBehavior;

enum class sprintType { hold = 0, toggle = 1, both = 2 };

class FPSRigidBodyWalker : public eng::Component {
    ENG_COMPONENT(FPSRigidBodyWalker, eng::Component)
public:
    // ---- tuning ----
    float walkSpeed = 4.0f;
    float sprintSpeed = 9.0f;
    float swimSpeed = 4.0f;
    float jumpSpeed = 4.0f;
    float climbSpeed = 4.0f;
    float moveSpeedMult = 1.0f;
    float InputLerpSpeed = 12.0f;
    float diagonalStrafeAmt = 0.7071f;
    float backwardSpeedPercentage = 0.6f;
    float crouchSpeedPercentage = 0.55f;
    float proneSpeedPercentage = 0.45f;
    float strafeSpeedPercentage = 0.8f;
    float zoomSpeedPercentage = 0.6f;
    bool allowSprinting = true;
    sprintType sprintMode = sprintType::hold;
    float sprintDelay = 0.4f;
    bool limitedSprint = true;
    float staminaForSprint = 5.0f;
    bool sprintRegenWait = true;
    float sprintRegenTime = 3.0f;
    bool catchBreathSound = true;
    bool forwardSprintOnly = true;
    bool sprintReload = false;
    bool jumpCancelsSprint = false;
    bool allowJumping = true;
    float antiBunnyHopFactor = 0.35f;
    bool allowLeaning = true;
    float leanDistance = 0.75f;
    float standLeanAmt = 1.0f;
    float crouchLeanAmt = 1.0f;
    bool lowerGunForClimb = true;
    bool lowerGunForSwim = true;
    bool lowerGunForHold = true;
    float holdBreathDuration = 15.0f;
    float drownDamage = 7.0f;
    int slopeLimit = 40;
    float maxStepHeight = 0.8f;
    float stepDelay = 0.1f;
    bool lowerMoveFriction = true;
    float verticalSpeedLimit = 9.0f;
    float fallDamageThreshold = 5.5f;
    float fallDamageMultiplier = 2.0f;
    int maxVelocityChange = 5;
    float standingCapsuleheight = 2.0f;
    float crouchingCapsuleHeight = 1.25f;
    float standingCamHeight = 0.89f;
    float crouchingCamHeight = 0.45f;
    float proneCamHeight = -0.2f;
    float crouchDelay = 0.57f;
    float proneDelay = 0.8f;
    // Ground and obstacles: everything but the player's own body and lean colliders and
    // the ignore-raycast layer.
    std::uint32_t clipMask =
        ~(layers::bit(layers::kIgnoreRaycast) | layers::bit(layers::kPlayer) | layers::bit(layers::kPlayerLean));
    std::string landfx;      // landing clip, chosen from Footsteps by surface
    std::string jumpfx;      // the player's jump sound
    std::string catchBreath; // played once when stamina runs out
    std::string gasp;        // surfacing after drowning
    bool jumpingAnims = true;  // the weapon pivot plays jump and land animations

    // ---- state ----
    float inputX = 0, inputY = 0;
    float inputXSmoothed = 0, inputYSmoothed = 0;
    float InputXLerpSpeed = 12.0f, InputYLerpSpeed = 12.0f;
    float speed = 4.0f;
    float speedAmtX = 1, speedAmtY = 1, crouchSpeedAmt = 1, proneSpeedAmt = 1, zoomSpeedAmt = 1;
    float limitStrafeSpeed = 1.0f;
    bool moving = false;
    bool grounded = false;
    bool rayTooSteep = false;
    bool capsuleTooSteep = false;
    eng::Vec3 velocity{};
    eng::Vec3 moveDirection{};
    eng::Vec3 velocityChange{};
    bool canRun = false;
    bool sprintActive = false;
    bool cancelSprint = false;
    float sprintStart = -2.0f, sprintEnd = 0.0f;
    bool sprintStartState = false, sprintEndState = false;
    float sprintStopTime = 0.0f;
    bool sprintStopState = true;
    float staminaForSprintAmt = 5.0f;
    bool staminaDepleted = false;
    bool breathFxState = false;
    bool jumping = false;
    float jumpTimer = 0.0f;
    bool jumpBtn = true;
    bool jumpfxstate = true;
    float landStartTime = -10.0f;
    bool landState = false;
    float airTime = 0.0f;
    bool airTimeState = false;
    bool falling = false;
    float fallStartLevel = 0.0f;
    float fallingDistance = 0.0f;
    bool climbing = false;
    bool noClimbingSfx = false;
    float verticalSpeedAmt = 0.0f;
    bool inWater = false;
    bool holdingBreath = false;
    bool belowWater = false;
    bool swimming = false;
    bool canWaterJump = true;
    float swimmingVerticalSpeed = 0.0f;
    float diveStartTime = 0.0f;
    bool drowning = false;
    float drownStartTime = 0.0f;
    bool hideWeapon = false;
    bool hideState = false;
    bool holdingObject = false;
    float lastStepTime = -64.0f;
    float stepDist = 0.0f;
    float cameraSmoothSpeedAmt = 0.075f;
    float leanAmt = 0, leanPos = 0, leanVel = 0, leanFactorAmt = 1;
    bool crouched = false;  // never entered in this game, kept with their rules
    bool prone = false;
    bool proneMove = false;
    bool zoomSpeed = false;  // the sights are raised (set by Ironsights)
    float playerHeightMod = 0, capsuleCheckRadius = 0, capsuleCastHeight = 0, capsuleCastDist = 0,
          rayCastHeight = 0;

    // ---- links ----
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
    eng::Ref<SmoothMouseLook> SmoothMouseLookComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    eng::Ref<eng::Animator> CameraAnimatorComponent;
    eng::Ref<Footsteps> FootstepsComponent;
    eng::Ref<eng::GameObject> weaponPivotObj;  // carries WeaponPivot
    eng::Ref<eng::Collider> leanCol;
    eng::Ref<eng::GameObject> cameraObj;  // sounds play at the camera

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

    void CalculateFallingDamage(float fallDistance);

private:
    float now() const;
    float health() const;
    bool restarting() const;
    bool aiming() const;
    eng::Vec3 heading(eng::Vec3 local) const;  // local movement to world, by the view's yaw
    void playAtCamera(const std::string& clip, float volume);
    void pivotAnim(bool jump);
    void stepInput();
    void stepHideWeapon();
    void stepFallsAndSteps();
    void stepSprint();
    void stepSpeed();
    void stepLean();
    void stepDrowning();
    void stepGround();
    void stepForce();

    eng::Rigidbody* body_ = nullptr;
    eng::CapsuleCollider* capsule_ = nullptr;
    bool wasMoving_ = false;
    bool prevSprintHold_ = false;
    float lastGroundedTime_ = 0.0f;
    float startTime_ = 0.0f;
    bool catchBreathPlayed_ = false;
    bool wasHoldingBreath_ = false;
};

// Landing clips per surface; the walker picks one by the tag under the player.
class Footsteps : public eng::Component {
    ENG_COMPONENT(Footsteps, eng::Component)
public:
    std::string dirtLand, woodLand, metalLand, stoneLand, waterLand;
    std::string materialType;  // tag of the surface under the player ("onTerrain" on terrain)

    // The landing clip for a surface tag; empty when that clip is not set.
    const std::string& landClipFor(const std::string& tag) const;
};

}  // namespace sf
