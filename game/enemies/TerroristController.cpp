/*
 * Runs one enemy as two cooperating halves. Sequences (coroutines) decide what comes next: they
 * set CurrentBehave, choose a destination and wait. Update runs each frame, acts on CurrentBehave,
 * and clears the wait flags that the sequences poll once the agent has arrived. The animator's
 * IsShoot flag is shared too: poses and sequences switch it, and Update fires while it is on.
 * setup begins the calm behaviour, getAlert replaces it with the combat sequence for the enemy's
 * name, and damageHit leads through Dead to a ragdoll that takes this object's place.
 */
#include "game/enemies/TerroristController.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "game/enemies/EnemyLocator.hpp"
#include "game/enemies/terroristMaterial.hpp"
#include "game/mission/MissionController.hpp"
#include "game/player/RemoveBody.hpp"

namespace sf {

ENG_REGISTER_ENUM(TerroristEnemies, {"Select", 0}, {"Chief", 1}, {"Commandor", 2}, {"Soldier", 3}, {"Ranger", 4},
                  {"Roof", 5}, {"rocketLauncher", 6}, {"Tactical", 7}, {"CustomCover", 8}, {"TacticalExpert", 9});
ENG_REGISTER_ENUM(TerroristBehave, {"Select", 0}, {"STANDING", 1}, {"AIMING_RANDOM", 2}, {"AIMING_PLAYER", 3},
                  {"Crouching", 4}, {"WALKING", 5}, {"RUNING", 6}, {"AIMING_WALKING", 7},
                  {"AIMING_WALKING_PLAYER", 8}, {"AIMING_RUNING", 9}, {"AIMING_RUNING_PLAYER", 10},
                  {"StandingRoof", 11}, {"AggressiveBeh", 12}, {"TacticalShoot", 13}, {"TacticalMove", 14},
                  {"TacticalCover", 15}, {"TacticalMoveAndFire", 16});

ENG_REGISTER_COMPONENT(TerroristController) {
    using T = TerroristController;
    t.field("HealthLocator", &T::HealthLocator);
    t.field("bulletInaccuracy", &T::bulletInaccuracy);
    t.field("bulletInaccuracyWhileFlashed", &T::bulletInaccuracyWhileFlashed);
    t.field("flashTime", &T::flashTime);
    t.field("Health", &T::Health);
    t.field("fireRate", &T::fireRate);
    t.field("AlertTime", &T::AlertTime);
    t.field("FireClipSize", &T::FireClipSize);
    t.field("MyName", &T::MyName);
    t.field("CurrentMat", &T::CurrentMat);
    t.field("PingPong", &T::PingPong);
    t.field("canCrouch", &T::canCrouch);
    t.field("TypeOfEnemies", &T::TypeOfEnemies);
    t.field("CurrentBehave", &T::CurrentBehave);
    t.field("WalkingPoints", &T::WalkingPoints);
    t.field("AlertPoints", &T::AlertPoints);
    t.field("CoverPoints", &T::CoverPoints);
    t.field("MoveWhileFire", &T::MoveWhileFire);
    t.field("MoveAndFireWaitNext", &T::MoveAndFireWaitNext);
    t.field("FireBurst", &T::FireBurst);
    t.field("AttackDelay", &T::AttackDelay);
    t.field("CoverDelay", &T::CoverDelay);
    t.field("FireTime", &T::FireTime);
    t.field("OnStartGoCover", &T::OnStartGoCover);
    t.field("HideFireAfterCover", &T::HideFireAfterCover);
    t.field("AttackCoverThenAttack", &T::AttackCoverThenAttack);
    t.field("Hide_And_Fire", &T::Hide_And_Fire);
    t.field("Up_Down", &T::Up_Down);
    t.field("isFireWhileRunning", &T::isFireWhileRunning);
    t.field("AttackToCover_Hide", &T::AttackToCover_Hide);
    t.field("isCoverInOut", &T::isCoverInOut);
    t.field("CoverInOut", &T::CoverInOut);
    t.field("WaitForCoverDelay", &T::WaitForCoverDelay);
    t.field("WaitForAttackDelay", &T::WaitForAttackDelay);
    t.field("up_down_index", &T::up_down_index);
    t.field("coverCount", &T::coverCount);
    t.field("Hide_FireCount", &T::Hide_FireCount);
    t.field("AttackingCount", &T::AttackingCount);
    t.field("navAgent", &T::navAgent);
    t.field("Anim", &T::Anim);
    t.field("walkSpeed", &T::walkSpeed);
    t.field("_walkSpeedAnim", &T::_walkSpeedAnim);
    t.field("runSpeed", &T::runSpeed);
    t.field("_runSpeedAnim", &T::_runSpeedAnim);
    t.field("StandingAnim", &T::StandingAnim);
    t.field("aimingX", &T::aimingX);
    t.field("aimingY", &T::aimingY);
    t.field("indexOfStandingAnim", &T::indexOfStandingAnim);
    t.field("randomStanding", &T::randomStanding);
    t.field("player", &T::player);
    t.field("canAlertOther", &T::canAlertOther);
    t.field("bullet", &T::bullet);
    t.field("bulletSpawnPoint", &T::bulletSpawnPoint);
    t.field("FireSound", &T::FireSound);
    t.field("AlertSounds", &T::AlertSounds);
    t.field("DeadSound", &T::DeadSound);
    t.field("HitSound", &T::HitSound);
    t.field("ReloadSound", &T::ReloadSound);
    t.field("flashSound", &T::flashSound);
    t.field("audioSouce", &T::audioSouce);
    t.field("audioController", &T::audioController);
    t.field("index", &T::index);
    t.field("IsPlayerWalking", &T::IsPlayerWalking);
    t.field("isFlashed", &T::isFlashed);
    t.field("bulletTime", &T::bulletTime);
    t.field("smoothDelta", &T::smoothDelta);
    t.field("AlertDelayTime", &T::AlertDelayTime);
    t.field("DontGoToAtack", &T::DontGoToAtack);
    t.field("walkingIndex", &T::walkingIndex);
    t.field("MoveWhileFireIndex", &T::MoveWhileFireIndex);
    t.field("runningIndex", &T::runningIndex);
    t.field("CurrentCoverPoint", &T::CurrentCoverPoint);
    t.field("isGoToCover", &T::isGoToCover);
    t.field("dead", &T::dead);
    t.field("deadReplacement", &T::deadReplacement);
    t.field("RemoveBodyComponent", &T::RemoveBodyComponent);
    t.field("raymask", &T::raymask);
    t.op("setup", &T::setup);
    t.op("getAlert", &T::getAlert);
    t.op("MakeEnemyFlash", &T::MakeEnemyFlash);
    t.op("AlerfSoundWithDelay", &T::AlerfSoundWithDelay);
    t.validate([](const T& c, std::vector<std::string>& errs) {
        // fireRate is the time between two shots in seconds, not shots per second. The negated
        // comparison also rejects NaN, which would pass a plain "<= 0" test.
        if (!(c.fireRate > 0.0f)) errs.push_back("fireRate must be above 0");
        if (c.FireClipSize < 1) errs.push_back("FireClipSize must be at least 1");
        if (c.bulletInaccuracyWhileFlashed < 0) errs.push_back("bulletInaccuracyWhileFlashed must not be negative");
        if (!(c.Health > 0.0f)) errs.push_back("Health must be above 0");
        if (!(c.AlertTime >= 0.0f)) errs.push_back("AlertTime must not be negative");
        auto range = [&](const char* name, const std::vector<int>& r) {
            // An empty list is allowed, because rangeOf turns it into a wait of 0 seconds.
            if (r.empty()) return;
            if (r.size() < 2)
                errs.push_back(std::string(name) + " needs two entries [min, max)");
            else if (r[0] < 0 || r[1] < r[0])
                errs.push_back(std::string(name) + " must be a range [min, max) of whole seconds from 0");
        };
        range("AttackDelay", c.AttackDelay);
        range("CoverDelay", c.CoverDelay);
        range("FireTime", c.FireTime);
        // The index matters just when poses exist and are not drawn at random, so it is checked in
        // that case alone.
        if (c.StandingAnim.empty() == false && !c.randomStanding &&
            (c.indexOfStandingAnim < 0 || c.indexOfStandingAnim >= static_cast<int>(c.StandingAnim.size())))
            errs.push_back("indexOfStandingAnim is outside StandingAnim");
    });
}

namespace {

constexpr float kArrived = 0.5f;
constexpr int kReloadLayer = 3;
constexpr const char* kReloadState = "Rifle_Reload_2";

// Entry `i` of a pattern array, 0 when it has none (content errors must not crash).
int entry(const std::vector<int>& v, int i) {
    if (v.empty() || i < 0) return 0;
    // Wraps a cursor that is past the end: index 5 in a list of three reads element 2.
    return v[static_cast<std::size_t>(i) % v.size()];
}

// Steps a pattern cursor and wraps it: with two entries it goes 0, 1, 0. For an empty list it
// comes back to 0, where entry() answers 0.
void advance(int& cursor, const std::vector<int>& v) {
    ++cursor;
    if (cursor >= static_cast<int>(v.size())) cursor = 0;
}

}  // namespace

// ---- animation parameters --------------------------------------------------

void TerroristController::setF(const char* name, float v) {
    // The animator is optional. Without one, these setters do nothing and getB below answers
    // false.
    if (auto* a = Anim.get()) a->SetFloat(name, v);
}
void TerroristController::setB(const char* name, bool v) {
    if (auto* a = Anim.get()) a->SetBool(name, v);
}
void TerroristController::trigger(const char* name) {
    if (auto* a = Anim.get()) a->SetTrigger(name);
}
bool TerroristController::getB(const char* name) const {
    auto* a = Anim.get();
    return a && a->GetBool(name);
}
// Reads the animator's flag, which is separate from the dead field. Without an animator it is
// false, so damageHit also tests dead to keep a death from being handled twice.
bool TerroristController::isDead() const { return getB("IsDead"); }

// ---- lifecycle ---------------------------------------------------------------

void TerroristController::Awake() {
    // Update counts flashTime down, so the configured length is kept here to refill it after each
    // flash.
    initialFlashTime = flashTime;
    // The starting health is the full mark for the health bar: damageHit shows Health divided by
    // this.
    totalhealth = Health;
    if (!RemoveBodyComponent) RemoveBodyComponent = getComponent<RemoveBody>();
    // Kept off while the enemy lives. RagdollInstantiate later enables the one found on the
    // ragdoll copy.
    if (auto* rb = RemoveBodyComponent.get()) rb->setEnabled(false);
    if (!HealthLocator) HealthLocator = getComponent<EnemyLocator>();
    // Looked up before the other source is added below, so this lookup cannot pick up the new one.
    // Gunshots play here, while shouts, hits and reloads go through audioSouce.
    if (!audioController) audioController = getComponent<eng::AudioSource>();
    if (!navAgent) navAgent = getComponent<eng::NavMeshAgent>();
    if (!audioSouce) {
        auto& src = gameObject().addComponent<eng::AudioSource>();
        src.playOnAwake = false;
        audioSouce = &src;
    }
    // Starts with a full clip, whatever value FireBurst was given in the data.
    FireBurst = FireClipSize;
    if (!Anim) {
        // Children are searched first, in order, and the first animator found wins; one on this
        // object itself is the fallback.
        for (auto* ch : gameObject().children())
            if (auto* a = ch->getComponentInChildren<eng::Animator>(true)) {
                Anim = a;
                break;
            }
        if (!Anim) Anim = getComponent<eng::Animator>();
    }
    setF("InputMagnitude", 0.0f);
}

void TerroristController::Start() {
    if (!player) player = world().findWithTag("target");
    // The opening behaviour waits a second. The call goes by name, the same one registered with
    // t.op above, so a rename has to change both.
    invoke("setup", 1.0f);
}

// Gives the names that alertSequenceFor understands. Select and CustomCover give an empty string,
// which makes setup keep the MyName already set.
std::string TerroristController::nameOfKind(Enemies kind) {
    switch (kind) {
        case Enemies::Chief: return "Chiefs";
        case Enemies::Commandor: return "Commandors";
        case Enemies::Soldier: return "Soldiers";
        case Enemies::Ranger: return "Rangers";
        case Enemies::Roof: return "RoofTarget";
        case Enemies::rocketLauncher: return "rocketLauncher";
        case Enemies::Tactical: return "Tactical";
        case Enemies::TacticalExpert: return "TacticalExpert";
        case Enemies::Select:
        case Enemies::CustomCover: break;
    }
    return {};
}

// Chooses the combat sequence by name rather than by kind, so an enemy with kind Select can still
// get one through its MyName. Unknown names give an empty string, and startNamed then starts
// nothing.
std::string TerroristController::alertSequenceFor(const std::string& name) {
    if (name == "Chiefs") return "_reload_and_shoot";
    if (name == "Commandors") return "AggressiveBehaviour";
    if (name == "Soldiers") return "_roaming_standing_shooting";
    if (name == "Rangers" || name == "RoofTarget") return "_standing_shooting";
    if (name == "rocketLauncher") return "RocketLauncherBehaviour";
    if (name == "Tactical") return "TacticalEnemyBehaviour";
    if (name == "TacticalExpert") return "TacticalExpertStatic";
    return {};
}

void TerroristController::setup() {
    if (isDead()) return;
    if (auto* hl = HealthLocator.get()) hl->updateBarValue(1.0f);
    // Arms getAlert, which clears this flag again when it runs, so the enemy answers one alert.
    canAlertOther = true;
    std::string n = nameOfKind(TypeOfEnemies);
    if (!n.empty()) MyName = n;
    // Sets up just the opening pose or movement. Modes named for two things do both, aiming first
    // and then moving. Update carries on from the same CurrentBehave each frame.
    switch (CurrentBehave) {
        case Behave::STANDING: standing(); break;
        case Behave::AIMING_RANDOM:
        case Behave::StandingRoof: aiming(); break;
        case Behave::WALKING: startNamed("_roaming"); break;
        case Behave::RUNING: runing("Alert"); break;
        case Behave::AIMING_WALKING:
            aiming();
            walking();
            break;
        case Behave::AIMING_WALKING_PLAYER:
            aimingToPlayer();
            walking();
            break;
        case Behave::AIMING_RUNING:
            aiming();
            runing("Alert");
            break;
        case Behave::AIMING_RUNING_PLAYER:
            aimingToPlayer();
            runing("Alert");
            break;
        default: break;
    }
}

bool TerroristController::arrived() const {
    auto* a = navAgent.get();
    // A missing agent counts as arrived; otherwise the sequences that wait for an arrival would
    // poll without end. The limit is inclusive, so a remaining distance of exactly 0.5 is enough.
    return !a || a->remainingDistance() <= kArrived;
}

void TerroristController::stopAgent() {
    if (auto* a = navAgent.get()) a->stop();
}

void TerroristController::Update() {
    if (isDead()) return;
    float dt = world().time().deltaTime();
    // Runs the flash down and refills flashTime at its end, ready for the next one. While
    // isFlashed is set, fireBullet scatters the bullets' starting points.
    if (isFlashed) {
        flashTime -= dt;
        if (flashTime <= 0.0f) {
            isFlashed = false;
            setB("isFlash", false);
            flashTime = initialFlashTime;
        }
    }
    // This runs before the switch below, so it sees the IsShoot value left by the previous frame
    // or by a sequence.
    if (getB("IsShoot")) {
        bulletTime += dt;
        // With fireRate 0.1 and frames of 0.016 seconds, the seventh frame reaches 0.112 and
        // fires. The timer then restarts at 0 and the extra 0.012 is dropped.
        if (bulletTime > fireRate) {
            bulletTime = 0.0f;
            // FireBurst is the count of rounds left. Reaching 0 does not stop the fire here: the
            // tactical sequences look at it between bursts and reload at 0 or below, so it may go
            // negative.
            FireBurst -= 1;
            fireBullet();
        }
    }
    if (eng::Input::of(world()).getKeyUp("a")) getAlert();

    switch (CurrentBehave) {
        case Behave::AIMING_RANDOM: standing(); break;
        case Behave::AIMING_PLAYER:
            // Fire is held during the run and opened on arrival.
            if (!arrived()) {
                setB("IsShoot", false);
            } else {
                stopAgent();
                // stoped() clears IsShoot and aimingToPlayer() sets it again, so swapping these
                // two calls would keep the enemy from firing.
                stoped();
                aimingToPlayer();
            }
            break;
        case Behave::Crouching: StandingAimingToPlayer(); break;
        case Behave::WALKING:
            if (arrived()) {
                stopAgent();
                stoped();
                // Releases _roaming, which polls this flag before it pauses and picks the next
                // point.
                IsPlayerWalking = false;
            }
            break;
        case Behave::StandingRoof: Standing_Roof_Aiming(); break;
        case Behave::AggressiveBeh:
            if (arrived()) {
                stopAgent();
                stoped();
            }
            // Called whether or not the point is reached, so this mode shoots on the run as well.
            aimingToPlayer();
            break;
        case Behave::TacticalShoot:
            if (arrived()) {
                stopAgent();
                stoped();
                MoveAndFireWaitNext = false;
                // Arrival ends the wait of a sequence that asked for no fire on the way. If the
                // flag was already false, the branch below has been aiming and firing during the
                // run.
                WaitForAttackDelay = false;
                aimingToPlayer();
            } else if (!WaitForAttackDelay) {
                aimingToPlayer();
            }
            break;
        case Behave::TacticalMove:
            setB("IsShoot", false);
            if (arrived()) {
                // Tells the waiting sequence that the cover point is reached.
                WaitForCoverDelay = false;
                stopAgent();
                stoped();
            }
            break;
        case Behave::TacticalMoveAndFire:
            if (arrived()) {
                stopAgent();
                stoped();
                // Set before aimingToPlayer() below, which in this mode turns the enemy but
                // refuses to shoot while the flag is false. The first shots can therefore follow
                // in the frame of arrival.
                MoveAndFireWaitNext = true;
                WaitForAttackDelay = false;
            }
            aimingToPlayer();
            break;
        default: break;
    }
}

// ---- firing --------------------------------------------------------------------

void TerroristController::fireBullet() {
    // Counted for each pull of the trigger, even when there is no bullet template to copy.
    ++bulletsFired_;
    if (auto* tmpl = bullet.get()) {
        eng::Vec3 muzzle = bulletSpawnPoint ? bulletSpawnPoint->transform().position() : transform().position();
        eng::GameObject& b = world().instantiate(*tmpl);
        b.transform().setPositionAndRotation(muzzle, eng::Quat::identity());
        // The bullet has to be at the muzzle first, since lookAt turns it from where it stands.
        // Without a player it keeps the identity rotation and the random spread is added to that.
        if (auto* p = player.get()) b.transform().lookAt(p->transform().position());
        auto& rnd = world().random();
        float pitch = rnd.range(-bulletInaccuracy, bulletInaccuracy);
        float yaw = rnd.range(-bulletInaccuracy, bulletInaccuracy);
        b.transform().setRotation(b.transform().rotation() * eng::Quat::euler(pitch, yaw, 0.0f));
        if (isFlashed) {
            // A flashed enemy's bullet also starts off the muzzle by whole units on each axis. The
            // upper bound is excluded, so 2 draws from -2, -1, 0 and 1.
            int n = bulletInaccuracyWhileFlashed;
            eng::Vec3 d{static_cast<float>(rnd.range(-n, n)), static_cast<float>(rnd.range(-n, n)),
                        static_cast<float>(rnd.range(-n, n))};
            b.transform().setPosition(b.transform().position() + d);
        }
        // Activated last, so that a copy of an inactive template wakes already placed and turned.
        b.setActive(true);
    } else if (!missingBulletLogged_) {
        missingBulletLogged_ = true;
        eng::Log::write("TerroristController on \"" + gameObject().path() + "\": no bullet to fire");
    }
    // Gunshots go through FireSound in order and wrap around, one entry per shot. The test also
    // covers an empty list.
    if (index < static_cast<int>(FireSound.size())) {
        if (auto* src = audioController.get()) src->PlayOneShot(FireSound[static_cast<std::size_t>(index)]);
        index += 1;
        if (index >= static_cast<int>(FireSound.size())) index = 0;
    }
}

// ---- sounds ----------------------------------------------------------------------

void TerroristController::playRandom(const std::vector<std::string>& list) {
    auto* src = audioSouce.get();
    if (!src || list.empty()) return;
    int i = world().random().range(0, static_cast<int>(list.size()));
    // There is one clip slot, so a new sound takes the place of the previous one. Callers that
    // should not interrupt go through reloadSound, which first checks that the source is quiet.
    src->clip = list[static_cast<std::size_t>(i)];
    src->Play();
}

void TerroristController::reloadSound() {
    auto* src = audioSouce.get();
    if (src && !src->isPlaying()) playRandom(ReloadSound);
}

void TerroristController::reload() {
    // Fire stops before the animation is triggered. Callers should also leave an aiming
    // CurrentBehave without waiting in between, or Update may switch IsShoot on again.
    setB("IsShoot", false);
    reloadSound();
    trigger("ReloadTrg");
}

void TerroristController::AlerfSoundWithDelay() { playRandom(AlertSounds); }

// Both ends are included: wholeSeconds(3, 4) gives 3 or 4. The 1 is added because range leaves out
// its upper bound.
int TerroristController::wholeSeconds(int lo, int hi) { return world().random().range(lo, hi + 1); }

// Here the upper end is left out, unlike in wholeSeconds: {2, 5} gives 2, 3 or 4. A list with
// fewer than two entries gives 0, that is, no wait.
int TerroristController::rangeOf(const std::vector<int>& r) {
    if (r.size() < 2) return 0;
    return world().random().range(r[0], r[1]);
}

// ---- poses ---------------------------------------------------------------------

void TerroristController::aimFade() {
    float t = eng::mathf::clamp01(static_cast<float>(world().time().time()));
    setF("VerAimAngle", eng::mathf::lerp(valueAimY, 0.0f, t));
    setF("HorAimAngle", eng::mathf::lerp(valueAimX, 0.0f, t));
}

void TerroristController::aiming() {
    if (isDead()) return;
    float t = static_cast<float>(world().time().time());
    // The sideways angle swings between -aimingX and aimingX, the vertical one between 0 and
    // aimingY, both on the same sine. With aimingX 30 and aimingY 10, a sine of 0 gives 0 and 5,
    // and a sine of 1 gives 30 and 10. Both are kept as the starting values for aimFade.
    valueAimX = aimingX * std::sin(t);
    valueAimY = aimingY * (std::sin(t) + 1.0f) / 2.0f;
    setF("VerAimAngle", valueAimY);
    setF("HorAimAngle", valueAimX);
}

void TerroristController::turnToPlayer(bool yawOnly) {
    auto* p = player.get();
    if (!p) return;
    eng::Vec3 dir = p->transform().position() - transform().position();
    // Dropping the height difference keeps the body upright when the player stands higher or
    // lower.
    if (yawOnly) dir.y = 0.0f;
    // Two points in the same place give no direction to normalize, so the rotation is left as it
    // is.
    if (dir.length() < 1e-5f) return;
    eng::Quat target = eng::Quat::lookRotation(dir.normalized());
    float dt = world().time().deltaTime();
    // Covers a share of the angle still left, not a fixed step: at 0.016 seconds per frame that is
    // 16 percent, so the turn slows as it closes in.
    transform().setRotation(eng::Quat::slerp(transform().rotation(), target, 10.0f * dt));
}

void TerroristController::aimingToPlayer() {
    if (isDead()) return;
    // Turning comes before the checks below, so the enemy keeps following the player while
    // reloading or moving without fire.
    turnToPlayer(false);
    // The layer count is tested first because an animator may have fewer layers than the reload
    // layer needs. Leaving here does not clear IsShoot; it just avoids setting it, and firing
    // resumes by itself once the reload state is over.
    if (auto* a = Anim.get())
        if (a->layerCount() > kReloadLayer && a->isInState(kReloadLayer, kReloadState) &&
            a->normalizedTime(kReloadLayer) > 0.0f)
            return;  // no shooting while reloading
    // In this mode the enemy walks to its next point without shooting; Update sets the flag on
    // arrival.
    if (CurrentBehave == Behave::TacticalMoveAndFire && !MoveAndFireWaitNext) return;
    setB("IsShoot", true);
}

void TerroristController::StandingAimingToPlayer() {
    if (isDead()) return;
    if (auto* p = player.get()) {
        float angle = eng::Vec3::angle(transform().position(), p->transform().position());
        setF("VerAimAngle", angle);
        setF("HorAimAngle", angle);
    }
    // Turns about the vertical axis alone and leaves IsShoot untouched. The sequences that use
    // Crouching and StandingRoof switch the fire on and off themselves.
    turnToPlayer(true);
}

void TerroristController::Standing_Roof_Aiming() { StandingAimingToPlayer(); }

void TerroristController::defaultAnim() {
    if (isDead()) return;
    // Resets more than stoped() does: it also zeroes the standing pose and clears IsReload, and
    // sets InputMagnitude to 0 instead of 0.5.
    stopAgent();
    setF("Vertical", 0.0f);
    setF("Horizontal", 0.0f);
    setF("InputMagnitude", 0.0f);
    setF("StandingPose", 0.0f);
    setB("IsShoot", false);
    setB("IsReload", false);
    aimFade();
}

void TerroristController::stoped() {
    if (isDead()) return;
    stopAgent();
    setF("Vertical", 0.0f);
    setF("Horizontal", 0.0f);
    setF("InputMagnitude", 0.5f);
    // Halting also ceases fire, so a caller that wants to shoot from the halt has to set IsShoot
    // afterwards.
    setB("IsShoot", false);
    setB("IsStopRU", true);
    setB("IsStopLU", true);
    aimFade();
}

void TerroristController::standing() {
    if (isDead()) return;
    stopAgent();
    setF("Vertical", 0.0f);
    setF("Horizontal", 0.0f);
    setF("InputMagnitude", 0.5f);
    setB("IsShoot", false);
    setB("IsStopRU", true);
    setB("IsStopLU", true);
    aimFade();
    if (!StandingAnim.empty()) {
        // A random draw stays inside the list, while a fixed index comes from the data and is
        // checked on the next line before it is used.
        int i = randomStanding ? world().random().range(0, static_cast<int>(StandingAnim.size())) : indexOfStandingAnim;
        if (i >= 0 && i < static_cast<int>(StandingAnim.size())) setF("StandingPose", StandingAnim[static_cast<std::size_t>(i)]);
    }
}

void TerroristController::walking() {
    if (isDead()) return;
    if (auto* a = navAgent.get()) {
        // The poses that halt the enemy stop the agent, so it is resumed here before it gets a new
        // point.
        a->resume();
        SetNavMeshAgentWalkingPoint();
        a->speed = walkSpeed;
    }
    setF("Vertical", _walkSpeedAnim);
    setF("Horizontal", 0.0f);
    setF("InputMagnitude", 1.0f);
    setF("StandingPose", 0.0f);
    setB("IsStopRU", false);
    setB("IsStopLU", false);
    setB("isCrouch", false);
}

void TerroristController::RunningAnim() {
    if (isDead()) return;
    // Changes speed and animation but chooses no destination. The caller sends the agent to a
    // point first.
    if (auto* a = navAgent.get()) {
        a->resume();
        a->speed = runSpeed;
    }
    setF("Vertical", _runSpeedAnim);
    setF("Horizontal", 0.0f);
    setF("InputMagnitude", 1.0f);
    setF("StandingPose", 0.1f);
    setB("IsStopRU", false);
    setB("IsStopLU", false);
    setB("isCrouch", false);
}

void TerroristController::runing(const std::string& name) {
    if (isDead()) return;
    // Names other than "Cover" and "Alert" do nothing.
    if (name == "Cover")
        SetAgentCoverPoint();
    else if (name == "Alert")
        SetAgentAlertPoint();
}

// ---- point pickers ---------------------------------------------------------------

// Sends the agent to points[cursor] unless it is already going there; false when
// nothing was sent.
bool TerroristController::sendTo(const std::vector<eng::Ref<eng::GameObject>>& points, int cursor) {
    auto* a = navAgent.get();
    if (!a || points.empty()) return false;
    // A cursor can come from the data and lie outside the list. Like a missing agent, an empty
    // list or an empty reference, it means no order is given.
    if (cursor < 0 || cursor >= static_cast<int>(points.size())) return false;
    auto* p = points[static_cast<std::size_t>(cursor)].get();
    if (!p) return false;
    eng::Vec3 at = p->transform().position();
    // A repeated order for the same spot is not counted as sent, so the pickers below leave their
    // cursor alone. In a list with a single point, the second call therefore returns false.
    if (a->hasDestination() && a->requestedDestination() == at) return false;
    a->setDestination(at);
    return true;
}

void TerroristController::SetNavMeshAgentWalkingPoint() {
    if (isDead() || !sendTo(WalkingPoints, walkingIndex)) return;
    // The cursor moves on after a successful send, so it names the next point and not the current
    // one. Three points are visited as 0, 1, 2, 0.
    if (++walkingIndex >= static_cast<int>(WalkingPoints.size())) walkingIndex = 0;
}

void TerroristController::SetNavMoveWhileFire() {
    if (isDead() || !sendTo(MoveWhileFire, MoveWhileFireIndex)) return;
    if (++MoveWhileFireIndex >= static_cast<int>(MoveWhileFire.size())) MoveWhileFireIndex = 0;
}

void TerroristController::SetAgentCoverPoint() {
    if (isDead() || !sendTo(CoverPoints, CurrentCoverPoint)) return;
    // Running starts after a successful send. When nothing was sent, the enemy keeps its present
    // pose and speed.
    RunningAnim();
    isGoToCover = true;
    // With three points and PingPong the order is 0, 1, 2, 0; without it the cursor stays on 2,
    // the last cover.
    if (++CurrentCoverPoint >= static_cast<int>(CoverPoints.size()))
        CurrentCoverPoint = PingPong ? 0 : static_cast<int>(CoverPoints.size()) - 1;
}

void TerroristController::SetAgentAlertPoint() {
    // Once canCrouch is set, no more alert points are handed out from here and the enemy holds its
    // place.
    if (isDead() || canCrouch || !sendTo(AlertPoints, runningIndex)) return;
    RunningAnim();
    if (++runningIndex >= static_cast<int>(AlertPoints.size())) {
        if (PingPong) {
            runningIndex = 0;
        } else {
            runningIndex = static_cast<int>(AlertPoints.size()) - 1;
            // Set as the last point is sent, while the enemy may still be running there.
            // _roaming_standing_shooting reads it to change over to holding its position.
            canCrouch = true;
        }
    }
}

// ---- alerts, flashes, hits, death ----------------------------------------------

void TerroristController::getAlert() {
    if (isDead() || !canAlertOther) return;
    // A shout still pending is dropped first, so one alert gives one shout. The random delay of up
    // to 3 seconds spreads the voices when many enemies are woken together.
    cancelInvoke("AlerfSoundWithDelay");
    invoke("AlerfSoundWithDelay", world().random().range(0.0f, 3.0f));
    // Ends the calm sequence, such as _roaming, before the combat one starts. Otherwise both would
    // steer the same agent and animator.
    stopAllSequences();
    canAlertOther = false;
    startNamed(alertSequenceFor(MyName));
}

void TerroristController::MakeEnemyFlash() {
    if (isDead()) return;
    playRandom(flashSound);
    setB("isFlash", true);
    // Update counts the flash down from here. flashTime is refilled when a flash ends, not when
    // one begins, so a second flash during the first adds no time.
    isFlashed = true;
}

void TerroristController::damageHit(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos,
                                    eng::GameObject* /*attacker*/, bool /*isPlayer*/, bool /*isExplosion*/,
                                    bool isHeadShot) {
    // A NaN would turn Health into NaN, for which the "Health > 0" test below is false, and the
    // hit would count as a kill.
    if (isDead() || !std::isfinite(damage)) return;
    trigger("HitTrg");
    playRandom(HitSound);
    Health -= damage;
    // The bar takes a share of the starting health: 100 less a hit of 30 shows 0.7. A starting
    // health of 0 shows 0 instead of dividing by it.
    if (auto* hl = HealthLocator.get()) hl->updateBarValue(totalhealth > 0.0f ? Health / totalhealth : 0.0f);
    // This comes before the death test, so an enemy killed by its first hit still alerts the
    // others.
    if (canAlertOther) {
        // The first hit on anyone wakes every terrorist that is still unaware.
        for (auto* other : world().findObjectsOfType<TerroristController>()) other->getAlert();
    }
    if (Health > 0.0f || dead) return;
    Health = 0.0f;
    if (auto* hl = HealthLocator.get()) hl->DestroyHealthBar();
    // Kept for RagdollInstantiate, which uses them to aim the push on the ragdoll.
    attackDir2 = attackDir;
    attackerPos2 = attackerPos;
    // Set before the mission is told, so a further hit on this enemy returns at the test above and
    // the kill is counted once.
    dead = true;
    eng::Log::write("enemy killed terrorist controller");
    // Missions count terrorists like soldiers: the live mission's level takes the kill
    // (a story level counts it when the first child is tagged "sniperEnemy"), and the head shot.
    if (auto* mission = MissionController::live()) {
        if (isHeadShot) mission->AddHeadShot();
        mission->enemyKilled(gameObject());
    }
    Dead();
}

void TerroristController::Dead() {
    defaultAnim();
    playRandom(DeadSound);
    // No sequence may go on steering the pose, which is about to be copied to the ragdoll. The
    // ragdoll step comes last because it destroys this object.
    stopAllSequences();
    RagdollInstantiate();
}

void TerroristController::CopyTransformsRecurse(eng::GameObject& src, eng::GameObject& dst) {
    // The parent is posed before its children. The poses are set in world space, and moving a
    // parent afterwards would carry the placed children along.
    dst.transform().setPositionAndRotation(src.transform().position(), src.transform().rotation());
    // Parts are switched on but not off: a part that is inactive in the source keeps the state it
    // has in the copy.
    if (src.activeSelf()) dst.setActive(true);
    // Parts are matched by name. A part of the copy with no namesake keeps its template pose, and
    // nothing below it is visited.
    for (auto* child : dst.children())
        if (auto* from = src.findChild(child->name())) CopyTransformsRecurse(*from, *child);
}

void TerroristController::RagdollInstantiate() {
    auto* tmpl = deadReplacement.get();
    if (!tmpl) return;
    eng::GameObject& copy = world().instantiate(*tmpl);
    copy.transform().setPositionAndRotation(transform().position(), transform().rotation());
    deadRagdoll = &copy;
    // From here on the member points at the copy's component, so the setEnabled call near the end
    // starts the removal of the ragdoll and not of this object.
    RemoveBodyComponent = copy.getComponentInChildren<RemoveBody>(true);
    if (auto* skin = CurrentMat.get())
        if (auto* tm = copy.getComponentInChildren<terroristMaterial>(true)) tm->MaterialChange(skin->material);
    // Takes over the pose of the moment of death, so that the ragdoll starts to fall from there.
    CopyTransformsRecurse(gameObject(), copy);

    // Push the body the killing shot went through, or the whole ragdoll away from the shooter.
    // The copy's bodies were just posed: the probe must see them where they now are.
    eng::Physics::SyncTransforms(world());
    eng::RaycastHit hit;
    bool pushedOne = false;
    // A direction close to zero cannot be normalized, so the cast is skipped and the general push
    // below is used. The probe is a sphere of radius 0.2 with a reach of 750.
    if (attackDir2.length() > 1e-6f &&
        eng::Physics::SphereCast(world(), attackerPos2, 0.2f, attackDir2.normalized(), hit, 750.0f, raymask) &&
        hit.rigidbody && attackDir2.x != 0.0f) {
        hit.rigidbody->AddForce(attackDir2 * 50.0f, eng::ForceMode::Impulse);
        pushedOne = true;
    }
    if (!pushedOne) {
        // Starting 2.5 units below the attacker tilts the push upwards. For an attacker at the
        // origin and a victim at (10, 0, 0), the direction is about (0.97, 0.24, 0). Each body
        // then draws its own strength, so the limbs do not all move alike.
        eng::Vec3 from = attackerPos2 + eng::Vec3::up() * -2.5f;
        eng::Vec3 away = (transform().position() - from).normalized();
        for (auto* body : copy.getComponentsInChildren<eng::Rigidbody>(true))
            body->AddForce(away * world().random().range(5.0f, 10.0f), eng::ForceMode::Impulse);
    }
    if (auto* rb = RemoveBodyComponent.get()) rb->setEnabled(true);
    // Destroyed last, because the steps above still read this object's position and parts.
    world().destroy(&gameObject());
}

// ---- sequences -------------------------------------------------------------------

void TerroristController::startNamed(const std::string& name) {
    // Callers may pass the empty name that alertSequenceFor gives for an unknown enemy. Nothing in
    // this method stops a running sequence; a caller that wants a replacement calls
    // stopAllSequences first.
    if (name.empty()) return;
    eng::Sequence s;
    if (name == "_roaming") s = _roaming();
    else if (name == "_reload_and_shoot") s = _reload_and_shoot();
    else if (name == "_roaming_standing_shooting") s = _roaming_standing_shooting();
    else if (name == "_standing_shooting") s = _standing_shooting();
    else if (name == "RocketLauncherBehaviour") s = RocketLauncherBehaviour();
    else if (name == "AggressiveBehaviour") s = AggressiveBehaviour();
    else if (name == "TacticalExpertStatic") s = TacticalExpertStatic();
    else if (name == "MoveStaticAndFire") s = MoveStaticAndFire();
    else if (name == "TacticalEnemyBehaviour") s = TacticalEnemyBehaviour();
    else if (name == "CoverThenAlertAndAttack") s = CoverThenAlertAndAttack();
    else if (name == "TacticalCoverInOut") s = TacticalCoverInOut();
    else return;
    startSequence(name, std::move(s));
}

// ---- behaviour phases shared by the modes -------------------------------------------

// Rises from a crouch: stops where it is, stands, and half a second later is up.
eng::Sequence TerroristController::standUp() {
    // This clears IsShoot as well, so callers switch the fire on after standUp and not before.
    stoped();
    setB("isCrouch", false);
    co_await eng::Wait(0.5);
    setF("StandingPose", 0.1f);
}

// Makes for an alert point aiming at the player for aimLo..aimHi whole seconds, then
// reloads and crouches a second later.
eng::Sequence TerroristController::aimReloadCrouch(int aimLo, int aimHi) {
    runing("Alert");
    // Update now holds the fire until the point is reached, so the running time is part of the
    // wait below. With limits 3 and 5, the whole phase before the reload lasts 3, 4 or 5 seconds.
    CurrentBehave = Behave::AIMING_PLAYER;
    co_await eng::Wait(wholeSeconds(aimLo, aimHi));
    reload();
    // Follows reload() with no wait between them. In AIMING_PLAYER, Update could set IsShoot
    // again.
    CurrentBehave = Behave::Select;
    co_await eng::Wait(1.0);
    setB("isCrouch", true);
}

eng::Sequence TerroristController::_roaming() {
    for (;;) {
        // Raised before walking so that the loop below has something to wait for. Update lowers it
        // on arrival, in the WALKING case, and the enemy then rests 3 or 4 seconds before the next
        // point.
        IsPlayerWalking = true;
        walking();
        while (IsPlayerWalking) co_await eng::Wait(0.2);
        co_await eng::Wait(wholeSeconds(3, 4));
    }
}

eng::Sequence TerroristController::_reload_and_shoot() {
    for (;;) {
        // Update has no case for Select, so it leaves the pose alone while the enemy gets up.
        CurrentBehave = Behave::Select;
        co_await standUp();
        CurrentBehave = Behave::AIMING_PLAYER;
        runing("Alert");
        co_await eng::Wait(wholeSeconds(4, 6));
        // Halts the agent too, so the reload happens on the spot even if the alert point was not
        // reached in time.
        defaultAnim();
        setB("IsShoot", false);
        CurrentBehave = Behave::Select;
        playRandom(ReloadSound);  // even over a sound still playing
        trigger("ReloadTrg");
        co_await eng::Wait(1.0);
        setB("isCrouch", true);
        co_await eng::Wait(wholeSeconds(2, 4));
        co_await standUp();
        // The second attack of the round. It moves on to another alert point if one is still to be
        // had, and otherwise fires from where the enemy stands.
        co_await aimReloadCrouch(3, 5);
        co_await eng::Wait(wholeSeconds(2, 3));
    }
}

eng::Sequence TerroristController::_roaming_standing_shooting() {
    for (;;) {
        if (canCrouch) {
            // The last alert point is reached: hold it, crouching and standing to fire.
            setB("IsShoot", false);
            CurrentBehave = Behave::Select;
            setB("isCrouch", true);
            co_await eng::Wait(wholeSeconds(4, 6));
            co_await standUp();
            // In this mode Update just turns the enemy towards the player, so the sequence itself
            // switches the fire on here and off through reload().
            CurrentBehave = Behave::Crouching;
            setB("IsShoot", true);
            co_await eng::Wait(wholeSeconds(4, 5));
            reload();
            CurrentBehave = Behave::Select;
            // canCrouch is not cleared here, so later rounds come back to this branch.
            continue;
        }
        co_await standUp();
        co_await aimReloadCrouch(5, 8);
        co_await eng::Wait(1.0);
        // Up again without stopping first: it is still where it crouched.
        setB("isCrouch", false);
        co_await eng::Wait(0.5);
        setF("StandingPose", 0.1f);
        // Asks for a further alert point, so one round can cover two of them. If the first one was
        // the last, no point is sent and the enemy fires from its place.
        co_await aimReloadCrouch(6, 10);
        co_await eng::Wait(wholeSeconds(5, 6));
    }
}

eng::Sequence TerroristController::_standing_shooting() {
    for (;;) {
        setB("IsShoot", false);
        co_await standUp();
        // Must come after standUp, which clears the flag. This sequence asks for no destination;
        // in StandingRoof, Update just turns the enemy to the player.
        setB("IsShoot", true);
        CurrentBehave = Behave::StandingRoof;
        co_await eng::Wait(wholeSeconds(4, 5));
        reload();
        co_await eng::Wait(1.0);
        setB("isCrouch", true);
        // May draw 0, in which case the enemy rises again at once.
        co_await eng::Wait(wholeSeconds(0, 4));
    }
}

eng::Sequence TerroristController::RocketLauncherBehaviour() {
    for (;;) {
        // Update has no case for STANDING, so the poses set below stay as they are.
        CurrentBehave = Behave::STANDING;
        co_await eng::Wait(1.0);
        stoped();
        trigger("ReloadTrg");
        co_await eng::Wait(3.0);
        setF("StandingPose", 0.5f);
        co_await eng::Wait(0.2);
        co_await eng::Wait(wholeSeconds(3, 4));
        // The pose value moves by at most 10 per second: at 0.016 seconds per frame a step is up
        // to 0.16, so a gap of 0.1 closes in one frame. The exact comparison relies on moveTowards
        // returning the target itself once it is within a step.
        while (smoothDelta != 0.3f) {
            smoothDelta = eng::mathf::moveTowards(smoothDelta, 0.3f, 10.0f * world().time().deltaTime());
            setF("StandingPose", smoothDelta);
            co_await eng::NextFrame();
        }
        co_await eng::Wait(wholeSeconds(7, 11));
        while (smoothDelta != 0.4f) {
            smoothDelta = eng::mathf::moveTowards(smoothDelta, 0.4f, 10.0f * world().time().deltaTime());
            setF("StandingPose", smoothDelta);
            co_await eng::NextFrame();
        }
        co_await eng::Wait(world().random().range(0.5f, 2.0f));
    }
}

eng::Sequence TerroristController::AggressiveBehaviour() {
    for (;;) {
        co_await standUp();
        runing("Alert");
        // In this mode Update aims on the way as well as at the point, so the attack does not wait
        // for the arrival.
        CurrentBehave = Behave::AggressiveBeh;
        setB("IsShoot", true);
        co_await eng::Wait(wholeSeconds(5, 8));
        reloadSound();
        trigger("ReloadTrg");
        co_await eng::Wait(1.0);
        setB("isCrouch", true);
        co_await eng::Wait(1.0);
    }
}

eng::Sequence TerroristController::TacticalExpertStatic() {
    reloadSound();
    // The delay is taken once: clearing the flag keeps later sequences from waiting again.
    // Meanwhile AIMING_RANDOM makes Update hold the standing pose.
    if (AlertDelayTime) {
        AlertDelayTime = false;
        CurrentBehave = Behave::AIMING_RANDOM;
        co_await eng::Wait(AlertTime);
    }
    co_await standUp();
    runing("Alert");
    // Both branches use TacticalShoot, and the flag decides between them: false lets Update aim
    // and fire during the run, true holds this until Update reports the arrival.
    if (isFireWhileRunning) {
        CurrentBehave = Behave::TacticalShoot;
        WaitForAttackDelay = false;
    } else {
        WaitForAttackDelay = true;
        CurrentBehave = Behave::TacticalShoot;
        while (WaitForAttackDelay) co_await eng::Wait(0.2);
    }
    co_await eng::Wait(rangeOf(FireTime));
    setB("IsShoot", false);
    // Hands over to an endless loop of moving and firing, after which this sequence ends.
    startNamed("MoveStaticAndFire");
}

eng::Sequence TerroristController::MoveStaticAndFire() {
    for (;;) {
        stoped();
        // Sets the same animation values as walking(), which cannot be called here because it
        // would send the agent to a patrol point at patrol speed.
        setF("Vertical", _walkSpeedAnim);
        setF("Horizontal", 0.0f);
        setF("InputMagnitude", 1.0f);
        setF("StandingPose", 0.0f);
        setB("IsStopRU", false);
        setB("IsStopLU", false);
        if (auto* a = navAgent.get()) {
            a->speed = 2.0f;  // a careful walk, not the patrol pace
            a->resume();
        }
        SetNavMoveWhileFire();
        // Both flags are reset before the loop below starts to poll, or the arrival at the
        // previous point would count for this one too.
        MoveAndFireWaitNext = false;
        WaitForAttackDelay = true;
        CurrentBehave = Behave::TacticalMoveAndFire;
        while (WaitForAttackDelay) co_await eng::Wait(0.2);
        co_await eng::Wait(rangeOf(FireTime));
        setB("IsShoot", false);
        // Rounds left over carry on to the next point. With a clip of 10 and bursts of 6, the
        // first burst leaves 4 and the second -2, and then the reload follows.
        if (FireBurst > 0) continue;
        trigger("ReloadTrg");
        co_await eng::Wait(2.0);
        FireBurst = FireClipSize;
    }
}

// Each round attacks, from an alert point or from the present place, and then either crouches on
// the spot or runs for cover. The pattern lists choose between these, and FireBurst decides when
// to reload. Some settings hand the enemy over to another sequence instead.
eng::Sequence TerroristController::TacticalEnemyBehaviour() {
    for (;;) {
        // Remembers whether this round hid on the spot; if so, the end of the round adds another
        // pause.
        bool attackDelay = false;
        if (AlertDelayTime) {
            AlertDelayTime = false;
            CurrentBehave = Behave::AIMING_RANDOM;
            co_await eng::Wait(AlertTime);
        }
        reloadSound();
        stoped();
        // An enemy set to open with cover does so in the first round alone, as the flag is cleared
        // further down. DontGoToAtack then keeps the later rounds from running to alert points.
        if (OnStartGoCover) {
            DontGoToAtack = true;
            runing("Cover");
        } else if (!DontGoToAtack) {
            runing("Alert");
        }
        // Without PingPong, extra pauses begin once there have been as many attacks as alert
        // points. With three points, rounds one to three start at once and the fourth is the first
        // to wait.
        if (AttackingCount >= static_cast<int>(AlertPoints.size()) && !PingPong) {
            CurrentBehave = Behave::Select;
            setB("IsShoot", false);
            co_await eng::Wait(rangeOf(AttackDelay));
        }
        AttackingCount += 1;
        if (isFireWhileRunning && !OnStartGoCover) {
            CurrentBehave = Behave::TacticalShoot;
            WaitForAttackDelay = false;
        } else if (!isFireWhileRunning && OnStartGoCover) {
            CurrentBehave = Behave::TacticalMove;
            // Raised here and lowered by Update on arrival; the enemy does not fire on the way.
            WaitForCoverDelay = true;
            while (WaitForCoverDelay) co_await eng::Wait(0.2);
        } else if (!isFireWhileRunning) {
            WaitForAttackDelay = true;
            CurrentBehave = Behave::TacticalShoot;
            while (WaitForAttackDelay) co_await eng::Wait(0.2);
        }
        if (OnStartGoCover) {
            setB("isCrouch", true);
            OnStartGoCover = false;
            co_await eng::Wait(rangeOf(CoverDelay));
        } else {
            setB("isCrouch", false);
            co_await eng::Wait(0.5);
            setF("StandingPose", 0.1f);
            co_await eng::Wait(rangeOf(FireTime));
        }
        // Fire and CurrentBehave are switched off together, so Update does not open fire again
        // during the steps that follow.
        setB("IsShoot", false);
        CurrentBehave = Behave::Select;
        attackDelay = false;
        // Enemies set to lean in and out change to that sequence after their first attack, and
        // this one ends.
        if (isCoverInOut && !AttackToCover_Hide) {
            stopAllSequences();
            startNamed("TacticalCoverInOut");
            co_return;
        }
        reloadSound();
        // Reloads only when the clip is used up; otherwise the remaining rounds stay for the next
        // attack.
        if (FireBurst <= 0) {
            trigger("ReloadTrg");
            co_await eng::Wait(2.0);
            FireBurst = FireClipSize;
        }
        // An entry of 1 means hiding on the spot, other values mean running to cover. The pattern
        // {1, 0} alternates between the two, and an empty list means cover each round.
        if (entry(Hide_And_Fire, Hide_FireCount) == 1) {
            // Crouch where it stands, then rise and fire.
            CurrentBehave = Behave::Select;
            setB("isCrouch", true);
            co_await eng::Wait(rangeOf(AttackDelay));
            CurrentBehave = Behave::TacticalShoot;
            setB("isCrouch", false);
            co_await eng::Wait(0.5);
            setF("StandingPose", 0.1f);
            WaitForAttackDelay = false;
            co_await eng::Wait(rangeOf(FireTime));
            setB("IsShoot", false);
            attackDelay = true;
            CurrentBehave = Behave::Select;
        } else {
            runing("Cover");
            // After this, rounds no longer run to alert points, so the enemy fights on from its
            // cover.
            if (HideFireAfterCover) DontGoToAtack = true;
            CurrentBehave = Behave::TacticalMove;
            setB("IsShoot", false);
            WaitForCoverDelay = true;
            while (WaitForCoverDelay) co_await eng::Wait(0.2);
            // An entry of 1 makes the enemy crouch as it reaches the cover, before the pause
            // below.
            if (entry(Up_Down, up_down_index) == 1) setB("isCrouch", true);
            advance(up_down_index, Up_Down);
            if (AttackToCover_Hide) {
                stopAllSequences();
                startNamed("TacticalCoverInOut");
            }
            // The flag is raised when a cover point is first sent, so an enemy that has had none
            // does not wait here.
            if (isGoToCover) co_await eng::Wait(rangeOf(CoverDelay));
            if (AttackCoverThenAttack) {
                stopAllSequences();
                startNamed("CoverThenAlertAndAttack");
            }
        }
        advance(Hide_FireCount, Hide_And_Fire);
        // The clip was checked before this round's hiding phase, so this catches the rounds fired
        // after rising on the spot.
        if (FireBurst <= 0) {
            trigger("ReloadTrg");
            co_await eng::Wait(1.0);
            FireBurst = FireClipSize;
        }
        setB("isCrouch", true);
        if (attackDelay) co_await eng::Wait(rangeOf(AttackDelay));
    }
}

// Goes back and forth between one alert point and one cover point. It calls sendTo directly
// instead of the pickers, so neither cursor moves and the same two places are used each time.
eng::Sequence TerroristController::CoverThenAlertAndAttack() {
    for (;;) {
        stoped();
        sendTo(AlertPoints, runningIndex);
        // Needed even if sendTo gave no new order, because stoped() has halted the agent and this
        // resumes it.
        RunningAnim();
        if (isFireWhileRunning) {
            CurrentBehave = Behave::TacticalShoot;
            WaitForAttackDelay = false;
        } else {
            WaitForAttackDelay = true;
            CurrentBehave = Behave::TacticalShoot;
            while (WaitForAttackDelay) co_await eng::Wait(0.2);
        }
        setB("isCrouch", false);
        co_await eng::Wait(0.5);
        setF("StandingPose", 0.1f);
        co_await eng::Wait(rangeOf(FireTime));
        setB("IsShoot", false);
        reloadSound();
        if (FireBurst <= 0) {
            trigger("ReloadTrg");
            co_await eng::Wait(2.0);
            FireBurst = FireClipSize;
        }
        sendTo(CoverPoints, CurrentCoverPoint);
        RunningAnim();
        CurrentBehave = Behave::TacticalMove;
        setB("IsShoot", false);
        // Firing is off during the run back, and Update lowers this flag once the cover is
        // reached.
        WaitForCoverDelay = true;
        while (WaitForCoverDelay) co_await eng::Wait(0.2);
        if (entry(Up_Down, up_down_index) == 1) setB("isCrouch", true);
        advance(up_down_index, Up_Down);
        co_await eng::Wait(rangeOf(CoverDelay));
    }
}

eng::Sequence TerroristController::TacticalCoverInOut() {
    for (;;) {
        // Update has no case for TacticalCover, so nothing disturbs the lean.
        CurrentBehave = Behave::TacticalCover;
        // An entry of 0 or an empty list leans left, other values lean right; {0, 1} changes sides
        // each round. The name is kept in a variable so that the same side is cleared after the
        // wait.
        const char* lean = entry(CoverInOut, coverCount) != 0 ? "isCoverRight" : "isCoverLeft";
        setB(lean, true);
        co_await eng::Wait(rangeOf(CoverDelay));
        setB(lean, false);
        advance(coverCount, CoverInOut);
        co_await eng::Wait(1.0);
        // No point is sent here: the enemy rises and fires from where it leaned, and Update opens
        // the fire.
        CurrentBehave = Behave::TacticalShoot;
        setB("isCrouch", false);
        co_await eng::Wait(0.5);
        setF("StandingPose", 0.1f);
        co_await eng::Wait(rangeOf(FireTime));
        setB("IsShoot", false);
        reloadSound();
        // Reloading happens while the enemy stands, before the next lean begins.
        if (FireBurst <= 0) {
            trigger("ReloadTrg");
            co_await eng::Wait(2.0);
            FireBurst = FireClipSize;
        }
    }
}

}  // namespace sf
