#include "app/headless/bot/Bot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"

namespace sfbot {
namespace {

constexpr float kMaxTurnRate = 360.0f;   // degrees per second
constexpr double kReaction = 0.25;       // seconds from first sight to the first shot
constexpr float kLowHealth = 55.0f;      // percent: time to break contact
constexpr float kVideoSafeRange = 25.0f; // metres: no soldier this near while a health video plays
constexpr float kEngageRange = 24.0f;    // metres: stand and shoot inside this
constexpr double kReloadCover = 2.5;     // seconds in cover for a reload under fire
constexpr float kGrenadeNear = 7.8f;     // metres: a group nearer than this is inside the blast
constexpr float kGrenadeFar = 9.5f;      // and one farther is beyond a throw
constexpr double kGrenadeBackOff = 1.5;  // seconds walking away from the group after a throw
constexpr int kCoverAgainLoss = 10;      // health points lost after a low-health cover before the next
constexpr int kUnderFireLoss = 15;       // health points lost inside the window below: take cover
constexpr double kUnderFireWindow = 1.5; // seconds
constexpr double kFireCover = 3.0;       // seconds out of sight after such a loss
constexpr double kGoalPatience = 5.0;   // seconds at a device spot for its button to show
constexpr double kGoalShootLimit = 40.0; // seconds of shooting at a goal before giving it up
constexpr float kGoalShootRange = 18.0f; // metres: close enough to hit a goal's object
constexpr std::uint32_t kShotMask = (1u << 0) | (1u << 1) | (1u << 10) | (1u << 13);

// Captions of screens that only need to be dismissed, in the order a player would try them.
constexpr std::string_view kDismiss[] = {"TAKE 300", "NO, THANKS", "GOT IT", "COLLECT", "OK", "CLOSE", "RESUME"};
constexpr std::string_view kWinHeadings[] = {"MISSION COMPLETE", "HOSTAGES SAVED", "BOMB PLANTED", "LEVEL COMPLETE"};

float deltaAngle(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}
float degrees(float rad) { return rad * 57.2957795f; }

bool isUnder(const eng::GameObject* go, const eng::GameObject* root) {
    for (; go; go = go->parent())
        if (go == root) return true;
    return false;
}

// SFBOT_TRACE=1 traces twice a second; a value below 1 is the interval in seconds.
double traceInterval() {
    static const double every = [] {
        const char* v = std::getenv("SFBOT_TRACE");
        if (!v) return 0.0;
        double d = std::atof(v);
        return d > 0 && d < 1 ? d : 0.5;
    }();
    return every;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string tenths(double seconds) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", seconds);
    return b;
}

}  // namespace

Bot::Bot(eng::World& w, Controls& hands, std::uint64_t seed)
    : world_(w), hands_(hands), senses_(w), rng_(seed * 0x9E3779B97F4A7C15ull + 12345) {}

void Bot::setGoal(const Goal& g) {
    goal_ = g;
    phase_ = g.mode == Goal::Mode::Loaded ? Phase::Briefing : Phase::Menu;
    stats_ = {};
    playStart_ = -1;
    continueUsed_ = sawFailure_ = sawHeadShot_ = false;
    videoPacks_ = 0;
    healthOfferAt_ = ammoOfferAt_ = 0;
    grenadeHeld_ = grenadeFiring_ = grenadesUseless_ = false;
    backOffUntil_ = -1;
    grenadesBefore_ = -1;
    zoomed_ = false;
    semiAuto_ = false;
    sawMenu_ = false;
    menuTaps_ = 0;
    lastAlive_ = lastMagazine_ = -1;
    firstSeen_.clear();
    lastSeen_.clear();
    haveLastView_ = false;
    coverUntil_ = -1;
    reloadCover_ = false;
    healthSeen_.clear();
    nextFireCoverAt_ = 0;
    goalsDone_.clear();
    goalObject_.reset();
    goalHoldButton_.reset();
    goalStartedAt_ = goalArrivedAt_ = goalPressedAt_ = -1;
    goalPresses_ = 0;
}

void Bot::giveUp(const std::string& why) {
    if (phase_ == Phase::Done) return;
    releaseGoalHold();
    setFire(false);
    hands_.releaseAll();
    // Say what stood in the way: the screen the bot was stuck on, or the soldiers left.
    std::string where = why;
    if (phase_ == Phase::Menu) where += ": still in the menus (" + senses_.scene() + ")";
    else if (phase_ == Phase::Briefing) where += ": no briefing or controls appeared";
    else if (phase_ == Phase::Leaving) {
        // A mission a player cannot leave is not a mission done.
        where = stats_.outcome + ", but the result screen could not be left (" + why + ")";
        stats_.outcome.clear();
    }
    else {
        where += ": " + std::to_string(senses_.enemies().size()) + " soldiers still standing after " +
                 std::to_string(stats_.hits) + " hits, " + std::to_string(stats_.kills) + " kills";
        where += goalSummary();
    }
    finish("timeout", where);
}

void Bot::finish(const std::string& outcome, const std::string& reason) {
    if (stats_.outcome.empty()) {
        stats_.outcome = outcome;
        stats_.reason = reason;
        if (playStart_ >= 0) stats_.seconds = world_.time().time() - playStart_;
        if (senses_.hud().health >= 0) stats_.health = senses_.hud().health;
    }
    if (goal_.leave && outcome != "timeout") {
        phase_ = Phase::Leaving;
        return;
    }
    phase_ = Phase::Done;
}

// ---- each frame ---------------------------------------------------------------

bool Bot::traceNow() const {
    double every = traceInterval();
    return every > 0 && std::fmod(now_, every) < world_.time().unscaledDeltaTime();
}

void Bot::think() {
    now_ += world_.time().unscaledDeltaTime();
    hands_.beginFrame(world_);
    senses_.refresh();
    // SFBOT_TRACE=1: what the bot sees, twice a second, on stderr (for working on the bot).
    if (traceNow()) {
        std::string b;
        for (auto& x : senses_.buttons()) b += "[" + x.caption + "]";
        int vis = 0;
        for (auto& e : senses_.enemies()) vis += e.visible;
        auto* pl = senses_.player();
        eng::Vec3 pos = pl ? pl->transform().position() : eng::Vec3{};
        std::fprintf(stderr, "t=%.2f phase=%d scene=%s hp=%d mag=%d spare=%d enemies=%zu vis=%d pos=(%.1f,%.1f,%.1f) yaw=%.0f pitch=%.0f gain=%.2f/%.2f stick=%d pad=%d %s\n",
                     now_, static_cast<int>(phase_), senses_.scene().c_str(), senses_.hud().health, senses_.hud().magazine,
                     senses_.hud().spare, senses_.enemies().size(), vis, pos.x, pos.y, pos.z, yaw(), pitch(), gainX_, gainY_,
                     senses_.stick() != nullptr, senses_.lookPad() != nullptr, b.c_str());
        // Off the controls (a screen, a sequence): what it says.
        if (!senses_.stick() || std::getenv("SFBOT_TEXTS")) {
            std::string t;
            for (auto& x : senses_.texts()) t += "\"" + x.text.substr(0, 40) + "\" ";
            std::fprintf(stderr, "  texts: %s\n", t.c_str());
        }
    }
    if (phase_ == Phase::Done) return;

    if (phase_ == Phase::Leaving) {
        setFire(false);
        hands_.stick(nullptr, {});
        hands_.look(nullptr, {});
        if (senses_.scene() == "MainMenu" && senses_.button("STORY MISSION")) {
            phase_ = Phase::Done;
            return;
        }
        if (now_ >= nextTapAt_) tapAny({"COLLECT", "HOME"}) || tapAny({"II"});
        return;
    }
    if (phase_ == Phase::Menu) {
        if (senses_.scene() == "MainMenu") sawMenu_ = true;
        if (senses_.scene() == "Gameplay" && sawMenu_) {
            phase_ = Phase::Briefing;
        } else if (senses_.scene() == "Gameplay") {
            // Still in the last mission: home first, by its own screens or the pause menu.
            setFire(false);
            hands_.stick(nullptr, {});
            hands_.look(nullptr, {});
            if (now_ >= nextTapAt_) tapAny({"COLLECT", "HOME"}) || tapAny({"II"});
            return;
        } else {
            navigateMenu();
            return;
        }
    }
    if (handleScreens()) return;
    if (phase_ == Phase::Playing) play();
}

// ---- screens ------------------------------------------------------------------

bool Bot::tapCaption(std::string_view caption, Action a) {
    const SeenButton* b = senses_.button(caption);
    if (!b || now_ < nextTapAt_) return false;
    hands_.tap(*b->object, a);
    nextTapAt_ = now_ + 0.6;
    ++menuTaps_;
    return true;
}

bool Bot::tapAny(std::initializer_list<std::string_view> captions) {
    for (auto c : captions)
        if (tapCaption(c)) return true;
    return false;
}

bool Bot::navigateMenu() {
    if (senses_.scene() != "MainMenu" || senses_.advertShowing()) return false;
    for (auto c : kDismiss)
        if (tapCaption(c)) return true;
    if (goal_.mode == Goal::Mode::Story) {
        static constexpr std::string_view kDifficulty[] = {"EASY", "NORMAL", "HARD"};
        int d = std::clamp(goal_.number, 1, 3);
        // A saved checkpoint is offered first: a fresh start plays the whole mission.
        return tapCaption("RESTART") || tapCaption(kDifficulty[d - 1]) || tapCaption("STORY MISSION");
    }
    if (goal_.mode == Goal::Mode::Level) {
        std::string level = "LEVEL " + twoDigits(goal_.number);
        if (tapCaption(level)) return true;
        if (senses_.showsText("SELECT LEVEL")) {
            // The grid pages: the wanted level may be on a later page.
            return tapCaption("NEXT");
        }
        return tapCaption("MISSION 1") || tapCaption("LEVEL MODE");
    }
    return false;
}

// Briefings, hints, popups, the result and game-over screens. True when the frame was
// spent on a screen.
bool Bot::handleScreens() {
    if (senses_.advertShowing()) {
        // Nothing under an advert can be pressed; it ends by itself.
        setFire(false);
        hands_.releaseAll();
        nextTapAt_ = now_ + 0.5;
        return true;
    }
    bool failedScreen = senses_.showsText("MISSION FAILED");
    if (failedScreen && !sawFailure_) {
        ++stats_.deaths;
        failedSince_ = now_;
        setFire(false);
        hands_.releaseAll();
    }
    sawFailure_ = failedScreen;
    if (failedScreen) {
        // The continue offer is taken once; after a second death the mission is lost.
        if (!continueUsed_ && senses_.button("WATCH VIDEO TO CONTINUE")) {
            if (tapCaption("WATCH VIDEO TO CONTINUE")) continueUsed_ = true;
            return true;
        }
        // The offer may take a moment to fade in: a failure is final only after a look.
        if (!continueUsed_ && now_ - failedSince_ < 1.5) return true;
        if (senses_.button("HOME")) {
            if (now_ >= nextTapAt_) finish("lost", stats_.deaths > 1 ? "killed twice (the continue was used)" : "killed");
            return true;
        }
        // Something covers the failure screen (a store, a popup): dismissed below. A
        // failure that never offers a way home is still a loss.
        if (now_ - failedSince_ > 8.0) {
            finish("lost", "killed, and the failure screen offers no HOME");
            return true;
        }
    }
    if (senses_.showsText("OUT OF AMMO")) {
        // The store opens when every round is spent: a free pack for a video, twice at most.
        setFire(false);
        // The store asks before it plays the video: yes.
        if (senses_.button("YES")) {
            tapCaption("YES");
            return true;
        }
        if (videoPacks_ < 2 && senses_.button("WATCH VIDEO")) {
            if (tapCaption("WATCH VIDEO")) ++videoPacks_;
            return true;
        }
        tapCaption("CLOSE");
        return true;
    }
    // A result screen: one of the known headings, or any screen that offers the next
    // mission (the bomb and hostage panels carry headings of their own).
    bool won = !failedScreen && senses_.button("HOME") && senses_.button("NEXT");
    for (auto h : kWinHeadings)
        if (senses_.showsText(h) && (senses_.button("HOME") || senses_.button("NEXT"))) won = true;
    if (won) {
        setFire(false);
        hands_.releaseAll();
        finish("won", "");
        return true;
    }
    if (senses_.button("START")) {
        setFire(false);
        hands_.releaseAll();
        if (tapCaption("START")) {
            playStart_ = -1;
            phase_ = Phase::Playing;
        }
        return true;
    }
    // A menu over the game that offers only its hint (the hostage countdown's): read it.
    if (phase_ == Phase::Playing && !senses_.stick() && senses_.button("HINT")) {
        setFire(false);
        hands_.stick(nullptr, {});
        hands_.look(nullptr, {});
        tapCaption("HINT");
        return true;
    }
    for (auto c : kDismiss)
        if (senses_.button(c)) {
            setFire(false);
            hands_.stick(nullptr, {});
            hands_.look(nullptr, {});
            tapCaption(c);
            return true;
        }
    if (phase_ == Phase::Briefing && senses_.stick()) phase_ = Phase::Playing;  // no briefing on this mission
    return phase_ != Phase::Playing;
}

// ---- playing ------------------------------------------------------------------

float Bot::yaw() const {
    auto* cam = senses_.camera();
    if (!cam) return 0;
    eng::Vec3 f = cam->transform().forward();
    return degrees(std::atan2(f.x, f.z));
}

float Bot::pitch() const {
    auto* cam = senses_.camera();
    if (!cam) return 0;
    eng::Vec3 f = cam->transform().forward();
    return degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

void Bot::calibrateLook(float dYaw, float dPitch) {
    // Degrees per pixel from what the last drags did: the sensitivity in force, whatever it is.
    lookCmdX_ += lastLook_.x;
    lookObsX_ += dYaw;
    lookCmdY_ += lastLook_.y;
    lookObsY_ += dPitch;
    // One odd window (a scripted camera, a view at its limit) moves the estimate only so far.
    auto learn = [](float& gain, double& cmd, double& obs) {
        if (std::fabs(cmd) <= 80) return;
        double g = std::clamp(obs / cmd, 0.5 * gain, 2.0 * gain);
        if (obs / cmd > 0.01) gain = std::clamp(static_cast<float>(0.6 * gain + 0.4 * g), 0.03f, 3.0f);
        cmd = obs = 0;
    };
    learn(gainX_, lookCmdX_, lookObsX_);
    learn(gainY_, lookCmdY_, lookObsY_);
}

void Bot::turnToward(float yawDeg, float pitchDeg) {
    float dt = world_.time().deltaTime();
    float maxStep = kMaxTurnRate * std::max(dt, 1e-3f);
    float ey = deltaAngle(yaw(), yawDeg);
    float ep = std::clamp(pitchDeg, -60.0f, 60.0f) - pitch();
    // A share of the error per frame: the view smooths toward what it is told.
    float sy = std::clamp(ey * 0.3f, -maxStep, maxStep);
    float sp = std::clamp(ep * 0.3f, -maxStep, maxStep);
    eng::Vec2 px{sy / gainX_, sp / gainY_};
    // The pad ignores the tiniest moves: a small error gets a nudge just above that, none
    // gets the finger lifted.
    auto nudge = [](float v, float err) {
        if (std::fabs(err) < 0.12f) return 0.0f;
        if (std::fabs(v) < 0.3f) return err > 0 ? 0.3f : -0.3f;
        return v;
    };
    px.x = nudge(px.x, ey);
    px.y = nudge(px.y, ep);
    px.x = std::clamp(px.x, -120.0f, 120.0f);
    px.y = std::clamp(px.y, -120.0f, 120.0f);
    hands_.look(senses_.lookPad(), px);
    lastLook_ = px;
    lookedThisFrame_ = true;
}

void Bot::setFire(bool down) {
    if (down == fireDown_) return;
    const SeenButton* b = senses_.button("FIRE");
    if (down) {
        if (!b) return;
        hands_.hold(*b->object, Action::Fire, true);
        fireButton_ = b->object;
        fireSince_ = now_;
        shotsThisPress_ = 0;
        ++pressesWithoutShot_;
        fireDown_ = true;
    } else {
        if (auto* o = fireButton_.get()) hands_.hold(*o, Action::Fire, false);
        fireDown_ = false;
        // A long press that fired once: this gun fires once per press.
        if (now_ - fireSince_ >= 0.3 && shotsThisPress_ >= 1) semiAuto_ = shotsThisPress_ == 1;
    }
}

void Bot::countEvents() {
    const HudFigures& hud = senses_.hud();
    // A shot is a muzzle flash; a hit, a shot that left while the crosshair lay on a soldier.
    bool flash = senses_.muzzleFlash();
    if (flash && !sawFlash_) {
        ++stats_.shots;
        ++shotsThisPress_;
        pressesWithoutShot_ = 0;
        lastShotAt_ = now_;
        if (auto* cam = senses_.camera()) {
            eng::RaycastHit hit;
            if (eng::Physics::Raycast(world_, cam->transform().position(), cam->transform().forward(), hit, 150.0f,
                                      kShotMask, eng::QueryTriggerInteraction::Ignore))
                for (auto& e : senses_.enemies())
                    if (isUnder(hit.gameObject, e.object.get())) {
                        ++stats_.hits;
                        break;
                    }
        }
    }
    sawFlash_ = flash;
    lastMagazine_ = hud.magazine;
    int alive = static_cast<int>(senses_.enemies().size());
    if (lastAlive_ >= 0 && alive < lastAlive_) stats_.kills += lastAlive_ - alive;
    lastAlive_ = alive;
    bool head = senses_.showsText("HEADSHOT");
    if (head && !sawHeadShot_) ++stats_.headShots;
    sawHeadShot_ = head;
}

const Enemy* Bot::chooseTarget() {
    const Enemy* best = nullptr;
    for (auto& e : senses_.enemies()) {
        const eng::GameObject* object = e.object.get();
        const std::uint64_t key = object ? object->instanceId() : 0;
        if (!e.visible) {
            // Out of sight for a moment keeps the reaction; longer and it starts again.
            if (auto it = lastSeen_.find(key); it != lastSeen_.end() && now_ - it->second > 0.5) firstSeen_.erase(key);
            continue;
        }
        lastSeen_[key] = now_;
        if (!firstSeen_.count(key)) firstSeen_[key] = now_;
        if (now_ - firstSeen_[key] < kReaction) continue;
        // Stay on the current soldier; otherwise the nearest.
        if (target_ == object) return &e;
        if (!best || e.distance < best->distance) best = &e;
    }
    return best;
}

void Bot::aimAt(eng::Vec3 point, float) {
    auto* cam = senses_.camera();
    if (!cam) return;
    eng::Vec3 d = point - cam->transform().position();
    float ty = degrees(std::atan2(d.x, d.z));
    float tp = degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    turnToward(ty + aimError_.x, tp + aimError_.y);
}

void Bot::fight(const Enemy& e) {
    if (!(target_ == e.object.get())) {
        targetSince_ = now_;
        targetShots_ = stats_.shots;
    }
    target_ = e.object;
    // Long on one soldier and many shots gone without a kill: something the sights see
    // past stops the rounds (a corner at the muzzle, a rail). Step in closer for a while.
    if (now_ - targetSince_ > 8.0 && stats_.shots - targetShots_ > 25 && now_ > closeInUntil_ + 4.0) {
        closeInUntil_ = now_ + 2.5;
        targetSince_ = now_;
        targetShots_ = stats_.shots;
    }
    auto* cam = senses_.camera();
    // The aim wanders: more with distance and with the bot's own movement.
    float speed = eng::Vec3{ownVelocity_.x, 0, ownVelocity_.z}.length();
    float sigma = 0.35f + 0.035f * e.distance + 0.45f * speed;
    // Through a scope the same hand error covers fewer degrees.
    if (auto* c = cam->getComponent<eng::Camera>(); c && c->fieldOfView > 1.0f && c->fieldOfView < baseFov_)
        sigma *= c->fieldOfView / baseFov_;
    if (now_ >= aimErrorUntil_) {
        std::normal_distribution<float> n(0.0f, sigma);
        aimError_ = {n(rng_), n(rng_) * 0.7f};
        aimErrorUntil_ = now_ + 0.35;
    }
    // The head when the hand is steady enough for it, the torso otherwise.
    // Only the head shows over cover: the head, however unsteady.
    bool head = (e.headVisible && !e.bodyVisible) || sigma < 0.4f * degrees(std::atan2(0.16f, std::max(e.distance, 1.0f)));
    eng::Vec3 point = head ? e.head : e.body;
    if (grenadeHeld_) {
        // A grenade in the hand: lobbed at the group, standing still; the nearer, the higher.
        eng::Vec3 v = e.body - cam->transform().position();
        turnToward(degrees(std::atan2(v.x, v.z)), grenadePitch(e.distance));
        hands_.stick(senses_.stick(), {});
        throwGrenadeIfGrouped(e);
        return;
    }
    aimAt(point, 0);

    eng::Vec3 d = point - cam->transform().position();
    float ty = degrees(std::atan2(d.x, d.z)) + aimError_.x;
    float tp = degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))) + aimError_.y;
    float off = std::hypot(deltaAngle(yaw(), ty), tp - pitch());
    // Inside the part aimed at, as the bot sees it: tighter for single shots.
    float half = head ? 0.16f : 0.3f;
    float tolerance = std::max(semiAuto_ ? 0.35f : 0.8f, degrees(std::atan2(half, std::max(e.distance, 1.0f))));
    bool onTarget = off < tolerance;
    if (traceNow())
        std::fprintf(stderr, "  fight %s y=%.2f/%.2f d=%.1f off=%.2f tol=%.2f err=(%.2f,%.2f) semi=%d zoom=%d head=%d\n", e.object->path().c_str(), e.body.y, e.head.y, e.distance, off,
                     tolerance, aimError_.x, aimError_.y, semiAuto_, zoomed_, head);

    // A gun that fires once per press at a far soldier: through the scope.
    bool wantZoom = semiAuto_ && e.distance > 8.0f;
    if (wantZoom != zoomed_ && now_ >= nextTapAt_ && senses_.button("ZOOM")) {
        setFire(false);
        if (tapCaption("ZOOM", Action::Zoom)) {
            // The view turns slower through the scope: each view keeps its own gain.
            std::swap(gainX_, otherGainX_);
            std::swap(gainY_, otherGainY_);
            zoomed_ = wantZoom;
        }
    }
    // The last round with nothing to reload: the shot after it opens the store, which
    // freezes the fight. The other gun instead.
    const HudFigures& fig = senses_.hud();
    bool haveAmmo = fig.magazine != 0 && !(fig.spare == 0 && fig.magazine >= 0 && fig.magazine <= 1);
    // Far off and closing in, a burst only spends the magazine: hold fire until near.
    bool inRange = e.distance <= kEngageRange + 4.0f || zoomed_ || semiAuto_;
    if (!haveAmmo) {
        // An empty gun under a held trigger opens the store: let go at once.
        setFire(false);
    } else if (fireDown_ && now_ < burstUntil_) {
        // A burst once begun is held to its end.
    } else if (onTarget && haveAmmo && now_ >= pauseUntil_ && inRange) {
        if (!fireDown_)
            burstUntil_ = now_ + (semiAuto_ ? 0.05 : std::uniform_real_distribution<double>(0.3, 0.6)(rng_));
        setFire(true);
        if (now_ >= burstUntil_) {
            setFire(false);
            pauseUntil_ = now_ + (semiAuto_ ? 0.3 : std::uniform_real_distribution<double>(0.12, 0.3)(rng_));
        }
    } else {
        setFire(false);
    }

    // Close in on far soldiers; hold still to shoot near ones. A slow single-shot gun keeps
    // its distance: it backs off from soldiers that come close.
    auto* player = senses_.player();
    if (e.distance > kEngageRange || (now_ < closeInUntil_ && e.distance > 3.0f)) walkTo(e.body, false, false);
    else if (semiAuto_ && e.distance < 16.0f && player) {
        eng::Vec3 away = player->transform().position() - e.body;
        auto spot = senses_.onMesh(player->transform().position() + away.normalized() * 2.0f, 1.0f);
        if (spot) steer(*spot - player->transform().position(), 0.75f);
        else hands_.stick(senses_.stick(), {});
    } else {
        hands_.stick(senses_.stick(), {});
    }
    throwGrenadeIfGrouped(e);
}

void Bot::steer(eng::Vec3 dir, float speed) {
    auto* cam = senses_.camera();
    if (!cam) return;
    eng::Vec3 f = cam->transform().forward();
    f.y = 0;
    f = f.normalized();
    eng::Vec3 r{f.z, 0, -f.x};
    dir.y = 0;
    dir = dir.normalized();
    eng::Vec2 v{eng::Vec3::dot(dir, r), eng::Vec3::dot(dir, f)};
    hands_.stick(senses_.stick(), v * speed);
}

// The mesh's shortest path hugs whatever it turns round: a doorway's jamb, the side of a
// stair that rises beside the walk. Each sharp turn is moved off the inside of the bend,
// where the mesh allows, so the body turns in the open and not against the corner.
std::vector<eng::Vec3> Bot::widenCorners(std::vector<eng::Vec3> path) const {
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        eng::Vec3 in = path[i] - path[i - 1], out = path[i + 1] - path[i];
        in.y = out.y = 0;
        const float lin = in.length(), lout = out.length();
        if (lin < 0.05f || lout < 0.05f) continue;
        in = in / lin;
        out = out / lout;
        if (eng::Vec3::dot(in, out) > 0.9f) continue;  // under about 25 degrees: no corner to speak of
        eng::Vec3 inside = out - in;
        if (inside.length() < 1e-3f) continue;
        inside = inside.normalized();
        for (float w : {0.6f, 0.3f}) {
            w = std::min(w, 0.4f * std::min(lin, lout));
            eng::Vec3 want = path[i] - inside * w;
            auto p = senses_.onMesh(want, 0.3f);
            if (!p) continue;
            eng::Vec3 d = *p - want;
            if (std::hypot(d.x, d.z) < 0.1f && std::fabs(d.y) < 0.4f) {
                path[i] = *p;
                break;
            }
        }
    }
    return path;
}

void Bot::walkTo(eng::Vec3 goal, bool run, bool faceAlong) {
    auto* player = senses_.player();
    if (!player) return;
    eng::Vec3 pos = player->transform().position();
    // Up on a ledge or a roof the mesh has no say: straight at the goal (the body stands
    // about a metre above its feet).
    const bool offMesh = !senses_.onMesh(eng::Vec3{pos.x, pos.y - 1.0f, pos.z}, 0.6f).has_value();
    if (offMesh) {
        path_.clear();
        corner_ = 0;
        replanAt_ = 0;
    } else if (now_ >= replanAt_ || eng::Vec3::distance(goal, pathGoal_) > 2.0f || corner_ >= path_.size()) {
        path_ = widenCorners(senses_.path(pos, goal));
        corner_ = path_.size() > 1 ? 1 : 0;
        pathGoal_ = goal;
        replanAt_ = now_ + 0.75;
    }
    while (corner_ < path_.size() && eng::Vec3::distance(eng::Vec3{path_[corner_].x, 0, path_[corner_].z},
                                                         eng::Vec3{pos.x, 0, pos.z}) < 0.7f)
        ++corner_;
    eng::Vec3 next = corner_ < path_.size() ? path_[corner_] : goal;
    eng::Vec3 dir = next - pos;
    dir.y = 0;
    if (dir.length() < 0.3f) {
        // There, but something stands right in front at knee height, or the ground is
        // taking the body up: a ledge, climbed by pushing on and looking up.
        auto* cam = senses_.camera();
        eng::Vec3 f = cam ? cam->transform().forward() : eng::Vec3{0, 0, 1};
        f.y = 0;
        f = f.normalized();
        eng::Vec3 knee = pos - eng::Vec3{0, 0.5f, 0};
        bool wall = !senses_.lineOfSight(knee, knee + f * 1.0f, player);
        if (wall || ownVelocity_.y > 0.05f) {
            turnToward(yaw(), 45.0f);
            hands_.stick(senses_.stick(), {0, 0.75f});
            return;
        }
        hands_.stick(senses_.stick(), {});
        return;
    }
    // Rising without a jump: a ledge or a rope takes the body up while the stick pushes on.
    // Looking up climbs faster; a side step now would drop off the edge.
    if (ownVelocity_.y > 0.1f) {
        eng::Vec3 look = dir.normalized();
        turnToward(degrees(std::atan2(look.x, look.z)), 45.0f);
        steer(dir, 0.75f);
        lastPos_ = pos;
        stuckCheckAt_ = now_ + 1.2;
        return;
    }
    // Stuck against something: a side step for a moment.
    if (now_ >= stuckCheckAt_) {
        if (eng::Vec3::distance(pos, lastPos_) < 0.4f && now_ > unstickUntil_ + 1.0) {
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            unstickDir_ = eng::Vec2{u(rng_), -0.5f}.normalized();
            unstickUntil_ = now_ + 0.8;
            replanAt_ = 0;
            // Something the mesh does not know stands in the way (a door swung open into
            // the walk): a spot beside it from where both legs are clear, as the eye sees.
            sidestep_ = false;
            eng::Vec3 ahead = dir.normalized();
            eng::Vec3 side{ahead.z, 0, -ahead.x};
            auto clear = [&](eng::Vec3 a, eng::Vec3 b) {
                return senses_.lineOfSight(a, b, player) &&
                       senses_.lineOfSight(a - eng::Vec3{0, 0.6f, 0}, b - eng::Vec3{0, 0.6f, 0}, player);
            };
            for (float off : {1.0f, 1.6f, 2.4f}) {
                for (float sign : {1.0f, -1.0f}) {
                    for (float back : {0.0f, -0.8f}) {
                        auto p = senses_.onMesh(pos + side * (off * sign) + ahead * back - eng::Vec3{0, 1.0f, 0}, 0.8f);
                        if (!p) continue;
                        eng::Vec3 spot{p->x, pos.y, p->z};
                        eng::Vec3 onward{next.x, pos.y, next.z};
                        if (clear(pos, spot) && clear(spot, onward)) {
                            sidestep_ = true;
                            sidestepPoint_ = spot;
                            unstickUntil_ = now_ + 2.5;
                            break;
                        }
                    }
                    if (sidestep_) break;
                }
                if (sidestep_) break;
            }
            if (traceInterval() > 0) {
                std::string c;
                for (auto& q : path_) c += " (" + std::to_string(q.x).substr(0, 5) + "," + std::to_string(q.z).substr(0, 5) + ")";
                std::fprintf(stderr, "t=%.2f stuck at (%.1f,%.1f) going to (%.1f,%.1f) corner %zu of%s\n", now_, pos.x, pos.z,
                             goal.x, goal.z, corner_, c.c_str());
            }
        }
        lastPos_ = pos;
        stuckCheckAt_ = now_ + 1.2;
    }
    if (now_ < unstickUntil_) {
        if (!sidestep_) {
            hands_.stick(senses_.stick(), unstickDir_);
            return;
        }
        eng::Vec3 to = sidestepPoint_ - pos;
        to.y = 0;
        if (to.length() > 0.35f) {
            if (faceAlong) turnToward(degrees(std::atan2(to.x, to.z)), 0);
            steer(to, 0.75f);
            return;
        }
        unstickUntil_ = now_;
        sidestep_ = false;
    }
    if (faceAlong) {
        eng::Vec3 look = dir.normalized();
        turnToward(degrees(std::atan2(look.x, look.z)), 0);
    }
    steer(dir, run ? 1.0f : 0.75f);
}

bool Bot::retreatToCover(const Enemy* threat, double seconds) {
    auto* player = senses_.player();
    if (!player) return false;
    eng::Vec3 pos = player->transform().position();
    if (coverUntil_ < 0) {
        // The nearest walkable spot that no visible soldier can see.
        float bestLen = 1e9f;
        bool found = false;
        for (float radius : {3.0f, 6.0f, 9.0f})
            for (int i = 0; i < 12; ++i) {
                float a = static_cast<float>(i) * 0.5235988f;
                auto p = senses_.onMesh(pos + eng::Vec3{std::cos(a) * radius, 0, std::sin(a) * radius}, 1.5f);
                if (!p) continue;
                bool hidden = true;
                for (auto& e : senses_.enemies())
                    if (e.distance < 40 && senses_.lineOfSight(e.head, *p + eng::Vec3{0, 1.4f, 0}, player)) hidden = false;
                if (!hidden) continue;
                auto route = senses_.path(pos, *p);
                if (route.empty()) continue;
                float len = 0;
                for (std::size_t k = 1; k < route.size(); ++k) len += eng::Vec3::distance(route[k - 1], route[k]);
                if (len < bestLen) {
                    bestLen = len;
                    coverPoint_ = *p;
                    found = true;
                }
            }
        if (!found) return false;
        coverUntil_ = now_ + seconds;
    }
    if (now_ > coverUntil_) return false;
    // Backing off to cover with the soldier still in view: keep the sights on it and shoot
    // back; with nobody in view, look where the feet go.
    if (threat) fight(*threat);
    else setFire(false);
    walkTo(coverPoint_, true, threat == nullptr);
    return true;
}

void Bot::manageWeapon(bool targetVisible) {
    const HudFigures& hud = senses_.hud();
    if (now_ < reloadAt_) return;
    // Empty, or low with nobody in sight: reload, as the HUD's magazine count says. Fire
    // held on a soldier with no muzzle flash for a while says the same.
    bool dry = (fireDown_ && now_ - lastShotAt_ > 1.5 && now_ - fireSince_ > 1.5) || pressesWithoutShot_ >= 4;
    bool empty = hud.magazine == 0 || dry;
    bool low = hud.magazine >= 0 && hud.magazine <= 6 && !targetVisible;
    if ((empty || low) && hud.spare != 0 && senses_.button("RELOAD")) {
        setFire(false);
        tapCaption("RELOAD", Action::Reload);
        reloadAt_ = now_ + 2.0;
        pressesWithoutShot_ = 0;
        return;
    }
    // Nothing left for this gun: the other one.
    if ((empty || (hud.magazine >= 0 && hud.magazine <= 1)) && hud.spare == 0) {
        setFire(false);
        // The store comes back with every press of an empty gun: switch before firing again.
        if (tapCaption("SIDEARM", Action::SwitchWeapon) || tapCaption("MAIN", Action::SwitchWeapon) ||
            tapCaption("SWITCH", Action::SwitchWeapon)) {
            reloadAt_ = now_ + 1.0;
            pressesWithoutShot_ = 0;
            semiAuto_ = false;  // a new gun: learn how it fires
        }
    }
}

// A grenade goes as far as the pin is held before the release, and a longer pull leaves
// less of the fuse: a short pull drops it at the thrower's feet. Held about 2 s it carries
// some 9 m, landing as it goes off, and little farther; its blast reaches some 7 m. So a
// throw is only for a group a few steps beyond the blast, with the pull and the lift the
// throw needs (what a player learns from the first few).
float Bot::grenadePull(float distance) {
    return std::clamp(1.6f + (distance - 7.0f) * 0.16f, 1.6f, 2.0f);
}
float Bot::grenadePitch(float distance) {
    return std::clamp(38.0f - (distance - 7.0f) * 6.0f, 22.0f, 38.0f);
}

void Bot::continueThrow(float distance) {
    if (!grenadeFiring_ && now_ >= grenadeUntil_) {
        setFire(true);
        grenadeFiring_ = true;
        grenadeUntil_ = now_ + grenadePull(distance);
        grenadeHandSpare_ = senses_.hud().spare;
    } else if (grenadeFiring_ && (now_ >= grenadeUntil_ || senses_.hud().spare != grenadeHandSpare_)) {
        // The gun back in the hand before the pull was done: the grenade went short, near
        // the bot's own feet. Off at once rather than stand over it to the end of the pull.
        setFire(false);
        grenadeHeld_ = grenadeFiring_ = false;
        ++stats_.grenades;
        grenadeAt_ = now_;
        // It lands about as far off as its blast reaches: back off while the fuse runs.
        backOffUntil_ = now_ + kGrenadeBackOff;
    }
}

void Bot::throwGrenadeIfGrouped(const Enemy& target) {
    // GRENADE draws one; FIRE throws it once it is in the hand, and the gun comes back.
    if (grenadeHeld_) {
        continueThrow(target.distance);
        return;
    }
    // A throw that left the count as it was: this hand cannot throw here; stop trying.
    if (grenadesBefore_ >= 0 && now_ - grenadeAt_ > 1.5) {
        if (senses_.hud().grenades >= grenadesBefore_) grenadesUseless_ = true;
        grenadesBefore_ = -1;
    }
    if (grenadesUseless_ || now_ - grenadeAt_ < 6.0 || senses_.hud().grenades <= 0) return;
    if (target.distance < kGrenadeNear || target.distance > kGrenadeFar) return;
    // A group seen only over cover, or a throw whose way is not clear (a barrier, a truck's
    // side), puts the grenade down at the thrower's own feet.
    if (!target.bodyVisible) return;
    if (auto* cam = senses_.camera()) {
        eng::Vec3 eye = cam->transform().position();
        if (!senses_.lineOfSight(eye, target.body + eng::Vec3{0, 0.5f, 0}, target.object.get()) ||
            !senses_.lineOfSight(eye, eye + eng::Vec3{0, 2.5f, 0}, senses_.player()))
            return;
    }
    int near = 0;
    for (auto& e : senses_.enemies())
        if (eng::Vec3::distance(e.body, target.body) < 4.0f) ++near;
    if (near < 2) return;
    const SeenButton* b = senses_.button("GRENADE");
    if (!b || now_ < nextTapAt_) return;
    setFire(false);
    if (traceInterval() > 0)
        std::fprintf(stderr, "t=%.2f grenade at %s, %.1f m, %d near\n", now_, target.object->path().c_str(), target.distance, near);
    hands_.tap(*b->object, Action::Grenade);
    nextTapAt_ = now_ + 0.6;
    grenadesBefore_ = senses_.hud().grenades;
    grenadeDistance_ = target.distance;
    grenadeGroup_ = target.body;
    grenadeHeld_ = true;
    grenadeFiring_ = false;
    grenadeUntil_ = now_ + 1.0;
}

void Bot::pressUseIfOffered() {
    if (const SeenButton* b = senses_.button("USE"); b && now_ >= nextTapAt_) {
        hands_.tap(*b->object, Action::Use);
        nextTapAt_ = now_ + 1.0;
    }
    // A door that closed again opens from its keypad: whenever it is offered, open it.
    if (const SeenButton* b = senses_.button("OPEN DOOR"); b && now_ >= nextTapAt_) {
        hands_.tap(*b->object, Action::None);
        nextTapAt_ = now_ + 1.0;
    }
}

void Bot::roam() {
    setFire(false);
    // Walking through a scope sees nothing coming: zoom out first.
    if (zoomed_ && now_ >= nextTapAt_ && tapCaption("ZOOM", Action::Zoom)) {
        std::swap(gainX_, otherGainX_);
        std::swap(gainY_, otherGainY_);
        zoomed_ = false;
    }
    auto* player = senses_.player();
    if (!player) return;
    eng::Vec3 pos = player->transform().position();
    // The nearest soldier the bot knows of (on screen or on the radar).
    const Enemy* goal = nullptr;
    float best = 1e9f;
    for (auto& e : senses_.enemies()) {
        float d = eng::Vec3::distance(e.body, pos);
        if (d < best) {
            best = d;
            goal = &e;
        }
    }
    if (!goal) {
        hands_.stick(senses_.stick(), {});
        hands_.look(nullptr, {});
        return;
    }
    // A soldier the mesh does not reach (across a ravine, on a roof) is not walked at
    // in a straight line: that way lies the edge.
    if (senses_.path(pos, goal->body).empty()) {
        hands_.stick(senses_.stick(), {});
        return;
    }
    walkTo(goal->body, best > 12.0f, true);
}

void Bot::play() {
    lookedThisFrame_ = false;
    playFrame();
    // A finger left resting on the look pad keeps the last turn going: lift it whenever
    // this frame did not turn the view.
    if (!lookedThisFrame_) hands_.look(nullptr, {});
}

void Bot::playFrame() {
    if (playStart_ < 0) {
        playStart_ = world_.time().time();
        if (auto* cam = senses_.camera())
            if (auto* c = cam->getComponent<eng::Camera>()) baseFov_ = c->fieldOfView;
    }
    countEvents();
    if (senses_.hud().health >= 0) stats_.health = senses_.hud().health;

    // Learn the look gain from the last frame's drag.
    float y = yaw(), p = pitch();
    if (haveLastView_) calibrateLook(deltaAngle(lastYaw_, y), p - lastPitch_);
    lastYaw_ = y;
    lastPitch_ = p;
    haveLastView_ = true;
    lastLook_ = {};

    if (auto* player = senses_.player()) {
        float dt = std::max(world_.time().deltaTime(), 1e-3f);
        eng::Vec3 pos = player->transform().position();
        ownVelocity_ = (pos - lastFramePos_) / dt;
        // A jump of metres in a frame is a respawn, not running.
        if (eng::Vec3::distance(pos, lastFramePos_) > 1.0f) ownVelocity_ = {};
        lastFramePos_ = pos;
    }

    // A grenade in the hand is thrown before anything else: FIRE let go early (for a
    // reload, a device nearby, cover) drops it short, at the thrower's feet.
    if (grenadeHeld_) {
        const Enemy* aim = nullptr;
        for (auto& e : senses_.enemies())
            if (target_ == e.object.get()) aim = &e;
        if (aim) {
            fight(*aim);
        } else {
            hands_.stick(senses_.stick(), {});
            continueThrow(grenadeDistance_);
        }
        return;
    }
    if (now_ < backOffUntil_) {
        if (auto* pl = senses_.player()) {
            eng::Vec3 pos = pl->transform().position();
            eng::Vec3 away = pos - grenadeGroup_;
            away.y = 0;
            if (auto spot = senses_.onMesh(pos + away.normalized() * 5.0f - eng::Vec3{0, 1.0f, 0}, 2.0f)) {
                walkTo(*spot, true, false);
                return;
            }
        }
    }
    pressUseIfOffered();
    // The HUD's video offers: health when it runs low, rounds when the reserve is gone.
    // The game runs on under the video: health only out of fire with nobody in sight or
    // near enough to walk into view meanwhile, or the soldiers finish the bot as it watches.
    {
        const HudFigures& fig = senses_.hud();
        bool exposed = false;
        for (auto& e : senses_.enemies()) exposed = exposed || e.visible || e.distance < kVideoSafeRange;
        for (auto& [t, h] : healthSeen_) exposed = exposed || h > fig.health;
        if (now_ >= healthOfferAt_ && fig.health >= 0 && fig.health < 60 && !exposed && tapCaption("+100 HP"))
            healthOfferAt_ = now_ + 8.0;
        else if (now_ >= ammoOfferAt_ && fig.spare == 0 && fig.magazine >= 0 && fig.magazine < 10 && tapCaption("+AMMO"))
            ammoOfferAt_ = now_ + 8.0;
    }
    const SeenGoal* goal = currentGoal();
    // A hold at a device is not let go for a fight: lifting the finger resets the bar.
    // Nor is a climb: halfway up a ledge the hands are on the edge.
    if ((goalHoldButton_ || ownVelocity_.y > 0.1f) && goal && pursueGoal(*goal)) return;
    const Enemy* target = chooseTarget();
    // On the way to a goal, far soldiers are not chased: the goal first, near ones fought.
    if (goal && target && target->distance > kEngageRange + 4.0f) target = nullptr;
    // A device a few steps off while waves keep coming: the device, which may be what
    // stops them, unless someone is at arm's length.
    if (goal && target && target->distance > 5.0f && (goal->action == "press" || goal->action == "hold")) {
        if (auto* pl = senses_.player()) {
            eng::Vec3 d = goal->position - pl->transform().position();
            d.y = 0;
            if (d.length() < 10.0f && pursueGoal(*goal)) return;
        }
    }
    // Time spent fighting is not time lost on the way.
    if (target) goalBestAt_ = now_;
    const double reloadBefore = reloadAt_;
    manageWeapon(target != nullptr);
    // A reload under fire is done on the way to cover, not standing in the open.
    if (reloadAt_ > reloadBefore && reloadAt_ - now_ > 1.5 && target && coverUntil_ < 0 &&
        retreatToCover(target, kReloadCover)) {
        reloadCover_ = true;
        return;
    }

    int health = senses_.hud().health;
    // Hit hard in a short while (a room of soldiers at a doorway): out of their sight for a
    // moment, then back to fight from there, rather than trade shots in the open.
    healthSeen_.emplace_back(now_, health);
    while (!healthSeen_.empty() && now_ - healthSeen_.front().first > kUnderFireWindow) healthSeen_.erase(healthSeen_.begin());
    int recentBest = health;
    for (auto& [t, h] : healthSeen_) recentBest = std::max(recentBest, h);
    const bool underFire = health >= 0 && recentBest - health >= kUnderFireLoss;
    if (underFire && target && coverUntil_ < 0 && now_ >= nextFireCoverAt_ && retreatToCover(target, kFireCover)) {
        nextFireCoverAt_ = now_ + kFireCover + 4.0;
        reloadCover_ = true;  // not a low-health cover: it leaves the low-health mark as it was
        return;
    }
    if (health >= 0 && health < kLowHealth && health < healthAtCover_ && target && retreatToCover(target)) return;
    if (coverUntil_ >= 0 && now_ > coverUntil_) {
        coverUntil_ = -1;
        // Fight on; take cover again only after a good deal more damage: a point or two
        // lost to a stray round sent the bot back behind the wall for five seconds at a
        // time while the waves kept coming.
        if (!reloadCover_) healthAtCover_ = health - kCoverAgainLoss;
        reloadCover_ = false;
    }
    if (coverUntil_ >= 0 && retreatToCover(target)) return;

    if (target) fight(*target);
    else {
        target_.reset();
        // The level's goals first; with none left, hunt whoever is still standing.
        if (!goal || !pursueGoal(*goal)) roam();
    }
}

// ---- goals ----------------------------------------------------------------------

const SeenGoal* Bot::currentGoal() {
    const SeenGoal* next = nullptr;
    for (const SeenGoal& g : senses_.goals()) {
        bool done = false;
        for (auto& d : goalsDone_)
            if (d == g.object) done = true;
        if (!done) {
            next = &g;
            break;
        }
    }
    if (next && goalObject_ == next->object) return next;
    if (goalObject_) {
        eng::GameObject* was = goalObject_.get();
        if (!was || !was->activeInHierarchy()) {
            // Its object went: what the bot did there finished it (a hold's bar filled, a
            // typed terminal switched off), or the mission moved on without it.
            std::string how = goalHoldButton_ ? "held " + tenths(now_ - goalHoldSince_) + " s"
                              : goalPressedAt_ >= 0 ? "pressed"
                              : goalCurrent_.action == "shoot" && goalShots_ > 0 ? "broken"
                                                                                  : "gone";
            goalDone(goalCurrent_, how);
        }
    }
    // A new goal (the last one done or gone, or a lower one came alive).
    releaseGoalHold();
    goalObject_.reset();
    if (!next) return nullptr;
    goalObject_ = next->object;
    goalCurrent_ = *next;
    goalBestDist_ = 1e9f;
    goalBestAt_ = now_;
    detour_.reset();
    detourTried_ = false;
    goalStartedAt_ = now_;
    goalArrivedAt_ = goalPressedAt_ = goalCentreSince_ = -1;
    goalPresses_ = 0;
    goalShots_ = 0;
    return next;
}

void Bot::goalDone(const SeenGoal& g, const std::string& how) {
    releaseGoalHold();
    goalsDone_.push_back(g.object);
    std::string what = g.note.empty() ? g.action + (g.caption.empty() ? "" : " " + g.caption) : g.note;
    stats_.goals.push_back(what + ": " + how);
    if (traceInterval() > 0) std::fprintf(stderr, "t=%.2f goal %d (%s) %s\n", now_, g.order, what.c_str(), how.c_str());
    goalObject_.reset();
}

void Bot::releaseGoalHold() {
    if (auto* b = goalHoldButton_.get()) hands_.hold(*b, Action::None, false);
    goalHoldButton_.reset();
}

bool Bot::pursueGoal(const SeenGoal& g) {
    auto* player = senses_.player();
    if (!player) return false;
    if (!senses_.stick() && !goalHoldButton_) {
        // The controls are hidden: a third-person sequence (typing, climbing, unlocking) runs.
        // One that the goal's own button started is that goal done (a rope may carry the
        // body far from where it was pressed).
        if (g.action == "press" && goalPressedAt_ >= 0) goalDone(g, "pressed");
        setFire(false);
        hands_.stick(nullptr, {});
        return true;
    }
    if (g.action == "shoot") return shootGoal(g);
    eng::Vec3 pos = player->transform().position();
    eng::Vec3 flat = g.position - pos;
    const float dy = flat.y;
    flat.y = 0;
    const float hd = flat.length();
    // The player's body stands about a metre above its feet; a spot on a ledge counts only up there.
    const bool there = hd <= g.radius && dy < 1.5f && dy > -2.5f;
    setFire(false);
    if (!there && !goalHoldButton_) {
        goalArrivedAt_ = -1;
        if (hd < goalBestDist_ - 1.0f) {
            goalBestDist_ = hd;
            goalBestAt_ = now_;
        }
        // No nearer for a while: a door that closed again stands in the way. Back to the
        // nearest device already used, where its OPEN DOOR shows (pressed when offered).
        if (!detour_ && now_ - goalBestAt_ > 8.0 && detourTried_) {
            // Tried the way round already: give it up rather than pace here all mission.
            goalDone(g, "could not get there (" + std::to_string(static_cast<int>(hd)) + " m short)");
            return false;
        }
        if (!detour_ && now_ - goalBestAt_ > 8.0) {
            detourTried_ = true;
            float best = 25.0f;
            for (const SeenGoal& d : senses_.goals()) {
                if (d.action != "hold" && d.action != "press") continue;
                bool done = false;
                for (auto& x : goalsDone_)
                    if (x == d.object) done = true;
                float dd = eng::Vec3::distance(d.position, pos);
                if (done && dd < best) {
                    best = dd;
                    detour_ = d.object;
                    detourAt_ = d.position;
                }
            }
            detourUntil_ = now_ + 10.0;
            goalBestAt_ = now_;
        }
        if (detour_) {
            eng::Vec3 dv = detourAt_ - pos;
            dv.y = 0;
            if (now_ < detourUntil_ && dv.length() > 0.8f) {
                walkTo(detourAt_, false, true);
                return true;
            }
            if (now_ < detourUntil_ - 7.0) {  // at the device: a moment for its button
                hands_.stick(senses_.stick(), {});
                return true;
            }
            detour_.reset();
            goalBestAt_ = now_;
            goalBestDist_ = 1e9f;
        }
        walkTo(g.position, hd > 6.0f, true);
        return true;
    }
    if (goalArrivedAt_ < 0) goalArrivedAt_ = now_;
    if (g.action == "reach") {
        // Into the middle: the spot's own trigger may be smaller than the radius (a ledge's,
        // which then takes the body up: not there until the climb is over).
        if (hd > 0.5f) goalCentreSince_ = -1;
        else if (goalCentreSince_ < 0) goalCentreSince_ = now_;
        bool settled = hd <= 0.5f && now_ - goalCentreSince_ >= 1.0;
        if ((!settled && now_ - goalArrivedAt_ < 3.0) || ownVelocity_.y > 0.1f) {
            walkTo(g.position, false, true);
            return true;
        }
        goalDone(g, "reached");
        return false;
    }
    const SeenButton* b = g.caption.empty() ? nullptr : senses_.button(g.caption);
    if (g.action == "hold") {
        if (b) {
            hands_.stick(senses_.stick(), {});
            if (!goalHoldButton_) {
                hands_.hold(*b->object, Action::None, true);
                goalHoldButton_ = b->object;
                goalHoldSince_ = now_;
            }
            goalButtonGoneAt_ = -1;
            return true;
        }
        if (goalHoldButton_) {
            // The button went under the finger. The finger stays down while a third-person
            // view (the unlock bar running) hides the controls; with the controls back, or
            // still there a moment later, the bar has filled.
            if (goalButtonGoneAt_ < 0) goalButtonGoneAt_ = now_;
            bool sequence = !senses_.stick() && now_ - goalHoldSince_ < 60.0;
            if (sequence || now_ - goalButtonGoneAt_ < 0.5) {
                hands_.stick(nullptr, {});
                return true;
            }
            goalDone(g, "held " + tenths(now_ - goalHoldSince_) + " s");
            return true;
        }
    } else if (g.action == "press") {
        // A button that stays however long it is offered (a medical kit at full health, a
        // tap the USE reflex took first): the press is done as far as it goes.
        if (b && now_ - goalArrivedAt_ > kGoalPatience + 3.0) {
            goalDone(g, "pressed, the button stayed");
            return true;
        }
        if (b && goalPresses_ < 3) {
            hands_.stick(senses_.stick(), {});
            if (now_ >= nextTapAt_ && (goalPressedAt_ < 0 || now_ - goalPressedAt_ > 1.5)) {
                hands_.tap(*b->object, Action::None);
                nextTapAt_ = now_ + 0.6;
                goalPressedAt_ = now_;
                ++goalPresses_;
            }
            return true;
        }
        if (goalPressedAt_ >= 0) {
            goalDone(g, b ? "pressed, the button stayed" : "pressed");
            return true;
        }
    }
    // The button has not shown: into the middle of the spot, and give it up after a while.
    if (now_ - goalArrivedAt_ > kGoalPatience) {
        goalDone(g, "\"" + g.caption + "\" never showed");
        return false;
    }
    // USE shows only while the eye rests on the thing (an item on a rack above the eye, a
    // panel): look at it, a step nearer if need be. Walking into a wall rack gains nothing.
    if (auto* cam = senses_.camera()) {
        eng::Vec3 v = g.position - cam->transform().position();
        turnToward(degrees(std::atan2(v.x, v.z)), degrees(std::atan2(v.y, std::hypot(v.x, v.z))));
    }
    if (hd > 0.9f) walkTo(g.position, false, false);
    else hands_.stick(senses_.stick(), {});
    return true;
}

bool Bot::shootGoal(const SeenGoal& g) {
    auto* cam = senses_.camera();
    if (!cam) return false;
    if (now_ - goalStartedAt_ > kGoalShootLimit) {
        goalDone(g, "still there after " + std::to_string(static_cast<int>(kGoalShootLimit)) + " s of trying");
        return false;
    }
    eng::Vec3 eye = cam->transform().position();
    float d = eng::Vec3::distance(eye, g.position);
    if (d > kGoalShootRange || !senses_.lineOfSight(eye, g.position, g.object.get())) {
        setFire(false);
        walkTo(g.position, d > 8.0f, true);
        return true;
    }
    hands_.stick(senses_.stick(), {});
    if (now_ >= aimErrorUntil_) {
        std::normal_distribution<float> n(0.0f, 0.3f + 0.03f * d);
        aimError_ = {n(rng_), n(rng_) * 0.7f};
        aimErrorUntil_ = now_ + 0.35;
    }
    aimAt(g.position, 0);
    eng::Vec3 v = g.position - eye;
    float ty = degrees(std::atan2(v.x, v.z)) + aimError_.x;
    float tp = degrees(std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z))) + aimError_.y;
    float off = std::hypot(deltaAngle(yaw(), ty), tp - pitch());
    bool onTarget = off < std::max(0.6f, degrees(std::atan2(0.2f, std::max(d, 1.0f))));
    if (onTarget && senses_.hud().magazine != 0 && now_ >= pauseUntil_) {
        if (!fireDown_) {
            burstUntil_ = now_ + 0.25;
            ++goalShots_;
        }
        setFire(true);
        if (now_ >= burstUntil_) {
            setFire(false);
            pauseUntil_ = now_ + 0.3;
        }
    } else if (!(fireDown_ && now_ < burstUntil_)) {
        setFire(false);
    }
    return true;
}

std::string Bot::goalSummary() const {
    std::string out;
    for (const SeenGoal& g : senses_.goals()) {
        bool done = false;
        for (auto& d : goalsDone_)
            if (d == g.object) done = true;
        if (done) continue;
        out += "; next goal: " + g.action + (g.caption.empty() ? "" : " \"" + g.caption + "\"") +
               (g.note.empty() ? "" : " (" + g.note + ")");
        if (auto* p = senses_.player())
            out += ", " + std::to_string(static_cast<int>(eng::Vec3::distance(p->transform().position(), g.position))) +
                   " m away";
        break;
    }
    if (!senses_.hud().distance.empty()) out += "; distance marker " + senses_.hud().distance;
    return out;
}

}  // namespace sfbot
