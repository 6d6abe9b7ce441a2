// The scene's soldier list: who targets whom by faction and distance, how far a
// crouching or prone player is noticed, and sending followers somewhere.
#include <gtest/gtest.h>

#include "AIFixture.hpp"

namespace {

using eng::Vec3;

// Calls the registry's target search and move order directly and checks what they write into the
// soldiers. FindClosestTarget leaves its choice in the caller's target, along with the eye height
// and, for a soldier, its brain; MoveFolowingNpcs changes the start position and sets orderedMove.
// Soldiers register themselves when the world steps, so tests that need several in the list step
// once before asking. The last test lets a follower really walk to its spot.
class NPCRegistryTest : public aitest::AIFixture {};

TEST_F(NPCRegistryTest, CrouchingAndPronePlayersAreNoticedOnlyNearer) {
    struct Case {
        const char* name;
        float distance;
        bool crouched, prone, heard;
        bool noticed;
    };
    // With a range of 30 the pairs close in on each limit: between 11 and 13 when crouching,
    // between 8.5 and 9.5 when prone. Having heard the player lifts the crouching limit, so 20 is
    // noticed again.
    const Case cases[] = {
        {"standing at 25", 25, false, false, false, true},
        {"standing at 31", 31, false, false, false, false},
        {"crouching at 13", 13, true, false, false, false},
        {"crouching at 11", 11, true, false, false, true},
        {"prone at 9.5", 9.5f, false, true, false, false},
        {"prone at 8.5", 8.5f, false, true, false, true},
        {"crouching at 20, but heard", 20, true, false, true, true},
    };
    makePlayer({0, 0, 10});
    auto& ai = makeSoldier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movePlayer({0, 0, c.distance});
        walker->crouched = c.crouched;
        walker->prone = c.prone;
        ai.heardPlayer = c.heard;
        // Cleared for each case, because a target left from the one before would pass for a new
        // find.
        ai.target.reset();
        registry->FindClosestTarget(&ai.gameObject(), &ai, {0, 1, 0}, 30.0f, ai.factionNum);
        EXPECT_EQ(ai.target.get() == player, c.noticed);
        if (c.noticed) {
            EXPECT_FLOAT_EQ(ai.targetEyeHeight, 0.5f);
        }
    }
}

TEST_F(NPCRegistryTest, FactionsPickTheNearestHostileTarget) {
    struct Case {
        const char* name;
        int caller, other;
        float otherDistance, playerDistance;
        const char* expect;  // "player", "soldier" or "none"
    };
    // Faction 1 is friendly to the player, 2 is hostile and 3 fights both. Distance decides among
    // hostile targets: the player at 5 beats a soldier at 10. In the last row both 40 and 35 lie
    // beyond the range of 30.
    const Case cases[] = {
        {"friendly hunts hostile", 1, 2, 10, 20, "soldier"},
        {"friendly ignores friendly and the player", 1, 1, 10, 5, "none"},
        {"hostile hunts friendly", 2, 1, 10, 20, "soldier"},
        {"hostile hunts the third faction", 2, 3, 10, 20, "soldier"},
        {"hostile prefers a nearer player", 2, 1, 10, 5, "player"},
        {"third faction ignores its own", 3, 3, 10, 20, "player"},
        {"soldier out of range", 2, 1, 40, 35, "none"},
    };
    makePlayer({0, 0, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& me = makeSoldier({}, c.caller);
        auto& other = makeSoldier({c.otherDistance, 0, 0}, c.other);
        // The soldier stands along x and the player along z, so each distance from the caller at
        // the origin can be set on its own.
        movePlayer({0, 0, c.playerDistance});
        world->step(aitest::kFrame);  // both register
        registry->FindClosestTarget(&me.gameObject(), &me, me.transform().position(), 30.0f, me.factionNum);
        std::string got = me.target.get() == player ? "player" : me.target.get() == &other.gameObject() ? "soldier" : "none";
        EXPECT_EQ(got, c.expect);
        if (got == "soldier") {
            // The brain and eye height must come from the same soldier as the target, since aiming
            // uses them together.
            EXPECT_EQ(me.TargetAIComponent.get(), &other);
            EXPECT_FLOAT_EQ(me.targetEyeHeight, other.eyeHeight);
        }
        // Both go before the next case; a soldier still in the list could be picked as the
        // nearest.
        world->destroy(&me.gameObject());
        world->destroy(&other.gameObject());
        world->step(aitest::kFrame);
    }
}

TEST_F(NPCRegistryTest, UnregisteredSoldiersAreNoLongerTargets) {
    makePlayer({0, 0, 100});
    auto& me = makeSoldier({}, 2);
    auto& other = makeSoldier({5, 0, 0}, 1);
    world->step(aitest::kFrame);
    EXPECT_EQ(registry->Npcs.size(), 2u);
    // The soldier itself lives on 5 units away, well in range, so an empty target shows that the
    // search goes by the list. The player at 100 is too far to be chosen instead.
    registry->UnregisterNPC(&other);
    EXPECT_EQ(registry->Npcs.size(), 1u);
    registry->FindClosestTarget(&me.gameObject(), &me, me.transform().position(), 30.0f, 2);
    EXPECT_EQ(me.target.get(), nullptr);
}

TEST_F(NPCRegistryTest, MoveFolowingNpcsSendsOnlyFriendlyFollowers) {
    makePlayer({0, 0, 0});
    auto& follower = makeSoldier({}, 1, [](sf::AI& a) { a.followPlayer = true; });
    auto& leader = makeSoldier({}, 1, [](sf::AI& a) {
        a.followPlayer = true;
        a.leadPlayer = true;
    });
    auto& idle = makeSoldier({}, 1);
    auto& hostile = makeSoldier({}, 2, [](sf::AI& a) { a.followPlayer = true; });
    world->step(aitest::kFrame);
    Vec3 spot{7, 0, 7};
    registry->MoveFolowingNpcs(spot);
    EXPECT_EQ(follower.startPosition, spot);
    EXPECT_TRUE(follower.orderedMove);
    // Each of these differs from the follower in one point: the first leads the player, the second
    // does not follow and the third is of faction 2. One difference is enough to be left out.
    for (sf::AI* ai : {&leader, &idle, &hostile}) {
        EXPECT_NE(ai->startPosition, spot);
        EXPECT_FALSE(ai->orderedMove);
    }
}

TEST_F(NPCRegistryTest, OrderedFollowerRunsToTheSpotAndHoldsIt) {
    bakeFloor();
    makePlayer({0, 0, 2});
    auto& follower = makeSoldier({}, 1, [](sf::AI& a) { a.followPlayer = true; });
    aitest::AIFixture::run(1.0f);
    registry->MoveFolowingNpcs({0, 0, 15});
    aitest::AIFixture::run(4.0f);
    Vec3 p = follower.transform().position();
    // The distance is measured on the ground, without height. The player stands at z 2, so a
    // follower that went back to him would be about 13 units off and fail.
    EXPECT_LT(std::hypot(p.x, p.z - 15.0f), follower.pickNextDestDist + 0.5f);
}

}  // namespace
