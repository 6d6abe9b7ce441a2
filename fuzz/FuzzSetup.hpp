#pragma once
// What the fuzz targets share: the content folder, a world set up the way the game
// runs it, and a libFuzzer dictionary of the registered component names.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Clock.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/ui/Button.hpp"

namespace sffuzz {

// SF_CONTENT overrides the source tree's content folder.
inline std::string contentDir() {
    if (const char* dir = std::getenv("SF_CONTENT"); dir && *dir) return dir;
    return SF_CONTENT_DIR;
}

// Outside services simulated, a fixed local clock, the scene list and the sound list,
// as the headless runner has them: components meet the world they meet in the game.
inline void prepareWorld(eng::World& world, std::shared_ptr<eng::ManualClock>& clock) {
    auto& services = eng::Services::instance();
    services.configure(eng::ServiceSettings{});
    services.log().clear();
    clock = std::make_shared<eng::ManualClock>();
    eng::Clock::setCurrent(clock);
    world.system<eng::ServicesSystem>();
    std::vector<eng::ContentError> errors;
    eng::SceneManager::of(world).setContent(contentDir(), &errors);
    std::string err;
    eng::AudioSystem::of(world).clips().loadContentList(contentDir(), err);
}

// FNV-1a of the input: picks which buttons a run presses, the same for the same input.
inline std::uint64_t inputHash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Presses one of the active buttons (pick modulo their number), as a tap would: menu
// and HUD handlers then run on whatever the scene or the saved settings gave them.
inline void pressSomeButton(eng::World& world, std::uint64_t pick) {
    auto buttons = world.findObjectsOfType<eng::Button>(false);
    if (buttons.empty()) return;
    buttons[pick % buttons.size()]->Press();
}

// SF_FUZZ_WRITE_DICT=FILE: writes every registered component type, field and operation
// name (quoted, as they appear in JSON) plus the given extra tokens, and exits.
inline void writeDictionaryIfAsked(const std::set<std::string>& extra) {
    const char* path = std::getenv("SF_FUZZ_WRITE_DICT");
    if (!path || !*path) return;
    std::set<std::string> names(extra);
    for (const eng::TypeInfo* t : eng::TypeRegistry::all()) {
        names.insert("\"" + t->name + "\"");
        for (auto& f : t->fields) names.insert("\"" + f.name + "\"");
        for (auto& o : t->ops) names.insert("\"" + o.name + "\"");
    }
    FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::exit(1);
    }
    for (auto& n : names) {
        std::string escaped;
        for (char c : n) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        std::fprintf(out, "\"%s\"\n", escaped.c_str());
    }
    std::fclose(out);
    std::fprintf(stderr, "%zu dictionary entries written to %s\n", names.size(), path);
    std::exit(0);
}

}  // namespace sffuzz
