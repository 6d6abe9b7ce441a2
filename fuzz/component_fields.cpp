// Puts one to three registered components on a fresh object, gives their fields values a
// scene file could give (zero, -1, the int limits, huge floats, empty and long texts,
// odd lists, missing or self references), keeps only what the components' own checks
// accept, as the scene loader does, then plays a second while calling their operations
// with odd arguments, as button and event bindings in content can. Must never crash or
// hang: a component alone, with nothing wired up, is broken content and has to say so.
//
//   build-fuzz/bin/fuzz_component_fields -max_len=64 fuzz-corpus/components
//   SF_FUZZ_VERBOSE=1 build-fuzz/bin/fuzz_component_fields FILE   (triage: what was built)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "fuzz/FuzzSetup.hpp"

using nlohmann::json;

namespace {

struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    std::size_t at = 0;
    bool more() const { return at < n; }
    unsigned next() { return at < n ? p[at++] : 0; }
};

const std::vector<json>& fieldValues() {
    static const std::vector<json> v = {
        0, 1, -1, 2147483647, -2147483648, 1e30, -1e30, 0.5, -0.5, 1e-30, 100000, "", "x",
        std::string(2000, 'z'), "#00000000", json::array(), json::array({0, 0, 0}),
        json::array({1e30, 1e30, 1e30}), json::array({-1, -1, -1}), json::array({-1e30, 0, 1e30}),
        json::array({0, 0, 0, 0}), json(std::vector<int>(200, -1)), json::array({""}),
        json::array({json::array({0, 0, 0})}), nullptr, true, false, {{"ref", "self"}},
        {{"ref", "self"}, {"component", "Transform"}}, json::array({{{"ref", "self"}}}), json::object()};
    return v;
}

eng::Value opArgument(unsigned pick) {
    switch (pick % 12) {
        case 0: return {};
        case 1: return eng::Value(0);
        case 2: return eng::Value(-1);
        case 3: return eng::Value(2147483647);
        case 4: return eng::Value(-2147483647 - 1);
        case 5: return eng::Value(1e30f);
        case 6: return eng::Value(-1e30f);
        case 7: return eng::Value(std::string());
        case 8: return eng::Value(std::string(500, 'q'));
        case 9: return eng::Value(true);
        case 10: return eng::Value(eng::Vec3{1e30f, -1e30f, 0});
        default: return eng::Value(eng::ValueList{eng::Value(-1), eng::Value(std::string("x"))});
    }
}

// Every id names the object under test: references of the wrong kind must be refused.
struct SelfContext : eng::FieldReadContext {
    eng::GameObject* self = nullptr;
    eng::GameObject* resolveId(const std::string&, std::string&) override { return self; }
};

std::vector<const eng::TypeInfo*> creatableTypes() {
    std::vector<const eng::TypeInfo*> out;
    for (const eng::TypeInfo* t : eng::TypeRegistry::all())
        if (t->create) out.push_back(t);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setCapacity(2000);
    // SF_FUZZ_SEEDS=DIR: one small seed per component type, so every type is reached.
    if (const char* dir = std::getenv("SF_FUZZ_SEEDS")) {
        auto types = creatableTypes();
        for (std::size_t i = 0; i < types.size(); ++i) {
            std::string path = std::string(dir) + "/" + types[i]->name;
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                // story mode, one component, its index
                unsigned char b[4] = {0, 0, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)};
                std::fwrite(b, 1, 4, f);
                std::fclose(f);
            }
        }
        std::fprintf(stderr, "%zu seeds written to %s\n", types.size(), dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto types = creatableTypes();
    if (types.empty()) return 0;
    const bool verbose = std::getenv("SF_FUZZ_VERBOSE") != nullptr;
    Bytes in{data, size};
    eng::Log::clear();
    eng::Prefs::instance().openInMemory();
    eng::Prefs::instance().deleteAll();
    eng::Prefs::instance().setInt("typee", static_cast<int>(in.next() & 1));
    std::shared_ptr<eng::ManualClock> clock;
    {
        eng::World world;
        sffuzz::prepareWorld(world, clock);
        world.beginLoad();
        eng::GameObject& go = world.createObject("Probe");
        eng::Ref<eng::GameObject> probe(&go);
        std::vector<eng::Component*> comps;
        std::vector<std::size_t> typeIndex;
        const unsigned count = 1 + in.next() % 3;
        for (unsigned k = 0; k < count && in.more(); ++k) {
            unsigned hi = in.next(), lo = in.next();
            const eng::TypeInfo* t = types[((hi << 8) | lo) % types.size()];
            if (eng::Component* c = go.addComponent(*t)) {
                comps.push_back(c);
                typeIndex.push_back(((hi << 8) | lo) % types.size());
            }
        }
        SelfContext ctx;
        ctx.self = &go;
        bool accepted = true;
        for (eng::Component* c : comps) {
            for (const eng::FieldInfo* f : c->typeInfo().allFields()) {
                unsigned pick = in.next();
                if (pick == 0) continue;  // keeps its default
                std::string err;
                f->set(*c, fieldValues()[(pick - 1) % fieldValues().size()], &ctx, err);
            }
            auto problems = c->typeInfo().validate(*c);
            if (!problems.empty()) accepted = false;  // the loader would refuse this scene
            if (verbose) {
                std::fprintf(stderr, "%s %s\n", c->typeInfo().name.c_str(), problems.empty() ? "accepted" : "refused");
                for (auto* f : c->typeInfo().allFields()) std::fprintf(stderr, "  %s = %s\n", f->name.c_str(), f->get(*c).dump().substr(0, 80).c_str());
            }
        }
        if (accepted) {
            world.endLoad(true);
            world.time().timeScale = 1.0f;
            for (int i = 0; i < 60; ++i) {
                if (i % 4 == 3 && in.more()) {
                    unsigned which = in.next(), arg = in.next();
                    // The component may have destroyed itself or its object by now.
                    eng::Component* c = comps.empty() ? nullptr : comps[which % comps.size()];
                    const eng::TypeInfo* t = c ? types[typeIndex[which % comps.size()]] : nullptr;
                    bool alive = false;
                    if (eng::GameObject* g = probe.get())
                        for (auto& owned : g->components()) alive = alive || owned.get() == c;
                    if (alive) {
                        auto& ops = t->ops;
                        if (!ops.empty()) {
                            const eng::OpInfo& op = ops[(which / comps.size()) % ops.size()];
                            if (verbose) std::fprintf(stderr, "frame %d: %s.%s(%s)\n", i, c->typeInfo().name.c_str(), op.name.c_str(), opArgument(arg).describe().c_str());
                            std::string err;
                            c->call(op.name, opArgument(arg), nullptr, &err);
                        }
                    }
                }
                world.step(1.0f / 60);
                clock->advanceSeconds(1.0 / 60);
            }
            world.quit();
        } else {
            world.destroyImmediate(&go);  // a refused scene leaves nothing behind
            world.endLoad(true);
        }
        if (verbose)
            for (auto& line : eng::Log::lines()) std::fprintf(stderr, "  log %s\n", line.c_str());
    }
    eng::Clock::useSystem();
    return 0;
}
