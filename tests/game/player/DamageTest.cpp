// The one damage route: which receivers each attacker's reach finds on an object, and
// that a player takes one attack once however many of their colliders it touches.
#include <gtest/gtest.h>

#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/AppleFall.hpp"
#include "game/player/BreakableObject.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/Damage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace {

namespace damage = sf::damage;
namespace layers = sf::layers;

class DamageTest : public testsupport::GameWorldTest {
protected:
    // A null tag leaves the new object's tag as the world made it, which the untagged-player case
    // relies on. The object has no receiver yet; the test adds one.
    eng::GameObject& thing(const char* name, int layer, const char* tag = nullptr) {
        auto& go = world->createObject(name);
        go.setLayer(layer);
        if (tag) go.setTag(tag);
        return go;
    }
};

enum class Receiver { breakable, soldier, player };

// One row of the table: an object with a single receiver, the attacker's reach tried on it and
// whether the hit must land. The reach is held by address, so the rows share the constants of the
// damage code.
struct Case {
    const char* what;
    Receiver receiver;
    int layer;
    const char* tag;
    const damage::Reach* reach;
    bool taken;
};
// Found by googletest through argument-dependent lookup, so a failing row is reported by its own
// words instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DamageReachTest : public DamageTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DamageReachTest, TheAttackersReachDecidesWhichReceiverTakesTheHit) {
    const Case& c = GetParam();
    auto& go = thing(c.what, c.layer, c.tag);
    // Points at the hit points of whichever receiver is added below, so the same two checks serve
    // three different component types.
    float* health = nullptr;
    switch (c.receiver) {
        case Receiver::breakable: health = &go.addComponent<sf::BreakableObject>().hitPoints; break;
        case Receiver::soldier: health = &go.addComponent<sf::CharacterDamage>().hitPoints; break;
        case Receiver::player: health = &go.addComponent<sf::FPSPlayer>().hitPoints; break;
    }
    const float before = *health;
    const damage::Taken took = damage::Deliver(go, {.amount = 10.0f}, *c.reach);
    EXPECT_EQ(took.any(), c.taken);
    // A refused hit must leave the health exactly as it was, so an attack that reported nothing
    // but still hurt would be caught here.
    EXPECT_FLOAT_EQ(*health, c.taken ? before - 10.0f : before);
}

INSTANTIATE_TEST_SUITE_P(
    Reaches, DamageReachTest,
    ::testing::Values(
        Case{"player shot, breakable prop", Receiver::breakable, layers::kBreakable, nullptr, &damage::kPlayerShot, true},
        Case{"player shot, world prop", Receiver::breakable, layers::kWorld, nullptr, &damage::kPlayerShot, true},
        // Breakables on their own layer are out of a blast's reach.
        Case{"blast, breakable prop", Receiver::breakable, layers::kBreakable, nullptr, &damage::kBlast, false},
        Case{"blast, world prop", Receiver::breakable, layers::kWorld, nullptr, &damage::kBlast, true},
        // A player shot hurts a soldier only while its brain is on; a blast any time.
        Case{"player shot, soldier without a brain", Receiver::soldier, layers::kCharacters, nullptr,
             &damage::kPlayerShot, false},
        Case{"blast, soldier without a brain", Receiver::soldier, layers::kCharacters, nullptr, &damage::kBlast, true},
        Case{"soldier shot, soldier", Receiver::soldier, layers::kCharacters, nullptr, &damage::kSoldierShot, true},
        Case{"player shot, the player", Receiver::player, layers::kPlayer, nullptr, &damage::kPlayerShot, false},
        Case{"blast, the player", Receiver::player, layers::kPlayer, nullptr, &damage::kBlast, true},
        Case{"soldier shot, the player's lean collider", Receiver::player, layers::kPlayerLean, nullptr,
             &damage::kSoldierShot, true},
        // An enemy bullet knows the player by the tag, not the layer.
        Case{"enemy bullet, the player by tag", Receiver::player, layers::kWorld, "Player", &damage::kEnemyBullet, true},
        Case{"enemy bullet, untagged player", Receiver::player, layers::kPlayer, nullptr, &damage::kEnemyBullet, false},
        Case{"enemy bullet, a prop", Receiver::breakable, layers::kWorld, nullptr, &damage::kEnemyBullet, false},
        // The bomb reaches the soldiers it picks wherever they stand.
        Case{"bomb, soldier off its layer", Receiver::soldier, layers::kWorld, nullptr, &damage::kBombOnSoldier, true}));

TEST_F(DamageTest, AHangingPropDropsBesideTheBreakableThatTakesTheHit) {
    auto& go = thing("Lamp", layers::kWorld);
    auto& apple = go.addComponent<sf::AppleFall>();
    auto& glass = go.addComponent<sf::BreakableObject>();
    const damage::Taken took = damage::Deliver(go, {.amount = 10.0f}, damage::kPlayerShot);
    EXPECT_EQ(took.hangingProp, &apple);
    EXPECT_EQ(took.prop, &glass);
    EXPECT_TRUE(apple.fallen);
    // The breakable starts at its default of 150, so one hit of 10 leaves 140; the falling prop
    // beside it neither absorbs nor doubles the hit.
    EXPECT_FLOAT_EQ(glass.hitPoints, 140.0f);
}

TEST_F(DamageTest, APlayerTakesOneAttackOnceAndABodyPartReachesItsVitals) {
    auto& body = thing("Player", layers::kPlayer);
    auto& vitals = body.addComponent<sf::FPSPlayer>();
    auto& feet = world->createObject("Feet", &body);
    feet.setLayer(layers::kPlayer);
    const float before = vitals.hitPoints;
    // The memory of one attack. Both deliveries must be given the same record, since that is how
    // the second one learns that this player has been hit.
    damage::Reached once;
    EXPECT_EQ(damage::Deliver(body, {.amount = 10.0f}, damage::kBlast, &once).player, &vitals);
    // The feet are a child of the player and carry no vitals of their own. With the player already
    // in the record, this call returns no player, and the total loss stays 10 instead of 20.
    EXPECT_EQ(damage::Deliver(feet, {.amount = 10.0f}, damage::kBlast, &once).player, nullptr);
    EXPECT_FLOAT_EQ(vitals.hitPoints, before - 10.0f);
}

TEST_F(DamageTest, APlayerBodyWithoutVitalsStandsForThePlayerTheAttackerKnows) {
    auto& body = thing("LooseBody", layers::kPlayer);
    auto& elsewhere = thing("Vitals", layers::kWorld);
    auto& vitals = elsewhere.addComponent<sf::FPSPlayer>();
    // Nothing on this body leads to vitals, so without a fallback the answer is null; the next
    // line passes the vitals in as the fallback.
    EXPECT_EQ(damage::PlayerOf(body), nullptr);
    EXPECT_EQ(damage::PlayerOf(body, &vitals), &vitals);
    const float before = vitals.hitPoints;
    // The attack carries the same fallback in its player field. The loose body is what was
    // touched, but the 5 points come off vitals that sit on another object.
    EXPECT_EQ(damage::Deliver(body, {.amount = 5.0f, .player = &vitals}, damage::kSoldierShot).player, &vitals);
    EXPECT_FLOAT_EQ(vitals.hitPoints, before - 5.0f);
}

}  // namespace
