// Enemy bullets: straight flight along their own forward axis, a lifetime that ends
// them whatever happens, and a first contact that hurts only the player and spends
// the bullet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "common/GameWorldTest.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/enemies/bulletNormal.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

namespace {

// At 100 units per second a bullet covers about 1.67 units in one such frame, more than three
// times the 0.5 thickness of the blocks it has to hit.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPlayerHitPoints = 100.0f;

class bulletNormalTest : public testsupport::GameWorldTest {
protected:
    // Both instances are static and outlive a single test, so they are cleared to keep one test's
    // controllers out of the next.
    void SetUp() override {
        GameWorldTest::SetUp();
        sf::GameController::instance.reset();
        sf::UIController::instanse.reset();
    }

    // A bullet fired from `from` along `dir`, as a small trigger ball on a kinematic body.
    sf::bulletNormal& fire(eng::Vec3 from, eng::Vec3 dir) {
        auto& go = world->createObject("Bullet");
        go.transform().setPositionAndRotation(from, eng::Quat::lookRotation(dir));
        auto& ball = go.addComponent<eng::SphereCollider>();
        ball.radius = 0.05f;
        ball.isTrigger = true;
        // A kinematic body takes part in contacts but is not moved by gravity or forces, so the
        // flight is the script's own. The script is added last, when the collider and body are
        // already there.
        go.addComponent<eng::Rigidbody>().isKinematic = true;
        return go.addComponent<sf::bulletNormal>();
    }
    // The box is 0.5 deep along z, so its near face lies 0.25 in front of the given position; the
    // stopping points below rest on that.
    eng::GameObject& block(const char* name, eng::Vec3 pos, const char* tag = "Untagged") {
        auto& go = world->createObject(name);
        go.setTag(tag);
        go.transform().setPosition(pos);
        go.addComponent<eng::BoxCollider>().size = {2, 2, 0.5f};
        return go;
    }
    sf::FPSPlayer& player(eng::Vec3 pos) {
        auto& go = block("Player", pos, "Player");
        go.setLayer(11);
        return go.addComponent<sf::FPSPlayer>();
    }

};

TEST_F(bulletNormalTest, ItFliesStraightAlongItsForwardAxisAndIsGoneAtTheEndOfItsLifetime) {
    const eng::Vec3 dir = eng::Vec3{1, 0, 1}.normalized();
    auto& b = fire({0, 1, 0}, dir);
    // The bullet destroys itself later, so the test keeps a checked reference that turns false
    // then; using the plain reference after that would be invalid.
    eng::Ref<eng::GameObject> obj = &b.gameObject();
    world->step(kFrame);
    // Created and flown in the same frame: two steps.
    EXPECT_NEAR(eng::Vec3::distance(obj->transform().position(), {0, 1, 0}), 2 * 100.0f * kFrame, 1e-3f);
    // About 1.97 s have now passed and the bullet is some 198 units out, within the tolerance of
    // 3. The further 0.1 s below takes it past its 2 s lifetime.
    run(1.95);
    ASSERT_TRUE(obj);
    eng::Vec3 p = obj->transform().position();
    EXPECT_NEAR(eng::Vec3::distance(p, {0, 1, 0}), 200.0f, 3.0f);  // nearly all of its 200 units
    EXPECT_NEAR(eng::Vec3::dot((p - eng::Vec3{0, 1, 0}).normalized(), dir), 1.0f, 1e-5f);
    run(0.1);
    EXPECT_FALSE(obj);
}

// What the bullet meets first on its way to the player, one fresh world a case.
struct FirstContactCase {
    const char* what;
    bool wallFirst;
    bool volumeFirst;
    // When false, the target is a plain block with the Player tag but no FPSPlayer, which stops
    // the bullet and loses nothing.
    bool playerHasVitals;
    float expectedDamage;
};
// GoogleTest finds this function by the argument's type and prints the case's words instead of its
// raw bytes.
void PrintTo(const FirstContactCase& c, std::ostream* os) { *os << c.what; }

class bulletNormalFirstContactTest : public bulletNormalTest,
                                     public ::testing::WithParamInterface<FirstContactCase> {};

TEST_P(bulletNormalFirstContactTest, TheFirstThingItMeetsSpendsItAndOnlyThePlayerIsHurt) {
    const FirstContactCase& c = GetParam();
    sf::FPSPlayer* vitals = nullptr;
    if (c.playerHasVitals)
        vitals = &player({0, 1, 20});
    else
        block("Dummy", {0, 1, 20}, "Player");
    if (c.wallFirst) block("Wall", {0, 1, 10});
    if (c.volumeFirst) block("Volume", {0, 1, 10}).getComponent<eng::BoxCollider>()->isTrigger = true;
    world->step(kFrame);
    auto& b = fire({0, 1, 0}, {0, 0, 1});
    eng::Ref<eng::GameObject> obj = &b.gameObject();
    // Half a second is enough for 50 units, so a bullet that was not stopped would be far beyond
    // both the wall and the player.
    run(0.5);
    ASSERT_TRUE(obj) << "still there until its lifetime ends";
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_TRUE(b.spent());
    // The near faces lie at 9.75 and 19.75. A trigger volume does not change the expected stop,
    // since the bullet passes through it. The tolerance is far below the 1.67 units of one frame,
    // so the bullet must rest at the contact and not where its frame's move would have ended.
    const float stopAt = c.wallFirst ? 10.0f - 0.25f : 20.0f - 0.25f;
    EXPECT_NEAR(obj->transform().position().z, stopAt, 0.05f);
    if (vitals) {
        EXPECT_FLOAT_EQ(vitals->hitPoints, kPlayerHitPoints - c.expectedDamage);
        // The bullet keeps a reference to the player only when it has hurt one; after a wall it
        // stays empty.
        EXPECT_EQ(b.fpsPlayer.get(), c.expectedDamage > 0 ? vitals : nullptr);
    } else {
        EXPECT_EQ(b.fpsPlayer.get(), nullptr);
    }
    // In all 2.1 s have passed since the shot. The spent bullet is inactive by now, but its
    // lifetime still runs out and removes it.
    run(1.6);
    EXPECT_FALSE(obj);
}

// The 5 points are the bullet's own default damage, since fire() leaves that field alone.
INSTANTIATE_TEST_SUITE_P(Cases, bulletNormalFirstContactTest,
                         ::testing::Values(FirstContactCase{"a wall in front of the player", true, false, true, 0.0f},
                                           FirstContactCase{"the player", false, false, true, 5.0f},
                                           FirstContactCase{"a trigger volume, then the player", false, true, true, 5.0f},
                                           FirstContactCase{"something tagged Player without vitals", false, false,
                                                            false, 0.0f}));

TEST_F(bulletNormalTest, APlayerWalkingIntoAStillBulletIsHurtOnce) {
    auto& b = fire({0, 1, 0}, {0, 0, 1});
    // With no speed the bullet stays where it is, so the contact can only come from the player's
    // movement.
    b.speed = 0.0f;
    b.Damage = 12.0f;
    auto& p = player({0, 1, 5});
    world->step(kFrame);
    for (int i = 0; i < 20; ++i) {
        // The player moves from z = 5 to -0.7 in steps of 0.3. Half the box plus the ball's radius
        // is 0.3, so they first overlap at i = 16, where z is 0.2, and still do at i = 17, yet
        // only one hit of 12 is taken.
        p.transform().setPosition({0, 1, 5.0f - 0.3f * static_cast<float>(i)});
        world->step(kFrame);
    }
    EXPECT_FLOAT_EQ(p.hitPoints, kPlayerHitPoints - 12.0f);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(bulletNormalTest, PhysicsContactsAfterTheFirstChangeNothing) {
    auto& b = fire({0, 1, 0}, {0, 0, 1});
    auto& p = player({0, 1, 30});
    auto& wall = block("Wall", {0, 1, 30});
    world->step(kFrame);
    // The contacts are delivered by hand to fix their order, wall first. Both targets are 30 units
    // away and the bullet has flown only a few, so it has had no contact of its own.
    b.OnTriggerEnter(*wall.getComponent<eng::BoxCollider>());
    b.OnTriggerEnter(*p.gameObject().getComponent<eng::BoxCollider>());
    EXPECT_FLOAT_EQ(p.hitPoints, kPlayerHitPoints);
    EXPECT_TRUE(b.spent());
}

}  // namespace
