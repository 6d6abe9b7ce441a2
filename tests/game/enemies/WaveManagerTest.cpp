// Waves over two spawners: warm-up, counts per spawner, the next wave after the last
// kill, and the return to wave 1 after the last wave.
#include <gtest/gtest.h>

#include "AIFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/enemies/WaveManager.hpp"

namespace {

using eng::Vec3;

// One simulated step lasts a tenth of a second, so the run times below are exact only to about one
// step.
constexpr float kStep = 0.1f;

class WaveManagerTest : public aitest::AIFixture {
protected:
    // The base fixture comes first because it provides the world used here. The template soldier
    // must exist before the spawners that point at it, and the spawners before the manager that
    // lists them.
    void SetUp() override {
        AIFixture::SetUp();
        bakeFloor();
        templ = &makeSoldier({}, 2, {}, false);
        for (float x : {-5.0f, 5.0f}) {
            auto& go = world->createObject("Spawner");
            go.transform().setPosition({x, 0, 0});
            auto& s = go.addComponent<sf::NPCSpawner>();
            s.NPCPrefab = {&templ->gameObject()};
            spawners.push_back(&s);
        }
        auto& go = world->createObject("Waves");
        // The object is switched off before the manager is added, so the manager does not begin
        // until start() turns it on with its spawners, waves and texts in place.
        go.setActive(false);
        waves = &go.addComponent<sf::WaveManager>();
        waves->NpcSpawners = {spawners[0], spawners[1]};
        waves->warmupTime = 5.0f;
        // Each record holds counts, loads, delays and types, and position i in a list belongs to
        // spawner i. The second wave therefore asks for two soldiers from spawner 0, one alive at
        // a time and 1 s apart, and none from spawner 1.
        waves->waves = {
            sf::MultiDimensionalInt{{1, 1}, {1, 1}, {2.0f, 2.0f}, {}},
            sf::MultiDimensionalInt{{2, 0}, {1, 1}, {1.0f, 1.0f}, {}},
        };
        auto& text = world->createObject("WaveText");
        waves->waveText = &text.addComponent<eng::Text>();
        auto& warm = world->createObject("WarmupText");
        waves->warmupText = &warm.addComponent<eng::Text>();
    }
    // Activates the manager and runs one step, after which the first wave is set up and its
    // warm-up is under way.
    void start() {
        waves->gameObject().setActive(true);
        world->step(kStep);
    }
    void killAllOf(sf::NPCSpawner& s) {
        // The loop walks a copy, so the spawner's own list may change while its soldiers die.
        // Entries whose soldier is already gone are skipped.
        auto list = s.Npcs;
        for (auto& ai : list)
            if (ai) ai->CharacterDamageComponent->ApplyDamage(1000.0f, {0, 0, 1}, {}, nullptr, true, false, nullptr, 0.0f);
    }

    sf::AI* templ = nullptr;
    std::vector<sf::NPCSpawner*> spawners;
    sf::WaveManager* waves = nullptr;
};

TEST_F(WaveManagerTest, WarmUpHoldsTheSpawnersThenTheWaveSpawnsItsCounts) {
    start();
    EXPECT_EQ(waves->waveNumber, 1);
    // The manager's total is the sum over the spawners, 1 + 1 for the first wave, while each
    // spawner below holds only its own share.
    EXPECT_EQ(waves->NpcsToSpawn, 2);
    EXPECT_EQ(waves->waveText->text, "Wave 1");
    for (auto* s : spawners) {
        EXPECT_TRUE(s->pauseSpawning);
        EXPECT_EQ(s->NpcsToSpawn, 1);
        EXPECT_EQ(s->maxActiveNpcs, 1);
        EXPECT_FLOAT_EQ(s->spawnDelay, 2.0f);
    }
    // With the step from start() about 5.6 s have passed. Taking off the 3 s banner leaves 2.6 s
    // of the 5 s count, so 2.4 s remain and the text shows them rounded up to 3.
    run(5.5f, kStep);  // 3 s banner, then over 2 s into the count
    EXPECT_EQ(waves->warmupText->text, "Warmup: 3");
    EXPECT_EQ(spawners[0]->spawnedNpcAmt, 0);
    // This reaches about 8.6 s, just past the 3 + 5 s of banner and count. The 2 s spawnDelay has
    // not passed since then, so the first soldier does not wait for it.
    run(3.0f, kStep);
    for (auto* s : spawners) {
        EXPECT_FALSE(s->pauseSpawning);
        EXPECT_EQ(s->spawnedNpcAmt, 1) << "the first soldier comes when the count ends";
    }
    run(10.0f, kStep);
    EXPECT_EQ(spawners[0]->spawnedNpcAmt, 1) << "a wave spawns only its count";
    EXPECT_FLOAT_EQ(waves->warmupText->color.a, 0.0f) << "the warm-up line has faded";
}

TEST_F(WaveManagerTest, LastKillStartsTheNextWaveAndTheWavesWrapAround) {
    start();
    // Nine seconds cover the 8 s of banner and count, so both spawners have their one soldier out
    // before the killing starts.
    run(9.0f, kStep);
    killAllOf(*spawners[0]);
    EXPECT_EQ(waves->killedNpcs, 1);
    EXPECT_EQ(waves->waveNumber, 1);
    // No step runs between this kill and the checks, so the change of wave happens inside the
    // damage call. The kill counter goes back to 0 and the spawners already hold the counts of the
    // new wave, paused for its own warm-up.
    killAllOf(*spawners[1]);
    EXPECT_EQ(waves->waveNumber, 2);
    EXPECT_EQ(waves->killedNpcs, 0);
    EXPECT_EQ(waves->NpcsToSpawn, 2);
    EXPECT_EQ(spawners[0]->NpcsToSpawn, 2);
    EXPECT_EQ(spawners[1]->NpcsToSpawn, 0);
    EXPECT_TRUE(spawners[0]->pauseSpawning);
    // Wave 2: spawner 0 sends two, one at a time.
    run(8.5f, kStep);
    ASSERT_EQ(spawners[0]->aliveCount(), 1);
    killAllOf(*spawners[0]);
    // The replacement is due after this wave's 1 s delay; 3 s is only the upper limit of the wait.
    ASSERT_TRUE(runUntil([&] { return spawners[0]->aliveCount() == 1; }, 3.0f, kStep));
    EXPECT_EQ(spawners[0]->spawnedNpcAmt, 2);
    EXPECT_EQ(spawners[1]->spawnedNpcAmt, 0);
    // This is the second of the wave's two kills. Spawner 1 has a count of 0, so it sends nobody
    // and does not hold up the end of the wave.
    killAllOf(*spawners[0]);
    EXPECT_EQ(waves->waveNumber, 1) << "after the last wave the first comes again";
    EXPECT_EQ(waves->waveText->text, "Wave 1");
}

TEST_F(WaveManagerTest, SceneValidationNamesTheBadWaveEntry) {
    // The untouched records must pass first, which also shows that a count of 0 for a spawner is
    // allowed.
    EXPECT_TRUE(sf::WaveManager::staticType().validate(*waves).empty());
    waves->waves[1].NpcLoads[0] = 0;
    waves->waves[0].NpcDelay[1] = -1.0f;
    auto errs = sf::WaveManager::staticType().validate(*waves);
    // Errors come in wave order, not in the order the fields were spoiled above. The load of 0 is
    // refused because that spawner has a count of 2.
    EXPECT_EQ(errs, (std::vector<std::string>{"waves[0].NpcDelay[1] must not be negative",
                                              "waves[1].NpcLoads[0] must be at least 1 for a spawner with soldiers"}));
}

// ---- scene data ----

class WaveManagerSceneTest : public aitest::AIFixture {
protected:
    // A soldier template, a spawner and a wave manager from scene data; false (and the
    // errors) when refused.
    bool load(const nlohmann::json& waveRecords, std::vector<eng::ContentError>& errors) {
        nlohmann::json doc = {
            {"name", "Gameplay"},
            {"objects",
             {{{"id", "t"},
               {"name", "Template"},
               {"active", false},
               {"components",
                {{{"type", "NavMeshAgent"}},
                 {{"type", "AI"}, {"fields", {{"factionNum", 3}, {"tauntSnds", {"hey", "there"}}, {"shootRange", 12}}}},
                 {{"type", "NPCAttack"}, {"fields", {{"burstShots", 3}, {"randomShots", 2}, {"firesnd", "ak"}}}}}}},
              {{"id", "sp"},
               {"name", "Spawner"},
               {"components",
                {{{"type", "NPCSpawner"},
                  {"fields", {{"NPCPrefab", {{{"ref", "t"}}}}, {"maxActiveNpcs", 2}, {"WaveManager", {{"ref", "wm"}}}}}}}}},
              {{"id", "wm"},
               {"name", "Waves"},
               {"components",
                {{{"type", "WaveManager"},
                  {"fields", {{"NpcSpawners", {{{"ref", "sp"}}}}, {"warmupTime", 4}, {"waves", waveRecords}}}}}}}}}};
        eng::ContentStore store;
        std::vector<eng::GameObject*> roots;
        return eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/waves.json", &roots, errors);
    }
};

TEST_F(WaveManagerSceneTest, ReadsSoldierSpawnerAndWaveRecords) {
    std::vector<eng::ContentError> errors;
    // Each list has one entry because the scene has one spawner. If loading fails, the first error
    // is printed and the test stops before looking up objects that may not exist.
    ASSERT_TRUE(load({{{"NpcCounts", {2}}, {"NpcLoads", {1}}, {"NpcDelay", {1.5}}, {"NpcTypes", {{{"ref", "t"}}}}}}, errors))
        << (errors.empty() ? "" : errors[0].text());
    // The template is inactive in the scene data, yet the path lookup still finds it.
    auto* templ = world->find("/Template");
    ASSERT_NE(templ, nullptr);
    auto* ai = templ->getComponent<sf::AI>();
    EXPECT_EQ(ai->factionNum, 3);
    EXPECT_EQ(ai->tauntSnds, (std::vector<std::string>{"hey", "there"}));
    EXPECT_FLOAT_EQ(ai->shootRange, 12.0f);
    EXPECT_EQ(templ->getComponent<sf::NPCAttack>()->burstShots, 3);
    auto* spawner = world->find("/Spawner")->getComponent<sf::NPCSpawner>();
    auto* waves = world->find("/Waves")->getComponent<sf::WaveManager>();
    // The spawner refers to "wm" before that object appears in the document, so references may
    // point forward.
    EXPECT_EQ(spawner->WaveManager.get(), waves);
    ASSERT_EQ(waves->waves.size(), 1u);
    EXPECT_EQ(waves->waves[0].NpcCounts, (std::vector<int>{2}));
    EXPECT_EQ(waves->waves[0].NpcTypes[0].get(), templ);
    EXPECT_EQ(waves->NpcSpawners[0].get(), spawner);
}

TEST_F(WaveManagerSceneTest, BadWaveRecordIsRefusedWithItsPlace) {
    std::vector<eng::ContentError> errors;
    EXPECT_FALSE(load({{{"NpcCounts", {2}}, {"NpcLoads", {0}}}}, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find("scenes/waves.json"), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].text().find("waves[0].NpcLoads[0] must be at least 1"), std::string::npos) << errors[0].text();
    // Without this the checks after the second load would read the errors of the first.
    errors.clear();
    // A field name the record does not know makes the whole load fail instead of being ignored.
    EXPECT_FALSE(load({{{"NpcCount", {2}}}}, errors)) << "a misspelt record field";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find("NpcCount"), std::string::npos) << errors[0].text();
}

}  // namespace
