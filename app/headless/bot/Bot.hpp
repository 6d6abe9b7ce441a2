#pragma once
// The game's own QA player. Each frame it reads what a player could know (Senses) and
// acts only through its hands (Controls): menu and HUD buttons, the movement stick and
// the look pad. It knows no game class and calls no game operation, so a mission it
// wins is a mission a player can win.
//
//   sfbot::TouchControls hands(world);
//   sfbot::Bot bot(world, hands, seed);
//   bot.setGoal({sfbot::Goal::Mode::Level, 3});   // or Goal{} to play what is loaded
//   while (!bot.finished()) { bot.think(); world.step(dt); }
//
// It plays like a capable player, not a cheat: it turns no faster than 360 deg/s,
// shoots a soldier no sooner than 0.25 s after it came into view, sees only along
// unblocked rays from its camera, and its aim wanders more with distance and movement.
// Everything random comes from its own seed, so a run repeats exactly.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/headless/bot/BotControls.hpp"
#include "app/headless/bot/BotSenses.hpp"

namespace sfbot {

// Where the bot should get to before it plays: from the main menu by clicks.
struct Goal {
    enum class Mode { Loaded, Story, Level };
    Mode mode = Mode::Loaded;  // Loaded: play the mission already on screen
    int number = 1;            // story: difficulty 1..3; level mode: level 1..15
    bool leave = false;        // after the result, leave by its buttons for the main menu
};

struct PlayStats {
    std::string outcome;  // "won", "lost", "timeout"
    std::string reason;   // for anything but a win: what the bot saw last
    double seconds = 0;   // game seconds from the start button to the result
    int shots = 0, hits = 0, kills = 0, headShots = 0, grenades = 0, deaths = 0;
    int health = -1;      // as the HUD showed it last
    std::vector<std::string> goals;  // the level's goal markers done, in order, and how
};

class Bot {
public:
    Bot(eng::World& w, Controls& hands, std::uint64_t seed);
    void setGoal(const Goal& g);
    // Decides this frame's actions; call before each world step.
    void think();
    bool finished() const { return phase_ == Phase::Done; }
    // Stops where it stands (the caller's timeout).
    void giveUp(const std::string& why);
    const PlayStats& stats() const { return stats_; }
    const Senses& senses() const { return senses_; }

private:
    enum class Phase { Menu, Briefing, Playing, Leaving, Done };

    bool traceNow() const;

    // ---- screens
    bool handleScreens();
    bool navigateMenu();
    bool tapCaption(std::string_view caption, Action a = Action::None);
    bool tapAny(std::initializer_list<std::string_view> captions);
    void finish(const std::string& outcome, const std::string& reason);

    // ---- play
    void play();
    void playFrame();
    void countEvents();
    const Enemy* chooseTarget();
    void aimAt(eng::Vec3 point, float maxErrorDeg);
    void fight(const Enemy& target);
    void roam();
    void walkTo(eng::Vec3 goal, bool run, bool faceAlong);
    std::vector<eng::Vec3> widenCorners(std::vector<eng::Vec3> path) const;
    void steer(eng::Vec3 worldDir, float speed);
    bool retreatToCover(const Enemy* threat, double seconds = 5.0);
    void manageWeapon(bool targetVisible);
    void throwGrenadeIfGrouped(const Enemy& target);
    void continueThrow(float distance);  // the grenade in the hand: pull, then let go
    static float grenadePull(float distance);   // seconds FIRE is held for a throw that far
    static float grenadePitch(float distance);  // degrees above level for it
    void setFire(bool down);
    void pressUseIfOffered();

    // ---- goals from the level's markers
    const SeenGoal* currentGoal();
    bool pursueGoal(const SeenGoal& g);  // true when the frame was spent on it
    bool shootGoal(const SeenGoal& g);
    void goalDone(const SeenGoal& g, const std::string& how);
    void releaseGoalHold();
    std::string goalSummary() const;

    // ---- view
    float yaw() const;
    float pitch() const;
    void turnToward(float yawDeg, float pitchDeg);
    void calibrateLook(float dYaw, float dPitch);

    eng::World& world_;
    Controls& hands_;
    Senses senses_;
    std::mt19937_64 rng_;
    Goal goal_;
    Phase phase_ = Phase::Menu;
    PlayStats stats_;

    double now_ = 0;           // unscaled seconds since the bot began
    double nextTapAt_ = 0;     // screens get time to settle between taps
    double playStart_ = -1;    // game time of the start button
    double lastProgressAt_ = 0;
    bool continueUsed_ = false;
    bool sawFailure_ = false;
    bool sawHeadShot_ = false;
    bool sawFlash_ = false;
    int videoPacks_ = 0;
    double healthOfferAt_ = 0, ammoOfferAt_ = 0;  // the HUD's video offers, not more often than this
    bool zoomed_ = false;
    float baseFov_ = 75.0f;
    bool semiAuto_ = false;
    int shotsThisPress_ = 0;
    int pressesWithoutShot_ = 0;
    double failedSince_ = 0;
    bool sawMenu_ = false;
    double lastShotAt_ = 0, fireSince_ = 0;
    bool leavingAfterResult_ = false;
    int menuTaps_ = 0;

    // view control: degrees per pixel, learned from what the camera did
    float gainX_ = 0.5f, gainY_ = 0.5f;
    float otherGainX_ = 0.15f, otherGainY_ = 0.15f;  // the other view's (scope or not)
    double lookCmdX_ = 0, lookObsX_ = 0, lookCmdY_ = 0, lookObsY_ = 0;
    float lastYaw_ = 0, lastPitch_ = 0;
    eng::Vec2 lastLook_;
    bool lookedThisFrame_ = false;
    bool haveLastView_ = false;

    // fighting
    // Keyed by instance id, not address: a soldier spawned where a dead one's memory was
    // must not inherit its reaction time, and runs must not depend on the heap's layout.
    std::map<std::uint64_t, double> firstSeen_, lastSeen_;
    eng::Ref<eng::GameObject> target_;
    double targetSince_ = 0, closeInUntil_ = -100;
    int targetShots_ = 0;
    eng::Vec2 aimError_;       // degrees, yaw and pitch
    double aimErrorUntil_ = 0;
    bool fireDown_ = false;
    eng::Ref<eng::GameObject> fireButton_;
    double burstUntil_ = 0, pauseUntil_ = 0;
    int lastMagazine_ = -1;
    int lastAlive_ = -1;
    double reloadAt_ = 0, grenadeUntil_ = -1, grenadeAt_ = -100;
    int grenadeHandSpare_ = -1;  // the HUD's spare figure with the grenade in the hand
    bool grenadeHeld_ = false;    // drawn, to be thrown with FIRE
    bool grenadeFiring_ = false;
    bool grenadesUseless_ = false;
    int grenadesBefore_ = -1;     // the HUD's count before the last throw
    float grenadeDistance_ = 0;   // to the group it was drawn for
    eng::Vec3 grenadeGroup_;      // where that group stood
    double backOffUntil_ = -1;    // walking away from where the grenade went

    // walking
    std::vector<eng::Vec3> path_;
    std::size_t corner_ = 0;
    eng::Vec3 pathGoal_;
    double replanAt_ = 0;
    eng::Vec3 lastPos_;
    double stuckCheckAt_ = 0;
    double unstickUntil_ = 0;
    eng::Vec2 unstickDir_;
    bool sidestep_ = false;     // the unstick walks to a clear spot beside the obstacle
    eng::Vec3 sidestepPoint_;
    eng::Vec3 ownVelocity_, lastFramePos_;
    eng::Vec3 coverPoint_;
    double coverUntil_ = -1;
    int healthAtCover_ = 1000;
    bool reloadCover_ = false;  // the cover is for a reload, not for low health
    std::vector<std::pair<double, int>> healthSeen_;  // the HUD's health over the last moments
    double nextFireCoverAt_ = 0;

    // goals
    std::vector<eng::Ref<eng::GameObject>> goalsDone_;
    eng::Ref<eng::GameObject> goalObject_;
    SeenGoal goalCurrent_;  // as last seen, for the record when its object goes
    float goalBestDist_ = 1e9f;
    double goalBestAt_ = 0;
    eng::Ref<eng::GameObject> detour_;  // a used device to go back to (a door closed again)
    eng::Vec3 detourAt_;
    double detourUntil_ = 0;
    bool detourTried_ = false;
    int goalShots_ = 0;
    double goalStartedAt_ = -1, goalArrivedAt_ = -1, goalPressedAt_ = -1, goalCentreSince_ = -1;
    int goalPresses_ = 0;
    eng::Ref<eng::GameObject> goalHoldButton_;
    double goalHoldSince_ = 0, goalButtonGoneAt_ = -1;
};

}  // namespace sfbot
