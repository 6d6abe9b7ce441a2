// The kindless scripted enemy and its movement components: waking choices, the
// walk/fire cycle, running, taking a position, shots from above, deaths and flashes.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/EnemyBase.hpp"
#include "game/enemies/EnemyController.hpp"
#include "tests/game/enemies/SimpleEnemyFixture.hpp"

namespace {

// Tests the enemy that has no kind and leaves movement to optional walker, runner and
// position-taking components. make() adds the requested parts and keeps pointers to them in the
// fixture, where the tests tune and inspect them. Waking through sawPlayerInRange leads to plain
// firing, a walk and fire cycle or a run, depending on the parts and on cantMove. Several tests
// loop over variants in one world, so they kill the enemy at the end of a pass and compare damage
// and kills with values taken at its start.
class EnemyControllerTest : public simpleenemy::SimpleEnemyFixture {
protected:
    // Callers fill this by position as walker, runner, taker; reordering the members would
    // silently change which part they get.
    struct Parts {
        bool walker = false;
        bool runner = false;
        bool taker = false;
    };
    // An enemy with fire interval 0.5 s and shots of 10, and the movement parts asked for.
    template <class Fill>
    sf::EnemyController& make(Parts parts, Fill fill) {
        sf::EnemyController* e = nullptr;
        enemy([&](eng::GameObject& go) {
            e = &go.addComponent<sf::EnemyController>();
            e->fireSpeed = 0.5f;
            e->bulletDamage = 10;
            e->bulletPoint = muzzle;
            e->fireSound = "shot";
            e->colliders.push_back(box);
            if (parts.walker) {
                // The pointer is overwritten only when a walker is asked for, so after a call
                // without one it still refers to the walker of an earlier enemy.
                walker = &go.addComponent<sf::EnemyMovementController>();
                // At 1 unit per second an end 100 units away is out of reach within a test, so the
                // walker never turns round.
                walker->maxMoveTo = {-100, 0, 0};
                walker->movementSpeed = 1.0f;
                walker->startWait = 0.5f;
            }
            if (parts.runner) {
                runner = &go.addComponent<sf::EnemyRunningController>();
                runner->moveToPoints = {{0, 0, 0}, {3, 0, 0}};
            }
            if (parts.taker) taker = &go.addComponent<sf::EnemyTakePositionController>();
            // Runs last, so a test can override the defaults before the enemy starts.
            fill(*e);
        });
        return *e;
    }
    sf::EnemyController& make(Parts parts) {
        return make(parts, [](sf::EnemyController&) {});
    }

    sf::EnemyMovementController* walker = nullptr;
    sf::EnemyRunningController* runner = nullptr;
    sf::EnemyTakePositionController* taker = nullptr;
};

TEST_F(EnemyControllerTest, WakingWithoutMovementOrWithCantMoveStartsPlainRepeatedFiring) {
    // Firing must look the same with no walker at all and with a walker that is held still by
    // cantMove.
    for (bool withWalker : {false, true}) {
        auto& e = make({withWalker, false, false}, [](sf::EnemyController& c) { c.cantMove = true; });
        // The total carries over from the previous pass, so the checks use the difference.
        float before = damageTaken();
        e.sawPlayerInRange(playerObj);
        EXPECT_EQ(e.target.get(), playerObj);
        EXPECT_TRUE(anim->GetBool("aimPlayer"));
        EXPECT_TRUE(e.isInvoking("fireAtPlayer"));
        run(0.45);
        EXPECT_FLOAT_EQ(damageTaken() - before, 0.0f);
        run(1.1);  // shots at 0.5, 1.0 and 1.5 s
        EXPECT_FLOAT_EQ(damageTaken() - before, 30.0f) << "walker " << withWalker;
        if (walker) {
            EXPECT_FALSE(walker->canMove);
        }
        // Stops this enemy's repeated firing, which would otherwise add to the damage of the next
        // pass.
        e.takeHit(500, &e.gameObject(), {});
        walker = nullptr;
    }
}

TEST_F(EnemyControllerTest, AWalkerAlternatesWalkingSpellsAndFiringSpells) {
    auto& e = make({true, false, false}, [](sf::EnemyController& c) {
        // Equal bounds take the randomness out of both spell lengths.
        c.fireDurationMin = c.fireDurationMax = 1.2f;
        c.moveDurationMin = c.moveDurationMax = 1.5f;
    });
    EXPECT_EQ(walker->initialPos, eng::Vec3{});
    EXPECT_EQ(walker->targetPos, (eng::Vec3{-100, 0, 0}));
    e.sawPlayerInRange(playerObj);
    run(0.45);
    EXPECT_FALSE(walker->canMove);
    run(0.1);  // startWait over
    EXPECT_TRUE(walker->canMove);
    EXPECT_TRUE(anim->GetBool("walkLeftWhileAiming"));
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);

    // stopAndFire comes 1.5 to 2 s after waking; firing starts 0.3 s later.
    run(1.5);  // 2.05 s
    EXPECT_FALSE(walker->canMove);
    EXPECT_FALSE(anim->GetBool("walkLeftWhileAiming"));
    float x = e.transform().position().x;
    // The walk begins at 0.5 s and stops no earlier than 1.5 s after waking, so at 1 unit per
    // second it covers about 1 unit or more towards negative x.
    EXPECT_LT(x, -1.0f);
    run(2.0);  // the firing spell of 1.2 s is over by now
    // A spell of 1.2 s has room for two shots at 0.5 s intervals.
    EXPECT_GE(damageTaken(), 20.0f);
    EXPECT_TRUE(walker->canMove) << "walking again";
    float shots = damageTaken();
    run(0.8);
    EXPECT_FLOAT_EQ(damageTaken(), shots) << "no shots while walking";
    EXPECT_LT(e.transform().position().x, x);
}

TEST_F(EnemyControllerTest, ARunnerRunsToItsNextPointWhenWokenAndThenOnlyAims) {
    auto& e = make({false, true, false}, [](sf::EnemyController&) {});
    // The delay is read when a run begins, so setting it after the enemy has started is early
    // enough.
    runner->firstRunDelay = 5.0f;  // only for runs to point 0
    e.sawPlayerInRange(playerObj);
    EXPECT_TRUE(e.isRunning);
    // The index moves on before the run, so the first run from the start position goes to point 1.
    EXPECT_EQ(runner->currentPointIndex, 1);
    EXPECT_TRUE(anim->GetBool("Run"));
    EXPECT_NEAR(e.transform().forward().x, 1.0f, 1e-4f);
    // Half of a 3 unit leg that takes 1 s.
    run(0.5);
    EXPECT_NEAR(e.transform().position().x, 1.5f, 0.1f) << "3 units per second, without turning to the player";
    EXPECT_NEAR(e.transform().forward().x, 1.0f, 1e-4f);
    run(0.6);
    EXPECT_FALSE(e.isRunning);
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_NEAR(e.transform().position().x, 3.0f, 0.1f);
    // Four fire intervals pass with the target set, so the missing damage means that no firing was
    // scheduled.
    run(2.0);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f) << "arrival starts no firing";
    EXPECT_GT(e.transform().forward().z, 0.9f) << "turned to the player";

    // The next run wraps to point 0 and waits firstRunDelay first.
    runner->moveToNextPoint();
    // With two points the step from 1 wraps to 0. The index changes at once, while the movement
    // waits.
    EXPECT_EQ(runner->currentPointIndex, 0);
    run(4.9);
    EXPECT_NEAR(e.transform().position().x, 3.0f, 0.1f);
    // 6.1 s after the call: 5 s of delay and 1 s for the 3 units back.
    run(1.2);
    EXPECT_NEAR(e.transform().position().x, 0.0f, 0.1f);
}

TEST_F(EnemyControllerTest, TakingAPositionWalksThereAndThenFires) {
    auto& e = make({false, false, true}, [](sf::EnemyController&) {});
    taker->positionToTake = {2, 0, 0};
    taker->movementSpeed = 2.0f;
    taker->startWaitTime = 0.5f;
    taker->moveRight = true;
    // The target is set directly instead of waking the enemy, so the firing seen later comes from
    // reaching the position.
    e.target = playerObj;
    e.gameObject().sendMessage("moveToTargetPosition");
    run(0.45);
    EXPECT_FALSE(anim->GetBool("walkRightWhileAiming"));
    run(0.1);
    EXPECT_TRUE(anim->GetBool("walkRightWhileAiming"));
    // 1.45 s in total. At 2 units per second from 0.5 s on, the enemy is about 1.8 units along and
    // already counts as arrived, a little short of 2.
    run(0.9);  // 1.8 units reached
    EXPECT_FALSE(anim->GetBool("walkRightWhileAiming"));
    EXPECT_GT(e.transform().position().x, 1.7f);
    EXPECT_TRUE(e.isInvoking("fireAtPlayer"));
    // Time for two more intervals after arrival, hence at least 20.
    run(1.1);
    EXPECT_GE(damageTaken(), 20.0f);

    // The other sequence only records the start and shows the walk.
    taker->moveRight = false;
    e.gameObject().sendMessage("startMovingEnemy");
    run(0.55);
    // The recorded start still equals the current position, so this sequence showed the walk
    // without moving the enemy.
    EXPECT_EQ(taker->initialPos, e.transform().position());
    EXPECT_TRUE(anim->GetBool("walkLeftWhileAiming"));
}

TEST_F(EnemyControllerTest, FromAboveAShotIntoCoverStillShowsButOnTheGroundItDoesNot) {
    auto& wall = world->createObject("Wall");
    // The wall stands between muzzle and player, so neither pass may cause damage; what differs is
    // whether the shot is shown.
    wall.transform().setPosition({0, 1, 5});
    wall.addComponent<eng::BoxCollider>().size = {4, 4, 0.2f};
    for (bool above : {false, true}) {
        auto& e = make({}, [&](sf::EnemyController& c) {
            c.isAboveGround = above;
            c.centerPoint = muzzle;
        });
        e.target = playerObj;
        e.fireAtPlayer();
        EXPECT_EQ(flash->activeSelf(), above);
        EXPECT_EQ(trigger("Fire"), above);
        EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
        // Removes this enemy from play before the next one is built on the same fixture.
        e.takeHit(500, &e.gameObject(), {});
    }
}

TEST_F(EnemyControllerTest, DeathsByBulletAndGrenadeStopEverythingAndOnlyBulletsReport) {
    struct Case {
        bool grenade;
        int kills;
    };
    for (const Case& c : std::vector<Case>{{false, 1}, {true, 0}}) {
        // The level's counter keeps counting over both passes, so the check uses the difference.
        int killsBefore = level->enemiesKilled;
        auto& e = make({true, false, false});
        e.sawPlayerInRange(playerObj);
        // Past the 0.5 s start wait, so death catches the walker in motion. The grenade is placed
        // relative to the enemy because it has already moved; 5 units means 120 damage.
        run(0.6);
        ASSERT_TRUE(walker->canMove);
        if (c.grenade)
            e.hitByGrenade(0.0f, e.transform().position() + eng::Vec3{5, 0, 0});
        else
            e.takeHit(100, &e.gameObject(), {0, 0, -1});
        EXPECT_TRUE(e.isDead);
        EXPECT_EQ(e.target.get(), nullptr);
        EXPECT_FALSE(walker->canMove);
        EXPECT_FALSE(box->enabled());
        EXPECT_EQ(level->enemiesKilled - killsBefore, c.kills);
        EXPECT_TRUE(c.grenade ? (trigger("dieByGrenade1") || trigger("dieByGrenade2")) : trigger("dieByBullet"));
        if (c.grenade) {
            EXPECT_EQ(e.HP, 0);
        }
        eng::Vec3 at = e.transform().position();
        float hurt = damageTaken();
        // Ten fire intervals, enough for a surviving sequence to move the corpse or let it shoot.
        run(5.0);
        EXPECT_EQ(e.transform().position(), at) << "a corpse does not walk";
        EXPECT_FLOAT_EQ(damageTaken(), hurt) << "nor shoot";
        // A further hit on the corpse must not count as a second kill.
        e.takeHit(100, &e.gameObject(), {});
        EXPECT_EQ(level->enemiesKilled - killsBefore, c.kills);
    }
    EXPECT_TRUE(eng::Log::contains("dieenemy() enemyController"));
}

TEST_F(EnemyControllerTest, AFlashedWalkerResumesItsCycleAndACantMoveEnemyOnlyFiring) {
    for (bool cantMove : {false, true}) {
        auto& e = make({true, false, false}, [&](sf::EnemyController& c) {
            c.cantMove = cantMove;
            // A short walking spell lets the test see the walk resume and then give way to firing.
            c.moveDurationMin = c.moveDurationMax = 1.0f;
        });
        e.sawPlayerInRange(playerObj);
        run(0.6);
        // An enemy with cantMove has already fired at 0.5 s, so the blind time is compared with
        // this total and not with zero.
        float before = damageTaken();
        e.hitByFlash(e.transform().position() + eng::Vec3{0, 0, 20});  // 2 s
        EXPECT_TRUE(e.isFlashed);
        // Here the flash itself clears the target, so the ignored sighting further down needs no
        // reset by the test.
        EXPECT_EQ(e.target.get(), nullptr);
        EXPECT_FALSE(walker->canMove);
        EXPECT_FLOAT_EQ(e.flashDuration, 2.0f);
        run(1.6);
        EXPECT_TRUE(eng::Log::contains("EnemyFlashed"));
        EXPECT_TRUE(flashOverlay->activeSelf());
        EXPECT_TRUE(trigger("flashed"));
        EXPECT_FALSE(anim->GetBool("aimPlayer"));
        EXPECT_FALSE(walker->canMove) << "a blind enemy stands still";
        EXPECT_FLOAT_EQ(damageTaken(), before);
        e.sawPlayerInRange(playerObj);
        EXPECT_EQ(e.target.get(), nullptr) << "ignored while blinded";

        run(0.5);  // 2.1 s after the bang
        EXPECT_FALSE(e.isFlashed);
        EXPECT_EQ(e.target.get(), playerObj);
        EXPECT_TRUE(anim->GetBool("aimPlayer"));
        // Recovery takes up the same choice as waking: the walk cycle, or plain firing when
        // cantMove is set.
        EXPECT_EQ(walker->canMove, !cantMove) << "the walk resumes unless it cannot move";
        EXPECT_EQ(e.isInvoking("fireAtPlayer"), cantMove);
        run(1.2);  // the walker's spell ends after 1 s, then it fires
        EXPECT_FALSE(walker->canMove);
        EXPECT_TRUE(e.isInvoking("fireAtPlayer"));
        e.takeHit(500, &e.gameObject(), {});
        // The overlay and the trigger are reset by hand, or the second pass could succeed on what
        // the first one left behind.
        flashOverlay->setActive(false);
        clearTrigger("flashed");
    }
}

TEST_F(EnemyControllerTest, LosingTheTargetStopsTheWalk) {
    auto& e = make({true, false, false});
    e.sawPlayerInRange(playerObj);
    run(0.6);
    ASSERT_TRUE(walker->canMove);
    e.target.reset();
    // The walker notices the lost target during its frame update, so one frame has to pass before
    // the check.
    run(simpleenemy::kFrame);
    EXPECT_FALSE(walker->canMove);
}

TEST_F(EnemyControllerTest, HitsReachItThroughItsPartsAndByName) {
    auto& e = make({});
    // The static entry of EnemyBase also serves this enemy, although it has no EnemyBase
    // component.
    EXPECT_TRUE(sf::EnemyBase::takeHitOn(&box->gameObject(), 30, {}));
    EXPECT_EQ(e.HP, 70);
    // Here the damage alone is enough, without struck object or direction. 20.9 counts as 20,
    // taking 70 to 50.
    e.gameObject().sendMessage("takeHit", eng::ValueList{eng::Value(20.9f)});
    EXPECT_EQ(e.HP, 50);
    // A bare position is accepted as well. 20 units means 60 damage against 50 points, which would
    // be -10 had the death not set HP to 0.
    e.gameObject().sendMessage("hitByGrenade", eng::Value(e.transform().position() + eng::Vec3{20, 0, 0}));
    EXPECT_EQ(e.HP, 0) << "a grenade death zeroes the hit points";
    EXPECT_TRUE(e.isDead);
    e.gameObject().sendMessage("takeHit", eng::Value("bad"));
    EXPECT_TRUE(eng::Log::contains("takeHit expects"));
}

}  // namespace
