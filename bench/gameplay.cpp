// The real game content, headless: one frame of a level-mode and of a story mission in
// play, scene load times, and a soldier-heavy stress case; frame time and heap
// allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

using namespace eng;

// Set while measured frames run, so a debugger can stop on their allocations only:
//   gdb -ex 'break operator new(unsigned long) if g_inMeasuredFrame' ...
volatile bool g_inMeasuredFrame = false;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh game process on an in-memory store holding the first-run values, with the
// mode and level the menu would have saved.
struct Session {
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<World> world;
    SceneManager* scenes = nullptr;

    Session(int typee, int level) {
        Prefs& p = Prefs::instance();
        p.openInMemory();
        p.deleteAll();
        for (const char* k : {"frsttime", "inv_count", "lvlstaus11", "lvlstaus21", "difficulty", "ak0", "sn0",
                              "mss_num"})
            p.setInt(k, 1);
        p.setInt("inv_count", 6);
        p.setInt("grenadeAmo", 7);
        p.setInt("akSkin", 0);
        p.setInt("snipSkin", 0);
        p.setString("isManualShoot", "YES");
        p.setString("grenade", "equipped");
        p.setInt("typee", typee);
        p.setInt("lvlSelected", level);
        Log::clear();
        Application::resetQuitting();
        sf::Globals::reset();
        sf::Globals::currentLevelNumber = 3;  // as the story menu sets it
        // As the headless runner starts a session: recording services on a fixed clock,
        // a fixed seed, the content's scenes and clip list.
        auto& services = Services::instance();
        services.configure(ServiceSettings{});
        services.log().clear();
        clock = std::make_shared<ManualClock>();
        Clock::setCurrent(clock);
        world = std::make_unique<World>();
        world->random().setSeed(7);
        world->system<ServicesSystem>();
        scenes = &SceneManager::of(*world);
        const std::string content = std::string(SF_SOURCE_DIR) + "/content";
        scenes->setContent(content);
        std::string err;
        if (!AudioSystem::of(*world).clips().loadContentList(content, err)) std::fprintf(stderr, "%s\n", err.c_str());
    }
    ~Session() {
        world.reset();
        Clock::useSystem();
        Log::clear();
    }

    bool load(const char* scene) {
        std::vector<ContentError> errors;
        bool ok = scenes->loadSceneNow(scenes->indexOf(scene), &errors);
        if (!ok && !errors.empty()) std::fprintf(stderr, "%s\n", errors.front().text().c_str());
        return ok;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    // The briefing's start button, as a finger would press it.
    bool pressStart(const char* root) {
        auto* go = world->find(std::string("/") + root + "/HUD/Briefing/StartMissionButton");
        auto* b = go ? go->getComponent<Button>() : nullptr;
        if (!b) return false;
        b->Press();
        return true;
    }
    // The awake soldiers of the mission in play.
    std::vector<sf::AI*> soldiers() const {
        std::vector<sf::AI*> out = world->findObjectsOfType<sf::AI>();
        out.erase(std::remove_if(out.begin(), out.end(), [](sf::AI* a) { return !a->isActiveAndEnabled(); }),
                  out.end());
        return out;
    }
    // The player keeps standing so the mission stays in play however long it runs.
    void keepPlayerAlive() {
        for (auto* p : world->findObjectsOfType<sf::FPSPlayer>()) p->invulnerable = true;
    }
    // Every soldier leaves its post and hunts the player, as a spawner's soldiers do.
    // They shoot each other in the crowd, so they stand that too.
    void huntPlayer() {
        for (auto* a : soldiers()) {
            a->huntPlayer = true;
            if (auto* d = a->getComponent<sf::CharacterDamage>()) d->hitPoints = d->initialHitPoints = 1e9f;
        }
    }
};

// Times `state`'s iterations, one frame each, and reports allocations per frame.
void measureFrames(benchmark::State& state, Session& s) {
    long long before = benchalloc::g_count.load();
    long long frames = 0;
    for (auto _ : state) {
        g_inMeasuredFrame = true;
        s.world->step(kFrame);
        g_inMeasuredFrame = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::g_count.load() - before) / static_cast<double>(std::max(1LL, frames));
}

void reportSoldiers(benchmark::State& state, Session& s) {
    int hunting = 0, seeing = 0;
    auto all = s.soldiers();
    for (auto* a : all) {
        hunting += a->huntPlayer;
        seeing += a->targetVisible;
    }
    state.counters["soldiers"] = static_cast<double>(all.size());
    state.counters["hunting"] = hunting;
    state.counters["seeing"] = seeing;
}

// Level mode, level 9, after the start button: its soldiers hunt the player.
void BM_LevelModeFrame(benchmark::State& state) {
    Session s(1, 9);
    if (!s.load("Gameplay")) return state.SkipWithError("Gameplay did not load");
    s.run(30);  // the briefing
    if (!s.pressStart("LevelMode")) return state.SkipWithError("no start button");
    s.keepPlayerAlive();
    s.run(30);
    s.huntPlayer();
    s.run(600);  // they close in and fire: the steady state
    measureFrames(state, s);
    reportSoldiers(state, s);
}
BENCHMARK(BM_LevelModeFrame)->Unit(benchmark::kMicrosecond);

// The story mission after its briefing: radar, HUD and the level's soldiers.
void BM_StoryFrame(benchmark::State& state) {
    Session s(0, 1);
    if (!s.load("Gameplay")) return state.SkipWithError("Gameplay did not load");
    s.run(30);
    if (!s.pressStart("StoryMode")) return state.SkipWithError("no start button");
    s.keepPlayerAlive();
    s.run(30);
    s.huntPlayer();
    s.run(600);
    measureFrames(state, s);
    reportSoldiers(state, s);
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

// Fifty copies of the level's soldier hunting the player, each also searching the
// registry for a target and probing its sight every frame.
void BM_FiftyHuntersFrame(benchmark::State& state) {
    Session s(1, 9);
    if (!s.load("Gameplay")) return state.SkipWithError("Gameplay did not load");
    s.run(30);
    if (!s.pressStart("LevelMode")) return state.SkipWithError("no start button");
    s.keepPlayerAlive();
    s.run(30);
    auto existing = s.soldiers();
    if (existing.empty()) return state.SkipWithError("no soldier in the level");
    GameObject& original = existing.front()->gameObject();
    GameObject* parent = original.transform().parent() ? &original.transform().parent()->gameObject() : nullptr;
    for (int i = static_cast<int>(existing.size()); i < 50; ++i) {
        GameObject& copy = s.world->instantiate(original, parent);
        copy.transform().setPosition({-24.0f + static_cast<float>(i % 10) * 5.0f, 0.9f,
                                      -4.0f + static_cast<float>(i / 10) * 5.0f});
    }
    s.run(2);
    s.huntPlayer();
    s.run(600);
    std::vector<Ref<sf::AI>> hunters;
    for (auto* a : s.soldiers()) hunters.emplace_back(a);
    auto* registry = s.world->findObjectOfType<sf::NPCRegistry>();
    if (!registry) return state.SkipWithError("no NPCRegistry");
    long long before = benchalloc::g_count.load();
    long long frames = 0;
    for (auto _ : state) {
        g_inMeasuredFrame = true;
        for (auto& ref : hunters) {
            sf::AI* a = ref.get();
            if (!a) continue;
            registry->FindClosestTarget(&a->gameObject(), a, a->transform().position(), a->attackRangeAmt,
                                        a->factionNum);
            a->CanSeeTarget();
        }
        s.world->step(kFrame);
        g_inMeasuredFrame = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::g_count.load() - before) / static_cast<double>(std::max(1LL, frames));
    reportSoldiers(state, s);
}
BENCHMARK(BM_FiftyHuntersFrame)->Unit(benchmark::kMicrosecond);

// Scene loads into a world that already shows the scene (as a restart does).
void loadTimes(benchmark::State& state, int typee, const char* scene) {
    Session s(typee, 9);
    if (!s.load(scene)) return state.SkipWithError("scene did not load");
    long long before = benchalloc::g_count.load();
    long long loads = 0;
    for (auto _ : state) {
        if (!s.load(scene)) return state.SkipWithError("scene did not load");
        ++loads;
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(benchalloc::g_count.load() - before) / static_cast<double>(std::max(1LL, loads));
    state.counters["objects"] = static_cast<double>(s.world->objectCount());
}
void BM_LoadGameplayLevelMode(benchmark::State& state) { loadTimes(state, 1, "Gameplay"); }
void BM_LoadGameplayStory(benchmark::State& state) { loadTimes(state, 0, "Gameplay"); }
void BM_LoadMainMenu(benchmark::State& state) { loadTimes(state, 1, "MainMenu"); }
BENCHMARK(BM_LoadGameplayLevelMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
