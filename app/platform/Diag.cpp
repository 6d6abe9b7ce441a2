/*
 * Sends each line to the installed sink, or to stderr without one. The mutex is held during the
 * call, so a sink must not call diag() or setDiagSink().
 */
#include "app/platform/Diag.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace app {

namespace {
std::mutex g_mutex;
DiagSink g_sink;
}  // namespace

void setDiagSink(DiagSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

void diag(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace app
