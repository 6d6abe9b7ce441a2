/*
 * Holds the process-wide quit and pause listeners, the quitting flag and the session count in one
 * shared state. Listeners run in the order they were added and stay registered across sessions.
 */
#include "engine/core/Application.hpp"

#include <vector>

namespace eng {
namespace {
struct AppState {
    std::vector<std::function<void()>> quit;
    std::vector<std::function<void(bool)>> pause;
    bool quitting = false;
    unsigned session = 0;
};
AppState& app() {
    // Built on first use, so listeners can be added during static initialisation.
    static AppState s;
    return s;
}
}  // namespace

void Application::addQuitListener(std::function<void()> fn) { app().quit.push_back(std::move(fn)); }
void Application::addPauseListener(std::function<void(bool)> fn) { app().pause.push_back(std::move(fn)); }
// Index loops: a listener may add listeners (the list may move).
void Application::notifyQuit() {
    // Set first, so listeners already see isQuitting() as true.
    app().quitting = true;
    for (std::size_t i = 0; i < app().quit.size(); ++i) app().quit[i]();
}
void Application::notifyPause(bool paused) {
    for (std::size_t i = 0; i < app().pause.size(); ++i) app().pause[i](paused);
}
bool Application::isQuitting() { return app().quitting; }
void Application::resetQuitting() {
    app().quitting = false;
    ++app().session;
}
unsigned Application::session() { return app().session; }

}  // namespace eng
