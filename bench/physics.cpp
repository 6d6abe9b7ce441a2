// Physics costs: closest-hit rays against a static level (our filtered query next to
// Bullet's own rayTest on the same world and rays), and one simulation step of a
// busy scene, both on the raw PhysicsWorld and through the components.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

using namespace eng;

namespace {

// Small deterministic generator so every run sees the same level and rays.
struct Lcg {
    // The fixed start value makes every new generator repeat the same sequence; busyWorld and
    // busyScene rely on this to build matching scenes.
    std::uint32_t s = 12345;
    float next() {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    // Maps the draw linearly: range(-50, 50) with a draw of 0.25 gives -25.
    float range(float a, float b) { return a + (b - a) * next(); }
};

struct Ray {
    Vec3 origin, dir;
};

// Includes the floor, so the loop in Level adds 499 more.
constexpr int kColliders = 500;
constexpr int kRays = 1000;
constexpr float kRayLength = 80.0f;

// The static scene and the rays shot at it, both drawn from one generator. An added, removed or
// reordered draw changes everything generated after it, so timings from before and after such a
// change are not comparable.
struct Level {
    PhysicsWorld world;
    std::vector<Ray> rays;
    Level() {
        Lcg r;
        BodyDesc floor;
        floor.position = {0, -0.5f, 0};
        // Box shapes take half extents here: centre y -0.5 with half height 0.5 puts the floor's
        // top at y = 0.
        floor.shapes = {ShapeDesc::box({60, 0.5f, 60})};
        world.addBody(floor);
        for (int i = 1; i < kColliders; ++i) {
            BodyDesc d;
            d.position = {r.range(-50, 50), r.range(0, 6), r.range(-50, 50)};
            d.rotation = Quat::euler(0, r.range(0, 360), 0);
            d.layer = i % 3 == 0 ? 10 : 0;
            // The order of the tests decides overlaps: i = 35 divides by both 5 and 7 and becomes
            // a sphere. The cases also use different numbers of draws: one for a sphere, none for
            // a capsule, three for a box.
            if (i % 5 == 0) d.shapes = {ShapeDesc::sphere(r.range(0.3f, 1.5f))};
            else if (i % 7 == 0) d.shapes = {ShapeDesc::capsule(0.4f, 2.0f)};
            else d.shapes = {ShapeDesc::box({r.range(0.2f, 3), r.range(0.5f, 3), r.range(0.2f, 3)})};
            // Multiples of 25 are also multiples of 5, so the 19 triggers are all spheres.
            d.isTrigger = i % 25 == 0;
            world.addBody(d);
        }
        world.step(0.02f);  // settles the broadphase like a running game
        for (int i = 0; i < kRays; ++i) {
            Vec3 o{r.range(-45, 45), r.range(0.5f, 3), r.range(-45, 45)};
            // Mostly level directions with a slight downward bias, as y lies between -0.3 and 0.1
            // before normalising. Unit length lets both batches cover the same kRayLength.
            Vec3 d = Vec3{r.range(-1, 1), r.range(-0.3f, 0.1f), r.range(-1, 1)}.normalized();
            rays.push_back({o, d});
        }
    }
};

// One level for all the ray benchmarks, built on the first call, so both queries see the same
// bodies and rays. They fetch it before their loops, which keeps the building untimed.
Level& level() {
    static Level l;
    return l;
}

// Returns the number of rays that hit, giving callers a result to pass to DoNotOptimize so the
// work cannot be dropped.
int oursBatch(Level& l) {
    int hits = 0;
    PhysicsHit h;
    for (const Ray& r : l.rays) hits += l.world.raycast(r.origin, r.dir, &h, kRayLength, kAllLayers) ? 1 : 0;
    return hits;
}

int bulletBatch(Level& l) {
    int hits = 0;
    btDiscreteDynamicsWorld& bw = l.world.bulletWorld();
    for (const Ray& r : l.rays) {
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        // Bullet takes two end points instead of a direction and length, so the end is computed to
        // cover the same 80 units.
        Vec3 e = r.origin + r.dir * kRayLength;
        btVector3 to(e.x, e.y, e.z);
        // A new callback for each ray, because it stores the closest hit so far and would carry it
        // over to the next ray.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bw.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    return hits;
}

void BM_Raycast1000_Ours(benchmark::State& state) {
    Level& l = level();
    for (auto _ : state) benchmark::DoNotOptimize(oursBatch(l));
    state.counters["rays"] = kRays;
}
BENCHMARK(BM_Raycast1000_Ours)->Unit(benchmark::kMicrosecond);

void BM_Raycast1000_BulletDirect(benchmark::State& state) {
    Level& l = level();
    for (auto _ : state) benchmark::DoNotOptimize(bulletBatch(l));
    state.counters["rays"] = kRays;
}
BENCHMARK(BM_Raycast1000_BulletDirect)->Unit(benchmark::kMicrosecond);

// Both in one run, interleaved, so the ratio is not skewed by clock or cache drift.
void BM_Raycast1000_Ratio(benchmark::State& state) {
    Level& l = level();
    using clock = std::chrono::steady_clock;
    // Totals in microseconds over all iterations, turned into means per batch of 1000 rays at the
    // end.
    double ours = 0, direct = 0;
    int n = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(oursBatch(l));
        // t1 both ends our batch and starts Bullet's, so nothing runs untimed between them.
        auto t1 = clock::now();
        benchmark::DoNotOptimize(bulletBatch(l));
        auto t2 = clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        direct += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++n;
    }
    state.counters["ours_us"] = ours / n;
    state.counters["bullet_us"] = direct / n;
    // Above 1 means our query is slower: 300 us against 200 us gives 1.5.
    state.counters["ratio"] = ours / direct;
}
BENCHMARK(BM_Raycast1000_Ratio)->Unit(benchmark::kMicrosecond);

// ---- one step of 200 bodies and 50 triggers ------------------------------------------
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kStepsPerScene = 150;  // rebuilt before the piles fall asleep

// Builds a new scene that is the same on each call, since the generator starts from its fixed
// value. busyScene repeats these draws in the same order; keep the two in step or they stop being
// comparable.
std::unique_ptr<PhysicsWorld> busyWorld() {
    auto w = std::make_unique<PhysicsWorld>();
    Lcg r;
    BodyDesc floor;
    floor.position = {0, -0.5f, 0};
    floor.shapes = {ShapeDesc::box({40, 0.5f, 40})};
    w->addBody(floor);
    for (int i = 0; i < kTriggers; ++i) {
        BodyDesc t;
        // With half extents of 1.5 a trigger reaches from y = -0.5 to 2.5, so bodies pass through
        // it while falling and lying on the floor.
        t.position = {r.range(-20, 20), 1, r.range(-20, 20)};
        t.shapes = {ShapeDesc::box({1.5f, 1.5f, 1.5f})};
        t.isTrigger = true;
        w->addBody(t);
    }
    for (int i = 0; i < kBodies; ++i) {
        BodyDesc d;
        d.type = BodyType::Dynamic;
        d.position = {r.range(-20, 20), r.range(0.5f, 8), r.range(-20, 20)};
        // Every third body is a sphere: 67 spheres and 133 boxes.
        d.shapes = {i % 3 == 0 ? ShapeDesc::sphere(0.4f) : ShapeDesc::box({0.4f, 0.4f, 0.4f})};
        d.velocity = {r.range(-3, 3), 0, r.range(-3, 3)};
        w->addBody(d);
    }
    return w;
}

void BM_Step200Bodies50Triggers_World(benchmark::State& state) {
    std::unique_ptr<PhysicsWorld> w = busyWorld();
    int steps = 0;
    for (auto _ : state) {
        // After 150 steps of 0.02 s, or 3 simulated seconds, the scene is replaced with the clock
        // paused, so neither building the new world nor destroying the old one is timed.
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            w = busyWorld();
            steps = 0;
            state.ResumeTiming();
        }
        w->step(0.02f);
        ++steps;
        benchmark::DoNotOptimize(w->events().size());
    }
}
BENCHMARK(BM_Step200Bodies50Triggers_World)->Unit(benchmark::kMicrosecond);

// The same scene as objects with components, one 0.02 s frame (one fixed step,
// including transform sync and callback delivery).
std::unique_ptr<World> busyScene() {
    auto w = std::make_unique<World>();
    Lcg r;
    w->beginLoad();
    GameObject& floor = w->createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    // Colliders take full sizes, so 80 x 1 x 80 equals the half extents 40, 0.5, 40 in busyWorld.
    // The trigger and body sizes below are doubled in the same way.
    floor.addComponent<BoxCollider>().size = {80, 1, 80};
    for (int i = 0; i < kTriggers; ++i) {
        GameObject& t = w->createObject("Trigger");
        t.transform().setPosition({r.range(-20, 20), 1, r.range(-20, 20)});
        auto& b = t.addComponent<BoxCollider>();
        b.size = {3, 3, 3};
        b.isTrigger = true;
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject& g = w->createObject("Body");
        g.transform().setPosition({r.range(-20, 20), r.range(0.5f, 8), r.range(-20, 20)});
        if (i % 3 == 0) g.addComponent<SphereCollider>().radius = 0.4f;
        else g.addComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        auto& rb = g.addComponent<Rigidbody>();
        // Drawn after the position, as in busyWorld, so body i starts at the same place with the
        // same velocity in both scenes.
        rb.setVelocity({r.range(-3, 3), 0, r.range(-3, 3)});
    }
    w->endLoad();
    return w;
}

void BM_Step200Bodies50Triggers_Components(benchmark::State& state) {
    std::unique_ptr<World> w = busyScene();
    int steps = 0;
    for (auto _ : state) {
        // Same rebuild rule as the raw world benchmark, so both average over the same stretch of
        // the fall.
        if (steps == kStepsPerScene) {
            state.PauseTiming();
            w = busyScene();
            steps = 0;
            state.ResumeTiming();
        }
        w->step(0.02f);
        ++steps;
    }
}
BENCHMARK(BM_Step200Bodies50Triggers_Components)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
