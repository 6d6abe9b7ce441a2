#pragma once
// Process-wide application events. Facilities that must act on quit or pause (the
// saved-settings store flushes) listen here; the world raises them.
#include <functional>

namespace eng {

class Application {
public:
    static void addQuitListener(std::function<void()> fn);
    static void addPauseListener(std::function<void(bool)> fn);
    static void notifyQuit();
    static void notifyPause(bool paused);
    static bool isQuitting();
    static void resetQuitting();  // tests and the runner start a new session
    // Counts the sessions started by resetQuitting(), so state marked "after quit" can
    // tell an old session's quit from the current one's.
    static unsigned session();
};

}  // namespace eng
