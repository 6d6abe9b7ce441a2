// Feeds arbitrary bytes to the game as its saved-settings file, then boots the real
// content: Boot until the main menu, a moment there, then the gameplay scene in the
// mode and level the store names ("typee", "lvlSelected"), played for a few seconds,
// with a few taps on buttons in the menu and in play.
// Saved values can be anything (huge, negative, the wrong kind); the game must never
// crash or hang on them.
//
//   build-fuzz/bin/fuzz_saved_settings -dict=fuzz/prefs.dict fuzz-corpus/prefs fuzz/seeds/prefs
//   SF_FUZZ_WRITE_DICT=fuzz/prefs.dict build-fuzz/bin/fuzz_saved_settings   (regenerates the dictionary)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless/Runner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "fuzz/FuzzSetup.hpp"

namespace {

std::string g_dir;

std::string prefsPath() { return g_dir + "/prefs.json"; }

// Each run starts from the fuzzed file alone: no backup, no corrupt copies from before.
void clearFolder() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(g_dir, ec)) std::filesystem::remove(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sffuzz::writeDictionaryIfAsked({"\"format\"", "\"strikeforce-prefs\"", "\"version\"", "\"values\"",
                                    "\"kind\"", "\"int\"", "\"float\"", "\"text\"", "\"value\"", "\"nan\"",
                                    "\"inf\"", "\"-inf\"", "2147483647", "-2147483648", "3.4028235e38",
                                    "1e-45", "\"typee\"", "\"lvlSelected\"", "\"YES\"", "\"NO\""});
    std::error_code ec;
    const char* shm = "/dev/shm";
    std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    g_dir = (base / ("sf-fuzz-prefs-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(g_dir, ec);
    sfapp::Runner::registerStep("fuzzPress", [](eng::World& w, const nlohmann::json& step, std::string&) {
        sffuzz::pressSomeButton(w, step["fuzzPress"].get<std::uint64_t>());
        return true;
    });
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(g_dir, e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clearFolder();
    {
        std::ofstream out(prefsPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sfapp::RunnerOptions opts;
    opts.contentDir = sffuzz::contentDir();
    opts.prefsFile = prefsPath();
    opts.maxSeconds = 30;
    // Taps on menu and HUD buttons chosen by the input, so shops, pages and the pause
    // menu meet the saved values too.
    std::uint64_t pick = sffuzz::inputHash(data, size);
    auto taps = [&](int n) {
        nlohmann::json steps = nlohmann::json::array();
        for (int i = 0; i < n; ++i) {
            steps.push_back({{"fuzzPress", pick % 1000003}});
            steps.push_back({{"seconds", 0.5}});
            pick = pick * 6364136223846793005ull + 1442695040888963407ull;
        }
        return steps;
    };
    nlohmann::json steps = nlohmann::json::array();
    steps.push_back({{"until", {{"scene", "MainMenu"}}}, {"timeout", 10}});
    steps.push_back({{"seconds", 1}});
    for (auto& s : taps(6)) steps.push_back(s);
    steps.push_back({{"load", "Gameplay"}});
    steps.push_back({{"seconds", 2}});
    for (auto& s : taps(4)) steps.push_back(s);
    opts.script = nlohmann::json{{"steps", steps}};
    sfapp::Runner runner(opts);
    sfapp::RunnerResult result = runner.run();
    if (std::getenv("SF_FUZZ_VERBOSE")) {
        std::fprintf(stderr, "exit %d %s\n", result.exitCode, result.reason.c_str());
        for (auto& line : result.output.value("log", nlohmann::json::array())) std::fprintf(stderr, "  %s\n", line.get<std::string>().c_str());
    }
    return 0;
}
