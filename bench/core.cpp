// Engine core: frame cost with many updating components and many waiting sequences,
// and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "AllocCounter.hpp"
#include "engine/core/World.hpp"

using namespace eng;

namespace {

// The per-frame work is one multiply and add, so the frame cost measured is mostly the engine's
// own dispatch to 1000 components.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += world().time().deltaTime() * 90.0f; }
};

class Waiter : public Component {
public:
    long resumed = 0;
    Sequence Loop() {
        for (;;) {
            // Each world frame should resume the loop once; it never ends by itself, so the number
            // of waiting sequences stays constant while measuring.
            co_await NextFrame();
            ++resumed;
        }
    }
};

void BM_Frame1000UpdatingComponents(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.createObject("o").addComponent<Spinner>();
    for (int i = 0; i < 10; ++i) world.step(1.0f / 60);  // past Start and first-frame work
    // The count is read after the ten warm-up frames, so set-up allocations stay out of the
    // per-frame figure.
    long long before = benchalloc::g_count.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step(1.0f / 60);
        ++frames;
    }
    // The max keeps the divisor at one or more, even if no iteration ran.
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::g_count.load() - before) / static_cast<double>(std::max(1LL, frames));
}
BENCHMARK(BM_Frame1000UpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Sequences(benchmark::State& state) {
    World world;
    world.sequences().reserve(10000);
    auto& host = world.createObject("host");
    for (int i = 0; i < 100; ++i) {
        auto& w = world.createObject("w", &host).addComponent<Waiter>();
        // 100 components with 100 sequences each make the 10000 reserved above; change these
        // counts together.
        for (int k = 0; k < 100; ++k) w.startSequence(w.Loop());
    }
    for (int i = 0; i < 10; ++i) world.step(1.0f / 60);
    long long before = benchalloc::g_count.load();
    long long frames = 0;
    for (auto _ : state) {
        world.step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::g_count.load() - before) / static_cast<double>(std::max(1LL, frames));
    // Reported so a reader can check that the sequences are still there after the run.
    state.counters["sequences"] = static_cast<double>(world.sequences().size());
}
BENCHMARK(BM_Resume10000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
