// Feeds arbitrary bytes to the scene loader: parse, validate, instantiate, then play
// half a second of the scene (30 frames of 1/60 s at time scale 1, a button pressed every
// sixth frame) so every component's Awake, Start, Update and click handlers run on
// whatever field values the file gave. Must never crash or hang.
//
//   build-fuzz/bin/fuzz_scene_loader -dict=fuzz/scene.dict fuzz-corpus/scenes content/scenes content/prefabs/environment
//   SF_FUZZ_WRITE_DICT=fuzz/scene.dict build-fuzz/bin/fuzz_scene_loader   (regenerates the dictionary)
//   SF_FUZZ_TYPEE=1 SF_FUZZ_FRAMES=600 SF_FUZZ_VERBOSE=1 build-fuzz/bin/fuzz_scene_loader FILE   (triage)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/settings/Prefs.hpp"
#include "fuzz/FuzzSetup.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sffuzz::writeDictionaryIfAsked({"\"name\"", "\"objects\"", "\"root\"", "\"id\"", "\"tag\"", "\"layer\"",
                                    "\"active\"", "\"position\"", "\"rotation\"", "\"scale\"", "\"components\"",
                                    "\"type\"", "\"enabled\"", "\"fields\"", "\"children\"", "\"prefab\"",
                                    "\"ref\"", "\"component\"", "\"path\"", "[0,0,0]", "{\"ref\": \"",
                                    "\"prefabs/environment/Yard.json\"", "1e39", "-1", "2147483648", "null"});
    eng::Log::setCapacity(2000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Log::clear();
    eng::Prefs::instance().openInMemory();
    eng::Prefs::instance().deleteAll();
    // The game-mode chooser reads "typee": inputs of odd length play the level-mode side
    // of a mission scene, even ones the story side. SF_FUZZ_TYPEE picks one for a sweep.
    const char* typee = std::getenv("SF_FUZZ_TYPEE");
    eng::Prefs::instance().setInt("typee", typee ? std::atoi(typee) : static_cast<int>(size & 1));
    eng::ContentStore store(sffuzz::contentDir());  // prefab references reach the real prefabs
    store.limits.maxObjects = 2000;
    std::vector<eng::ContentError> errors;
    nlohmann::json doc;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!store.parseJson(text, "fuzz.json", doc, errors)) return 0;
    // A prefab document plays as a scene holding its root, so prefab seeds count too.
    if (doc.is_object() && doc.contains("root") && !doc.contains("objects"))
        doc = nlohmann::json{{"name", "fuzz"}, {"objects", nlohmann::json::array({doc["root"]})}};
    std::shared_ptr<eng::ManualClock> clock;
    {
        eng::World world;
        sffuzz::prepareWorld(world, clock);
        eng::SceneInstantiator inst(world, store);
        inst.validate(doc, "fuzz.json", errors);
        std::vector<eng::GameObject*> roots;
        errors.clear();
        if (inst.instantiateScene(doc, "fuzz.json", &roots, errors)) {
            world.endLoad(true);
            world.time().timeScale = 1.0f;
            const char* frames = std::getenv("SF_FUZZ_FRAMES");  // longer plays for a sweep
            const int n = frames ? std::atoi(frames) : 30;
            std::uint64_t pick = sffuzz::inputHash(data, size);
            for (int i = 0; i < n; ++i) {
                if (i % 6 == 5) {  // a tap on some button now and then
                    sffuzz::pressSomeButton(world, pick);
                    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
                }
                world.step(1.0f / 60);
                clock->advanceSeconds(1.0 / 60);
            }
            world.quit();
        }
        // SF_FUZZ_VERBOSE: what one input did, for triage.
        if (std::getenv("SF_FUZZ_VERBOSE")) {
            std::fprintf(stderr, "%zu objects, %zu errors\n", world.objectCount(), errors.size());
            for (auto& e : errors) std::fprintf(stderr, "  error %s\n", e.text().c_str());
            for (auto& line : eng::Log::lines()) std::fprintf(stderr, "  log %s\n", line.c_str());
        }
    }
    eng::Clock::useSystem();
    return 0;
}
