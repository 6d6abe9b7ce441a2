#include "engine/core/Application.hpp"

#include <vector>

namespace eng {
namespace {
struct AppState {
    std::vector<std::function<void()>> quit;
    std::vector<std::function<void(bool)>> pause;
    bool quitting = false;
};
AppState& app() {
    static AppState s;
    return s;
}
}  // namespace

void Application::addQuitListener(std::function<void()> fn) { app().quit.push_back(std::move(fn)); }
void Application::addPauseListener(std::function<void(bool)> fn) { app().pause.push_back(std::move(fn)); }
void Application::notifyQuit() {
    app().quitting = true;
    for (auto& f : app().quit) f();
}
void Application::notifyPause(bool paused) {
    for (auto& f : app().pause) f(paused);
}
bool Application::isQuitting() { return app().quitting; }
void Application::resetQuitting() { app().quitting = false; }

}  // namespace eng
