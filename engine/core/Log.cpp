/*
 * Keeps log lines in one process-wide state and passes each new line on to stderr and a file when
 * these are set. The three write functions differ only in level, which affects the echo alone.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <deque>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = false;
    Log::Level echoLevel = Log::Level::Info;
    std::FILE* file = nullptr;
    std::size_t capacity = 200000;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    static LogState s;
    return s;
}

void add(std::string_view line, Log::Level level) {
    auto& s = state();
    // At the default 200000 lines this drops 20001 and the new line makes it 200000 again. The + 1
    // keeps capacities below ten dropping a line; capacity 0 never trims.
    if (s.capacity && s.lines.size() >= s.capacity) {
        // Drop the oldest tenth at once so trimming stays cheap.
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.capacity / 10 + 1));
    }
    s.lines.emplace_back(line);
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(s.file);  // a crash must not take the last lines with it
    }
}
}  // namespace

void Log::write(std::string_view line) { add(line, Level::Info); }
void Log::warning(std::string_view line) { add(line, Level::Warning); }
void Log::error(std::string_view line) { add(line, Level::Error); }
const std::vector<std::string>& Log::lines() { return state().lines; }
bool Log::contains(std::string_view text) {
    for (auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) {
    state().echo = echo;
    // Resets any level chosen earlier through setEchoLevel, which in turn switches the echo on.
    state().echoLevel = Level::Info;
}
void Log::setEchoLevel(Level minimum) {
    state().echo = true;
    state().echoLevel = minimum;
}
bool Log::setFile(const std::string& path) {
    auto& s = state();
    if (s.file) std::fclose(s.file);
    // Opening with "w" empties an existing file. A failed open leaves null, so add() skips the
    // file.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    return path.empty() || s.file;
}
void Log::setCapacity(std::size_t maxLines) { state().capacity = maxLines; }

}  // namespace eng
