// Scene loading speed, and the headless runner's own cost per frame compared with
// stepping the same session's world directly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/headless/Runner.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace benchscene {
// The registered type name and the four field names are the keys that makeContent writes into the
// scene JSON, so a rename has to be made in both places.
class Crate : public Component {
    ENG_COMPONENT(Crate, Component)
public:
    int hitPoints = 10;
    float mass = 1;
    Vec3 size = Vec3::one();
    Ref<GameObject> neighbour;
};
ENG_REGISTER_COMPONENT(Crate) {
    t.field("hitPoints", &Crate::hitPoints);
    t.field("mass", &Crate::mass);
    t.field("size", &Crate::size);
    t.field("neighbour", &Crate::neighbour);
}
}  // namespace benchscene

namespace {

// Writes a manifest listing one scene, then that scene with 2000 objects, and returns the folder.
// The caller removes it.
fs::path makeContent() {
    // Its own folder per process: benchmarks may run beside the tests.
    fs::path root = fs::temp_directory_path() / ("sf-bench-scene-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "manifest.json") << R"({"scenes": ["scenes/Big.json"]})";
    nlohmann::json objs = nlohmann::json::array();
    for (int i = 0; i < 2000; ++i) {
        // For i = 1999 this gives layer 15, position (49, 0, 39), yaw 313 and neighbour "o0". The
        // references form a ring: every object but the last points at one further down the array,
        // so a reference can be read before its target's entry.
        objs.push_back({{"id", "o" + std::to_string(i)},
                        {"name", "Crate" + std::to_string(i)},
                        {"layer", i % 32},
                        {"position", {i % 50, 0, i / 50}},
                        {"rotation", {0, (i * 7) % 360, 0}},
                        {"components",
                         {{{"type", "Crate"},
                           {"fields",
                            {{"hitPoints", i}, {"mass", 2.5}, {"size", {1, 2, 1}},
                             {"neighbour", {{"ref", "o" + std::to_string((i + 1) % 2000)}}}}}}}}});
    }
    std::ofstream(root / "scenes/Big.json") << nlohmann::json{{"name", "Big"}, {"objects", objs}}.dump();
    return root;
}

void BM_LoadScene2000Objects(benchmark::State& state) {
    fs::path root = makeContent();
    World world;
    auto& sm = SceneManager::of(world);
    sm.setContent(root.string());
    // World, manager and content folder are set up once outside the loop, so the timing covers the
    // load and the object count, not the writing of the files.
    for (auto _ : state) {
        if (!sm.loadSceneNow(0)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(world.objectCount());
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a failed clean-up does not end
    // the benchmark.
    fs::remove_all(root, ec);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

constexpr int kFrames = 20000;  // long enough that set-up costs fade out

// The demo session's world stepped directly: the baseline.
void BM_DemoFramesDirect(benchmark::State& state) {
    for (auto _ : state) {
        // Prefs is one shared instance that outlives each World, so its values are cleared before
        // every session.
        Prefs::instance().openInMemory();
        Prefs::instance().deleteAll();
        World world;
        world.system<ServicesSystem>();  // the game runs with its services, as the runner does
        auto& sm = SceneManager::of(world);
        sm.setContent(std::string(SF_SOURCE_DIR) + "/content");
        sm.loadSceneNow(0);
        for (int i = 0; i < kFrames; ++i) world.step(1.0f / 60);
    }
    // The counter is frames per second over all iterations, then inverted to seconds per frame.
    // Two iterations taking 0.8 s give 40000 / 0.8 = 50000, shown as 20u.
    state.counters["frame_us"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoFramesDirect)->Unit(benchmark::kMillisecond);

// The same frames through the runner (script stepping, limits, report).
void BM_DemoFramesRunner(benchmark::State& state) {
    for (auto _ : state) {
        sfapp::RunnerOptions o;
        o.contentDir = std::string(SF_SOURCE_DIR) + "/content";
        o.script = nlohmann::json{{"steps", {{{"frames", kFrames}}}}};
        // Far above the roughly 333 s that 20000 frames make at the baseline's 1/60 s.
        o.maxSeconds = 1e6;
        sfapp::Runner r(o);
        auto res = r.run();
        benchmark::DoNotOptimize(res.exitCode);
    }
    state.counters["frame_us"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoFramesRunner)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
