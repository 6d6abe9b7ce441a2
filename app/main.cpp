// The game program: the desktop game in a window, or the headless runner with
// --headless (also used when no display exists), or --check-content.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/headless/Runner.hpp"
#include "app/headless/bot/PlayStep.hpp"
#include "game/shell/Globals.hpp"

#ifdef SF_HAVE_DESKTOP
#include "app/DesktopLaunch.hpp"
#endif

namespace {
[[maybe_unused]] bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
[[maybe_unused]] bool hasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == flag) return true;
    return false;
}
// Takes the options that are not the runner's or the window's own out of argv:
// --play-all and the development option --story-level N. False with a reason.
bool takeSharedOptions(int& argc, char** argv, bool& playAll, std::string& reason) {
    playAll = false;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--play-all") {
            playAll = true;
            continue;
        }
        if (a == "--story-level") {
            char* end = nullptr;
            long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || !end || *end || n < 1 || n > 99) {
                reason = "--story-level needs a level object number from 1 to 99";
                return false;
            }
            sf::Globals::storyLevelObject = static_cast<int>(n);
            ++i;
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    bool playAll = false;
    if (std::string why; !takeSharedOptions(argc, argv, playAll, why)) {
        std::fprintf(stderr, "game: %s\n", why.c_str());
        return 2;
    }
    sfbot::installPlayStep();
    const int storyLevelOption = sf::Globals::storyLevelObject;
    // A play step's own development level holds for that mission only.
    sfbot::setStoryLevelHook([storyLevelOption](int n) { sf::Globals::storyLevelObject = n > 0 ? n : storyLevelOption; });
#ifdef SF_HAVE_DESKTOP
    if (!playAll && !hasFlag(argc, argv, "--headless") && !hasFlag(argc, argv, "--check-content") && hasDisplay())
        return sfapp::runDesktop(argc, argv);
#endif
    sfapp::RunnerOptions opts;
    bool checkOnly = false;
    std::string reason;
    if (!sfapp::parseRunnerArgs(argc, argv, opts, checkOnly, reason)) {
        std::fprintf(stderr, "game: %s\n", reason.c_str());
        std::fprintf(stderr,
                     "usage: game [--headless] [--script FILE] [--prefs FILE] [--seed N] [--dt SECONDS] [--out FILE]\n"
                     "            [--content DIR] [--scene NAME] [--max-seconds S] [--story-level N]\n"
                     "       game --headless --play-all [--out FILE] [--seed N] [--content DIR]\n"
                     "       game --check-content [--content DIR]\n");
        return 2;
    }
    if (opts.contentDir.empty()) opts.contentDir = sfapp::defaultContentDir(argv[0]);
    if (checkOnly) return sfapp::checkContent(opts.contentDir);
    if (playAll) return sfbot::playAll(opts);

    bool demo = opts.scriptFile.empty();
    sfapp::Runner runner(opts);
    sfapp::RunnerResult r = runner.run();
    if (r.exitCode == 2) {
        std::fprintf(stderr, "game: %s\n", r.reason.c_str());
        return 2;
    }
    std::string text = r.output.dump(2) + "\n";
    if (!opts.outFile.empty()) {
        std::ofstream out(opts.outFile, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "game: cannot write %s\n", opts.outFile.c_str());
            return 2;
        }
    } else if (!demo) {
        std::cout << text;
    }
    if (demo) {
        // The demo prints a short summary instead of the whole report.
        std::printf("Demo session: %ld frames, %.1f s of game time, scene \"%s\", %zu log lines, %zu errors\n",
                    static_cast<long>(r.output.value("frames", 0L)), r.output.value("time", 0.0),
                    r.output.value("scene", std::string()).c_str(), r.output["log"].size(), r.output["errors"].size());
        for (auto& e : r.output["errors"]) std::printf("  error: %s\n", e.get<std::string>().c_str());
    }
    if (r.exitCode != 0) std::fprintf(stderr, "game: %s\n", r.reason.c_str());
    return r.exitCode;
}
