/*
 * Runs one soldier: it looks and listens for targets, moves over the navmesh and fires, using
 * sequences that run side by side. OnEnable finds the components, then SpawnNPC starts one main
 * loop: HuntTarget, Patrol or StandWatch. Patrol and StandWatch await senseTargets, which updates
 * the target through CanSeeTarget and awaits AttackTarget; HuntTarget awaits AttackTarget
 * directly, and shots are awaited in ShootTarget. Footsteps, model yaw and turning run beside
 * these. They share target, timeout, speedAmt and stepInterval, while attackFinished keeps the
 * soldier from being sent off in the middle of a shot.
 */
#include "game/enemies/AI.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/enemies/NPCAttack.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AI) {
    t.field("spawned", &AI::spawned);
    t.field("playerObj", &AI::playerObj);
    t.field("NPCMgrObj", &AI::NPCMgrObj);
    t.field("NPCAttackComponent", &AI::NPCAttackComponent);
    t.field("CharacterDamageComponent", &AI::CharacterDamageComponent);
    t.field("agent", &AI::agent);
    t.field("AnimatorComponent", &AI::AnimatorComponent);
    t.field("objectWithAnims", &AI::objectWithAnims);
    t.field("randomSpawnChance", &AI::randomSpawnChance);
    t.field("runSpeed", &AI::runSpeed);
    t.field("walkSpeed", &AI::walkSpeed);
    t.field("idleYaw", &AI::idleYaw);
    t.field("movingYaw", &AI::movingYaw);
    t.field("factionNum", &AI::factionNum);
    t.field("huntPlayer", &AI::huntPlayer);
    t.field("patrolOnce", &AI::patrolOnce);
    t.field("walkOnPatrol", &AI::walkOnPatrol);
    t.field("waypointGroup", &AI::waypointGroup);
    t.field("firstWaypoint", &AI::firstWaypoint);
    t.field("standWatch", &AI::standWatch);
    t.field("followPlayer", &AI::followPlayer);
    t.field("followOnUse", &AI::followOnUse);
    t.field("leadPlayer", &AI::leadPlayer);
    t.field("pickNextDestDist", &AI::pickNextDestDist);
    t.field("vocalVol", &AI::vocalVol);
    t.field("stayFx1", &AI::stayFx1);
    t.field("stayFx2", &AI::stayFx2);
    t.field("followFx1", &AI::followFx1);
    t.field("followFx2", &AI::followFx2);
    t.field("moveToFx1", &AI::moveToFx1);
    t.field("moveToFx2", &AI::moveToFx2);
    t.field("jokeFx", &AI::jokeFx);
    t.field("jokeFx2", &AI::jokeFx2);
    t.field("jokeActivate", &AI::jokeActivate);
    t.field("tauntSnds", &AI::tauntSnds);
    t.field("alertSnds", &AI::alertSnds);
    t.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
    t.field("tauntDelay", &AI::tauntDelay);
    t.field("tauntChance", &AI::tauntChance);
    t.field("tauntVol", &AI::tauntVol);
    t.field("alertVol", &AI::alertVol);
    t.field("footSteps", &AI::footSteps);
    t.field("footStepVol", &AI::footStepVol);
    t.field("walkStepTime", &AI::walkStepTime);
    t.field("runStepTime", &AI::runStepTime);
    t.field("shootRange", &AI::shootRange);
    t.field("attackRange", &AI::attackRange);
    t.field("listenRange", &AI::listenRange);
    t.field("shotDuration", &AI::shotDuration);
    t.field("sneakRangeMod", &AI::sneakRangeMod);
    t.field("shootAngle", &AI::shootAngle);
    t.field("delayShootTime", &AI::delayShootTime);
    t.field("eyeHeight", &AI::eyeHeight);
    t.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
    t.field("searchMask", &AI::searchMask);
    t.op("SpawnNPC", &AI::SpawnNPC);
    t.op("CommandNPC", &AI::CommandNPC);
    t.op("ChangeFaction", &AI::ChangeFaction);
    t.validate([](const AI& a, std::vector<std::string>& errs) {
        if (a.factionNum < 1 || a.factionNum > 3) errs.push_back("factionNum must be 1, 2 or 3");
        if (a.randomSpawnChance < 0.0f || a.randomSpawnChance > 1.0f) errs.push_back("randomSpawnChance must be within 0..1");
        if (a.runSpeed < 0.0f || a.walkSpeed < 0.0f) errs.push_back("runSpeed and walkSpeed must not be negative");
        if (a.shootRange < 0.0f || a.attackRange < 0.0f || a.listenRange < 0.0f)
            errs.push_back("shootRange, attackRange and listenRange must not be negative");
        // The angle is measured from straight ahead to any side, so 30 allows shots within a cone
        // 60 degrees wide.
        if (a.shootAngle < 0.0f || a.shootAngle > 180.0f) errs.push_back("shootAngle must be within 0..180 degrees");
        if (a.delayShootTime < 0.0f || a.shotDuration < 0.0f) errs.push_back("delayShootTime and shotDuration must not be negative");
        if (a.pickNextDestDist < 0.0f) errs.push_back("pickNextDestDist must not be negative");
    });
}

namespace {

constexpr float kAlertMemory = 6.0f;  // seconds a hit or a heard shot keeps a soldier alert
// Used to spread the hunters' start times; it must match the 0.3 second waits in the loops below.
constexpr double kPassTime = 0.3;       // seconds between passes of the hunt and attack loops

// True for the owner itself and for anything below it in the hierarchy. A null on either side
// gives false, so a missing object never matches.
bool belongsTo(const eng::GameObject* g, const eng::GameObject* owner) {
    return g && owner && (g == owner || g->isChildOf(owner));
}

// The weapon in the player's hands: the inventory's own answer, else its current slot's object.
WeaponBehavior* currentWeaponOf(PlayerWeapons* weapons) {
    if (!weapons) return nullptr;
    if (auto* w = weapons->currentWeaponBehavior()) return w;
    int i = weapons->currentWeapon;
    if (i < 0 || i >= static_cast<int>(weapons->weaponOrder.size())) return nullptr;
    auto* slot = weapons->weaponOrder[static_cast<std::size_t>(i)].get();
    return slot ? slot->getComponentInChildren<WeaponBehavior>(true) : nullptr;
}

// Counts the running attack loops; a stopped loop's frame is destroyed, which ends the count too.
struct LoopCount {
    // Refers to the caller's counter, which must outlive this object.
    int& n;
    explicit LoopCount(int& c) : n(c) { ++n; }
    ~LoopCount() { --n; }
    // A copy would lower the count a second time when destroyed, so copying is ruled out.
    LoopCount(const LoopCount&) = delete;
    LoopCount& operator=(const LoopCount&) = delete;
};

// Ignores height, so a waypoint placed above or below the soldier's origin can still be reached:
// (0, 5, 0) and (3, 0, 4) are 5 apart.
float flatDistance(eng::Vec3 a, eng::Vec3 b) {
    a.y = b.y = 0.0f;
    return eng::Vec3::distance(a, b);
}

}  // namespace

float AI::now() const { return static_cast<float>(world().time().time()); }

// Null when the walker or its lean collider is missing; callers then treat the player as not
// leaning.
eng::GameObject* AI::leanObject() const {
    auto* walker = FPSWalker.get();
    if (!walker) return nullptr;
    auto* col = walker->leanCol.get();
    return col ? &col->gameObject() : nullptr;
}

// Compares with the body and the lean object only. Another child object of the player would not
// match, which is why beAttacked puts the body in its place.
bool AI::targetIsPlayer() const {
    auto* t = target.get();
    return t && (t == playerBody() || t == leanObject());
}

// Callers aim at a quarter of this height above the body's origin: the fallback of 2.0 gives 0.5.
float AI::playerCapsuleHeight() const {
    if (auto* body = playerBody())
        if (auto* capsule = body->getComponent<eng::CapsuleCollider>()) return capsule->height;
    return 2.0f;
}

// Measured along the soldier's own up axis. Sight rays start here.
eng::Vec3 AI::eyePosition() const { return transform().position() + transform().up() * eyeHeight; }

// False as well when the target is not a soldier, so a player target is never dropped by this
// test.
bool AI::targetSoldierGone() const {
    auto* other = TargetAIComponent.get();
    if (!other) return false;
    return !other->isActiveAndEnabled();
}

// Mostly fills in references that the scene left empty. The player comes first because the walker
// and the weapons are looked up from it. The collider list and, when there is a manager, the
// registry reference are fetched anew on each call.
void AI::findComponents() {
    if (!playerObj) {
        // The player is whatever the main camera's view controller follows.
        CameraControl* view = nullptr;
        // The search goes from the main camera's parents to any view controller in the world, and
        // last to any player walker.
        if (auto* cam = eng::Camera::main(world())) view = cam->gameObject().getComponentInParent<CameraControl>();
        if (!view) view = world().findObjectOfType<CameraControl>();
        if (view && view->playerObj) playerObj = view->playerObj;
        if (!playerObj)
            if (auto* walker = world().findObjectOfType<FPSRigidBodyWalker>()) playerObj = &walker->gameObject();
    }
    playerTransform = playerObj;
    if (auto* body = playerObj.get()) {
        if (!FPSWalker) FPSWalker = body->getComponent<FPSRigidBodyWalker>();
        if (!PlayerWeaponsComponent)
            if (auto* vitals = body->getComponentInParent<FPSPlayer>()) PlayerWeaponsComponent = vitals->PlayerWeaponsComponent;
        if (!PlayerWeaponsComponent) PlayerWeaponsComponent = world().findObjectOfType<PlayerWeapons>();
    }
    // The manager is found by its exact object name; without it the soldier stays unregistered and
    // Start logs that.
    if (!NPCMgrObj) NPCMgrObj = world().find("NPC Manager");
    if (auto* mgr = NPCMgrObj.get()) NPCRegistryComponent = mgr->getComponent<NPCRegistry>();
    if (!NPCAttackComponent) NPCAttackComponent = gameObject().getComponentInChildren<NPCAttack>();
    if (!CharacterDamageComponent) CharacterDamageComponent = getComponent<CharacterDamage>();
    if (!agent) agent = getComponent<eng::NavMeshAgent>();
    // OnEnable can run more than once, so the old list is dropped first or the colliders would be
    // listed twice.
    colliders.clear();
    for (auto* c : gameObject().getComponentsInChildren<eng::Collider>(true)) colliders.emplace_back(c);
    // This must come before the animator lookup, which searches inside this object.
    if (!objectWithAnims) objectWithAnims = &gameObject();
    if (!AnimatorComponent)
        if (auto* model = objectWithAnims.get()) AnimatorComponent = model->getComponentInChildren<eng::Animator>(true);
}

// Steps and voice get separate sources because each sets its own volume and pitch before playing.
// The sources are kept, so enabling the soldier again does not add more.
void AI::addAudioSources() {
    auto make = [this](float volume) {
        auto& src = gameObject().addComponent<eng::AudioSource>();
        src.playOnAwake = false;
        src.spatialBlend = 1.0f;  // fully positional
        src.pitch = 1.0f;
        src.maxDistance = 10.0f;
        src.volume = volume;
        return eng::Ref<eng::AudioSource>(&src);
    };
    if (!footstepsFx) footstepsFx = make(footStepVol);
    if (!vocalFx) vocalFx = make(vocalVol);
}

void AI::OnEnable() {
    // This is the post the soldier returns to; patrols, orders and the stay command replace it
    // later.
    startPosition = transform().position();
    timeout = 0.0f;
    // Far enough back that a new soldier does not count as recently hit: -16 plus the 6 second
    // memory is -10, which is already past at time 0.
    attackedTime = -16.0f;
    // A sequence stopped by deactivation leaves these set; a fresh start must not inherit them.
    attackFinished = true;
    turning = false;
    cancelRotate = false;
    // Puts the last joke two clip lengths in the past, so none counts as playing: for a 3 second
    // clip, -6 + 3 is below 0.
    if (!jokeFx.empty()) jokePlaying = -2.0f * eng::AudioSystem::of(world()).clips().length(jokeFx);
    addAudioSources();
    // Sight rays meet only these layers. The mask is set on each enable and replaces whatever the
    // field held.
    searchMask = layers::bit(layers::kWorld) | layers::bit(layers::kScenery) | layers::bit(layers::kPlayer) |
                 layers::bit(layers::kCharacters) | layers::bit(layers::kPlayerLean);
    findComponents();
    if (auto* a = agent.get()) {
        a->speed = runSpeed;
        a->acceleration = 60.0f;
    }
    // The working range starts at the plain one; senseTargets recomputes it on each of its passes.
    attackRangeAmt = attackRange;
    setAnimState(0);
    // A soldier with spawned set stays idle after this until SpawnNPC is called for it.
    if (!spawned) SpawnNPC();
}

void AI::Start() {
    if (auto* reg = NPCRegistryComponent.get())
        reg->RegisterNPC(this);
    else
        eng::Log::write("AI '" + gameObject().name() + "': no \"NPC Manager\" with an NPCRegistry in the scene");
    // The soldier stays when the roll is not above the chance: with 0.3, a roll of 0.2 keeps it
    // and 0.45 removes it.
    if (world().random().value() > randomSpawnChance) world().destroy(&gameObject());
}

// The values used in this class are 0 for standing, 1 for walking, 2 for running and 3 for
// attacking.
void AI::setAnimState(int state) {
    if (auto* anim = AnimatorComponent.get()) anim->SetInteger("AnimState", state);
}

// All lines share one source, so a new one takes over from the one playing. An empty clip name or
// a missing source does nothing, and the small random pitch change makes repeats sound less alike.
void AI::playVoice(const std::string& clip, float volume) {
    auto* voice = vocalFx.get();
    if (!voice || clip.empty()) return;
    voice->clip = clip;
    voice->volume = volume;
    voice->pitch = world().random().range(0.94f, 1.0f);
    voice->Play();
}

// Starts the soldier's behaviour afresh: everything running is stopped, then exactly one main loop
// is chosen, with hunting before patrolling and patrolling before standing watch. It may be called
// again, as the watch and patrol loops do when huntPlayer is switched on.
void AI::SpawnNPC() {
    stopAllSequences();
    // A shot or turn stopped halfway never reaches the lines that reset these flags. Left false,
    // attackFinished would make TravelToPoint refuse every order.
    attackFinished = true;
    turning = false;
    cancelRotate = false;
    auto* a = agent.get();
    // Without a navmesh under it the soldier is left with no sequence running until SpawnNPC is
    // called again.
    if (!a || !a->isOnNavMesh()) {
        eng::Log::write(
            "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
            "navmesh.");
        return;
    }
    // CanSeeTarget reports nothing during the first second after this time.
    spawnTime = now();
    startSequence("FootstepLoop", FootstepLoop());
    // The yaw loop overwrites the model's local rotation. If the model were the soldier's own
    // object, that would undo the turning done by RotateTowards.
    if (objectWithAnims && objectWithAnims.get() != &gameObject()) startSequence("ModelYawLoop", ModelYawLoop());

    if (huntPlayer) {
        // Faction 1 ignores the player until attacked, so a hunter is moved to faction 2.
        factionNum = 2;
        if (auto* body = playerBody()) {
            target = body;
            TargetAIComponent.reset();
            targetEyeHeight = playerCapsuleHeight() * 0.25f;
            lastVisibleTargetPosition = body->transform().position() + body->transform().up() * targetEyeHeight;
        }
        attackRange = 2048.0f;
        startSequence("HuntTarget", HuntTarget());
        // Set before TravelToPoint, which passes speedAmt on to the agent.
        speedAmt = runSpeed;
        if (auto* body = playerBody()) TravelToPoint(body->transform().position());
        return;
    }
    // Waypoints are numbered from 1 in the scene data, so 3 means index 2. A value of 0, a number
    // past the end or an empty slot falls through to standing watch.
    int first = firstWaypoint - 1;
    if (!standWatch && first >= 0 && first < static_cast<int>(waypointGroup.size()) && waypointGroup[first]) {
        wayPointIndex_ = first;
        curWayPoint = waypointGroup[first];
        speedAmt = runSpeed;
        startPosition = curWayPoint->transform().position();
        TravelToPoint(startPosition);
        startSequence("Patrol", Patrol());
        return;
    }
    TravelToPoint(startPosition);
    startSequence("StandWatch", StandWatch());
}

// ---- movement ----

void AI::TravelToPoint(eng::Vec3 p) {
    // Orders given during a shot are dropped, not queued. The loops give theirs again on later
    // passes, so movement picks up once the shot is over.
    if (!attackFinished) return;
    auto* a = agent.get();
    if (!a) return;
    a->setDestination(p);
    // Other steps stop the agent, and a new destination is paired with a resume so that it moves
    // again.
    a->resume();
    a->speed = speedAmt;
    // SetSpeed asks whether the agent has a path, so it comes after the destination is set.
    SetSpeed(speedAmt);
}

// Chooses the animation and the footstep rhythm; the agent's own speed is not touched. With
// walkSpeed 1, a speed of 3 runs and a speed of 1 walks, but without a path both are treated as
// standing.
void AI::SetSpeed(float s) {
    auto* a = agent.get();
    bool hasPath = a && a->hasPath();
    if (s > walkSpeed && hasPath) {
        setAnimState(2);
        stepInterval = runStepTime;
    } else if (s > 0.0f && hasPath) {
        setAnimState(1);
        stepInterval = walkStepTime;
    } else {
        // A negative interval silences FootstepLoop and tells ModelYawLoop to use the idle yaw.
        stepInterval = -1.0f;
        // The standing animation is held back during a shot and for the two seconds that
        // attackTime adds after firing, so it does not cut the attack short.
        if (attackFinished && attackTime < now()) setAnimState(0);
    }
}

// The interval is read again after each wait, so a change from walking to running is heard from
// the next step on. While standing, the loop only checks again each frame.
eng::Sequence AI::FootstepLoop() {
    while (true) {
        if (!footSteps.empty() && stepInterval > 0.0f) {
            if (auto* src = footstepsFx.get()) {
                src->pitch = 1.0f;
                src->volume = footStepVol;
                // Relies on the integer range leaving out its upper bound; the list size itself
                // would be one past the last clip.
                src->PlayOneShot(footSteps[world().random().range(0, static_cast<int>(footSteps.size()))]);
            }
        }
        if (stepInterval > 0.0f)
            co_await eng::Wait(stepInterval);
        else
            co_await eng::Wait(0);
    }
}

// Turns the model relative to the soldier at 180 degrees per second, so going from an idle yaw of
// 0 to a moving yaw of 90 takes half a second. The loop ends if the model is gone.
eng::Sequence AI::ModelYawLoop() {
    while (true) {
        auto* model = objectWithAnims.get();
        if (!model) co_return;
        float goal = stepInterval > 0.0f ? movingYaw : idleYaw;
        yawAmt = eng::mathf::moveTowardsAngle(yawAmt, goal, 180.0f * world().time().deltaTime());
        model->transform().setLocalRotation(eng::Quat::euler(0.0f, yawAmt, 0.0f));
        co_await eng::Wait(0);
    }
}

// Walks the route back and forth without repeating the ends: three waypoints give 0, 1, 2, 1, 0,
// 1. With one waypoint or none the answer is 0.
int AI::PickNextWaypoint(int index) {
    int last = static_cast<int>(waypointGroup.size()) - 1;
    if (last <= 0) return 0;
    if (!countBackwards) {
        if (index < last) return index + 1;
        countBackwards = true;
        return index - 1;
    }
    if (index > 0) return index - 1;
    countBackwards = false;
    return index + 1;
}

// Only records the order; followOrReturn makes the move on a later pass of the watch loop. The
// flag runToPos also suspends following, and a turn in progress is cut short.
void AI::GoToPosition(eng::Vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}

// The old target may be a friend under the new faction, so it is forgotten and has to be found
// again.
void AI::ChangeFaction(int f) {
    target.reset();
    TargetAIComponent.reset();
    factionNum = f;
}

void AI::startRotate(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    stopSequence("RotateTowards");
    // A stopped turn never reaches its own last lines, so the flag is cleared here. Stopping the
    // old one first keeps two turns from fighting over the rotation.
    turning = false;
    startSequence("RotateTowards", RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

// Stands the soldier still and turns it for turnTimer seconds or until cancelRotate is set. It
// does not end early on reaching the goal, so it keeps tracking a target that moves.
eng::Sequence AI::RotateTowards(eng::Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    speedAmt = 0.0f;
    SetSpeed(0.0f);
    if (auto* a = agent.get()) a->stop();
    float started = now();
    while (now() - started < turnTimer && !cancelRotate) {
        turning = true;
        // The aim is chosen anew each frame: the lean object while pursuing it, else the live
        // target when attacking, else the fixed position passed in.
        eng::Vec3 aim = position;
        if (pursueTarget) {
            if (auto* lean = leanObject()) aim = lean->transform().position();
        } else if (attacking && target) {
            auto* other = TargetAIComponent.get();
            if (targetIsPlayer() || (other && other->isActiveAndEnabled()))
                aim = target->transform().position() + target->transform().up() * targetEyeHeight;
        }
        eng::Vec3 dir = aim - transform().position();
        // Only the heading changes; a target higher or lower must not tip the soldier over.
        dir.y = 0.0f;
        // A target straight above or below leaves no direction to look along, so that frame keeps
        // the old rotation.
        if (dir.sqrLength() > 1e-6f) {
            eng::Quat goal = eng::Quat::lookRotation(dir);
            // This is the share of the remaining angle covered this frame: speed 10 at 0.02
            // seconds gives 0.2. The clamp stops a long frame from turning past the goal.
            float blend = eng::mathf::clamp01(rotationSpeed * world().time().deltaTime());
            transform().setRotation(eng::Quat::slerp(transform().rotation(), goal, blend));
        }
        co_await eng::Wait(0);
    }
    // The request is used up here, so that it does not end the next turn as well.
    cancelRotate = false;
    turning = false;
}

void AI::SetAttributes(eng::GameObject* model, const eng::Material& material) {
    if (!model) return;
    objectWithAnims = model;
    // A default material means "keep the model's own".
    if (!(material == eng::Material{}))
        if (auto* skin = model->getComponentInChildren<eng::SkinnedMeshRenderer>(true)) skin->material = material;
    model->setActive(true);
    AnimatorComponent = model->getComponentInChildren<eng::Animator>(true);
    // Enabled last, so that when this triggers OnEnable, its lookups already find the new model.
    setEnabled(true);
}

// ---- sensing ----

void AI::ignorePlayerCollisions() {
    if (collisionState) return;
    auto* body = playerBody();
    if (!body || !body->activeInHierarchy()) return;
    // needs eng::Physics.IgnoreCollision(collider, collider): the engine only ignores
    // whole layer pairs, and the player's layer already skips the soldiers' one where
    // the scene asks for it.
    collisionState = true;
}

// Updates what the soldier knows and returns whether it sees its target. It drops a target that
// has gone, then checks hearing, leaning, the blind spot and finally the sight ray. Along the way
// it sets targetPos, targetDirection and targetDistance, which AttackTarget reads straight
// afterwards, so call it before relying on those.
bool AI::CanSeeTarget() {
    float t = now();
    if (t - spawnTime < 1.0f) return false;
    // Dropping the target also clears the seen and heard-soldier flags, so AttackTarget is not
    // entered for something no longer there.
    if (target && (targetSoldierGone() || !target->activeInHierarchy())) {
        target.reset();
        TargetAIComponent.reset();
        targetVisible = false;
        heardTarget = false;
    }
    auto* body = playerBody();
    auto* lean = leanObject();
    auto* walker = FPSWalker.get();
    // Soldiers of faction 1 neither hear nor track the player here until the player has attacked
    // them.
    if (body && (factionNum != 1 || playerAttacked)) {
        float playerDistance = eng::Vec3::distance(body->transform().position(), transform().position());
        // Hearing: a recent unsilenced shot of the player's weapon, unless the player just landed.
        float lastLanding = walker ? walker->landStartTime : -10.0f;
        // Hearing is checked only until it succeeds; heardPlayer then stays set until AttackTarget
        // gives up. A target that is another soldier is not dropped for a sound.
        if (!heardPlayer && !huntPlayer && playerDistance < listenRange && t - lastLanding > 2.5f &&
            (!target || targetIsPlayer())) {
            auto* weapon = currentWeaponOf(PlayerWeaponsComponent.get());
            if (weapon && t - weapon->shootStartTime < 2.0f && !weapon->silentShots) {
                // A soldier already aiming at the leaning player keeps that aim instead of going
                // back to the body.
                if (target && target.get() == lean) {
                    pursueTarget = true;
                    targetEyeHeight = 0.0f;
                } else {
                    target = body;
                    TargetAIComponent.reset();
                    targetEyeHeight = playerCapsuleHeight() * 0.25f;
                }
                timeout = t + kAlertMemory;
                heardPlayer = true;
                // Returns the earlier visibility because no ray has been cast on this pass. The
                // caller reacts to heardPlayer instead.
                return targetVisible;
            }
        }
        // Leaning: a soldier that knows the player is there aims at the head around the corner.
        if (targetIsPlayer() && playerDistance < attackRangeAmt) {
            // Someone hit at second 10 stays alert until second 16.
            bool alerted = attackedTime + kAlertMemory > t || heardPlayer;
            if (lean && walker && playerDistance > 2.0f && std::fabs(walker->leanPos) > 0.1f && alerted) {
                target = lean;
                pursueTarget = true;
                // The lean object's position is already the point to aim at, so no height is
                // added.
                targetEyeHeight = 0.0f;
            } else {
                target = body;
                pursueTarget = false;
                targetEyeHeight = playerCapsuleHeight() * 0.25f;
            }
        }
    }
    auto* tgt = target.get();
    if (!tgt) {
        targetVisible = false;
        return false;
    }

    if (pursueTarget && lean)
        targetPos = lean->transform().position();
    else
        targetPos = tgt->transform().position() + tgt->transform().up() * targetEyeHeight;
    eng::Vec3 eye = eyePosition();
    // Kept at full length, so its length is the distance. The ray below is limited to that
    // distance, and nothing beyond the target point can affect the result.
    targetDirection = targetPos - eye;
    targetDistance = targetDirection.length();

    // Blind spot: an unalerted soldier does not notice a player behind it unless the player sprints.
    bool unalerted = !huntPlayer && timeout < t && attackedTime + kAlertMemory < t && !heardPlayer;
    playerIsBehind = false;
    // A dot product of -0.45 is the cosine of about 117 degrees, so a player further round than
    // that from straight ahead counts as behind.
    if (unalerted && targetIsPlayer() &&
        eng::Vec3::dot(targetDirection.normalized(), transform().forward()) < -0.45f) {
        playerIsBehind = true;
        if (!(walker && walker->sprintActive)) {
            targetVisible = false;
            return false;
        }
    }

    // Sight probe: scanning the colliders on the ray nearest first, the soldier's own are
    // passed over, and so are the player's body and lean colliders unless a friendly soldier
    // the player has not attacked stands behind them; the first other one decides: the
    // target's makes it visible, anything else blocks the view.
    eng::Collider* bodyCol = body ? body->getComponent<eng::Collider>() : nullptr;
    eng::Collider* leanCol = walker ? walker->leanCol.get() : nullptr;
    // With the player counted as an obstacle, a friendly soldier loses sight of an enemy behind
    // the player and does not start a shot through them.
    const bool playerBlocks = factionNum == 1 && !playerAttacked;
    const eng::GameObject* self = &gameObject();
    auto passOver = [&](const eng::Collider& c) {
        const eng::GameObject* g = &c.gameObject();
        // The target is tested first; otherwise the player's own body would be passed over even
        // when the player is the target.
        if (belongsTo(g, tgt)) return false;
        if (belongsTo(g, self)) return true;
        return (&c == bodyCol || &c == leanCol) && !playerBlocks;
    };
    eng::RaycastHit first;
    bool visible = false;
    sightBlocked = false;
    // If the ray meets nothing, the target is neither visible nor blocked, so a target without a
    // collider on the searched layers is not seen.
    if (eng::Physics::RaycastFirst(world(), eye, targetDirection, first, targetDistance, searchMask, passOver)) {
        visible = belongsTo(&first.collider->gameObject(), tgt);
        sightBlocked = !visible;
    }
    if (visible) {
        targetVisible = true;
        // Seeing anything other than the lean object in plain view ends the pursuit around the
        // corner.
        if (tgt != lean) pursueTarget = false;
        lastVisibleTime = t;
        // Kept for AttackTarget, which starts its turn towards this point.
        lastVisibleTargetPosition = targetPos;
        return true;
    }
    auto* other = TargetAIComponent.get();
    // A soldier out of sight is still heard for two seconds after it fires, because ShootTarget
    // sets its attackTime that far ahead.
    if (other && other->attackTime > t && targetDistance < listenRange && !huntPlayer) {
        heardTarget = true;
        timeout = t + kAlertMemory;
    }
    targetVisible = false;
    return false;
}

// ---- behaviour loops ----

void AI::followOrReturn() {
    auto* a = agent.get();
    eng::Vec3 pos = transform().position();
    auto* body = playerBody();
    // An ordered move takes precedence over following, and keeps doing so after arrival until the
    // order flag is cleared.
    if (followPlayer && !orderedMove && body) {
        float d = flatDistance(body->transform().position(), pos);
        if (d > pickNextDestDist) {
            // With pickNextDestDist 2, the soldier stops within 2, walks between 2 and 4 and runs
            // beyond 4. It also keeps running for two seconds after last being beyond 4, so it
            // does not flicker between the two gaits at the limit.
            if (d > 2.0f * pickNextDestDist || lastRunTime + 2.0f > now()) {
                if (d > 2.0f * pickNextDestDist) lastRunTime = now();
                speedAmt = runSpeed;
            } else {
                speedAmt = walkSpeed;
            }
            TravelToPoint(body->transform().position());
            return;
        }
    } else if (flatDistance(startPosition, pos) > pickNextDestDist) {
        speedAmt = orderedMove ? runSpeed : walkSpeed;
        TravelToPoint(startPosition);
        return;
    }
    speedAmt = 0.0f;
    if (a && attackFinished) a->stop();
    SetSpeed(0.0f);
    // During a shot the animation belongs to ShootTarget and is left alone.
    if (attackFinished) setAnimState(0);
}

// One look around while standing watch or on patrol: the attack range (wider for a
// while after being shot at), sight and hearing, an attack on whatever was noticed,
// and the registry's closest target.
eng::Sequence AI::senseTargets() {
    // A range of 20 becomes 120 for six seconds after a hit. It is set before CanSeeTarget, which
    // uses it for the leaning check.
    attackRangeAmt = attackedTime + kAlertMemory > now() ? 6.0f * attackRange : attackRange;
    ignorePlayerCollisions();
    CanSeeTarget();
    // Waiting here holds up the watch or patrol pass until the fight is over, so the loop does not
    // send the soldier elsewhere meanwhile.
    if (targetVisible || heardPlayer || heardTarget) co_await AttackTarget();
    if (auto* reg = NPCRegistryComponent.get())
        reg->FindClosestTarget(&gameObject(), this, transform().position(), attackRangeAmt, factionNum);
}

eng::Sequence AI::StandWatch() {
    bool first = true;
    while (true) {
        // huntPlayer may be switched on while the soldier stands watch; SpawnNPC then puts the
        // hunt in this loop's place.
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        co_await senseTargets();
        // After firing, the soldier holds its ground until attackTime has passed before it follows
        // or walks back.
        if (attackTime < now()) followOrReturn();
        if (first)
            co_await eng::Wait(0);
        else
            co_await eng::Wait(0.3);
        first = false;
    }
}

eng::Sequence AI::Patrol() {
    bool first = true;
    while (true) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        co_await senseTargets();
        if (attackTime < now() && !waypointGroup.empty()) {
            // Guards against a waypoint list that has become shorter than the stored index.
            if (wayPointIndex_ >= static_cast<int>(waypointGroup.size())) wayPointIndex_ = 0;
            curWayPoint = waypointGroup[wayPointIndex_];
            if (auto* wp = curWayPoint.get()) {
                eng::Vec3 p = wp->transform().position();
                // On arrival only the index changes; the walk to the next waypoint starts on the
                // following pass.
                if (flatDistance(p, transform().position()) > pickNextDestDist) {
                    speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                    TravelToPoint(p);
                } else if (patrolOnce && wayPointIndex_ == static_cast<int>(waypointGroup.size()) - 1) {
                    // The last waypoint becomes the post, otherwise the watch loop would send the
                    // soldier back to where the patrol began.
                    startPosition = p;
                    startSequence("StandWatch", StandWatch());
                    co_return;
                } else {
                    wayPointIndex_ = PickNextWaypoint(wayPointIndex_);
                    curWayPoint = waypointGroup[wayPointIndex_];
                }
            } else {
                wayPointIndex_ = PickNextWaypoint(wayPointIndex_);  // a missing waypoint is skipped
            }
        }
        if (first)
            co_await eng::Wait(0);
        else
            co_await eng::Wait(0.3);
        first = false;
    }
}

// Runs towards where the target is now, not where it was last seen. Does nothing during a shot.
void AI::SearchTarget() {
    if (!attackFinished || !target) return;
    speedAmt = runSpeed;
    TravelToPoint(target->transform().position());
}

namespace {
// Hunters that start on the same frame (a crowd woken together, a level whose soldiers
// all turn on the player) would look and re-plan on the same frames, every pass of
// their loop. The first of a frame starts at once; each further one a different part of
// a pass later (golden-ratio steps), so their work spreads over the frames of a pass.
// Deterministic: it depends only on the order in which they start.
float huntStartDelay(const eng::World& w) {
    // These are shared by all hunters, because the delay depends on how many have already started
    // on this frame.
    static const eng::World* world = nullptr;
    static long long frame = -1;
    static int started = 0;
    const long long f = w.time().frameCount();
    // A new frame or another world starts the count again, so a lone hunter gets no delay.
    if (&w != world || f != frame) {
        world = &w;
        frame = f;
        started = 0;
    }
    const double k = static_cast<double>(started++);
    // Keeps the fractional part: hunters 0, 1, 2 and 3 get 0, 0.618, 0.236 and 0.854 of a pass, or
    // about 0, 0.19, 0.07 and 0.26 seconds.
    const double part = k * 0.6180339887498949 - std::floor(k * 0.6180339887498949);
    return static_cast<float>(part * kPassTime);
}
}  // namespace

eng::Sequence AI::HuntTarget() {
    if (float delay = huntStartDelay(world()); delay > 0.0f) co_await eng::Wait(delay);
    // A hunter never stands watch: it keeps attacking while there is a player to hunt.
    while (true) {
        auto* body = playerBody();
        if (!body) co_return;
        // An inactive player is not taken as a target again, but the loop keeps checking for a
        // return.
        if (body->activeInHierarchy() && !targetIsPlayer()) {
            target = body;
            TargetAIComponent.reset();
            targetEyeHeight = playerCapsuleHeight() * 0.25f;
        }
        co_await AttackTarget();
        // AttackTarget can return at once when there is no target; this wait keeps the loop from
        // spinning.
        co_await eng::Wait(0.3);
    }
}

// Carries one fight from first notice to its end: approach, look, turn and shoot, once per pass.
// It ends when the target is gone, when a heard target is out of range, or when nothing has been
// seen for the alert time.
eng::Sequence AI::AttackTarget() {
    LoopCount counting(attackLoopDepth_);
    // No fight begins during the first second of a level.
    if (world().time().timeSinceLevelLoad() < 1.0f) co_await eng::Wait(1.0);
    bool first = true;
    while (true) {
        if (!target || (targetSoldierGone() && !huntPlayer)) break;
        float t = now();
        // Voice.
        if (lastTauntTime + tauntDelay < t && world().random().value() < tauntChance) {
            // The first line of a fight is an alert, if there are any, and later ones are taunts.
            // Losing the target for good clears alertTaunt, so the next fight opens with an alert
            // again.
            if (!alertTaunt && !alertSnds.empty()) {
                playVoice(alertSnds[world().random().range(0, static_cast<int>(alertSnds.size()))], alertVol);
                alertTaunt = true;
            } else if (!tauntSnds.empty()) {
                playVoice(tauntSnds[world().random().range(0, static_cast<int>(tauntSnds.size()))], tauntVol);
            }
            // The delay counts from the last successful roll; after a failed one the chance is
            // rolled again on the next pass.
            lastTauntTime = t;
        }
        if (huntPlayer) {
            if (auto* body = playerBody()) {
                if (target.get() != body && target.get() != leanObject()) {
                    target = body;
                    TargetAIComponent.reset();
                    targetEyeHeight = playerCapsuleHeight() * 0.25f;
                }
                speedAmt = runSpeed;
                // A hunter plans its way again on each pass whether it sees the player or not.
                TravelToPoint(body->transform().position());
            }
        } else if (heardPlayer || heardTarget) {
            SearchTarget();
            if (target && eng::Vec3::distance(target->transform().position(), transform().position()) > attackRangeAmt)
                break;
        }

        CanSeeTarget();
        // CanSeeTarget may have just dropped the target, so it is tested again before use.
        if (!target) break;
        if (!targetVisible) {
            if (!huntPlayer && attackFinished) {
                // A target last seen at second 20 is searched for until second 26. Then the heard
                // flags are cleared, or the outer loop would start the fight again at once.
                if (timeout < now()) {
                    heardPlayer = heardTarget = false;
                    alertTaunt = false;
                    speedAmt = 0.0f;
                    SetSpeed(0.0f);
                    if (auto* a = agent.get()) a->stop();
                    break;
                }
                SearchTarget();
            }
        } else {
            timeout = now() + kAlertMemory;
            if (targetDistance < shootRange) {
                // A running turn follows the target by itself, so a new one is started only after
                // the old one has ended.
                if (!turning) startRotate(lastVisibleTargetPosition, 20.0f, 2.0f, true);
                speedAmt = 0.0f;
                SetSpeed(0.0f);
            } else if (!huntPlayer) {
                // Hunters already received their travel order at the top of the pass.
                SearchTarget();
            }
            // In degrees from straight ahead: with shootAngle 20, a target at 15 is fired on,
            // while one at 30 has to wait for the turn to bring it closer to the centre.
            float angle = eng::Vec3::angle(targetDirection, transform().forward());
            if (targetDistance < shootRange && angle < shootAngle) {
                co_await ShootTarget();
            } else if (targetDistance < shootRange) {
                // In range but not yet facing the target, the soldier stays put while the turn
                // goes on.
                if (auto* a = agent.get()) a->stop();
            }
        }
        if (first)
            co_await eng::Wait(0);
        else
            co_await eng::Wait(0.3);
        first = false;
    }
}

// Plays one shot from wind-up to recovery, and the fight waits for it. With delayShootTime 0.5 and
// shotDuration 1 it lasts between 2 and 2.75 seconds.
eng::Sequence AI::ShootTarget() {
    // From here until the end, TravelToPoint refuses orders, which keeps the soldier on the spot.
    attackFinished = false;
    speedAmt = 0.0f;
    SetSpeed(0.0f);
    if (auto* a = agent.get()) a->stop();
    setAnimState(3);
    if (auto* anim = AnimatorComponent.get()) anim->SetTrigger("Attack");
    // Gives the attack animation time to reach the moment of firing.
    co_await eng::Wait(delayShootTime);
    if (auto* weapon = NPCAttackComponent.get()) weapon->Fire();
    if (cancelAttackTaunt)
        if (auto* voice = vocalFx.get()) voice->Stop();
    // For these two seconds the watch and patrol loops do not move the soldier, and other soldiers
    // that have it as their target can hear it.
    attackTime = now() + 2.0f;
    co_await eng::Wait(delayShootTime + world().random().range(shotDuration, shotDuration + 0.75f));
    attackFinished = true;
    setAnimState(0);
}

// ---- friendly commands ----

void AI::CommandNPC() {
    // Only a faction 1 soldier that accepts commands responds to being used. Each accepted use
    // switches between following and staying.
    if (factionNum != 1 || !followOnUse) return;
    float t = now();
    auto& clips = eng::AudioSystem::of(world()).clips();
    bool jokeRunning = !jokeFx.empty() && jokePlaying + clips.length(jokeFx) > t;
    // Quick repeated uses wind the soldier up until it tells its joke.
    if (t - talkedTime < 0.5f)
        ++jokeCount;
    else
        jokeCount = 0;
    talkedTime = t;
    // The first use after a pause counts as 0, so with jokeActivate 3 the fifth quick use in a row
    // sets off the joke.
    if (!jokeFx.empty() && !jokeRunning && jokeCount > jokeActivate) {
        const std::string& joke = (!jokeFx2.empty() && world().random().value() < 0.5f) ? jokeFx2 : jokeFx;
        playVoice(joke, vocalVol);
        jokePlaying = t;
        jokeCount = 0;
        jokeRunning = true;
    }
    // Uses closer together than half a second still count towards the joke above, but do not
    // switch the order back and forth.
    if (t - commandedTime < 0.5f) return;
    commandedTime = t;
    // A cancel request left over from an earlier order would end the turn below at once.
    cancelRotate = false;
    if (!turning && attackFinished)
        if (auto* body = playerBody()) startRotate(body->transform().position(), 10.0f, 2.0f, false);
    // An ordered move still in force would keep followOrReturn from following.
    orderedMove = false;
    followPlayer = !followPlayer;
    bool pickFirst = world().random().value() < 0.5f;
    if (followPlayer) {
        if (!jokeRunning) playVoice(pickFirst ? followFx1 : followFx2, vocalVol);
    } else {
        if (!jokeRunning) playVoice(pickFirst ? stayFx1 : stayFx2, vocalVol);
        // The soldier stays where it is now; with the old post kept, it would walk back there
        // instead.
        startPosition = transform().position();
    }
}

// GoToPosition makes no sound itself, so the spoken answer is a separate call.
void AI::playMoveToLine() { playVoice(world().random().value() < 0.5f ? moveToFx1 : moveToFx2, vocalVol); }

// ---- hits ----

void AI::beAttacked(eng::GameObject* attacker, AI* attackerAI, float eyeHeightOfTarget) {
    // The player's shots may name any object of the player; the soldier aims at the body.
    target = (!attackerAI && playerBody()) ? playerBody() : attacker;
    // Null for a player's hit, which keeps the soldier reference in step with the target chosen
    // above.
    TargetAIComponent = attackerAI;
    targetEyeHeight = eyeHeightOfTarget;
    if (attackerAI)
        damaged = true;
    else
        playerAttacked = true;
    // Starts the alert time, during which the range is wider and a player behind the soldier is no
    // longer overlooked.
    attackedTime = now();
}

// Footsteps and model yaw stop too. Flags such as attackFinished keep their values until SpawnNPC
// or OnEnable resets them.
void AI::stopAll() { stopAllSequences(); }

}  // namespace sf
