// The real game content, headless: frames of the level-mode and story missions in play,
// crowds of the shipped soldier in the shipped yard, and scene load times (Gameplay also
// with its mode parts written four times over: the load as the missions grow). Frame
// cases report the mean frame time (the benchmark's own time), `p50_ms` and `p99_ms` of
// the recorded frame times and heap allocations per frame, all after warm-up.
//
// The machine is usually shared, so pin it and take the median of a few runs:
//   taskset -c 2,3 build-rel/bin/bench_gameplay --benchmark_filter='BM_(Soldiers|Mission)'
//       --benchmark_min_time=2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
// SF_ALLOC_TRACE=N prints the call stacks of the first N allocations in measured frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "engine/nav/NavigationSystem.hpp"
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

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmupFrames = 600;    // ten seconds of play: crowds have met and fights run

// A fresh game process on an in-memory store holding the first-run values, with the
// mode and level the menu would have saved.
struct Session {
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<World> world;
    SceneManager* scenes = nullptr;

    Session(int typee, int level, const std::string& content = std::string(SF_SOURCE_DIR) + "/content") {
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
        // Room in the crowd for the largest soldier case.
        world->system<NavigationSystem>().maxAgents = 600;
        scenes = &SceneManager::of(*world);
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
    // Loads Gameplay in the given mode and plays past the briefing.
    bool startMission(const char* root) {
        if (!load("Gameplay")) return false;
        run(30);
        if (!pressStart(root)) return false;
        keepPlayerAlive();
        run(30);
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
    Vec3 playerPosition() const {
        auto* p = world->findObjectOfType<sf::FPSPlayer>();
        return p ? p->transform().position() : Vec3{};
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

// A soldier to place: where, which side, and what it does.
struct Post {
    Vec3 position;
    int faction = 2;
    bool hunt = false;
};

// Points of the yard's navigation mesh on a grid of `spacing`, nearest to `centre` first.
std::vector<Vec3> openGround(World& w, Vec3 centre, float spacing) {
    auto& nav = w.system<NavigationSystem>();
    // On the mesh right there (the mesh is shrunk by the agent radius around walls,
    // buildings and crates, so a point off it is inside or against one).
    auto onMesh = [&](Vec3 p, Vec3& out) {
        return nav.samplePosition(p, 0.6f, out) && std::hypot(out.x - p.x, out.z - p.z) < 0.05f;
    };
    std::vector<Vec3> out;
    for (float x = -27.0f; x <= 27.0f; x += spacing)
        for (float z = -27.0f; z <= 27.0f; z += spacing) {
            Vec3 on, probe;
            if (!onMesh({x, 0.0f, z}, on)) continue;
            bool clear = true;  // and well clear of them
            for (Vec3 d : {Vec3{0.6f, 0, 0}, Vec3{-0.6f, 0, 0}, Vec3{0, 0, 0.6f}, Vec3{0, 0, -0.6f}})
                clear = clear && onMesh(Vec3{x, 0.0f, z} + d, probe);
            if (clear) out.push_back(on);
        }
    std::stable_sort(out.begin(), out.end(), [&](Vec3 a, Vec3 b) {
        return Vec3::distance(a, centre) < Vec3::distance(b, centre);
    });
    return out;
}

// Replaces the level's soldiers with copies of its first one, one per post. The copies
// are the shipped soldier as the scene holds it; they wake once placed, as a spawner's do.
bool placeSoldiers(Session& s, const std::vector<Post>& posts) {
    auto existing = s.soldiers();
    if (existing.empty()) return false;
    GameObject& original = existing.front()->gameObject();
    GameObject* parent = original.transform().parent() ? &original.transform().parent()->gameObject() : nullptr;
    s.world->beginLoad();
    for (const Post& p : posts) {
        GameObject& copy = s.world->instantiate(original, parent);
        copy.transform().setPosition(p.position + Vec3{0, 0.9f, 0});
        auto* ai = copy.getComponent<sf::AI>();
        ai->factionNum = p.faction;
        ai->huntPlayer = p.hunt;
        ai->standWatch = true;
        if (auto* d = copy.getComponent<sf::CharacterDamage>()) d->hitPoints = 1e9f;
    }
    s.world->endLoad(false);
    for (auto* a : existing) a->gameObject().setActive(false);
    return true;
}

// Frame-time percentile (nearest rank) in milliseconds.
double percentile(std::vector<double> ms, double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1;
    return ms[std::min(i, ms.size() - 1)];
}

// Times `state`'s iterations, one frame each: mean (the benchmark's time), p50, p99 and
// heap allocations per frame.
void measureFrames(benchmark::State& state, Session& s) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    benchalloc::Tracer tracer;
    long long before = benchalloc::g_count.load();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchalloc::g_measuring = true;
        s.world->step(kFrame);
        benchalloc::g_measuring = false;
        auto t1 = std::chrono::steady_clock::now();
        if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    long long allocs = benchalloc::g_count.load() - before;
    double frames = static_cast<double>(std::max<std::size_t>(1, ms.size()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    double sum = 0;
    for (double m : ms) sum += m;
    state.counters["mean_ms"] = sum / frames;
}

void reportSoldiers(benchmark::State& state, Session& s) {
    int engaged = 0, seeing = 0;
    auto all = s.soldiers();
    for (auto* a : all) {
        engaged += a->inAttackLoop();
        seeing += a->targetVisible;
    }
    state.counters["soldiers"] = static_cast<double>(all.size());
    state.counters["engaged"] = engaged;
    state.counters["seeing"] = seeing;
}

// ---- frame cases ----
// Each sets up a world and plays it warm; false (with a reason) when it cannot.
using Setup = bool (*)(Session& s, std::size_t n, const char*& why);

// Level mode, level 9, after the start button: its soldiers hunt the player.
bool missionLevelMode(Session& s, std::size_t, const char*& why) {
    if (!s.startMission("LevelMode")) return (why = "level mode did not start"), false;
    s.huntPlayer();  // they close in and fire: the steady state
    return true;
}

// The story mission the menu's STORY button starts (story level 3, the compound) after
// its briefing: radar, HUD, the compound and its soldiers.
bool missionStory(Session& s, std::size_t, const char*& why) {
    if (!s.startMission("StoryMode")) return (why = "the story mission did not start"), false;
    const sf::LevelController* level = sf::GameController::instance ? sf::GameController::instance->level.get() : nullptr;
    if (!level || level->gameObject().name() != "StoryLevel3") return (why = "the compound is not the level in play"), false;
    s.huntPlayer();
    return true;
}

// The shipped soldier cloned into level 9 of level mode, the player standing at the
// level's start; everyone invulnerable so the fight stays steady.

// Factions 1 and 2 in a checkerboard north of the player: every soldier's nearest
// neighbours are enemies, nearer than the player.
bool soldiersFighting(Session& s, std::size_t n, const char*& why) {
    if (!s.startMission("LevelMode")) return (why = "level mode did not start"), false;
    auto ground = openGround(*s.world, {0, 0, 8}, 2.0f);
    if (ground.size() < n) return (why = "not enough open ground"), false;
    std::vector<Post> posts;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 g = ground[i];
        long cell = std::lround((g.x + 27.0f) / 2.0f) + std::lround((g.z + 27.0f) / 2.0f);
        posts.push_back({g, cell % 2 == 0 ? 1 : 2, false});
    }
    if (!placeSoldiers(s, posts)) return (why = "no soldier in the level"), false;
    return true;
}

// Soldiers spread over the yard, all running at the player and shooting.
bool soldiersHunting(Session& s, std::size_t n, const char*& why) {
    if (!s.startMission("LevelMode")) return (why = "level mode did not start"), false;
    auto ground = openGround(*s.world, {0, 0, 20}, 2.5f);
    if (ground.size() < n) return (why = "not enough open ground"), false;
    std::vector<Post> posts;
    for (std::size_t i = 0; i < n; ++i) posts.push_back({ground[i], 2, true});
    if (!placeSoldiers(s, posts)) return (why = "no soldier in the level"), false;
    return true;
}

// Soldiers standing watch, about half of them engaged: a checkerboard of factions 1 and
// 2 in the south of the yard fights at its posts, while the other half, faction 2 in the
// north, out of range of every faction-1 soldier and of the player, keeps watching.
bool soldiersWatch(Session& s, std::size_t n, const char*& why) {
    if (!s.startMission("LevelMode")) return (why = "level mode did not start"), false;
    auto ground = openGround(*s.world, {0, 0, -24}, 1.8f);
    std::vector<Post> posts;
    for (std::size_t i = 0; i < ground.size() && posts.size() < n / 2; ++i) {
        Vec3 g = ground[i];
        long cell = std::lround((g.x + 27.0f) / 1.8f) + std::lround((g.z + 27.0f) / 1.8f);
        posts.push_back({g, cell % 2 == 0 ? 1 : 2, false});
    }
    // Beyond the engage range (30) of every faction-1 soldier and of the player, the
    // farthest first.
    const float reach = 30.5f;
    Vec3 player = s.playerPosition();
    auto outOfReach = [&](Vec3 g) {
        if (std::hypot(g.x - player.x, g.z - player.z) < reach) return false;
        for (std::size_t i = 0; i < n / 2; ++i)
            if (posts[i].faction == 1 && Vec3::distance(g, posts[i].position) < reach) return false;
        return true;
    };
    for (auto it = ground.rbegin(); it != ground.rend() && posts.size() < n; ++it)
        if (outOfReach(*it)) posts.push_back({*it, 2, false});
    if (posts.size() < n) return (why = "not enough open ground"), false;
    if (!placeSoldiers(s, posts)) return (why = "no soldier in the level"), false;
    return true;
}

// The world of the case running now. The framework calls a case several times (to pick
// an iteration count, then once per repetition); they all continue the same play, so the
// warm-up runs once and every measured frame is a steady one.
struct CaseWorld {
    std::string key;
    std::unique_ptr<Session> session;
};
CaseWorld g_case;

void runFrames(benchmark::State& state, const char* key, int typee, Setup setup, bool counted) {
    const std::size_t n = counted ? static_cast<std::size_t>(state.range(0)) : 0;
    std::string k = std::string(key) + "/" + std::to_string(n);
    if (g_case.key != k || !g_case.session) {
        g_case.session.reset();
        g_case.key = k;
        g_case.session = std::make_unique<Session>(typee, 9);
        const char* why = "";
        if (!setup(*g_case.session, n, why)) {
            g_case.session.reset();
            return state.SkipWithError(why);
        }
        g_case.session->run(kWarmupFrames);
    }
    Session& s = *g_case.session;
    measureFrames(state, s);
    reportSoldiers(state, s);
    state.counters["in_play"] = s.world->time().timeScale > 0.0f;
}

// ---- scene loads ----

// Scene loads into a world that already shows the scene (as a restart does).
void loadTimes(benchmark::State& state, int typee, const char* scene,
               const std::string& content = std::string(SF_SOURCE_DIR) + "/content", int level = 9) {
    Session s(typee, level, content);
    // The first load of a process bakes the navigation mesh; a load again in the same
    // place reuses the bake, as a restart or the next level does.
    NavigationSystem::forgetBakes();
    auto t0 = std::chrono::steady_clock::now();
    if (!s.load(scene)) return state.SkipWithError("scene did not load");
    state.counters["first_load_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
// The shipped content with the Gameplay scene's parts written `times` over by their
// generator (the copies switched off, as levels not chosen are): the load as the
// missions grow. The rest of the content is linked in; the folder goes at exit.
struct GrownContent {
    std::filesystem::path dir;
    explicit GrownContent(int times) {
        namespace fs = std::filesystem;
        const fs::path content = fs::path(SF_SOURCE_DIR) / "content";
        dir = fs::temp_directory_path() / ("sf-bench-grown-" + std::to_string(::getpid()) + "-" + std::to_string(times));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        for (const auto& e : fs::directory_iterator(content))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir / e.path().filename());
        for (const auto& e : fs::directory_iterator(content / "scenes")) {
            auto name = e.path().filename().string();
            if (name == "Gameplay" || name == "Gameplay.json") continue;
            fs::create_symlink(e.path(), dir / "scenes" / name);
        }
        const std::string cmd = "python3 '" + std::string(SF_SOURCE_DIR) + "/tools/gen_gameplay.py' --grow=" +
                                std::to_string(times) + " '" + (dir / "scenes/Gameplay.json").string() + "' > /dev/null";
        if (std::system(cmd.c_str()) != 0) dir.clear();
    }
    ~GrownContent() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// Gameplay loads from the shipped content or from content grown `grow` times.
void loadGameplay(benchmark::State& state, int typee, int grow) {
    static std::map<int, std::unique_ptr<GrownContent>> grown;
    if (grow <= 1) return loadTimes(state, typee, "Gameplay");
    auto& g = grown[grow];
    if (!g) g = std::make_unique<GrownContent>(grow);
    if (g->dir.empty()) return state.SkipWithError("the generator did not write the grown content");
    loadTimes(state, typee, "Gameplay", g->dir.string());
}
void BM_LoadGameplayLevelMode(benchmark::State& state) { loadGameplay(state, 1, 1); }
void BM_LoadGameplayStory(benchmark::State& state) { loadGameplay(state, 0, 1); }
void BM_LoadGameplayLevelModeGrown(benchmark::State& state) { loadGameplay(state, 1, static_cast<int>(state.range(0))); }
void BM_LoadGameplayStoryGrown(benchmark::State& state) { loadGameplay(state, 0, static_cast<int>(state.range(0))); }
// A level fought away from the yard: the shared yard stays off and out of the bake.
void BM_LoadGameplayLevelModeCamp(benchmark::State& state) {
    loadTimes(state, 1, "Gameplay", std::string(SF_SOURCE_DIR) + "/content", 8);
}
void BM_LoadMainMenu(benchmark::State& state) { loadTimes(state, 1, "MainMenu"); }
BENCHMARK(BM_LoadGameplayLevelMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayLevelModeCamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayLevelModeGrown)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameplayStoryGrown)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    struct Case {
        const char* name;
        int typee;
        Setup setup;
        std::vector<int> counts;
    };
    static const Case cases[] = {
        {"BM_Mission/LevelMode", 1, missionLevelMode, {}},
        {"BM_Mission/Story", 0, missionStory, {}},
        {"BM_Soldiers/Fighting", 1, soldiersFighting, {10, 50, 200, 500}},
        {"BM_Soldiers/Hunting", 1, soldiersHunting, {50, 200}},
        {"BM_Soldiers/Watch", 1, soldiersWatch, {50, 200}},
    };
    for (const Case& c : cases) {
        auto* b = benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& st) {
            runFrames(st, c.name, c.typee, c.setup, !c.counts.empty());
        });
        b->Unit(benchmark::kMillisecond);
        for (int n : c.counts) b->Arg(n);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_case.session.reset();  // while the process-wide services it uses still exist
    benchmark::Shutdown();
    return 0;
}
