// Navigation costs on a 100 x 100 m level with 64 pillar obstacles: baking, one path query,
// and one crowd update with 200 agents walking.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/nav/Crowd.hpp"

using namespace eng;

namespace {

// Plain triangle input for the bake, with a kind for the triangles so the builder can tell floor
// from pillar.
struct Level {
    std::vector<Vec3> verts;
    std::vector<int> tris;
    std::vector<NavTriKind> kinds;
    Level() {
        // Centre y -0.1 and height 0.2 put the floor's top at y = 0, the height randomPoint uses.
        appendBox(verts, tris, {50, -0.1f, 50}, {100, 0.2f, 100}, Quat::identity(), &kinds, NavTriKind::Walkable);
        // Pillar centres run from 10 to 10 + 7 * 11.5 = 90.5 on both axes, leaving 8.5 m gaps
        // between the 3 m wide pillars.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                appendBox(verts, tris, {10.0f + i * 11.5f, 1, 10.0f + j * 11.5f}, {3, 2, 3}, Quat::identity(), &kinds,
                          NavTriKind::Obstacle);
    }
};

// Baked on the first call and then shared by the path and crowd benchmarks, which call it before
// their timed loops. A failed bake throws instead of handing out an empty mesh.
const NavMesh& level() {
    static NavMesh mesh = [] {
        Level l;
        NavMesh m;
        NavResult r = m.build(l.verts, l.tris, {}, &l.kinds);
        if (!r) throw std::runtime_error(r.error);
        return m;
    }();
    return mesh;
}

Vec3 randomPoint(std::mt19937& rng) {
    // Stays 1 m inside the edges of the 100 m floor.
    std::uniform_real_distribution<float> u(1.0f, 99.0f);
    return {u(rng), 0, u(rng)};
}

void BM_Bake100m(benchmark::State& state) {
    Level l;
    for (auto _ : state) {
        NavMesh m;
        NavResult r = m.build(l.verts, l.tris, {}, &l.kinds);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Bake100m)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PathQuery(benchmark::State& state) {
    NavQuery q(level());
    std::mt19937 rng(7);
    std::vector<std::pair<Vec3, Vec3>> pairs;
    // Drawn up front so the loop times queries and not random numbers; the index wraps, so query
    // 512 uses pair 0 again.
    for (int i = 0; i < 512; ++i) pairs.emplace_back(randomPoint(rng), randomPoint(rng));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = pairs[i++ % pairs.size()];
        NavPath path = q.findPath(p.first, p.second);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CrowdUpdate200(benchmark::State& state) {
    Crowd crowd(level());
    std::mt19937 rng(11);
    std::vector<int> ids;
    for (int i = 0; i < 200; ++i) {
        const int id = crowd.addAgent(randomPoint(rng));
        crowd.setDestination(id, randomPoint(rng));
        ids.push_back(id);
    }
    // Let them spread out and meet before measuring.
    for (int f = 0; f < 120; ++f) crowd.update(1.0f / 60.0f);
    for (auto _ : state) {
        crowd.update(1.0f / 60.0f);
        // Agents without a path get a new destination off the clock, which keeps the crowd walking
        // without charging the refill to the update.
        state.PauseTiming();
        for (int id : ids)
            if (!crowd.hasPath(id)) crowd.setDestination(id, randomPoint(rng));
        state.ResumeTiming();
    }
    state.counters["agents"] = static_cast<double>(crowd.agentCount());
}
BENCHMARK(BM_CrowdUpdate200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
