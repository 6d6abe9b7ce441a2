// The game program: the desktop game in a window, or the headless runner with
// --headless (also used when no display exists), or --check-content.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/headless/Runner.hpp"

#ifdef SF_HAVE_DESKTOP
#include "app/DesktopLaunch.hpp"
#endif

namespace {
// A variable that is set but empty counts as no display. Both helpers are called only when
// SF_HAVE_DESKTOP is defined, hence maybe_unused.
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
}  // namespace

int main(int argc, char** argv) {
#ifdef SF_HAVE_DESKTOP
    // Decided before parseRunnerArgs runs, so the desktop game receives the raw arguments. With no
    // display, control falls through to the headless runner even without --headless.
    if (!hasFlag(argc, argv, "--headless") && !hasFlag(argc, argv, "--check-content") && hasDisplay())
        return sfapp::runDesktop(argc, argv);
#endif
    sfapp::RunnerOptions opts;
    bool checkOnly = false;
    std::string reason;
    if (!sfapp::parseRunnerArgs(argc, argv, opts, checkOnly, reason)) {
        std::fprintf(stderr, "game: %s\n", reason.c_str());
        std::fprintf(stderr,
                     "usage: game [--headless] [--script FILE] [--prefs FILE] [--seed N] [--dt SECONDS] [--out FILE]\n"
                     "            [--content DIR] [--scene NAME] [--max-seconds S]\n"
                     "       game --check-content [--content DIR]\n");
        return 2;
    }
    // Filled in after parsing so that a folder given by the user wins, and before the content
    // check, which needs it too.
    if (opts.contentDir.empty()) opts.contentDir = sfapp::defaultContentDir(argv[0]);
    if (checkOnly) return sfapp::checkContent(opts.contentDir);

    // With no script file the runner plays the demo, and stdout then carries a summary instead of
    // the JSON.
    bool demo = opts.scriptFile.empty();
    sfapp::Runner runner(opts);
    sfapp::RunnerResult r = runner.run();
    // Code 2 ends here without a report. Code 1 goes on: a failed step still gets its report
    // written, and the reason follows on stderr at the end.
    if (r.exitCode == 2) {
        std::fprintf(stderr, "game: %s\n", r.reason.c_str());
        return 2;
    }
    std::string text = r.output.dump(2) + "\n";
    // An output file receives the full report in a demo session too; only the stdout copy is left
    // out.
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
