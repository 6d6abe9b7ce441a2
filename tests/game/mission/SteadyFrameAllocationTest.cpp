// A mission in play must not touch the heap frame by frame: on a phone the allocator is
// what makes frame times jitter. The real Gameplay scene in level mode, started through
// its briefing's button, and the story's compound, reached from the main menu's STORY
// button; after ten seconds of fighting every frame must allocate nothing. Not timed, so
// it holds on any machine (frame times are the benchmarks' business).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCounter.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SteadyFrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& p = eng::Prefs::instance();
        p.openInMemory();
        p.deleteAll();
        // As the menu leaves them for level 9 of level mode, after a first start.
        for (const char* k : {"frsttime", "lvlstaus11", "lvlstaus21", "difficulty", "ak0", "sn0"}) p.setInt(k, 1);
        p.setInt("inv_count", 6);
        p.setInt("grenadeAmo", 7);
        p.setString("isManualShoot", "YES");
        p.setString("grenade", "equipped");
        p.setInt("typee", 1);
        p.setInt("lvlSelected", 9);
        eng::Log::clear();
        eng::Application::resetQuitting();
        sf::Globals::reset();
        eng::Services::instance().configure(eng::ServiceSettings{});
        clock = std::make_shared<eng::ManualClock>();
        eng::Clock::setCurrent(clock);
        world = std::make_unique<eng::World>();
        world->random().setSeed(7);
        world->system<eng::ServicesSystem>();
        const std::string content = std::string(SF_SOURCE_DIR) + "/content";
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(eng::SceneManager::of(*world).setContent(content, &errors));
        std::string err;
        ASSERT_TRUE(eng::AudioSystem::of(*world).clips().loadContentList(content, err)) << err;
    }
    void TearDown() override {
        world.reset();
        eng::Clock::useSystem();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    bool runUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) world->step(kFrame);
        return done();
    }
    void press(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_TRUE(go && go->getComponent<eng::Button>()) << path;
        go->getComponent<eng::Button>()->Press();
    }
    std::string activeScene() const { return eng::SceneManager::of(*world).activeSceneName(); }

    // Everyone stands the fight, so it stays steady: the player, and soldiers hunting it
    // (they shoot each other in the crowd too). Ten seconds of it, then 120 frames that
    // must not allocate, while the mission runs and soldiers are at it.
    void expectSteadyFightAllocatesNothing() {
        for (auto* p : world->findObjectsOfType<sf::FPSPlayer>()) p->invulnerable = true;
        run(30);
        std::vector<sf::AI*> soldiers = world->findObjectsOfType<sf::AI>();
        ASSERT_FALSE(soldiers.empty());
        for (auto* a : soldiers) {
            a->huntPlayer = true;
            if (auto* d = a->getComponent<sf::CharacterDamage>()) d->hitPoints = d->initialHitPoints = 1e9f;
        }
        run(600);  // warm: they have closed in and fire

        const long long before = benchalloc::g_count.load();
        benchalloc::Tracer where;  // SF_ALLOC_TRACE=N shows where, when this fails
        benchalloc::g_measuring = true;
        run(120);
        benchalloc::g_measuring = false;
        EXPECT_EQ(benchalloc::g_count.load() - before, 0) << "heap allocations in 120 steady frames";

        EXPECT_GT(world->time().timeScale, 0.0f);
        int engaged = 0;
        for (auto* a : soldiers) engaged += a->isActiveAndEnabled() && a->inAttackLoop();
        EXPECT_GT(engaged, 0);
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::unique_ptr<eng::World> world;
};

TEST_F(SteadyFrameAllocationTest, LevelModeFightAllocatesNothingFrameByFrame) {
    auto& scenes = eng::SceneManager::of(*world);
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(scenes.loadSceneNow(scenes.indexOf("Gameplay"), &errors))
        << (errors.empty() ? std::string() : errors.front().text());
    run(30);
    press("/LevelMode/HUD/Briefing/StartMissionButton");
    expectSteadyFightAllocatesNothing();
}

// The story mission as a player reaches it: boot, the main menu's STORY button, a
// difficulty, the briefing's start. It is the compound, in play.
TEST_F(SteadyFrameAllocationTest, StoryCompoundFightAllocatesNothingFrameByFrame) {
    auto& scenes = eng::SceneManager::of(*world);
    ASSERT_TRUE(scenes.loadSceneNow(0));
    ASSERT_TRUE(runUntil([&] { return activeScene() == "MainMenu"; }, 240));
    run(130);  // the menu's buttons come after two seconds
    press("/Canvas/UIRoot/MainMenuScreen/MainMenuParent/StoryButton");
    run(210);
    press("/Canvas/UIRoot/DifficultyScreen/EasyButton");
    ASSERT_TRUE(runUntil([&] { return activeScene() == "Gameplay"; }, 240));
    run(2);
    press("/StoryMode/HUD/Briefing/StartMissionButton");
    ASSERT_TRUE(sf::GameController::instance && sf::GameController::instance->level);
    EXPECT_EQ(sf::GameController::instance->level->gameObject().name(), "StoryLevel3");
    expectSteadyFightAllocatesNothing();
}

}  // namespace
