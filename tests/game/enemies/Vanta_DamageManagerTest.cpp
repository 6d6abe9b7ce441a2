// The body-part damage bridge: each hit is scaled by the part's factor and handed on
// as somebody else's hit; a part with no terrorist above it reports that once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/enemies/Vanta_DamageManager.hpp"

namespace {

// Stands in for the terrorist the hits are meant for.
class Vanta_DamageManagerTestTarget : public eng::Component {
    ENG_COMPONENT(Vanta_DamageManagerTestTarget, eng::Component)
};
ENG_REGISTER_COMPONENT(Vanta_DamageManagerTestTarget) {}

class Vanta_DamageManagerTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so it is emptied before each test; the test that
    // counts lines would otherwise also see those left by earlier ones.
    void SetUp() override {
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        root = &world->createObject("Terrorist");
        target = &root->addComponent<Vanta_DamageManagerTestTarget>();
    }
    // Hangs a new part under the terrorist's root and sets its target by hand, so these tests do
    // not depend on how a part finds its terrorist. The stray-part test skips this helper for that
    // reason.
    sf::Vanta_DamageManager& part(const char* name, float multiplier) {
        auto& go = world->createObject(name, root);
        auto& d = go.addComponent<sf::Vanta_DamageManager>();
        d.damageMultiplier = multiplier;
        d.damageManager = target;
        return d;
    }

    std::unique_ptr<eng::World> world;
    eng::GameObject* root = nullptr;
    Vanta_DamageManagerTestTarget* target = nullptr;
};

TEST_F(Vanta_DamageManagerTest, HitsAreScaledByThePartAndNeverCountAsThePlayers) {
    struct Case {
        float multiplier;
        float damage;
        float expected;
    };
    const Case cases[] = {{1.0f, 30.0f, 30.0f}, {2.0f, 30.0f, 60.0f}, {0.0f, 30.0f, 0.0f}, {0.5f, 7.0f, 3.5f}};
    auto& shooter = world->createObject("Shooter");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        // Each pass adds a fresh "Spine" with its own counter, so hitsForwarded is 1 in each case
        // and does not add up over the loop.
        auto& d = part("Spine", c.multiplier);
        // All three flags go in as true, so the false isPlayer read below can only come from the
        // bridge itself. With factor 0.5 and damage 7 the hit handed on carries 3.5.
        d.ApplyDamage(c.damage, {0, 0, 1}, {1, 2, 3}, &shooter, true, true, true);
        // A zero-point hit is still handed on: the terrorist reacts and alerts anyway.
        EXPECT_EQ(d.hitsForwarded, 1);
        EXPECT_FLOAT_EQ(d.lastHit.damage, c.expected);
        EXPECT_FALSE(d.lastHit.isPlayer);
        EXPECT_TRUE(d.lastHit.isExplosion);
        EXPECT_TRUE(d.lastHit.isHeadShot);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(d.lastHit.attackDir, (eng::Vec3{0, 0, 1}));
        EXPECT_EQ(d.lastHit.attackerPos, (eng::Vec3{1, 2, 3}));
        EXPECT_EQ(d.lastHit.attacker.get(), &shooter);
    }
}

TEST_F(Vanta_DamageManagerTest, TheByNameFormHandsOnABareHit) {
    auto& d = part("Head", 3.0f);
    // The call goes through reflection with a single value, 10 points, which the factor 3 turns
    // into 30. Direction, attacker and flags are not given, so the hit carries no attacker and
    // false flags.
    ASSERT_TRUE(d.call("ApplyDamage", eng::Value(10.0f)));
    EXPECT_EQ(d.hitsForwarded, 1);
    EXPECT_FLOAT_EQ(d.lastHit.damage, 30.0f);
    EXPECT_EQ(d.lastHit.attacker.get(), nullptr);
    EXPECT_FALSE(d.lastHit.isExplosion);
    EXPECT_FALSE(d.lastHit.isHeadShot);
}

TEST_F(Vanta_DamageManagerTest, APartWithoutATerroristAboveItSaysSoOnceAndDropsTheHits) {
    auto& stray = world->createObject("Stray");
    auto& arm = world->createObject("Arm", &stray);
    auto& d = arm.addComponent<sf::Vanta_DamageManager>();
    EXPECT_FALSE(d.damageManager);
    // Two hits are sent because one could not show that the report is held back the second time.
    d.ApplyDamage(10.0f, {}, {}, nullptr, false, false, false);
    d.ApplyDamage(10.0f, {}, {}, nullptr, false, false, false);
    EXPECT_EQ(d.hitsForwarded, 0);
    int lines = 0;
    // Each comparison gives 0 or 1, so the sum is the number of matching lines. The text includes
    // the object's full path, which ties the report to this part.
    for (auto& l : eng::Log::lines())
        lines += l.find("Vanta_DamageManager on \"/Stray/Arm\": no TerroristController") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Vanta_DamageManagerTest, ANegativeFactorIsRefusedAsSceneData) {
    // The negative factor can be stored in the field without complaint; it is the type's
    // validation that reports it, with exactly one error.
    auto& d = part("Leg", -1.0f);
    EXPECT_EQ(d.typeInfo().validate(d).size(), 1u);
}

}  // namespace
