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
// Only looks at the environment and opens no connection. A variable that is set but empty counts
// as no display, so DISPLAY="" with WAYLAND_DISPLAY unset gives false.
[[maybe_unused]] bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
// Matches whole arguments only: "--headless" is found, "--headless=1" is not. The scan starts at 1
// to skip the program's own name.
[[maybe_unused]] bool hasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == flag) return true;
    return false;
}
// Takes the options that are not the runner's or the window's own out of argv:
// --play-all and the development option --story-level N. False with a reason.
bool takeSharedOptions(int& argc, char** argv, bool& playAll, std::string& reason) {
    playAll = false;
    // The next slot to keep an argument in. It never passes i, so the array is compacted in place
    // without overwriting an unread entry: {game, --play-all, --seed, 7} becomes {game, --seed, 7}
    // with argc 3.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--play-all") {
            playAll = true;
            continue;
        }
        if (a == "--story-level") {
            char* end = nullptr;
            // With no following argument, end stays null and n is 0. Otherwise end marks where the
            // digits stopped: for "12x" it points at the x, so the number is refused rather than
            // cut to 12.
            long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            // The order matters: the first two tests must come before *end, which would otherwise
            // read through a null pointer. An empty argument passes those but fails on n < 1.
            if (i + 1 >= argc || !end || *end || n < 1 || n > 99) {
                reason = "--story-level needs a level object number from 1 to 99";
                return false;
            }
            sf::Globals::storyLevelObject = static_cast<int>(n);
            // Steps over the number too, so it is not copied back as a stray argument.
            ++i;
            continue;
        }
        argv[out++] = argv[i];
    }
    // argc is the caller's own variable, so later parsers see only the kept arguments. It is left
    // unchanged when the function returns false.
    argc = out;
    return true;
}

void printUsage(std::FILE* to) {
    std::fputs(
        "usage: game [WINDOW OPTIONS]            the game in a window (needs a display)\n"
        "       game --headless [HEADLESS OPTIONS] a scripted session without a window, report as JSON\n"
        "       game --check-content [--content DIR]\n"
        "       game --help\n"
        "\n"
        "both modes:\n"
        "  --content DIR          the content folder (default: the one next to the program)\n"
        "  --prefs FILE           the saved settings (window default: the data folder's prefs.json;\n"
        "                         headless default: in memory, a missing FILE is a fresh install)\n"
        "  --scene NAME           the first scene instead of build index 0\n"
        "  --seed N               the random seed\n"
        "  --verbose              every log line on the terminal, not only warnings and errors\n"
        "  --record FILE          record the session's input, frame by frame, from its start\n"
        "  --replay FILE [--check]   play a recording back (--check: every frame must match it)\n"
        "\n"
        "window options:\n"
        "  --width W --height H   window size (default 1280x720)\n"
        "  --fullscreen           start in full screen (F11 toggles)\n"
        "  --no-audio             no sound output\n"
        "  --no-vsync             do not wait for the display between frames\n"
        "  --fixed-step S         every frame advances S seconds of game time (repeatable runs)\n"
        "  --screenshot FILE --frames N   render N frames, save the last one as a PNG and quit\n"
        "  --frames N             render N frames, print frame-time figures and quit\n"
        "  --benchmark N          render N frames without vsync, with the frame-time overlay\n"
        "  --window-script FILE   play a window script through real window events\n"
        "\n"
        "headless options:\n"
        "  --script FILE          the session script (default: content/scripts/demo.json, with a summary)\n"
        "  --out FILE             write the report here instead of the terminal\n"
        "  --dt SECONDS           the fixed frame step (default 1/60)\n"
        "  --max-seconds S        stop after S seconds of game time (default 600)\n"
        "  --download-latency S   game seconds from a download's request to its result (default 0.5)\n"
        "  --play-all             the bot plays every shipped mission from a fresh install: a table,\n"
        "                         JSON to --out, exit 0 only when every mission was won\n"
        "\n"
        "development:\n"
        "  --story-level N        the story controller plays level object N (1-based) instead of the\n"
        "                         third; the menu is unchanged (both modes)\n"
        "\n"
        "The data folder is $XDG_DATA_HOME/strikeforce (or ~/.local/share/strikeforce): saved settings,\n"
        "key bindings, F12 screenshots and the log file game.log. Exit status: 0 success, 1 a step or\n"
        "window script failed, 2 bad arguments or content.\n",
        to);
}

// Options that only the window uses: without a display they cannot work.
[[maybe_unused]] const char* windowOnlyOption(int argc, char** argv) {
    static const char* const kWindow[] = {"--width",  "--height",    "--fullscreen",    "--no-audio",
                                          "--no-vsync", "--fixed-step", "--screenshot",  "--frames",
                                          "--benchmark", "--window-script"};
    // The command line is the outer loop, so the option named is the first one typed, not the
    // first in the table: "--frames 5 --width 800" gives "--frames". The result points into the
    // static table and stays valid after the return.
    for (int i = 1; i < argc; ++i)
        for (const char* w : kWindow)
            if (std::string(argv[i]) == w) return w;
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    bool playAll = false;
    // Has to come before the other parsers get argv, since it removes the options that are not
    // theirs. It also runs before the help check, so a bad --story-level ends with 2 even beside
    // --help.
    if (std::string why; !takeSharedOptions(argc, argv, playAll, why)) {
        std::fprintf(stderr, "game: %s\n", why.c_str());
        return 2;
    }
    sfbot::installPlayStep();
    // Read after the options are taken, so it holds the command line's number if one was given,
    // else the global's initial value.
    const int storyLevelOption = sf::Globals::storyLevelObject;
    // A play step's own development level holds for that mission only.
    sfbot::setStoryLevelHook([storyLevelOption](int n) {
        // With --story-level 5, a hook call with 2 selects 2, and a later call with 0 goes back to
        // 5.
        sf::Globals::storyLevelObject = n > 0 ? n : storyLevelOption;
        // Notes the level that results, not n, so a 0 is recorded as the level it stands for.
        // current() may be null, and then there is nothing to note.
        if (auto* runner = sfapp::Runner::current()) runner->noteForRecording({"storyLevel", sf::Globals::storyLevelObject});
    });
    if (hasFlag(argc, argv, "--help") || hasFlag(argc, argv, "-h")) {
        printUsage(stdout);
        return 0;
    }
#ifdef SF_HAVE_DESKTOP
    // playAll has to be tested by its bool, because its flag is no longer in argv.
    const bool headless = playAll || hasFlag(argc, argv, "--headless") || hasFlag(argc, argv, "--check-content");
    if (!headless && hasDisplay()) return sfapp::runDesktop(argc, argv);
    // Reached only without a display. With no window option given, control falls through to the
    // headless runner.
    if (!headless)
        if (const char* w = windowOnlyOption(argc, argv)) {
            std::fprintf(stderr,
                         "game: %s needs a window, and there is no display (DISPLAY and WAYLAND_DISPLAY are "
                         "unset); run it under xvfb-run, or use --headless (game --help lists the options)\n",
                         w);
            return 2;
        }
#endif
    sfapp::RunnerOptions opts;
    bool checkOnly = false;
    std::string reason;
    if (!sfapp::parseRunnerArgs(argc, argv, opts, checkOnly, reason)) {
        std::fprintf(stderr, "game: %s (game --help lists the options)\n", reason.c_str());
        return 2;
    }
    // Filled in before both the content check and the bot session use it. argv[0] is still the
    // program's name, as the compaction starts at slot 1.
    if (opts.contentDir.empty()) opts.contentDir = sfapp::defaultContentDir(argv[0]);
    // Comes first, so --check-content wins when --play-all is given as well.
    if (checkOnly) return sfapp::checkContent(opts.contentDir);
    if (playAll) return sfbot::playAll(opts);

    bool demo = opts.scriptFile.empty();
    sfapp::Runner runner(opts);
    sfapp::RunnerResult r = runner.run();
    // Status 2 ends here without a report. Status 1 goes on, so a failed step still gets its
    // report written.
    if (r.exitCode == 2) {
        std::fprintf(stderr, "game: %s\n", r.reason.c_str());
        return 2;
    }
    std::string text = r.output.dump(2) + "\n";
    if (!opts.outFile.empty()) {
        std::ofstream out(opts.outFile, std::ios::binary);
        out << text;
        // One test covers a failed open as well, since writing to a stream that did not open
        // leaves it failed.
        if (!out) {
            std::fprintf(stderr, "game: cannot write %s\n", opts.outFile.c_str());
            return 2;
        }
    } else if (!demo) {
        std::cout << text;
    }
    // Separate from the output choice above: a demo run with --out writes the full report to the
    // file and still prints the summary.
    if (demo) {
        // The demo prints a short summary instead of the whole report.
        std::printf("Demo session: %ld frames, %.1f s of game time, scene \"%s\", %zu log lines, %zu errors\n",
                    static_cast<long>(r.output.value("frames", 0L)), r.output.value("time", 0.0),
                    r.output.value("scene", std::string()).c_str(), r.output["log"].size(), r.output["errors"].size());
        for (auto& e : r.output["errors"]) std::printf("  error: %s\n", e.get<std::string>().c_str());
    }
    // The reason goes to stderr, so a report on stdout stays plain JSON for whatever reads it.
    if (r.exitCode != 0) std::fprintf(stderr, "game: %s\n", r.reason.c_str());
    return r.exitCode;
}
