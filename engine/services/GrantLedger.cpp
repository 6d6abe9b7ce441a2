/*
 * Remembers which transaction ids were paid and runs a grant only for an id not yet in the list.
 * Queries and grants both reread the list through load(), and store() writes it back whole, either
 * as newline-separated text in the settings or to memory_ when prefs_ is null.
 */
#include "engine/services/GrantLedger.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/settings/Prefs.hpp"

namespace eng {

// A capacity of 0 is raised to 1, since otherwise grantOnce() would trim the new id away before
// storing it.
GrantLedger::GrantLedger(Prefs& prefs, std::string key, std::size_t capacity)
    : prefs_(&prefs), key_(std::move(key)), capacity_(std::max<std::size_t>(1, capacity)) {}

GrantLedger::GrantLedger(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

std::deque<std::string> GrantLedger::load() const {
    if (!prefs_) return memory_;
    std::deque<std::string> ids;
    std::istringstream in(prefs_->getString(key_, ""));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) ids.push_back(line);
    return ids;
}

void GrantLedger::store(const std::deque<std::string>& ids) {
    if (!prefs_) {
        memory_ = ids;
        return;
    }
    std::string text;
    for (const auto& id : ids) text += id + "\n";
    prefs_->setString(key_, text);
}

bool GrantLedger::isGranted(const std::string& id) const {
    const auto ids = load();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::size_t GrantLedger::size() const { return load().size(); }

bool GrantLedger::grantOnce(const std::string& id, const std::function<void()>& grant) {
    // A line break inside an id would split it into two entries on the next load().
    if (id.empty() || id.find('\n') != std::string::npos) {
        Log::write("grant refused: the transaction id is empty or malformed");
        return false;
    }
    auto ids = load();
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        Log::write("grant skipped: " + id + " was already granted");
        return false;
    }
    // Newest ids sit at the back: with capacity 2, a and b followed by c leave b and c, so a
    // counts as new again.
    ids.push_back(id);
    while (ids.size() > capacity_) ids.pop_front();
    // Written before the grant runs, so a grant that re-enters (say, by
    // pumping events) cannot pay the same id again.
    store(ids);
    if (grant) grant();
    if (prefs_ && !prefs_->flush()) Log::write("grant of " + id + " could not be saved yet");
    return true;
}

}  // namespace eng
