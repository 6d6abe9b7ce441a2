#pragma once
// Opens web and store pages in the user's browser. Only http and https
// addresses with a host, at most 2,048 characters, printable ASCII without
// spaces, are opened; anything else is logged and refused.
//
// Launching runs the platform opener ("xdg-open" by default) with the address
// as its single argument, straight through posix_spawnp (no shell), and never
// waits: finished children are reaped by later calls to reapChildren()
// (the services pump does that every frame) and when the opener is destroyed.
//
// Record mode (the default, used by the headless runner and tests) keeps the
// address and the argument vector that would have been launched instead.
#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

namespace eng {

class UrlOpener {
public:
    enum class Mode { Record, Launch };
    static constexpr std::size_t kMaxLength = 2048;

    UrlOpener() = default;
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Why the address may not be opened; empty when it may.
    static std::string check(const std::string& url);

    // Returns true when the address was opened (or recorded).
    bool open(const std::string& url);

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // The program given the address; looked up on PATH.
    void setProgram(std::string program) { program_ = std::move(program); }
    const std::string& program() const { return program_; }

    // Addresses accepted so far (in both modes) and their argument vectors.
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::vector<std::string>>& launches() const { return argvs_; }
    // Addresses refused so far.
    const std::vector<std::string>& refused() const { return refused_; }
    void clearHistory();

    // Reaps children that have exited, without blocking; returns how many are
    // still running.
    std::size_t reapChildren();
    std::size_t runningChildren() const { return children_.size(); }

private:
    bool launch(const std::vector<std::string>& argv);

    Mode mode_ = Mode::Record;
    std::string program_ = "xdg-open";
    std::vector<std::string> opened_;
    std::vector<std::vector<std::string>> argvs_;
    std::vector<std::string> refused_;
    std::vector<pid_t> children_;
};

}  // namespace eng
