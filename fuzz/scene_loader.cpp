// Feeds arbitrary bytes to the scene loader: parse, validate, instantiate, run a few
// frames. Must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/World.hpp"
#include "engine/scene/SceneFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::ContentStore store("/nonexistent-content");  // prefab references resolve to nothing
    store.limits.maxObjects = 2000;
    std::vector<eng::ContentError> errors;
    nlohmann::json doc;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!store.parseJson(text, "fuzz.json", doc, errors)) return 0;
    eng::World world;
    eng::SceneInstantiator inst(world, store);
    inst.validate(doc, "fuzz.json", errors);
    std::vector<eng::GameObject*> roots;
    errors.clear();
    if (inst.instantiateScene(doc, "fuzz.json", &roots, errors)) {
        world.endLoad(true);
        for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    }
    return 0;
}
