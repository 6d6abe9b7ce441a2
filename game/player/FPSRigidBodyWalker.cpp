/*
 * Moves the player's rigidbody by turning the input component's axes and buttons into velocity
 * changes, with sprint, stamina, lean, climbing, swimming, low-ledge steps and drowning handled
 * along the way. Start derives the probe sizes and jump strength from the capsule, so it has to
 * run before any step. Each physics step then runs a fixed chain from input through sprint, speed
 * and ground probes to the final push, passing results on through members such as `inputY`,
 * `canRun` and `grounded`. Update works per frame on those same members for wall friction, jump
 * take-off and landing effects. Damage from falls and lack of air goes to the player component,
 * which also supplies health, aiming and the weapon in hand.
 */
#include "game/player/FPSRigidBodyWalker.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/player/WeaponPivot.hpp"

namespace sf {

ENG_REGISTER_ENUM(sprintType, {"hold", 0}, {"toggle", 1}, {"both", 2});

ENG_REGISTER_COMPONENT(FPSRigidBodyWalker) {
    t.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed);
    t.field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed);
    t.field("swimSpeed", &FPSRigidBodyWalker::swimSpeed);
    t.field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed);
    t.field("climbSpeed", &FPSRigidBodyWalker::climbSpeed);
    // Start resets this to 1, so a value loaded before then does not last; later writes do.
    t.field("moveSpeedMult", &FPSRigidBodyWalker::moveSpeedMult);
    t.field("InputLerpSpeed", &FPSRigidBodyWalker::InputLerpSpeed);
    t.field("diagonalStrafeAmt", &FPSRigidBodyWalker::diagonalStrafeAmt);
    t.field("backwardSpeedPercentage", &FPSRigidBodyWalker::backwardSpeedPercentage);
    t.field("crouchSpeedPercentage", &FPSRigidBodyWalker::crouchSpeedPercentage);
    t.field("proneSpeedPercentage", &FPSRigidBodyWalker::proneSpeedPercentage);
    t.field("strafeSpeedPercentage", &FPSRigidBodyWalker::strafeSpeedPercentage);
    t.field("zoomSpeedPercentage", &FPSRigidBodyWalker::zoomSpeedPercentage);
    t.field("allowSprinting", &FPSRigidBodyWalker::allowSprinting);
    t.field("sprintMode", &FPSRigidBodyWalker::sprintMode);
    // Start replaces this with the value that belongs to `sprintMode`.
    t.field("sprintDelay", &FPSRigidBodyWalker::sprintDelay);
    t.field("limitedSprint", &FPSRigidBodyWalker::limitedSprint);
    t.field("staminaForSprint", &FPSRigidBodyWalker::staminaForSprint);
    t.field("sprintRegenWait", &FPSRigidBodyWalker::sprintRegenWait);
    t.field("sprintRegenTime", &FPSRigidBodyWalker::sprintRegenTime);
    t.field("catchBreathSound", &FPSRigidBodyWalker::catchBreathSound);
    t.field("forwardSprintOnly", &FPSRigidBodyWalker::forwardSprintOnly);
    t.field("sprintReload", &FPSRigidBodyWalker::sprintReload);
    t.field("jumpCancelsSprint", &FPSRigidBodyWalker::jumpCancelsSprint);
    t.field("allowJumping", &FPSRigidBodyWalker::allowJumping);
    t.field("antiBunnyHopFactor", &FPSRigidBodyWalker::antiBunnyHopFactor);
    t.field("allowLeaning", &FPSRigidBodyWalker::allowLeaning);
    t.field("leanDistance", &FPSRigidBodyWalker::leanDistance);
    t.field("standLeanAmt", &FPSRigidBodyWalker::standLeanAmt);
    t.field("crouchLeanAmt", &FPSRigidBodyWalker::crouchLeanAmt);
    t.field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb);
    t.field("lowerGunForSwim", &FPSRigidBodyWalker::lowerGunForSwim);
    t.field("lowerGunForHold", &FPSRigidBodyWalker::lowerGunForHold);
    t.field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration);
    t.field("drownDamage", &FPSRigidBodyWalker::drownDamage);
    t.field("slopeLimit", &FPSRigidBodyWalker::slopeLimit);
    t.field("maxStepHeight", &FPSRigidBodyWalker::maxStepHeight);
    t.field("stepDelay", &FPSRigidBodyWalker::stepDelay);
    t.field("lowerMoveFriction", &FPSRigidBodyWalker::lowerMoveFriction);
    t.field("verticalSpeedLimit", &FPSRigidBodyWalker::verticalSpeedLimit);
    t.field("fallDamageThreshold", &FPSRigidBodyWalker::fallDamageThreshold);
    t.field("fallDamageMultiplier", &FPSRigidBodyWalker::fallDamageMultiplier);
    t.field("maxVelocityChange", &FPSRigidBodyWalker::maxVelocityChange);
    t.field("standingCapsuleheight", &FPSRigidBodyWalker::standingCapsuleheight);
    t.field("crouchingCapsuleHeight", &FPSRigidBodyWalker::crouchingCapsuleHeight);
    t.field("standingCamHeight", &FPSRigidBodyWalker::standingCamHeight);
    t.field("crouchingCamHeight", &FPSRigidBodyWalker::crouchingCamHeight);
    t.field("proneCamHeight", &FPSRigidBodyWalker::proneCamHeight);
    t.field("crouchDelay", &FPSRigidBodyWalker::crouchDelay);
    t.field("proneDelay", &FPSRigidBodyWalker::proneDelay);
    t.field("clipMask", &FPSRigidBodyWalker::clipMask);
    t.field("landfx", &FPSRigidBodyWalker::landfx);
    t.field("jumpfx", &FPSRigidBodyWalker::jumpfx);
    t.field("catchBreath", &FPSRigidBodyWalker::catchBreath);
    t.field("gasp", &FPSRigidBodyWalker::gasp);
    t.field("jumpingAnims", &FPSRigidBodyWalker::jumpingAnims);
    t.field("inWater", &FPSRigidBodyWalker::inWater);
    t.field("holdingBreath", &FPSRigidBodyWalker::holdingBreath);
    t.field("belowWater", &FPSRigidBodyWalker::belowWater);
    t.field("swimming", &FPSRigidBodyWalker::swimming);
    t.field("climbing", &FPSRigidBodyWalker::climbing);
    t.field("holdingObject", &FPSRigidBodyWalker::holdingObject);
    t.field("FPSPlayerComponent", &FPSRigidBodyWalker::FPSPlayerComponent);
    t.field("InputComponent", &FPSRigidBodyWalker::InputComponent);
    t.field("SmoothMouseLookComponent", &FPSRigidBodyWalker::SmoothMouseLookComponent);
    t.field("CameraControlComponent", &FPSRigidBodyWalker::CameraControlComponent);
    t.field("CameraAnimatorComponent", &FPSRigidBodyWalker::CameraAnimatorComponent);
    t.field("FootstepsComponent", &FPSRigidBodyWalker::FootstepsComponent);
    t.field("weaponPivotObj", &FPSRigidBodyWalker::weaponPivotObj);
    t.field("leanCol", &FPSRigidBodyWalker::leanCol);
    t.field("cameraObj", &FPSRigidBodyWalker::cameraObj);
    t.op("CalculateFallingDamage", &FPSRigidBodyWalker::CalculateFallingDamage);
    // Start divides by the standing height, so it must be above zero. `maxVelocityChange` is used
    // as the range -m to m when clamping, which a negative number would turn inside out.
    t.validate([](const FPSRigidBodyWalker& w, std::vector<std::string>& errs) {
        if (w.standingCapsuleheight <= 0.0f) errs.push_back("standingCapsuleheight must be above 0");
        if (w.staminaForSprint < 0.0f) errs.push_back("staminaForSprint must not be negative");
        if (w.maxVelocityChange < 0) errs.push_back("maxVelocityChange must not be negative");
    });
}

namespace {
constexpr float kRadToDeg = 57.29578f;

// Degrees between a surface normal and straight up: 0 for level floor, 90 for a wall, 180 for a
// ceiling. The clamp matters because rounding can push the dot product slightly past 1, where acos
// returns NaN.
float angleFromUp(eng::Vec3 normal) {
    float c = eng::mathf::clamp(eng::Vec3::dot(normal.normalized(), eng::Vec3::up()), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}
}  // namespace

float FPSRigidBodyWalker::now() const { return static_cast<float>(world().time().time()); }

// With no player component the walker counts as fully healthy, so the steps that test health still
// run.
float FPSRigidBodyWalker::health() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->hitPoints : 100.0f;
}

bool FPSRigidBodyWalker::restarting() const {
    auto* p = FPSPlayerComponent.get();
    return p && p->restarting;
}

bool FPSRigidBodyWalker::aiming() const {
    auto* p = FPSPlayerComponent.get();
    return p && p->zoomed;
}

// Turns a local wish (x to the right, z ahead) into a world direction. Yaw alone is used, so
// looking up or down neither shortens the vector nor tilts it off the ground.
eng::Vec3 FPSRigidBodyWalker::heading(eng::Vec3 local) const {
    // Walk where the view looks, on the ground plane.
    float yaw = transform().eulerAngles().y;
    // The view turns separately from the body, so its yaw wins; the body's own yaw is the fallback
    // when there is no mouse look.
    if (auto* look = SmoothMouseLookComponent.get()) yaw = look->transform().eulerAngles().y;
    return eng::Quat::euler(0.0f, yaw, 0.0f) * local;
}

// An empty clip name means silence. Without a camera the sound is placed at the body.
void FPSRigidBodyWalker::playAtCamera(const std::string& clip, float volume) {
    if (clip.empty()) return;
    eng::Vec3 at = cameraObj ? cameraObj->transform().position() : transform().position();
    eng::AudioSource::PlayClipAtPoint(world(), clip, at, volume);
}

void FPSRigidBodyWalker::pivotAnim(bool jump) {
    auto* obj = weaponPivotObj.get();
    auto* pivot = obj ? obj->getComponent<WeaponPivot>() : nullptr;
    if (!pivot || !jumpingAnims) return;
    if (jump)
        pivot->PlayJumpAnim();
    else
        pivot->PlayLandAnim();
}

// Soldiers near the player steer around each other with care; the navigation measures
// from here.
void FPSRigidBodyWalker::OnEnable() { world().system<eng::NavigationSystem>().setFocus(&gameObject()); }

// Looks the system up with a null check, so disabling the walker does not depend on navigation
// being present.
void FPSRigidBodyWalker::OnDisable() {
    if (auto* nav = world().findSystem<eng::NavigationSystem>()) nav->clearFocus(&gameObject());
}

// References already filled in are kept; the searches below fill just the empty ones. This must
// run once per walker, because `jumpSpeed` is rescaled in place and a second run would scale it
// again.
void FPSRigidBodyWalker::Start() {
    body_ = gameObject().getComponent<eng::Rigidbody>();
    capsule_ = gameObject().getComponent<eng::CapsuleCollider>();
    if (body_) {
        // Keeps contacts from tipping the capsule over; the code steers by the view's yaw and does
        // not need the body to turn.
        body_->setFreezeRotation(true);
        body_->useGravity = true;
    }
    if (!FPSPlayerComponent) FPSPlayerComponent = gameObject().getComponent<FPSPlayer>();
    if (!InputComponent) InputComponent = gameObject().getComponent<InputControl>();
    if (!FootstepsComponent) FootstepsComponent = gameObject().getComponent<Footsteps>();
    // The view's companions live on the camera, outside the body's hierarchy.
    if (!SmoothMouseLookComponent) SmoothMouseLookComponent = world().findObjectOfType<SmoothMouseLook>(true);
    if (!CameraControlComponent) CameraControlComponent = world().findObjectOfType<CameraControl>(true);
    if (!cameraObj) {
        if (auto* p = FPSPlayerComponent.get(); p && p->cameraObj) cameraObj = p->cameraObj;
        else cameraObj = world().findWithTag("fpsCamera");
    }
    if (!weaponPivotObj)
        if (auto* pivot = world().findObjectOfType<WeaponPivot>(true)) weaponPivotObj = &pivot->gameObject();

    float radius = capsule_ ? capsule_->radius : 0.5f;
    if (capsule_) capsule_->height = standingCapsuleheight;
    float height = standingCapsuleheight;
    playerHeightMod = standingCapsuleheight - 2.24f;
    // The probes are sized from the capsule, a little slimmer so that they do not catch on walls
    // it merely touches. For radius 0.5 and height 2.24 this gives a check radius of 0.45, a cast
    // height of about 1.01, a forward reach of 0.6 and a downward ray of about 2.91.
    capsuleCheckRadius = 0.9f * radius;
    if (auto* lean = dynamic_cast<eng::SphereCollider*>(leanCol.get())) lean->radius = capsuleCheckRadius;
    capsuleCastHeight = 0.45f * height;
    capsuleCastDist = radius + 0.1f;
    rayCastHeight = 1.3f * height;
    // The divisor works out to 2.24 / height, so jump strength grows with the body. At height 2.24
    // it stays as set; at 4.48 the divisor is 0.5 and `jumpSpeed` doubles.
    jumpSpeed = jumpSpeed / (1.0f - playerHeightMod / height);
    // The delay is the longest press that still counts as a tap in stepSprint. Zero makes a
    // release end the sprint, 999 makes releases practically irrelevant, and 0.4 lets a tap latch
    // the sprint while a longer hold ends with the button.
    switch (sprintMode) {
        case sprintType::hold: sprintDelay = 0.0f; break;
        case sprintType::toggle: sprintDelay = 999.0f; break;
        case sprintType::both: sprintDelay = 0.4f; break;
    }
    staminaForSprintAmt = staminaForSprint;
    moveSpeedMult = 1.0f;
    InputXLerpSpeed = InputYLerpSpeed = InputLerpSpeed;
    speed = walkSpeed;
    // Remembers the camera's normal smoothing, because stepFallsAndSteps overwrites the live value
    // on each physics step and needs something to return to.
    if (auto* cam = CameraControlComponent.get()) cameraSmoothSpeedAmt = cam->camSmoothSpeed;
    startTime_ = now();
    fallStartLevel = transform().position().y;
}

// Reads the axes left by the last physics step. Leaving early while airborne also skips the jump
// code, so there is no jump in mid-air and the button is not re-armed there.
void FPSRigidBodyWalker::Update() {
    auto* in = InputComponent.get();
    moving = std::fabs(inputY) > 0.15f || std::fabs(inputX) > 0.15f;
    // The collider is written just on the frame where `moving` flips, which is why `wasMoving_` is
    // updated after this block and not before it.
    if (lowerMoveFriction && capsule_ && moving != wasMoving_) {
        // Slide along walls while moving; stand firm on slopes when still.
        if (moving) {
            capsule_->frictionCombine = eng::CombineMode::Minimum;
            capsule_->friction = 0.01f;
        } else {
            capsule_->frictionCombine = eng::CombineMode::Maximum;
            capsule_->friction = 1.0f;
        }
    }
    wasMoving_ = moving;

    float t = now();
    if (!grounded) {
        // The landing sound is re-armed after more than 0.2 s off the ground, so a short loss of
        // contact on bumps or stairs does not play it again.
        if (t - lastGroundedTime_ > 0.2f) landState = false;
        return;
    }
    if (jumping) {
        // Right after take-off the ground probe still reaches the floor and `grounded` is still
        // true. Without this wait the jump would count as landed on the next frame.
        if (t - jumpTimer > 0.1f) {
            // `landState` is shared with stepFallsAndSteps: whichever notices the landing first
            // plays the sound, and the other stays quiet.
            if (!inWater && !landState) {
                playAtCamera(landfx, 1.0f);
                pivotAnim(false);
                landState = true;
            }
            if (auto* a = CameraAnimatorComponent.get()) a->SetTrigger("CamLand");
            // Blocks the next jump until the button has been let go, so holding it does not bounce
            // the player along. The last line of this method arms it again.
            jumpBtn = false;
            jumpfxstate = true;
            jumping = false;
        }
    } else if (allowJumping && in) {
        bool aimOk = !aiming();
        // A jump needs a standing, unaimed player with a re-armed button. `antiBunnyHopFactor` is
        // the number of seconds that must pass after a landing, and a too-steep slope refuses the
        // jump except in water.
        if (in->jumpPress && aimOk && jumpBtn && !crouched && !prone && !belowWater && !climbing &&
            canWaterJump && t - landStartTime > antiBunnyHopFactor && (!rayTooSteep || inWater)) {
            jumpTimer = t;
            if (jumpfxstate) {
                playAtCamera(jumpfx, 1.0f);
                jumpfxstate = false;
            }
            pivotAnim(true);
            if (auto* a = CameraAnimatorComponent.get()) a->SetTrigger("CamJump");
            if (body_) {
                float g = eng::Physics::gravity(world()).y;
                // `jumpSpeed` acts as a height in v = sqrt(2gh): with 2 and gravity -9.81 the
                // take-off speed is sqrt(39.24), about 6.3. The doubled gravity in stepForce
                // brings the real peak down to roughly half that height. The max keeps the root
                // valid if gravity points upward.
                body_->AddForce({0.0f, std::sqrt(std::max(0.0f, -2.0f * jumpSpeed * g)), 0.0f},
                                eng::ForceMode::VelocityChange);
            }
            jumping = true;
            if (jumpCancelsSprint) {
                sprintActive = false;
                cancelSprint = true;
            }
        }
    }
    if (in && !in->jumpHold && t - landStartTime > antiBunnyHopFactor) jumpBtn = true;
}

// The order matters. Sprint decides `canRun` from the fresh axes, speed and lean depend on
// `canRun`, and the force step needs the ground result. Steps ahead of stepGround see `grounded`
// from the previous physics step. `velocity` is sampled first because stepForce measures its
// correction against it. Nothing runs while time is stopped.
void FPSRigidBodyWalker::FixedUpdate() {
    if (world().time().timeScale <= 0.0f || !body_) return;
    velocity = body_->velocity();
    if (auto* p = FPSPlayerComponent.get()) WeaponBehaviorComponent = p->currentWeapon();
    stepInput();
    stepHideWeapon();
    stepFallsAndSteps();
    stepSprint();
    stepSpeed();
    stepLean();
    stepDrowning();
    stepGround();
    stepForce();
}

// Produces raw axes, used for decisions such as sprint and friction, and smoothed ones, used for
// the push. At health 1 or below the axes keep their last values; stepForce stops pushing at the
// same limit.
void FPSRigidBodyWalker::stepInput() {
    auto* in = InputComponent.get();
    if (!in || health() <= 1.0f) return;
    float dz = in->deadzone;
    // The stick path doubles its deflection and buttons add to it; speed comes from the
    // speed fields, so a full push is 1 on each axis.
    float wantY = eng::mathf::clamp(in->moveY, -1.0f, 1.0f), wantX = eng::mathf::clamp(in->moveX, -1.0f, 1.0f);
    float t = now();

    bool blocked = false;
    eng::Vec3 wish = heading({wantX, 0.0f, wantY});
    // Looks for a wall in the wished direction, also during the first half second off the ground.
    // Ladders are left out, since there the player has to press against the surface.
    if (wish.length() > 0.01f && (grounded || t - lastGroundedTime_ < 0.5f) && !climbing) {
        eng::RaycastHit hit;
        eng::Vec3 c = transform().position();
        float half = std::max(0.0f, capsuleCastHeight - capsuleCheckRadius);
        // Just fixed geometry counts as a wall. A hit with a rigidbody is ignored, so the player
        // can still walk into movable objects and push them.
        if (eng::Physics::CapsuleCast(world(), c + eng::Vec3{0, half, 0}, c - eng::Vec3{0, half, 0},
                                      0.45f * capsuleCheckRadius, wish.normalized(), hit, capsuleCastDist,
                                      clipMask, eng::QueryTriggerInteraction::Ignore) &&
            hit.collider && !hit.rigidbody && !hit.collider->isTrigger) {
            blocked = true;
        }
    }
    // Against a wall the forward part is dropped and backing away is kept; sideways input stays,
    // so the player can slide along. The raised rate makes the smoothed axis follow quickly
    // instead of carrying the old push into the wall.
    if (blocked) {
        inputY = wantY < -dz ? wantY : 0.0f;
        InputYLerpSpeed = 128.0f;
    } else {
        inputY = std::fabs(wantY) > dz ? wantY : 0.0f;
        // With `forwardSprintOnly` a sprint means full forward input even at half stick. Otherwise
        // the axis is drawn toward full deflection in the pushed direction.
        if (sprintActive) {
            if (forwardSprintOnly)
                inputY = 1.0f;
            else
                inputY = eng::mathf::lerp(inputY, eng::mathf::sign(wantY),
                                          world().time().deltaTime() * InputYLerpSpeed);
        }
    }
    inputX = wantX;
    // While sprinting, small sideways deflection is ignored and larger deflection counts as full:
    // 0.4 becomes 0, 0.5 becomes 1.
    if (sprintActive) inputX = std::fabs(wantX) <= 0.4f ? 0.0f : eng::mathf::sign(wantX);

    float lerp = swimming ? 3.0f : InputLerpSpeed;
    InputXLerpSpeed = lerp;
    // A blocked step has to keep the fast rate set above.
    if (!blocked) InputYLerpSpeed = lerp;
    if (restarting()) inputX = inputY = 0.0f;
    float dt = world().time().deltaTime();
    inputXSmoothed = eng::mathf::lerp(inputXSmoothed, inputX, dt * InputXLerpSpeed);
    inputYSmoothed = eng::mathf::lerp(inputYSmoothed, inputY, dt * InputYLerpSpeed);
}

void FPSRigidBodyWalker::stepHideWeapon() {
    const bool bodyHides = (holdingBreath && lowerGunForSwim) || (climbing && lowerGunForClimb) ||
                           (holdingObject && lowerGunForHold);
    // An empty throwable stays put away too (its weapon asks for that every frame). Its
    // last throw is over, so the quick-throw states are left for the inventory to finish.
    auto* w = WeaponBehaviorComponent.get();
    const bool emptyThrowable = w && !w->doReload && !w->nonReloadWeapon && w->ammo <= 0;
    hideWeapon = bodyHides || emptyThrowable;
    // Runs once when hiding begins: a grenade throw or weapon pull in progress is cancelled so it
    // does not finish with the weapon out of sight. `hideState` holds this off until the body's
    // reason to hide has ended.
    if (bodyHides && !hideState) {
        if (auto* p = FPSPlayerComponent.get()) {
            if (auto* inv = p->PlayerWeaponsComponent.get()) {
                inv->pullGrenadeState = false;
                inv->grenadeThrownState = false;
                inv->offhandThrowActive = false;
            }
        }
        if (auto* w = WeaponBehaviorComponent.get()) w->CancelWeaponPull(true);
        hideState = true;
    } else if (!bodyHides) {
        hideState = false;
    }
}

void FPSRigidBodyWalker::stepFallsAndSteps() {
    float t = now();
    float y = transform().position().y;
    if (!grounded) {
        // The drop is measured from where ground contact was lost, not from the top of a jump. A
        // jump on level ground therefore lands with a drop near zero, while stepping off at height
        // 10 and landing at 4 gives 6.
        if (!falling) {
            falling = true;
            airTime = t;
            airTimeState = true;
            fallStartLevel = y;
        }
        fallingDistance = std::max(0.0f, fallStartLevel - y);
    } else if (falling) {
        falling = false;
        airTimeState = false;
        // Starts the wait that Update demands before the next jump.
        landStartTime = t;
        float drop = fallStartLevel - y;
        // Short drops land without effects from here. Water cushions the landing, so it cancels
        // both the effects and the damage.
        if (drop > 2.0f && !inWater) {
            if (!landState) {
                playAtCamera(landfx, 1.0f);
                pivotAnim(false);
                landState = true;
            }
            if (auto* a = CameraAnimatorComponent.get()) a->SetTrigger("CamLand");
        }
        if (drop > fallDamageThreshold && !inWater) CalculateFallingDamage(drop);
        fallingDistance = 0.0f;
    }

    // Step lift over low ledges.
    if (grounded && !crouched && capsule_ && t - lastStepTime > stepDelay) {
        eng::Vec3 dir = heading({inputX, 0.0f, inputY});
        if (dir.length() > 0.1f) {
            dir = dir.normalized();
            float r = capsule_->radius;
            stepDist = 1.6f * r;
            eng::Vec3 bottom = transform().position() - eng::Vec3{0, standingCapsuleheight * 0.5f, 0};
            eng::RaycastHit low;
            bool lowHit = eng::Physics::Raycast(world(), bottom + eng::Vec3{0, 0.7f * r, 0}, dir, low, stepDist,
                                                clipMask, eng::QueryTriggerInteraction::Ignore) &&
                          !low.rigidbody && angleFromUp(low.normal) > 85.0f;
            bool highClear = !eng::Physics::Raycast(world(), bottom + eng::Vec3{0, maxStepHeight, 0}, dir,
                                                    stepDist, clipMask, eng::QueryTriggerInteraction::Ignore);
            if (lowHit && highClear) {
                eng::RaycastHit down;
                eng::Vec3 from = bottom + dir * stepDist + eng::Vec3{0, maxStepHeight, 0};
                if (eng::Physics::Raycast(world(), from, eng::Vec3{0, -1, 0}, down, maxStepHeight, clipMask,
                                          eng::QueryTriggerInteraction::Ignore)) {
                    float stepHeight = down.point.y - bottom.y;
                    // For radius 0.5, ledges up to 0.45 are left to ordinary movement. A ledge of
                    // 0.6 lifts the body by 0.3, half its height, and the forward push has to do
                    // the rest.
                    if (stepHeight > 0.9f * r) {
                        transform().setPosition(transform().position() + eng::Vec3{0, stepHeight * 0.5f, 0});
                        // This time stamp spaces out lifts by `stepDelay`, softens the camera
                        // below and keeps stepGround from reporting the player airborne for 0.3 s.
                        lastStepTime = t;
                    }
                }
            }
        }
    }
    // The camera eases over the sudden lift for 0.3 s. Because this is written on each physics
    // step, another value put into `camSmoothSpeed` does not last.
    if (auto* cam = CameraControlComponent.get())
        cam->camSmoothSpeed = t - lastStepTime < 0.3f ? 0.12f : cameraSmoothSpeedAmt;
}

// `sprintActive` is the wish to sprint, switched by the button, and `canRun` says whether the
// player really runs in this step. Speed, stamina and lean follow `canRun`.
void FPSRigidBodyWalker::stepSprint() {
    auto* in = InputComponent.get();
    if (!allowSprinting || !in) {
        sprintActive = false;
        canRun = false;
        return;
    }
    float t = now();
    auto* weapon = WeaponBehaviorComponent.get();
    bool hasInput = inputY != 0.0f || (!forwardSprintOnly && inputX != 0.0f);
    // A press made while standing still is used up without effect, because the held state is
    // recorded below either way. Starting to move with the button already down does not begin a
    // sprint.
    if (!hasInput) {
        if (!in->sprintHold) sprintActive = false;
    } else {
        // A press flips the sprint and a long enough hold ends it on release. With a delay of 0.4,
        // a press of 0.2 s leaves it on until the next tap, while one of 0.9 s ends it. The delay
        // shrinks with the time scale: at half speed the limit is 0.2.
        if (in->sprintHold && !prevSprintHold_) {
            sprintStart = t;
            sprintStartState = true;
            sprintActive = !sprintActive;
        }
        if (!in->sprintHold && prevSprintHold_) {
            sprintEnd = t;
            sprintEndState = true;
            if (sprintEnd - sprintStart > sprintDelay * world().time().timeScale) sprintActive = false;
        }
    }
    prevSprintHold_ = in->sprintHold;

    if (sprintActive) {
        bool cancel = false;
        if (in->fireHold) cancel = true;
        if (in->zoomHold && weapon && weapon->canZoom) cancel = true;
        if (aiming() && in->fireHold) cancel = true;
        if (forwardSprintOnly && (in->moveY <= 0.0f || (std::fabs(in->moveX) > 0.0f && in->moveY <= 0.0f)))
            cancel = true;
        if (swimming || climbing) cancel = true;
        if (weapon && weapon->meleeActive) cancel = true;
        if (limitedSprint && staminaDepleted) cancel = true;
        if (in->reloadPress && !sprintReload && weapon) {
            if (weapon->CheckForReload()) {
                cancel = true;
                weapon->CheckForReload();
            }
        }
        if (cancel) {
            sprintActive = false;
            cancelSprint = true;
        }
    }
    // The cancel stays in force while the aim button is held, so a new sprint press cannot start a
    // run until aiming is released.
    if (!sprintActive && !in->zoomHold) cancelSprint = false;

    canRun = sprintActive && grounded && !cancelSprint && !crouched && !prone &&
             (forwardSprintOnly ? inputY > 0.0f : moving);
    float dt = world().time().deltaTime();
    if (canRun) {
        // Running and aiming exclude each other, and running wins here.
        if (auto* p = FPSPlayerComponent.get()) p->zoomed = false;
        if (limitedSprint) {
            // Stamina is counted in seconds of running: a value of 4 lasts 4 s, and it drains just
            // while `canRun` holds.
            staminaForSprintAmt = std::max(0.0f, staminaForSprintAmt - dt);
            if (staminaForSprintAmt <= 0.0f) {
                staminaDepleted = true;
                sprintStopTime = t;
                if (!catchBreathPlayed_ && catchBreathSound) playAtCamera(catchBreath, 1.0f);
                catchBreathPlayed_ = true;
            }
        }
        sprintStopState = false;
    } else {
        // Stamps the stop time once per stop. Renewing it on each step would keep the recovery
        // wait below from ending.
        if (!sprintStopState) {
            sprintStopState = true;
            sprintStopTime = t;
        }
        // With `sprintRegenWait`, an emptied reserve comes back in one go after `sprintRegenTime`.
        // In the other cases it refills by one second per second, and the first bit regained lifts
        // the depleted state.
        if (staminaDepleted && sprintRegenWait) {
            if (t - sprintStopTime >= sprintRegenTime) {
                staminaForSprintAmt = staminaForSprint;
                staminaDepleted = false;
                catchBreathPlayed_ = false;
            }
        } else {
            staminaForSprintAmt = std::min(staminaForSprint, staminaForSprintAmt + dt);
            if (staminaForSprintAmt > 0.0f) {
                staminaDepleted = false;
                catchBreathPlayed_ = false;
            }
        }
    }
}

void FPSRigidBodyWalker::stepSpeed() {
    float dt = world().time().deltaTime();
    // `moveSpeedMult` scales walking alone; sprint and swim speeds ignore it.
    float target = canRun ? sprintSpeed : (swimming ? swimSpeed : walkSpeed * moveSpeedMult);
    float rate = canRun ? 12.0f : 16.0f;
    // Speed ramps by 12 per second toward a run and 16 otherwise, so going from 4 to 7.6 takes 0.3
    // s. Within 0.1 it snaps to the target.
    if (std::fabs(speed - target) > 0.1f)
        speed = eng::mathf::moveTowards(speed, target, rate * dt);
    else
        speed = target;
    // Each factor drifts toward its percentage, or back to 1, by 1 per second. Easing from 1 to
    // 0.6 takes 0.4 s, so crouching or aiming does not jolt the speed.
    auto toward = [dt](float& v, bool on, float pct) { v = eng::mathf::moveTowards(v, on ? pct : 1.0f, dt); };
    toward(zoomSpeedAmt, zoomSpeed, zoomSpeedPercentage);
    toward(speedAmtY, inputY < 0.0f, backwardSpeedPercentage);
    toward(speedAmtX, inputX != 0.0f && inputY == 0.0f, strafeSpeedPercentage);
    toward(crouchSpeedAmt, crouched, crouchSpeedPercentage);
    toward(proneSpeedAmt, prone, proneSpeedPercentage);
    // Full input on both axes makes a vector about 1.41 long; this factor offsets that gain. It
    // switches at once, without easing.
    limitStrafeSpeed = std::fabs(inputX) > 0.5f && std::fabs(inputY) > 0.5f ? diagonalStrafeAmt : 1.0f;
}

void FPSRigidBodyWalker::stepLean() {
    auto* in = InputComponent.get();
    float t = now();
    float target = 0.0f;
    // Holding both lean buttons cancels out. Leaning also waits for the first half second after
    // start and needs a standing or crouched player on the ground who is not running.
    if (in && allowLeaning && leanDistance > 0.0f && t - startTime_ > 0.5f && health() >= 1.0f && !canRun &&
        !prone && grounded && (in->leanLeftHold != in->leanRightHold)) {
        float side = in->leanLeftHold ? -1.0f : 1.0f;
        float dist = leanDistance * (crouched ? crouchLeanAmt : standLeanAmt);
        eng::Vec3 dir = heading({side, 0.0f, 0.0f});
        eng::RaycastHit hit;
        // The full sideways distance must be free. An obstacle anywhere along it refuses the lean
        // instead of shortening it.
        if (!eng::Physics::SphereCast(world(), transform().position(), capsuleCheckRadius * 0.5f, dir, hit, dist,
                                      clipMask, eng::QueryTriggerInteraction::Ignore))
            target = side * dist;
    }
    leanPos = eng::mathf::smoothDamp(leanPos, target, leanVel, 0.1f, 1e9f, world().time().deltaTime());
    leanAmt = leanPos;
    // The lean collider takes part in physics just while the body is visibly out to the side.
    if (auto* c = leanCol.get()) c->setEnabled(std::fabs(leanAmt) > 0.1f);
}

// For a `holdBreathDuration` of 15, `drowning` is set after 10 s under water and damage begins
// after 15 s, repeating every 1.75 s. An invulnerable player skips all of this.
void FPSRigidBodyWalker::stepDrowning() {
    float t = now();
    auto* p = FPSPlayerComponent.get();
    if (p && p->invulnerable) return;
    if (holdingBreath) {
        // The dive is timed from the first step in which breath is held.
        if (!wasHoldingBreath_) diveStartTime = t;
        float under = t - diveStartTime;
        if (under > holdBreathDuration / 1.5f) drowning = true;
        if (under > holdBreathDuration && t > drownStartTime) {
            if (p) p->ApplyDamage(drownDamage);
            drownStartTime = t + 1.75f;
        }
    } else if (wasHoldingBreath_ && drowning) {
        playAtCamera(gasp, 0.75f);
        drowning = false;
    }
    wasHoldingBreath_ = holdingBreath;
}

void FPSRigidBodyWalker::stepGround() {
    float t = now();
    eng::Vec3 c = transform().position();
    eng::RaycastHit hit;
    // The sphere has to reach past the feet. With height 2.24 and radius 0.5 it gets about 1.61
    // below the centre while the feet are at 1.12, so roughly half a unit of gap still counts as
    // ground.
    bool hitGround = eng::Physics::SphereCast(world(), c, 0.9f * capsuleCheckRadius, eng::Vec3{0, -1, 0}, hit,
                                              1.2f * capsuleCastHeight, clipMask,
                                              eng::QueryTriggerInteraction::Ignore);
    auto* steps = FootstepsComponent.get();
    if (hitGround) {
        grounded = true;
        // Picks the landing sound from the surface ahead of the impact, so it is ready when a
        // landing is noticed. An empty clip keeps the previous one.
        if (steps && !inWater && !swimming && hit.gameObject) {
            const std::string& clip = steps->landClipFor(hit.gameObject->tag());
            if (!clip.empty()) landfx = clip;
        }
    } else if (climbing || swimming) {
        grounded = true;
        if (climbing && steps && !steps->dirtLand.empty()) landfx = steps->dirtLand;
    } else if (t - lastStepTime > 0.3f) {
        grounded = false;
    }
    if (grounded) lastGroundedTime_ = t;

    // Slope under the feet; walking uphill onto a too-steep surface blocks the push.
    rayTooSteep = false;
    eng::RaycastHit down;
    if (eng::Physics::Raycast(world(), c, eng::Vec3{0, -1, 0}, down, rayCastHeight, clipMask,
                              eng::QueryTriggerInteraction::Ignore)) {
        if (steps && down.gameObject) steps->materialType = down.gameObject->tag();
        // A steep surface alone is not enough. A second ray slightly ahead compares heights: level
        // or higher ground there means walking up, which is refused, while lower ground means
        // walking down, which stays allowed.
        if (angleFromUp(down.normal) > static_cast<float>(slopeLimit) && !inWater) {
            eng::Vec3 dir = heading({inputX, 0.0f, inputY});
            if (dir.length() > 0.01f) {
                eng::RaycastHit ahead;
                if (eng::Physics::Raycast(world(), c + dir.normalized() * capsuleCheckRadius, eng::Vec3{0, -1, 0},
                                          ahead, rayCastHeight, clipMask, eng::QueryTriggerInteraction::Ignore))
                    rayTooSteep = ahead.point.y >= down.point.y;
            }
        }
    }
}

void FPSRigidBodyWalker::stepForce() {
    auto* in = InputComponent.get();
    float t = now();
    bool alive = health() > 1.0f && !restarting();
    if (!alive) {
        if (auto* look = SmoothMouseLookComponent.get()) look->setEnabled(false);
    }
    // Control lasts 0.45 s after the last ground contact, so a jump can be steered early on. After
    // that the body keeps its momentum without further push.
    bool canMove = grounded || climbing || swimming || t - lastGroundedTime_ < 0.45f;
    float pitch = 0.0f;
    if (auto* look = SmoothMouseLookComponent.get()) pitch = look->inputY;

    // Looking up or down sets the vertical speed. With `climbSpeed` 4, a pitch of 48 gives 4 *
    // 0.25 * 1 + 0.2 = 1.2, and a level view still climbs at 0.2.
    if (climbing)
        verticalSpeedAmt = eng::mathf::clamp(climbSpeed * 0.25f * (pitch / 48.0f) + 0.2f, -climbSpeed, climbSpeed);
    else if (swimming)
        verticalSpeedAmt = eng::mathf::clamp(swimSpeed * 0.25f * (pitch / 48.0f), -swimSpeed, swimSpeed);

    if (canMove && alive) {
        // The factors multiply, so penalties stack: speed 4 with crouching at 0.5 and aiming at
        // 0.5 leaves 1.
        float s = speed * speedAmtX * speedAmtY * crouchSpeedAmt * proneSpeedAmt * zoomSpeedAmt;
        moveDirection =
            heading({inputXSmoothed * limitStrafeSpeed, 0.0f, inputYSmoothed * limitStrafeSpeed}) * s;
        // The push is withheld when both the capsule's contacts and the ground rays report a steep
        // slope. Climbing and swimming are exempt.
        if (!(capsuleTooSteep && rayTooSteep && !climbing && !swimming)) {
            // The push is the gap between wanted and current velocity, limited on each horizontal
            // axis: wanting 4 while moving at 1 with a limit of 2 adds 2 now and the rest later.
            // The vertical part is zeroed so that walking does not cancel gravity or a jump.
            velocityChange = moveDirection - velocity;
            float m = static_cast<float>(maxVelocityChange);
            velocityChange.x = eng::mathf::clamp(velocityChange.x, -m, m);
            velocityChange.z = eng::mathf::clamp(velocityChange.z, -m, m);
            velocityChange.y = 0.0f;
            if (climbing && in) {
                if (in->moveY > 0.1f) velocityChange.y = verticalSpeedAmt;
                if (in->jumpHold) {
                    velocityChange.y = climbSpeed * 0.75f;
                    inputY = 1.0f;
                }
                // Crouch is tested after jump, so holding both moves the player down.
                if (in->crouchHold) {
                    velocityChange.y = -climbSpeed * 0.75f;
                    inputY = -1.0f;
                }
            }
            body_->AddForce(velocityChange, eng::ForceMode::VelocityChange);
        }
    }

    // Leftover vertical speed is replaced, so without forward input the player neither slides down
    // a ladder nor keeps sinking from a fall. A jump is exempt, or its take-off speed would be
    // wiped out.
    if ((climbing || swimming) && !jumping) {
        eng::Vec3 v = body_->velocity();
        v.y = in && in->moveY > 0.1f ? verticalSpeedAmt : 0.0f;
        body_->setVelocity(v);
    }

    // The extra pull is multiplied by mass because this force mode divides by it, which gives
    // bodies of different mass the same acceleration. It is left out for a crouched or prone
    // player on the ground.
    eng::Vec3 g = eng::Physics::gravity(world());
    if (climbing || swimming) {
        body_->useGravity = false;
    } else {
        body_->useGravity = true;
        // Twice the world's gravity keeps jumps short and falls snappy.
        if (!(grounded && (crouched || prone))) body_->AddForce(g * body_->mass, eng::ForceMode::Force);
    }
    if (swimming && in) {
        float dt = world().time().deltaTime();
        float target = 0.0f;
        // Jump raises the target just while below the surface, so it does not lift a swimmer out
        // of the water. With no button held, a submerged player has a slight sinking target.
        if (in->jumpHold && belowWater)
            target = 3.0f;
        else if (in->crouchHold)
            target = -3.0f;
        else
            target = belowWater ? -0.2f : 0.0f;
        float before = swimmingVerticalSpeed;
        swimmingVerticalSpeed = eng::mathf::moveTowards(swimmingVerticalSpeed, target, 4.0f * dt);
        body_->AddForce({0.0f, swimmingVerticalSpeed - before, 0.0f}, eng::ForceMode::VelocityChange);
    }
    // Limits upward speed alone; falling speed is not capped here.
    eng::Vec3 v = body_->velocity();
    if (v.y > verticalSpeedLimit) {
        v.y = verticalSpeedLimit;
        body_->setVelocity(v);
    }
}

// Judges contacts near the feet: with a standing height of 2.24, those more than 0.56 below the
// centre. Walls touched higher up do not count, and one steep contact is enough to set the flag.
void FPSRigidBodyWalker::OnCollisionStay(const eng::Collision& collision) {
    if (inWater) return;
    float bottom = transform().position().y - standingCapsuleheight * 0.25f;
    for (const auto& c : collision.contacts)
        if (c.point.y < bottom && angleFromUp(c.normal) > static_cast<float>(slopeLimit)) {
            capsuleTooSteep = true;
            return;
        }
    capsuleTooSteep = false;
}

void FPSRigidBodyWalker::OnCollisionExit(const eng::Collision&) { capsuleTooSteep = false; }

// A multiplier of zero or less turns fall damage off. The threshold is tested by
// stepFallsAndSteps, so a direct call applies damage for whatever distance it is given: 6 with a
// multiplier of 2 costs 12.
void FPSRigidBodyWalker::CalculateFallingDamage(float fallDistance) {
    if (fallDamageMultiplier <= 0.0f) return;
    if (auto* p = FPSPlayerComponent.get()) p->ApplyDamage(fallDamageMultiplier * fallDistance, nullptr, false);
}

ENG_REGISTER_COMPONENT(Footsteps) {
    t.field("dirtLand", &Footsteps::dirtLand);
    t.field("woodLand", &Footsteps::woodLand);
    t.field("metalLand", &Footsteps::metalLand);
    t.field("stoneLand", &Footsteps::stoneLand);
    t.field("waterLand", &Footsteps::waterLand);
    t.field("materialType", &Footsteps::materialType);
}

// Unrecognised tags, including an empty one, fall back to the dirt clip. The result refers to this
// component's own field, so it must not be kept beyond the component's life.
const std::string& Footsteps::landClipFor(const std::string& tag) const {
    if (tag == "Water") return waterLand;
    if (tag == "Wood") return woodLand;
    if (tag == "Metal") return metalLand;
    if (tag == "Stone") return stoneLand;
    return dirtLand;
}

}  // namespace sf
