/*
 * Keeps diagnostic lines in one process-wide list, created on first use, and hands readers a
 * reference to that same list. A write may first trim the oldest lines to stay within the
 * capacity.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <deque>

namespace eng {
namespace {
struct LogState {
    std::vector<std::string> lines;
    bool echo = false;
    std::size_t capacity = 200000;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    // With the default capacity of 200000, the write that finds the list full erases 200000 / 10 +
    // 1 = 20001 lines. The + 1 makes a capacity below 10 still drop one.
    if (s.capacity && s.lines.size() >= s.capacity) {
        // Drop the oldest tenth at once so trimming stays cheap.
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(s.capacity / 10 + 1));
    }
    s.lines.emplace_back(line);
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Log::lines() { return state().lines; }
bool Log::contains(std::string_view text) {
    for (auto& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setCapacity(std::size_t maxLines) { state().capacity = maxLines; }

}  // namespace eng
