// The soldier's brain: start-up, turning, sight with its blind spot, hearing, the
// widened engage range after a hit, searching and giving up, routes, hunting and
// friendly commands, in small worlds pumped at 60 Hz.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Reflect.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "AIFixture.hpp"

namespace {

using aitest::kFrame;

using eng::Vec3;

// Heading in degrees from the horizontal part of the forward vector. x goes before z in atan2 so
// that +z gives 0 and +x gives 90; the result lies within -180 to 180.
float yawOf(const eng::GameObject& g) {
    Vec3 f = g.transform().forward();
    return std::atan2(f.x, f.z) * eng::kRad2Deg;
}

// Distance over the ground. The points are passed by value, so zeroing their heights leaves the
// caller's untouched. Without it, the soldier's pivot, 1 above its feet, would add to the distance
// to a waypoint on the floor.
float flat(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return Vec3::distance(a, b);
}

// Soldiers face +z, so a target with positive z is in front and one with negative z behind.
// Without bakeFloor no behaviour sequence runs, which lets a test set the soldier's fields by hand
// and call turning, sight or hearing directly; tests of movement and fighting bake the floor
// first.
class AITest : public aitest::AIFixture {};

TEST_F(AITest, WithoutANavMeshItLogsAndRunsNoBehaviour) {
    makePlayer({0, 0, 10});
    auto& ai = makeSoldier();
    run(0.5f);
    EXPECT_TRUE(eng::Log::contains("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene"));
    EXPECT_EQ(ai.runningSequenceCount(), 0);
    ASSERT_EQ(registry->Npcs.size(), 1u) << "it still registers on its first frame";
    EXPECT_EQ(registry->Npcs[0].get(), &ai);
    EXPECT_EQ(ai.playerBody(), player) << "the player is found without scene links";
}

TEST_F(AITest, RandomSpawnChanceDecidesOnTheFirstFrame) {
    auto& keep = makeSoldier({}, 2, [](sf::AI& a) { a.randomSpawnChance = 1.0f; });
    auto& drop = makeSoldier({}, 2, [](sf::AI& a) { a.randomSpawnChance = 0.0f; });
    // Refs are used because the second soldier is destroyed: its Ref then reads as empty, where a
    // plain pointer would dangle.
    eng::Ref<sf::AI> kept = &keep, dropped = &drop;
    run(0.1f);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
}

// Each frame blends the facing toward the aim by speed times frame time. At speed 20 that is a
// third, so the first step covers about 30 of the 90 degrees. At 0.3 it is only half a percent of
// the remaining angle, and after 2 s the soldier has turned roughly 41 degrees.
TEST_F(AITest, TurnBlendsTowardItsAimAndEndsAfterItsTimer) {
    struct Case {
        float speed;
        bool reaches;  // faces the point before the timer runs out
    };
    for (Case c : {Case{20.0f, true}, Case{0.3f, false}}) {
        SCOPED_TRACE(c.speed);
        auto& ai = makeSoldier();
        world->step(kFrame);
        ai.startRotate({10, 1, 0}, c.speed, 2.0f, false);  // 90 degrees to the right
        EXPECT_TRUE(ai.turning);
        // No frame has been stepped since startRotate, so the first blend step must already be
        // taken inside that call.
        float firstStep = yawOf(ai.gameObject());
        if (c.reaches) {
            EXPECT_NEAR(firstStep, 90.0f * (c.speed * kFrame), 3.0f) << "slerp by speed x frame time";
        }
        // 1.9 s and a further 0.2 s bracket the timer. The flag stays set until the time is up,
        // even if the aim was reached long before.
        run(1.9f);
        EXPECT_TRUE(ai.turning) << "still inside its 2 s";
        run(0.2f);
        EXPECT_FALSE(ai.turning);
        float yaw = yawOf(ai.gameObject());
        if (c.reaches)
            EXPECT_NEAR(yaw, 90.0f, 0.5f);
        else
            EXPECT_LT(yaw, 80.0f) << "a slow turn stops short when its time is up";
        // No more turning once it has ended.
        run(0.5f);
        EXPECT_FLOAT_EQ(yawOf(ai.gameObject()), yaw);
        world->destroy(&ai.gameObject());
        world->step(kFrame);
    }
}

// Neither position allows a shot at once. {8, 0, 18} is about 19.7 units away, beyond the limit of
// 15, and {10, 0, 5} is about 11.2 units away but some 63 degrees off the soldier's facing.
TEST_F(AITest, HostileShootsOnlyWithinShootRangeAndAngle) {
    struct Case {
        const char* name;
        Vec3 playerFeet;
    };
    const Case cases[] = {
        {"20 units ahead, a little aside: closes in first", {8, 0, 18}},
        {"11 units away, far to the side: turns first", {10, 0, 5}},
    };
    bakeFloor();
    makePlayer({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePlayer(c.playerFeet);
        auto& ai = makeSoldier();
        auto* weapon = ai.NPCAttackComponent.get();
        ASSERT_NE(weapon, nullptr);
        // Angle between facing and player on the ground plane, so a difference in height does not
        // count as a turning error.
        auto facingError = [&] {
            Vec3 toPlayer = player->transform().position() - ai.transform().position();
            Vec3 fwd = ai.transform().forward();
            toPlayer.y = fwd.y = 0;
            return Vec3::angle(fwd, toPlayer);
        };
        // A shot is recognised by a change of shootStartTime, so the value from before the fight
        // is kept for comparison.
        float lastShot = weapon->shootStartTime;
        int shots = 0, windUps = 0;
        bool wasFinished = true;
        float turnStarted = -1.0f;
        // Ends after 12 s or three shots, whichever comes first; a single shot is enough to pass.
        for (int f = 0; f < 60 * 12 && shots < 3; ++f) {
            world->step(kFrame);
            if (ai.turning && turnStarted < 0) turnStarted = now();
            // attackFinished going from true to false marks the frame where the wind-up begins.
            // The angle is checked at that moment, the distance both there and at the shot.
            if (wasFinished && !ai.attackFinished) {
                // The decision to shoot: in range and facing the player.
                ++windUps;
                EXPECT_LE(flat(ai.transform().position(), player->transform().position()), 15.0f);
                EXPECT_LT(facingError(), 3.0f) << "wind-up " << windUps;
            }
            wasFinished = ai.attackFinished;
            if (weapon->shootStartTime == lastShot) continue;
            lastShot = weapon->shootStartTime;
            ++shots;
            EXPECT_LE(flat(ai.transform().position(), player->transform().position()), 15.0f) << "shot " << shots;
        }
        EXPECT_GE(shots, 1);
        EXPECT_EQ(ai.target.get(), player);
        EXPECT_GE(turnStarted, 0.0f) << "it turned toward the player";
        world->destroy(&ai.gameObject());
        world->step(kFrame);
    }
}

// Sprinting makes a player behind the soldier visible but still counted as behind. A recent hit
// removes the blind spot itself, so playerIsBehind is false although the player stands in the same
// place.
TEST_F(AITest, BlindSpotHidesAWalkingPlayerBehindButNotASprintingOne) {
    struct Case {
        const char* name;
        Vec3 feet;
        bool sprint, alerted;
        bool visible, behind;
    };
    const Case cases[] = {
        {"in front, walking", {0, 0, 10}, false, false, true, false},
        {"behind, walking", {0, 0, -10}, false, false, false, true},
        {"behind, sprinting", {0, 0, -10}, true, false, true, true},
        {"behind, soldier just hit", {0, 0, -10}, false, true, true, false},
    };
    makePlayer({0, 0, 10});
    auto& ai = makeSoldier();
    run(1.1f);  // sight opens a second after the start
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePlayer(c.feet);
        walker->sprintActive = c.sprint;
        // A hit time of -16 lies far enough back that the soldier does not count as just hit.
        ai.attackedTime = c.alerted ? now() : -16.0f;
        run(0.1f);  // physics picks up the move
        // Target and eye height are set by hand because, without a nav mesh, no sequence runs that
        // would choose them.
        ai.target = player;
        ai.targetEyeHeight = 0.5f;
        EXPECT_EQ(ai.CanSeeTarget(), c.visible);
        EXPECT_EQ(ai.targetVisible, c.visible);
        EXPECT_EQ(ai.playerIsBehind, c.behind);
    }
}

// The player stands in the open for both of the first two looks, so only the elapsed time
// separates blind from seeing. The expected aim height of 1.5 is the body's centre at 1 plus a
// quarter of the capsule's height of 2.
TEST_F(AITest, SightIsBlockedBySceneryAndNotDuringTheFirstSecond) {
    makePlayer({0, 0, 10});
    auto& ai = makeSoldier();
    ai.target = player;
    ai.targetEyeHeight = 0.5f;
    EXPECT_FALSE(ai.CanSeeTarget()) << "blind right after the start";
    run(1.1f);
    EXPECT_TRUE(ai.CanSeeTarget());
    EXPECT_NEAR(ai.lastVisibleTargetPosition.y, 1.5f, 1e-4f) << "aims a quarter capsule above the body";
    wall({0, 1.5f, 5}, {4, 3, 0.5f});
    run(0.1f);
    EXPECT_FALSE(ai.CanSeeTarget());
    EXPECT_TRUE(ai.sightBlocked);
}

// The first case is heard, and each of the others changes one thing in it: the silencer, the
// distance, the age of the shot, the landing or the faction. So 20 units are within earshot and 35
// are not, and a shot counts after 1 s but no longer after 2.5 s.
TEST_F(AITest, RecentUnsilencedShotIsHeardWithinListenRange) {
    struct Case {
        const char* name;
        float distance;
        bool silenced;
        float shotAgo, landedAgo;
        int faction;
        bool heard;
    };
    const Case cases[] = {
        {"loud shot nearby", 20, false, 1.0f, 10.0f, 2, true},
        {"silenced", 20, true, 1.0f, 10.0f, 2, false},
        {"out of earshot", 35, false, 1.0f, 10.0f, 2, false},
        {"shot too long ago", 20, false, 2.5f, 10.0f, 2, false},
        {"player just landed", 20, false, 1.0f, 1.0f, 2, false},
        {"friendly soldier", 20, false, 1.0f, 10.0f, 1, false},
    };
    makePlayer({0, 0, 20});
    // The inventory and its gun sleep: only their fields are read.
    auto& inv = world->createObject("Weapons");
    inv.setActive(false);
    auto& weapons = inv.addComponent<sf::PlayerWeapons>();
    auto& gunObj = world->createObject("Gun", &inv);
    auto& gun = gunObj.addComponent<sf::WeaponBehavior>();
    weapons.weaponOrder = {&gunObj};
    weapons.currentWeapon = 0;
    // Behind a wall, so only hearing can tell.
    wall({0, 1.5f, 3}, {6, 3, 0.5f});
    auto& ai = makeSoldier({}, 2, [&](sf::AI& a) { a.PlayerWeaponsComponent = &weapons; });
    // Stopping the sequences leaves the direct CanSeeTarget call below as the one that changes
    // target, heardPlayer and timeout.
    ai.stopAll();
    // The clock has to pass 10 s first, so that a landing 10 s ago still has a positive time.
    run(11.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePlayer({0, 0, c.distance});
        ai.factionNum = c.faction;
        // Cleared for each case, since a flag or target left from the one before would look like a
        // fresh result.
        ai.heardPlayer = false;
        ai.target.reset();
        ai.timeout = 0;
        gun.silentShots = c.silenced;
        gun.shootStartTime = now() - c.shotAgo;
        walker->landStartTime = now() - c.landedAgo;
        ai.CanSeeTarget();
        EXPECT_EQ(ai.heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_EQ(ai.target.get(), player);
            EXPECT_FLOAT_EQ(ai.timeout, now() + 6.0f);
        }
    }
}

// The wall keeps the other soldier out of sight, so CanSeeTarget is false in each case and
// heardTarget alone carries the result. An attackTime of now plus 2 counts as fighting, -16 as
// quiet.
TEST_F(AITest, FightOfTheTargetSoldierIsHeardThroughWalls) {
    struct Case {
        const char* name;
        float distance;
        bool fighting, hunting;
        bool heard;
    };
    const Case cases[] = {
        {"fighting nearby", 20, true, false, true},
        {"quiet", 20, false, false, false},
        {"fighting out of earshot", 40, true, false, false},
        {"hunters do not listen", 20, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& me = makeSoldier({}, 2);
        auto& other = makeSoldier({0, 0, c.distance}, 1);
        auto& cover = wall({0, 1.5f, 3}, {6, 3, 0.5f});
        run(1.1f);
        me.huntPlayer = c.hunting;
        me.target = &other.gameObject();
        me.TargetAIComponent = &other;
        me.targetEyeHeight = other.eyeHeight;
        other.attackTime = c.fighting ? now() + 2.0f : -16.0f;
        EXPECT_FALSE(me.CanSeeTarget());
        EXPECT_EQ(me.heardTarget, c.heard);
        if (c.heard) {
            EXPECT_FLOAT_EQ(me.timeout, now() + 6.0f);
        }
        // A target soldier that is switched off is dropped.
        other.setEnabled(false);
        // Only the other soldier's brain was disabled; its object is still in the world. The next
        // look must clear the target all the same.
        me.CanSeeTarget();
        EXPECT_EQ(me.target.get(), nullptr);
        EXPECT_FALSE(me.heardTarget);
        // The next case puts its soldiers and wall in the same area, so these are removed and a
        // frame is stepped first.
        for (eng::GameObject* g : {&me.gameObject(), &other.gameObject(), &cover}) world->destroy(g);
        world->step(kFrame);
    }
}

// Aiming at the lean object takes three things together: a recent hit, a lean well above 0.05 and
// more distance than 1.5. If one is missing, the body remains the target, with an eye height of
// 0.5, a quarter of the capsule's height.
TEST_F(AITest, LeaningPlayerIsAimedAtOnlyByAlertedSoldiers) {
    struct Case {
        const char* name;
        float distance, lean;
        bool alerted;
        bool aimsAtLean;
    };
    const Case cases[] = {
        {"alerted, leaning", 10, 0.6f, true, true},
        {"alerted, upright", 10, 0.05f, true, false},
        {"unalerted, leaning", 10, 0.6f, false, false},
        {"alerted, leaning, too close", 1.5f, 0.6f, true, false},
    };
    makePlayer({0, 0, 10});
    auto& ai = makeSoldier();
    run(1.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePlayer({0, 0, c.distance});
        run(0.1f);
        walker->leanPos = c.lean;
        ai.attackedTime = c.alerted ? now() : -16.0f;
        ai.target = player;
        // Cleared first so that its value afterwards comes from this call; it must be set exactly
        // when the lean object is chosen.
        ai.pursueTarget = false;
        ai.CanSeeTarget();
        EXPECT_EQ(ai.target.get() == ai.leanObject(), c.aimsAtLean);
        EXPECT_EQ(ai.pursueTarget, c.aimsAtLean);
        if (c.aimsAtLean) {
            EXPECT_EQ(ai.targetPos, ai.leanObject()->transform().position());
        } else {
            EXPECT_EQ(ai.target.get(), player);
            EXPECT_FLOAT_EQ(ai.targetEyeHeight, 0.5f);
        }
    }
}

// The model goes from a yaw of 10 to 40 at no more than 180 degrees a second, so the turn takes at
// least a sixth of a second. With a step every 0.5 s, 3 s of walking should give about six, and
// one more or less is accepted.
TEST_F(AITest, FootstepsFollowTheGaitAndTheModelTurnsToItsYaw) {
    bakeFloor();
    auto& audio = eng::AudioSystem::of(*world);
    audio.clips().add("step", 0.1f);
    auto* recorder = audio.recorder();
    ASSERT_NE(recorder, nullptr);
    // The model and sounds are linked in the callback because it runs before the soldier wakes.
    auto& ai = makeSoldier({}, 2, [this](sf::AI& a) {
        auto& model = world->createObject("Model", &a.gameObject());
        a.objectWithAnims = &model;
        a.idleYaw = 10.0f;
        a.movingYaw = 40.0f;
        a.footSteps = {"step"};
        a.walkStepTime = 0.5f;
        a.walkSpeed = 2.0f;
    });
    auto& model = *ai.objectWithAnims;
    run(1.0f);
    EXPECT_EQ(recorder->countStarted("step"), 0) << "silent while standing";
    EXPECT_NEAR(model.transform().localEulerAngles().y, 10.0f, 1e-3f);
    ai.GoToPosition({0, 0, 30}, false);
    ASSERT_TRUE(runUntil([&] { return ai.stepInterval > 0.0f; }, 1.0f));
    run(3 * kFrame);
    float yaw = model.transform().localEulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // Four frames are allowed, the three just stepped and the one in which movement began. At 3
    // degrees a frame the yaw may therefore be at most 22.
    EXPECT_LE(yaw, 10.0f + 180.0f * 4 * kFrame + 1e-3f) << "180 degrees a second at most";
    run(1.0f);
    EXPECT_NEAR(model.transform().localEulerAngles().y, 40.0f, 1e-3f);
    int before = recorder->countStarted("step");
    run(3.0f);
    int steps = recorder->countStarted("step") - before;
    EXPECT_GE(steps, 5);
    EXPECT_LE(steps, 7) << "one step per walkStepTime";
}

// The player is 35 units away behind a wall, so neither sight nor the normal range of 30 can make
// them a target. The hit does, and widens the range to 180 until 6 s have passed.
TEST_F(AITest, PlayersHitWidensTheEngageRangeForSixSeconds) {
    bakeFloor();
    makePlayer({0, 0, 35});
    wall({0, 1.5f, 20}, {10, 3, 1});  // the soldier cannot see the player
    auto& ai = makeSoldier();
    run(1.5f);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30.0f);
    EXPECT_EQ(ai.target.get(), nullptr) << "35 units is beyond the normal range";
    ai.beAttacked(player, nullptr, 0.5f);
    float hitAt = now();
    EXPECT_TRUE(ai.playerAttacked);
    EXPECT_EQ(ai.target.get(), player);
    run(0.5f);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 180.0f);
    ASSERT_TRUE(runUntil([&] { return ai.attackRangeAmt == 30.0f; }, 8.0f));
    EXPECT_GE(now() - hitAt, 6.0f);
    // The range need not shrink on the exact frame, so one pass of 0.3 s and two frames are
    // allowed on top.
    EXPECT_LE(now() - hitAt, 6.0f + 0.3f + 2 * kFrame);
}

// The search is limited by the last sighting, not by the moment the attack began: timeout is
// lastVisibleTime plus 6 s. The soldier must therefore still be searching at about 5.5 s and have
// stopped by about 6.3 s.
TEST_F(AITest, LostTargetIsSearchedForSixSecondsThenGivenUp) {
    bakeFloor();
    makePlayer({0, 0, 20});  // seen, but beyond the shooting range
    // Zero speeds pin the soldier in place, so it cannot walk round the wall and see the player
    // again.
    auto& ai = makeSoldier({}, 2, [](sf::AI& a) { a.runSpeed = a.walkSpeed = 0.0f; });
    ASSERT_TRUE(runUntil([&] { return ai.inAttackLoop() && ai.targetVisible; }, 3.0f));
    run(1.0f);
    wall({0, 1.5f, 10}, {10, 3, 1});
    run(0.5f);
    ASSERT_TRUE(ai.inAttackLoop());
    EXPECT_FALSE(ai.targetVisible);
    float lastSeen = ai.lastVisibleTime;
    EXPECT_FLOAT_EQ(ai.timeout, lastSeen + 6.0f);
    run(5.0f);
    EXPECT_TRUE(ai.inAttackLoop()) << "still searching 5.5 s after the last sighting";
    ASSERT_TRUE(runUntil([&] { return !ai.inAttackLoop(); }, 2.0f));
    float gaveUp = now() - lastSeen;
    EXPECT_GE(gaveUp, 6.0f);
    EXPECT_LE(gaveUp, 6.0f + 0.3f + 2 * kFrame);
    EXPECT_FALSE(ai.heardPlayer);
    EXPECT_FALSE(ai.alertTaunt);
    run(2.0f);
    EXPECT_FALSE(ai.inAttackLoop()) << "it stays back on watch while the player is hidden";
}

// From index 0 the route of three gives 1, 2, 1, 0, 1, 2: it turns at both ends without visiting
// an end twice in a row. Each result is fed into the next call.
TEST_F(AITest, PickNextWaypointWalksTheRouteBackAndForth) {
    auto& ai = makeSoldier();
    std::vector<eng::Ref<eng::GameObject>> route;
    for (int i = 0; i < 3; ++i) route.emplace_back(&world->createObject("Waypoint"));
    ai.waypointGroup = route;
    std::vector<int> walked;
    int at = 0;
    for (int i = 0; i < 6; ++i) walked.push_back(at = ai.PickNextWaypoint(at));
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 1, 0, 1, 2}));
    ai.waypointGroup.resize(1);
    // The direction is carried in countBackwards from call to call, so it is reset before the
    // single-waypoint check, where 0 is the only valid index.
    ai.countBackwards = false;
    EXPECT_EQ(ai.PickNextWaypoint(0), 0);
}

// The last waypoint, index 1, becomes the new startPosition, replacing the place where the soldier
// woke. The soldier may stop short of it by up to pickNextDestDist plus 0.5.
TEST_F(AITest, PatrolOnceWalksTheRouteThenStandsWatchAtItsEnd) {
    bakeFloor();
    std::vector<eng::Ref<eng::GameObject>> route;
    for (float z : {6.0f, 14.0f}) {
        auto& wp = world->createObject("Waypoint");
        wp.transform().setPosition({0, 0, z});
        route.emplace_back(&wp);
    }
    auto& ai = makeSoldier({}, 2, [&](sf::AI& a) {
        a.standWatch = false;
        a.patrolOnce = true;
        a.walkSpeed = 4.0f;
        a.runSpeed = 6.0f;
        a.waypointGroup = route;
    });
    // No frame has been stepped yet, so the patrol has to start as part of waking.
    EXPECT_TRUE(ai.isSequenceRunning("Patrol"));
    ASSERT_TRUE(runUntil([&] { return ai.isSequenceRunning("StandWatch"); }, 20.0f));
    EXPECT_FALSE(ai.isSequenceRunning("Patrol"));
    EXPECT_EQ(ai.wayPointIndex(), 1);
    EXPECT_LT(flat(ai.transform().position(), {0, 0, 14}), ai.pickNextDestDist + 0.5f);
    EXPECT_EQ(ai.startPosition, (Vec3{0, 0, 14}));
}

// The soldier is created with faction 1. Waking alone must make it faction 2, raise its range to
// 2048, target the player and start the hunt, since all of this is checked before the first frame.
TEST_F(AITest, HunterTurnsHostileAndChasesThePlayer) {
    bakeFloor();
    makePlayer({0, 0, 30});
    auto& ai = makeSoldier({}, 1, [](sf::AI& a) { a.huntPlayer = true; });
    EXPECT_EQ(ai.factionNum, 2);
    EXPECT_FLOAT_EQ(ai.attackRange, 2048.0f);
    EXPECT_EQ(ai.target.get(), player);
    EXPECT_TRUE(ai.isSequenceRunning("HuntTarget"));
    float start = flat(ai.transform().position(), player->transform().position());
    run(3.0f);
    EXPECT_LT(flat(ai.transform().position(), player->transform().position()), start - 8.0f);
}

// Hunters that start on the same frame do not all look on the same frames: the first
// starts at once, the others later by different parts of a pass, and each still looks
// every 0.3 s.
TEST_F(AITest, HuntersStartedTogetherLookOnDifferentFramesEveryPass) {
    bakeFloor();
    makePlayer({0, 0, 70});  // out of shooting range for the whole test: passes stay regular
    std::vector<sf::AI*> hunters;
    // The six stand 2 units apart, at x from -5 to 5, and wake without a frame between them.
    for (int i = 0; i < 6; ++i)
        hunters.push_back(&makeSoldier({static_cast<float>(2 * i - 5), 0, 0}, 1, [](sf::AI& a) { a.huntPlayer = true; }));
    // A pass that sees the player renews `timeout`: the frames where it changes are the
    // frames the hunter looked on (the attack loop waits out the level's first second).
    std::vector<std::vector<long long>> looks(hunters.size());
    std::vector<float> last(hunters.size(), -1.0f);
    for (int f = 0; f < 60 * 3; ++f) {
        world->step(kFrame);
        for (std::size_t i = 0; i < hunters.size(); ++i)
            if (hunters[i]->timeout != last[i]) {
                last[i] = hunters[i]->timeout;
                // Changes during the first second are left out of the record but still stored in
                // last, so an old change is not counted later.
                if (world->time().frameCount() > 62) looks[i].push_back(world->time().frameCount());
            }
    }
    std::set<long long> phases;
    for (const auto& l : looks) {
        // The attack loop's first pass is followed by one a frame later, then one every 0.3 s.
        ASSERT_GE(l.size(), 5u);
        // 0.3 s is 18 frames at 60 Hz, with one frame of tolerance. The comparison starts at k = 2
        // because the gap between the first two looks is the short one.
        for (std::size_t k = 2; k < l.size(); ++k) EXPECT_NEAR(l[k] - l[k - 1], 18, 1) << "a pass every 0.3 s";
        // The remainder by 18 is the place within a pass: looks on frames 163 and 168 would give 1
        // and 6.
        phases.insert(l.back() % 18);
    }
    // Five different places among six hunters leave room for one pair to coincide.
    EXPECT_GE(phases.size(), 5u) << "their looks fall on different frames of a pass";
}

// The waits of 0.6 s put a command just outside the 0.5 s lock, so the first starts following and
// the third ends it. Uses only 0.1 s apart still add up toward the joke, even though the lock
// keeps them from toggling each time.
TEST_F(AITest, FriendlyCommandTogglesFollowingAtMostTwiceASecond) {
    bakeFloor();
    makePlayer({0, 0, 3});
    eng::AudioSystem::of(*world).clips().add("joke", 3.0f);
    auto& ai = makeSoldier({}, 1, [](sf::AI& a) {
        a.followOnUse = true;
        // Both variants of each sound get the same clip, so the result does not depend on which
        // one is played.
        a.followFx1 = a.followFx2 = "follow";
        a.stayFx1 = a.stayFx2 = "stay";
        a.jokeFx = "joke";
        a.jokeActivate = 3;
    });
    run(0.6f);
    ai.CommandNPC();
    EXPECT_TRUE(ai.followPlayer);
    EXPECT_EQ(ai.vocalFx->clip, "follow");
    ai.CommandNPC();
    EXPECT_TRUE(ai.followPlayer) << "a second use within 0.5 s is ignored";
    run(0.6f);
    ai.CommandNPC();
    EXPECT_FALSE(ai.followPlayer);
    EXPECT_EQ(ai.vocalFx->clip, "stay");
    EXPECT_EQ(ai.startPosition, ai.transform().position()) << "it stays where it was told";
    // Quick repeated uses end in the joke.
    for (int i = 0; i < 5; ++i) {
        run(0.1f);
        ai.CommandNPC();
    }
    EXPECT_EQ(ai.vocalFx->clip, "joke");
}

// The player is moved from 3 to 20 units away in one jump. The follower has 6 s to come back
// within twice pickNextDestDist.
TEST_F(AITest, FollowerKeepsUpWithThePlayer) {
    bakeFloor();
    makePlayer({0, 0, 3});
    auto& ai = makeSoldier({}, 1, [](sf::AI& a) {
        a.followOnUse = true;
        a.followPlayer = true;
    });
    run(1.0f);
    movePlayer({0, 0, 20});
    run(6.0f);
    EXPECT_LT(flat(ai.transform().position(), player->transform().position()), 2.0f * ai.pickNextDestDist);
}

// Each case spoils one field of a default soldier and expects exactly one message, so a check that
// reacted to an untouched field as well would fail the test.
TEST_F(AITest, SceneValidationNamesBadTuning) {
    struct Case {
        const char* field;
        void (*spoil)(sf::AI&);
        const char* message;
    };
    const Case cases[] = {
        {"factionNum", [](sf::AI& a) { a.factionNum = 4; }, "factionNum must be 1, 2 or 3"},
        {"randomSpawnChance", [](sf::AI& a) { a.randomSpawnChance = 1.5f; }, "randomSpawnChance must be within 0..1"},
        {"runSpeed", [](sf::AI& a) { a.runSpeed = -1.0f; }, "runSpeed and walkSpeed must not be negative"},
        {"shootAngle", [](sf::AI& a) { a.shootAngle = 200.0f; }, "shootAngle must be within 0..180 degrees"},
        {"pickNextDestDist", [](sf::AI& a) { a.pickNextDestDist = -2.0f; }, "pickNextDestDist must not be negative"},
    };
    // Validation works on a plain local object, with no world and no waking.
    sf::AI fresh;
    EXPECT_TRUE(sf::AI::staticType().validate(fresh).empty()) << "the defaults are valid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        sf::AI ai;
        c.spoil(ai);
        auto errs = sf::AI::staticType().validate(ai);
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_EQ(errs[0], c.message);
    }
}

}  // namespace
