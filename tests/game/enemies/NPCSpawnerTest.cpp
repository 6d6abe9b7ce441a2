// Spawners: how many soldiers live at once, how often a new one comes, the spawn
// limit, and what a spawned soldier is told.
#include <gtest/gtest.h>

#include <vector>

#include "AIFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "game/enemies/NPCSpawner.hpp"

namespace {

using eng::Vec3;

// Steps a world by hand in tenths of a second and checks a soldier spawner from outside, through
// its counters, its list of soldiers and the log. The fixture bakes a floor and prepares one
// template soldier, and the helper places a spawner that holds this template. A test sets its
// tuning before the first step, lets time pass, then compares counts or clock readings. Spawns are
// noticed between steps, so the timing checks allow one and a half steps.
constexpr float kStep = 0.1f;

class NPCSpawnerTest : public aitest::AIFixture {
protected:
    void SetUp() override {
        AIFixture::SetUp();
        bakeFloor();
        templ = &makeSoldier({}, 2, {}, false);
        templ->gameObject().setName("SoldierTemplate");
    }
    sf::NPCSpawner& spawner(Vec3 at) {
        auto& go = world->createObject("Spawner");
        go.transform().setPosition(at);
        auto& s = go.addComponent<sf::NPCSpawner>();
        s.NPCPrefab = {&templ->gameObject()};
        return s;
    }
    void kill(sf::AI* ai) {
        ai->CharacterDamageComponent->ApplyDamage(1000.0f, {0, 0, 1}, {}, nullptr, true, false, nullptr, 0.0f);
    }
    sf::AI* templ = nullptr;
};

TEST_F(NPCSpawnerTest, KeepsAtMostThreeAliveAndOneNewEveryThirtySeconds) {
    auto& s = spawner({5, 0, 5});
    std::vector<float> spawnedAt;
    int seen = 0;
    // Two hundred seconds are about 2000 steps. With spawns near 30, 60 and 90 there is time for
    // three more at 120, 150 and 180, so three entries show the cap and not a short run.
    for (int f = 0; f < static_cast<int>(200.0f / kStep); ++f) {
        world->step(kStep);
        if (s.spawnedNpcAmt != seen) {
            seen = s.spawnedNpcAmt;
            spawnedAt.push_back(now());
        }
    }
    ASSERT_EQ(spawnedAt.size(), 3u) << "never more than three alive";
    for (std::size_t i = 0; i < spawnedAt.size(); ++i) EXPECT_NEAR(spawnedAt[i], 30.0f * (i + 1), kStep * 1.5f);
    EXPECT_EQ(s.aliveCount(), 3);
    // A death makes room; the delay since the last spawn is long over.
    kill(s.Npcs[0].get());
    EXPECT_EQ(s.aliveCount(), 2);
    run(2 * kStep, kStep);
    EXPECT_EQ(s.spawnedNpcAmt, 4);
    EXPECT_EQ(s.aliveCount(), 3);
    // Another death right after a spawn waits out the delay.
    float lastSpawn = s.spawnTime;
    // The first entry has to be a living soldier again: killing the same dead one twice would free
    // no place, and the fifth spawn would not come.
    kill(s.Npcs[0].get());
    ASSERT_TRUE(runUntil([&] { return s.spawnedNpcAmt == 5; }, 40.0f, kStep));
    EXPECT_NEAR(now() - lastSpawn, 30.0f, kStep * 1.5f);
}

TEST_F(NPCSpawnerTest, LimitedSpawningStopsAtItsCountAndPauseHoldsIt) {
    auto& s = spawner({0, 0, 0});
    s.unlimitedSpawning = false;
    s.NpcsToSpawn = 2;
    s.spawnDelay = 1.0f;
    s.pauseSpawning = true;
    run(5.0f, kStep);
    EXPECT_EQ(s.spawnedNpcAmt, 0);
    s.pauseSpawning = false;
    // Ten seconds at a delay of one leave time for far more than two soldiers, and two is below
    // the cap of three, so the limit alone explains the count.
    run(10.0f, kStep);
    EXPECT_EQ(s.spawnedNpcAmt, 2);
    EXPECT_EQ(s.aliveCount(), 2);
}

TEST_F(NPCSpawnerTest, SpawnedSoldierIsStartedAtTheSpawnerWithItsOrders) {
    makePlayer({0, 0, 30});
    auto& s = spawner({4, 0, -4});
    s.huntPlayer = true;
    s.spawnDelay = 0.5f;
    ASSERT_TRUE(runUntil([&] { return s.aliveCount() == 1; }, 2.0f, kStep));
    sf::AI* ai = s.Npcs[0].get();
    ASSERT_NE(ai, nullptr);
    EXPECT_NE(ai, templ);
    EXPECT_TRUE(ai->spawned);
    EXPECT_TRUE(ai->huntPlayer);
    EXPECT_FALSE(ai->walkOnPatrol);
    EXPECT_FALSE(ai->standWatch);
    EXPECT_EQ(ai->NPCSpawnerComponent.get(), &s);
    EXPECT_EQ(ai->factionNum, 2) << "hunters are hostile";
    EXPECT_EQ(ai->target.get(), player);
    EXPECT_TRUE(ai->isSequenceRunning("HuntTarget"));
    Vec3 p = ai->transform().position();
    // Distance along the ground, height left out; z is added to because the spawner stands at z =
    // -4.
    EXPECT_LT(std::hypot(p.x - 4.0f, p.z + 4.0f), 1.5f);
    world->step(kStep);
    EXPECT_EQ(registry->Npcs.size(), 1u) << "registered on its first frame; the template never wakes";
    EXPECT_FALSE(templ->gameObject().activeSelf());
}

TEST_F(NPCSpawnerTest, WithoutTemplatesItLogsAndSpawnsNothing) {
    auto& s = spawner({0, 0, 0});
    s.NPCPrefab.clear();
    s.spawnDelay = 1.0f;
    run(3.0f, kStep);
    EXPECT_EQ(s.spawnedNpcAmt, 0);
    EXPECT_TRUE(eng::Log::contains("NPCSpawner 'Spawner': no soldier template to spawn"));
}

TEST_F(NPCSpawnerTest, SceneValidationNamesBadTuning) {
    sf::NPCSpawner spawner;
    // The defaults pass first, so the message below comes from the changed delay alone.
    EXPECT_TRUE(sf::NPCSpawner::staticType().validate(spawner).empty());
    spawner.spawnDelay = -3.0f;
    EXPECT_EQ(sf::NPCSpawner::staticType().validate(spawner),
              (std::vector<std::string>{"spawnDelay must not be negative"}));
}

}  // namespace
