// Explosive props: damage and detonation, the blast's fall-off, shielding and chain
// reactions, what each kind of receiver gets, the push on loose bodies, and clean-up
// or reuse from the object pool.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Reflect.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "ExplosiveObjectFixture.hpp"

namespace {

using blasttest::kToughHitPoints;

class ExplosiveObjectTest : public blasttest::BlastFixture {};

// The barrel starts at 100: a hit of 40 leaves 60, and the hit of 60 brings it to zero and starts
// the detonation.
TEST_F(ExplosiveObjectTest, DamageWearsHitPointsDownAndOnlyTheLastHitDetonates) {
    auto& b = barrel(at(0, 0));
    world->step(blasttest::kFrame);
    b.ApplyDamage(40.0f);
    // Subtracting a NaN would turn the hit points into NaN, and no later comparison with zero
    // could then be true, so such a hit must be ignored.
    b.ApplyDamage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(b.hitPoints, 60.0f);
    EXPECT_FALSE(b.detonated);
    b.ApplyDamage(60.0f);
    EXPECT_TRUE(b.detonated);
    EXPECT_TRUE(b.isSequenceRunning("Detonate"));
    // Spent: later hits change nothing.
    b.ApplyDamage(500.0f);
    EXPECT_FLOAT_EQ(b.hitPoints, 0.0f);
}

TEST_F(ExplosiveObjectTest, BlastComesAfterTheDelayWithEffectSoundAndHiddenMesh) {
    auto& b = barrel(at(2, 3));
    auto& soldier = character(at(2, 6.5f));
    world->step(blasttest::kFrame);
    // The detonation delay runs on game time, while run() counts unscaled seconds: after 0.15 s
    // just 0.075 s of the delay has passed, after 0.5 s it is 0.25 s.
    world->time().timeScale = 0.5f;
    b.ApplyDamage(100.0f);
    run(0.15);  // 0.3 s of scaled time would be needed at half speed
    EXPECT_FLOAT_EQ(soldier.hitPoints, kToughHitPoints);
    EXPECT_FALSE(b.audioPlayed);
    EXPECT_FALSE(blastEffect()->activeSelf());
    run(0.35);
    // The soldier stands 3.5 from the barrel, half of the radius of 7, so the blast deals 200 * (1
    // - 3.5 / 7) = 100.
    EXPECT_FLOAT_EQ(soldier.hitPoints, kToughHitPoints - 100.0f);
    EXPECT_TRUE(b.audioPlayed);
    EXPECT_EQ(played("boom"), 1);
    auto* src = b.gameObject().getComponent<eng::AudioSource>();
    // At normal speed the pitch lies between 0.75 and 1, and it follows the time scale, so at half
    // speed it must lie from 0.375 to 0.5.
    EXPECT_GE(src->pitch, 0.75f * 0.5f);
    EXPECT_LE(src->pitch, 0.5f);
    ASSERT_TRUE(blastEffect()->activeSelf());
    EXPECT_EQ(blastEffect()->transform().position(), at(2, 3));
    EXPECT_FALSE(b.gameObject().getComponent<eng::Renderer>()->enabled());
    EXPECT_FALSE(b.gameObject().getComponent<eng::SphereCollider>()->enabled());
}

TEST_F(ExplosiveObjectTest, DamageFallsOffLinearlyAndTheOuterRimIsSkipped) {
    // One character in each direction, so none shields another.
    struct Case {
        eng::Vec3 pos;
        float expectedDamage;
    };
    // Damage is 200 * (1 - distance / 7). At 1.75 that is 200 * 0.75 = 150; at 6.99 it is 200 *
    // 0.01 / 7, about 0.29, which is dropped instead of delivered.
    const Case cases[] = {
        {at(3.5f, 0), 100.0f},   // halfway out
        {at(0, 1.75f), 150.0f},  // a quarter of the way
        {at(-6.99f, 0), 0.0f},   // about 0.29: not worth a hit
        {at(0, -8.0f), 0.0f},    // outside the radius
    };
    auto& b = barrel(at(0, 0));
    std::vector<sf::CharacterDamage*> soldiers;
    for (const auto& c : cases) soldiers.push_back(&character(c.pos));
    world->step(blasttest::kFrame);
    b.ApplyDamage(1000.0f);
    run(0.3);
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(soldiers[i]->hitPoints, kToughHitPoints - cases[i].expectedDamage, 1e-3f);
    }
    // Blasts reach characters as explosions from the barrel's position.
    EXPECT_TRUE(soldiers[0]->explosionCheck);
    EXPECT_EQ(soldiers[0]->attackerPos2, at(0, 0));
    // A skipped rim hit must leave no trace: the character is not even marked as hit by an
    // explosion.
    EXPECT_FALSE(soldiers[2]->explosionCheck);
}

TEST_F(ExplosiveObjectTest, BodyPartsPassTheBlastToTheirCharacterWithoutTheirMultiplier) {
    auto& root = world->createObject("Soldier");
    root.transform().setPosition(at(0, 10));  // far away: only the part is in reach
    auto& ai = root.addComponent<sf::AI>();
    auto& cd = root.addComponent<sf::CharacterDamage>();
    cd.hitPoints = cd.initialHitPoints = kToughHitPoints;
    // The links the blast has to follow: the body part knows the AI, and the AI knows the
    // component that holds the hit points.
    ai.CharacterDamageComponent = &cd;
    auto& head = world->createObject("Head", &root);
    head.setLayer(13);
    head.transform().setPosition(at(3.5f, 0));
    head.addComponent<eng::SphereCollider>().radius = 0.2f;
    auto& part = head.addComponent<sf::LocationDamage>();
    part.AIComponent = &ai;
    part.damageMultiplier = 4.0f;
    auto& b = barrel(at(0, 0));
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    // The head is 3.5 away, so 100 is dealt once. If the multiplier of 4 were applied, the loss
    // would be 400.
    EXPECT_NEAR(cd.hitPoints, kToughHitPoints - 100.0f, 1e-3f);
    EXPECT_TRUE(cd.explosionCheck);
}

class AWallBetweenShieldsThePlayerCompletely : public ExplosiveObjectTest,
                                               public ::testing::WithParamInterface<bool> {};

TEST_P(AWallBetweenShieldsThePlayerCompletely, EachCase) {
    const bool walled = GetParam();
    SCOPED_TRACE(walled ? "walled" : "open");
    auto& b = barrel(at(0, 0));
    auto& p = player(at(4, 0));
    if (walled) wall(at(2, 0), {0.2f, 3, 3});
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    // In the open the player is 4 away and loses 200 * 3 / 7, about 85.7. Behind the wall the loss
    // is zero, not merely reduced.
    const float expected = walled ? 0.0f : 200.0f * (1.0f - 4.0f / 7.0f);
    EXPECT_NEAR(p.hitPoints, kToughHitPoints - expected, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(ExplosiveObjectTest, AWallBetweenShieldsThePlayerCompletely, ::testing::Values(false, true));

TEST_F(ExplosiveObjectTest, TheObstructionMaskDecidesWhatShields) {
    auto& b = barrel(at(0, 0));
    // The mask has one bit per layer; with bit 0 alone, colliders on layer 0 block the blast and
    // those on other layers do not.
    b.obstructionMask = 1u << 0;
    auto& screen = wall(at(2, 0), {0.2f, 3, 3});
    screen.setLayer(5);  // not on the mask: no cover
    auto& p = player(at(4, 0));
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    EXPECT_LT(p.hitPoints, kToughHitPoints);
}

TEST_F(ExplosiveObjectTest, ThePlayerIsHurtOnceHoweverManyOfItsCollidersAreReached) {
    auto& b = barrel(at(0, 0));
    auto& p = player(at(3.5f, 0));
    // A second collider of the same player at the same spot. Hurting the player once per collider
    // would take 200 instead of 100.
    auto& feet = world->createObject("Feet", &p.gameObject());
    feet.setLayer(11);
    feet.transform().setPosition(at(3.5f, 0));
    feet.addComponent<eng::SphereCollider>().radius = 0.2f;
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    EXPECT_NEAR(p.hitPoints, kToughHitPoints - 100.0f, 1e-3f);
}

TEST_F(ExplosiveObjectTest, ShootingOneBarrelSetsOffTheNextAndASpentBarrelIgnoresTheReturnBlast) {
    auto& first = barrel(at(0, 0), "First");
    // The blast's share at distance 3, 200 * 4 / 7, is more than this barrel's 100 hit points, so
    // one blast is enough to set it off.
    auto& second = barrel(at(3, 0), "Second");  // 114 damage from the first
    auto& third = barrel(at(0, -9), "Third");   // out of reach of both
    world->step(blasttest::kFrame);
    first.ApplyDamage(100.0f);
    run(0.25);
    EXPECT_TRUE(second.detonated);
    EXPECT_FALSE(second.audioPlayed);  // its own delay is still running
    EXPECT_FLOAT_EQ(first.hitPoints, 0.0f);
    run(0.25);
    EXPECT_TRUE(second.audioPlayed);
    EXPECT_FLOAT_EQ(first.hitPoints, 0.0f);  // the second blast changed nothing
    EXPECT_EQ(played("boom"), 2);
    EXPECT_FALSE(third.detonated);
    EXPECT_FLOAT_EQ(third.hitPoints, 100.0f);
}

TEST_F(ExplosiveObjectTest, WorldPropsTakeTheBlastThroughTheirOwnDamage) {
    auto& b = barrel(at(0, 0));
    auto& glass = world->createObject("Glass");
    glass.transform().setPosition(at(2, 0));
    glass.addComponent<eng::BoxCollider>();
    auto& breakable = glass.addComponent<sf::BreakableObject>();
    // Lower than the default of 150, and it matters: at distance 2 the blast deals 200 * 5 / 7,
    // about 142.9, which breaks 140 but would not break 150.
    breakable.hitPoints = 140.0f;
    auto& lamp = world->createObject("Lamp");
    lamp.transform().setPosition(at(0, 2));
    lamp.addComponent<eng::SphereCollider>().radius = 0.2f;
    lamp.addComponent<eng::Rigidbody>();
    auto& apple = lamp.addComponent<sf::AppleFall>();
    auto& mineObj = world->createObject("Mine");
    mineObj.transform().setPosition(at(-2, 0));
    mineObj.addComponent<eng::BoxCollider>().size = {0.4f, 0.1f, 0.4f};
    auto& mine = mineObj.addComponent<sf::MineExplosion>();
    // Props on other layers are not world objects for a blast.
    auto& far = world->createObject("OtherLayerGlass");
    far.setLayer(1);
    far.transform().setPosition(at(0, -2));
    far.addComponent<eng::BoxCollider>();
    auto& untouched = far.addComponent<sf::BreakableObject>();
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    EXPECT_TRUE(breakable.broken);  // 143 damage
    EXPECT_TRUE(apple.fallen);
    EXPECT_TRUE(mine.detonated);
    EXPECT_FALSE(untouched.broken);
    EXPECT_FLOAT_EQ(untouched.hitPoints, 150.0f);
}

TEST_F(ExplosiveObjectTest, LooseBodiesArePushedOutwardsWhateverTheirMass) {
    auto& b = barrel(at(0, 0));
    auto& light = crate(at(3, 0), 1.0f);
    auto& heavy = crate(at(-3, 0), 20.0f);
    auto& sheltered = crate(at(0, 4), 1.0f);
    // Spans x from -1.5 to 1.5, so it covers the crate at z = 4 and leaves the way to the two at x
    // = 3 and x = -3 open.
    wall(at(0, 2), {3, 3, 0.2f});
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.25);
    eng::Vec3 vl = light.velocity(), vh = heavy.velocity();
    EXPECT_GT(vl.x, 1.0f);
    EXPECT_LT(vh.x, -1.0f);
    EXPECT_GT(vl.y, 0.0f) << "the blast lifts";
    // The two speeds must agree within a quarter although the masses differ by a factor of 20, so
    // the push cannot be an impulse divided by the mass.
    EXPECT_NEAR(vl.length(), vh.length(), 0.25f * vl.length());
    EXPECT_LT(vl.length(), b.blastForce);
    EXPECT_LT(sheltered.velocity().length(), 1e-3f);
}

TEST_F(ExplosiveObjectTest, ABarrelIsRemovedOnceItsSoundHasPlayed) {
    auto& b = barrel(at(0, 0));
    // A checked reference that becomes empty when the object is destroyed. After the removal b
    // refers to nothing, so from here the test asks obj.
    eng::Ref<eng::GameObject> obj = &b.gameObject();
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    run(0.3);
    ASSERT_TRUE(obj);
    EXPECT_TRUE(obj->getComponent<sf::ExplosiveObject>()->isSequenceRunning("DetectDestroyed"));
    run(1.4);  // the one-second sound, slowed by its pitch, is over
    EXPECT_FALSE(obj);
}

TEST_F(ExplosiveObjectTest, ALoopingSoundDoesNotKeepASpentBarrelForever) {
    auto& b = barrel(at(0, 0));
    b.gameObject().getComponent<eng::AudioSource>()->loop = true;
    eng::Ref<eng::GameObject> obj = &b.gameObject();
    world->step(blasttest::kFrame);
    b.ApplyDamage(100.0f);
    // A looping sound does not end by itself, so a time limit must remove the barrel: it is still
    // there 5 s after the hit and gone by 10.5 s.
    run(5.0);
    EXPECT_TRUE(obj);
    run(5.5);
    EXPECT_FALSE(obj);
}

TEST_F(ExplosiveObjectTest, APooledExplosiveGoesBackToItsPoolAndComesBackWhole) {
    auto& poolObj = world->createObject("Pool");
    poolObj.setActive(false);  // wakes once its template is set
    auto& tmpl = world->createObject("GrenadeTemplate");
    tmpl.addComponent<eng::SphereCollider>().radius = 0.1f;
    tmpl.addComponent<eng::Renderer>();
    auto& e = tmpl.addComponent<sf::ExplosiveObject>();
    e.objectPoolIndex = 1;
    e.hitPoints = 30.0f;
    tmpl.setActive(false);
    auto& pool = poolObj.addComponent<eng::ObjectPool>();
    pool.pools.resize(2);
    pool.pools[1].prefab = &tmpl;
    pool.pools[1].initialCount = 1;
    poolObj.setActive(true);
    world->step(blasttest::kFrame);
    ASSERT_EQ(pool.instanceCount(1), 1);

    eng::GameObject* g = pool.spawn(1, at(0, 0), eng::Quat::identity());
    ASSERT_NE(g, nullptr);
    auto* ex = g->getComponent<sf::ExplosiveObject>();
    // The copy remembered the template's 30 as its full health; this is the value restored when it
    // is used again.
    EXPECT_FLOAT_EQ(ex->initialHitPoints, 30.0f);
    ex->ApplyDamage(31.0f);
    run(0.3);
    EXPECT_TRUE(ex->audioPlayed);
    EXPECT_TRUE(g->getComponent<eng::SphereCollider>()->enabled()) << "a pooled copy keeps its collider";
    run(0.1);
    EXPECT_FALSE(g->activeSelf()) << "back in the pool";
    EXPECT_EQ(pool.activeCount(1), 0);

    eng::GameObject* again = pool.spawn(1, at(1, 1), eng::Quat::identity());
    // The pool holds a single copy, so the same object comes back and ex still points at its
    // component. The checks below show that the state of the last use is gone.
    ASSERT_EQ(again, g);
    EXPECT_FALSE(ex->detonated);
    EXPECT_FALSE(ex->audioPlayed);
    EXPECT_FLOAT_EQ(ex->hitPoints, 30.0f);
    EXPECT_TRUE(g->getComponent<eng::Renderer>()->enabled());
}

TEST_F(ExplosiveObjectTest, SceneValuesOutOfRangeAreReported) {
    auto& b = barrel(at(0, 0));
    b.radius = 0.0f;
    b.damageDelay = -1.0f;
    b.objectPoolIndex = -2;
    auto errs = b.typeInfo().validate(b);
    // One error for each of the three fields spoiled above, so the check does not stop at the
    // first.
    EXPECT_EQ(errs.size(), 3u);
}

}  // namespace
