/*
 * Vets an address, then either records the argument vector or gives it to a spawned program.
 * open() runs check() first, and a refused address goes only to refused_ and the log. An accepted
 * one is added to opened_ and argvs_ together, so the two lists match index by index; in launch
 * mode that happens only after the spawn has succeeded. Process ids stay in children_ until
 * reapChildren() collects them, which open() also does before each launch.
 */
#include "engine/services/UrlOpener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.hpp"
#include "engine/services/HttpClient.hpp"

extern char** environ;

namespace eng {
namespace {

// Shown in the log without control characters, and cut short.
std::string printable(const std::string& url) {
    std::string out;
    for (char c : url.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u >= 0x7f) ? '?' : c;
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

// One non-blocking pass: a child still running now is neither waited for nor killed.
UrlOpener::~UrlOpener() { reapChildren(); }

std::string UrlOpener::check(const std::string& url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxLength)
        return "the address is " + std::to_string(url.size()) + " characters long, more than " +
               std::to_string(kMaxLength);
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        // The space itself (0x20) is refused too. What passes this loop is 0x21 to 0x7e, so open()
        // can log accepted addresses without printable().
        if (u <= 0x20 || u == 0x7f) return "the address contains whitespace or a control character";
        if (u >= 0x80) return "the address contains characters outside printable ASCII";
    }
    return HttpClient::checkAddress(url);
}

bool UrlOpener::open(const std::string& url) {
    if (auto why = check(url); !why.empty()) {
        refused_.push_back(url);
        Log::write("url opener: refused '" + printable(url) + "': " + why);
        return false;
    }
    std::vector<std::string> argv{program_, url};
    if (mode_ == Mode::Record) {
        opened_.push_back(url);
        argvs_.push_back(argv);
        Log::write("url opener: recorded " + url);
        return true;
    }
    reapChildren();
    if (!launch(argv)) return false;
    opened_.push_back(url);
    argvs_.push_back(argv);
    Log::write("url opener: opened " + url);
    return true;
}

bool UrlOpener::launch(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers borrow from argv, which must outlive the spawn call, and the list has to end in
    // a null pointer.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input nor write into its output
    // (the headless runner prints its report there).
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of -1, so rc goes to strerror directly.
    if (rc != 0) {
        Log::write("url opener: could not start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

std::size_t UrlOpener::reapChildren() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        const pid_t r = ::waitpid(*it, &status, WNOHANG);
        // With WNOHANG, 0 means the child is still running, so it stays listed for a later pass.
        if (r == 0) {
            ++it;
            continue;
        }
        if (r == *it) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                Log::write("url opener: " + program_ + " exited with status " + std::to_string(WEXITSTATUS(status)));
            else if (WIFSIGNALED(status))
                Log::write("url opener: " + program_ + " was killed by signal " + std::to_string(WTERMSIG(status)));
        }
        // Reaped, or not our child any more (ECHILD): forget it either way.
        it = children_.erase(it);
    }
    return children_.size();
}

void UrlOpener::clearHistory() {
    opened_.clear();
    argvs_.clear();
    refused_.clear();
}

}  // namespace eng
