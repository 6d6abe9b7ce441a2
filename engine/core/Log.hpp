#pragma once
// The engine's log: plain diagnostic lines the player never sees. Tests and the
// headless runner read it back line by line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
public:
    // Appends one line (a trailing newline is not needed).
    static void write(std::string_view line);
    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);  // any line containing text
    static void clear();
    // Echo lines to stderr as they arrive (off by default; the desktop game turns it on).
    static void setEcho(bool echo);
    // Keeps at most this many lines (oldest dropped first); 0 = unlimited.
    static void setCapacity(std::size_t maxLines);
};

inline void log(std::string_view line) { Log::write(line); }

}  // namespace eng
