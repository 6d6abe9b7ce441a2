// The soldier's weapon: damage per shot, spread, bursts at the fire rate, the muzzle
// flash and what a shot on the way hits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AIFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/render/Renderer.hpp"
#include "game/player/BreakableObject.hpp"

namespace {

using aitest::kFrame;
using eng::Vec3;

// The tests set up a duel between two soldiers, call Fire on one and read the other's loss of hit
// points, as a shot lands within the Fire call itself. Later shots of a burst need the world to
// step, which hitsWhile does while noting when each hit arrives. The pointers belong to the
// world's objects and are replaced by each duel, so a test that loops destroys the old pair first.
class NPCAttackTest : public aitest::AIFixture {
protected:
    // A shooter at the origin facing +z, and a sturdy target soldier `distance` ahead.
    void duel(float distance) {
        shooter = &makeSoldier({}, 2);
        victim = &makeSoldier({0, 0, distance}, 1);
        victimHealth = victim->CharacterDamageComponent.get();
        // Far more than the shots of a test can take away, so the victim does not die halfway.
        victimHealth->hitPoints = 10000.0f;
        weapon = shooter->NPCAttackComponent.get();
        // The target data is filled in by hand, so a test can fire at once without waiting for the
        // shooter to notice its victim. The aim point is the victim's position raised by its eye
        // height.
        shooter->target = &victim->gameObject();
        shooter->TargetAIComponent = victim;
        shooter->targetEyeHeight = victim->eyeHeight;
        shooter->lastVisibleTargetPosition = victim->transform().position() + Vec3{0, victim->eyeHeight, 0};
        run(0.2f);  // physics picks up both bodies
    }
    // Shots fired (by the hits taken) while stepping `seconds`.
    std::vector<float> hitsWhile(float seconds) {
        std::vector<float> at;
        float hp = victimHealth->hitPoints;
        // Rounded, since cutting off a quotient just below a whole number would lose a frame.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            world->step(kFrame);
            // A hit is any change of hit points between two frames, so two hits in the same frame
            // would count as one.
            if (victimHealth->hitPoints != hp) at.push_back(now());
            hp = victimHealth->hitPoints;
        }
        return at;
    }

    sf::AI* shooter = nullptr;
    sf::AI* victim = nullptr;
    sf::CharacterDamage* victimHealth = nullptr;
    sf::NPCAttack* weapon = nullptr;
};

TEST_F(NPCAttackTest, EachShotDealsBetweenOnceAndTwiceTheDamage) {
    duel(2.0f);
    // Both start outside the possible range, so the first shot replaces them.
    float lowest = 1e9f, highest = 0;
    for (int i = 0; i < 40; ++i) {
        float before = victimHealth->hitPoints;
        weapon->Fire();
        float dealt = before - victimHealth->hitPoints;
        ASSERT_GE(dealt, 10.0f - 1e-3f) << "shot " << i;
        ASSERT_LE(dealt, 20.0f + 1e-3f) << "shot " << i;
        // damageAmt keeps the amount rolled for the latest shot, which the prop test also relies
        // on.
        EXPECT_NEAR(dealt, weapon->damageAmt, 0.01f);
        lowest = std::min(lowest, dealt);
        highest = std::max(highest, dealt);
        EXPECT_EQ(weapon->hitObject.get(), &victim->gameObject());
        run(0.12f);
    }
    // The bounds above would also hold for a constant 15. These two checks demand values from both
    // ends of the range within 40 shots.
    EXPECT_LT(lowest, 12.0f);
    EXPECT_GT(highest, 18.0f) << "the whole range is used";
    EXPECT_GT(victim->attackedTime, 0.0f) << "the hit reached the brain through its receiver";
}

TEST_F(NPCAttackTest, ShotsWithinTwoAndAHalfUnitsHaveNoSpread) {
    struct Case {
        float distance;
        bool spread;
    };
    // One distance on each side of the 2.5 limit.
    for (Case c : {Case{2.0f, false}, Case{10.0f, true}}) {
        SCOPED_TRACE(c.distance);
        duel(c.distance);
        bool anyOff = false;
        for (int i = 0; i < 20; ++i) {
            weapon->Fire();
            // The difference between the point fired at and the point aimed for is the spread, at
            // most 0.5 on each axis.
            Vec3 off = weapon->targetPos - shooter->lastVisibleTargetPosition;
            if (!c.spread) {
                ASSERT_EQ(off, Vec3{}) << "shot " << i;
            } else {
                for (int axis = 0; axis < 3; ++axis) ASSERT_LE(std::fabs(off[axis]), 0.5f + 1e-4f);
                // One shot may happen to go almost straight, so a single clear miss of the aim
                // point among the 20 is enough.
                anyOff = anyOff || off.length() > 0.01f;
            }
            run(0.12f);
        }
        EXPECT_EQ(anyOff, c.spread);
        world->destroy(&shooter->gameObject());
        world->destroy(&victim->gameObject());
        // Steps once so that the old pair is gone before the next duel puts a new one in the same
        // place.
        world->step(kFrame);
    }
}

TEST_F(NPCAttackTest, BurstFiresItsShotsAtTheFireRateThenStops) {
    struct Case {
        int burstShots, randomShots;
        int least, most;
    };
    // randomShots is an upper limit that is not reached itself: 2 plus 0, 1 or 2 gives 2 to 4
    // shots, never 5.
    for (Case c : {Case{3, 0, 3, 3}, Case{2, 3, 2, 4}}) {
        SCOPED_TRACE(c.burstShots * 10 + c.randomShots);
        duel(2.0f);
        weapon->burstShots = c.burstShots;
        weapon->randomShots = c.randomShots;
        for (int burst = 0; burst < 6; ++burst) {
            // The first shot lands inside Fire, before hitsWhile takes its starting value, so its
            // time is entered here by hand.
            std::vector<float> shots{now()};
            weapon->Fire();
            auto more = hitsWhile(1.0f);
            shots.insert(shots.end(), more.begin(), more.end());
            EXPECT_GE(static_cast<int>(shots.size()), c.least);
            EXPECT_LE(static_cast<int>(shots.size()), c.most);
            for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], weapon->fireRate - 1e-4f);
            EXPECT_TRUE(weapon->doneShooting);
            // The counter must be back at zero, or the next of the six bursts would come out
            // short.
            EXPECT_EQ(weapon->shotsFired, 0);
        }
        world->destroy(&shooter->gameObject());
        world->destroy(&victim->gameObject());
        world->step(kFrame);
    }
}

TEST_F(NPCAttackTest, MuzzleFlashShowsOnlyRightAfterAShot) {
    duel(2.0f);
    auto& flash = world->createObject("Flash", &shooter->gameObject());
    weapon->muzzleFlash = &flash.addComponent<eng::Renderer>();
    world->step(kFrame);
    EXPECT_FALSE(weapon->muzzleFlash->enabled());
    weapon->Fire();
    // The flash is on 0.01 s after the shot and off again by 0.06 s.
    world->step(0.01f);
    EXPECT_TRUE(weapon->muzzleFlash->enabled());
    run(0.05f);
    EXPECT_FALSE(weapon->muzzleFlash->enabled());
}

// At distance 2 there is no spread, so the shot is sure to meet the crate standing between the two
// soldiers. It takes the full damage and nothing passes through.
TEST_F(NPCAttackTest, PropOnTheWayTakesTheShot) {
    duel(2.0f);
    auto& crate = wall({0, 1.4f, 1.2f}, {1, 1, 0.2f});  // props soldiers can shoot sit on layer 0
    auto& prop = crate.addComponent<sf::BreakableObject>();
    prop.hitPoints = 1000.0f;
    // Physics has to pick up the new crate before a shot can hit it.
    run(0.1f);
    float before = victimHealth->hitPoints;
    weapon->Fire();
    EXPECT_EQ(weapon->hitObject.get(), &crate);
    EXPECT_FLOAT_EQ(prop.hitPoints, 1000.0f - weapon->damageAmt);
    EXPECT_FLOAT_EQ(victimHealth->hitPoints, before) << "the soldier behind is spared";
}

TEST_F(NPCAttackTest, ShotAtThePlayerHitsTheBody) {
    makePlayer({0, 0, 2});
    auto& ai = makeSoldier();
    ai.target = player;
    // The player is aimed at 0.5 above its position instead of at a soldier's eye height, and the
    // same offset goes into the aim point below.
    ai.targetEyeHeight = 0.5f;
    ai.lastVisibleTargetPosition = player->transform().position() + Vec3{0, 0.5f, 0};
    run(0.2f);
    ai.NPCAttackComponent->Fire();
    EXPECT_EQ(ai.NPCAttackComponent->hitObject.get(), player);
}

// Validation works on a bare component without a world. It collects all faults instead of stopping
// at the first, and one message covers both shot counts.
TEST_F(NPCAttackTest, SceneValidationNamesBadTuning) {
    sf::NPCAttack fine;
    EXPECT_TRUE(sf::NPCAttack::staticType().validate(fine).empty());
    sf::NPCAttack bad;
    bad.fireRate = 0.0f;
    bad.burstShots = -1;
    auto errs = sf::NPCAttack::staticType().validate(bad);
    EXPECT_EQ(errs, (std::vector<std::string>{"fireRate must be above 0", "burstShots and randomShots must not be negative"}));
}

}  // namespace
