#pragma once
// The engine's log: plain diagnostic lines the player never sees. Tests and the
// headless runner read it back line by line.
//
// Every line is kept (and written to the log file when one is set); the terminal
// gets only the lines at or above its level, so debug chatter stays in the file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
public:
    enum class Level { Info, Warning, Error };

    // Appends one line (a trailing newline is not needed).
    static void write(std::string_view line);
    // The same, for lines a person at the terminal should see.
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static const std::vector<std::string>& lines();
    static bool contains(std::string_view text);  // any line containing text
    static void clear();
    // Echo every line to stderr as it arrives (off by default).
    static void setEcho(bool echo);
    // Echo lines of this level and above to stderr.
    static void setEchoLevel(Level minimum);
    // Also append every line to this file (created anew); "" closes it. False when it
    // cannot be opened (the log then goes on without a file).
    static bool setFile(const std::string& path);
    // Keeps at most this many lines (oldest dropped first); 0 = unlimited.
    static void setCapacity(std::size_t maxLines);
};

}  // namespace eng
