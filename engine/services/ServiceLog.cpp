/*
 * Keeps service entries and analytics events in two capped in-memory lists, and also writes the
 * service entries to a file, one JSON line each. The file is opened on the first entry after a
 * path is set; after a failure, writing stops until setPath() gets a different path.
 */
#include "engine/services/ServiceLog.hpp"

#include <filesystem>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {

ServiceLog::~ServiceLog() {
    if (file_) std::fclose(file_);
}

void ServiceLog::setPath(std::string path) {
    if (path == path_) return;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileFailed_ = false;
    path_ = std::move(path);
}

void ServiceLog::record(nlohmann::json entry) {
    if (!entry.is_object()) entry = nlohmann::json{{"value", std::move(entry)}};
    if (!entry.contains("t")) entry["t"] = time_;
    // Must come before the push, which moves the entry away.
    append(entry);
    entries_.push_back(std::move(entry));
    trim(entries_);
}

// Held in memory only; nothing here reaches append().
void ServiceLog::recordAnalytics(nlohmann::json event) {
    if (!event.contains("t")) event["t"] = time_;
    analytics_.push_back(std::move(event));
    trim(analytics_);
}

std::vector<nlohmann::json> ServiceLog::entriesFor(const std::string& service) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : entries_)
        if (e.value("service", "") == service) out.push_back(e);
    return out;
}

void ServiceLog::clear() {
    entries_.clear();
    analytics_.clear();
}

void ServiceLog::trim(std::vector<nlohmann::json>& v) const {
    // Capacity 0 means no limit. With capacity 3 and 5 entries, the first 2 are erased.
    if (capacity_ && v.size() > capacity_) v.erase(v.begin(), v.begin() + static_cast<long>(v.size() - capacity_));
}

void ServiceLog::append(const nlohmann::json& entry) {
    if (path_.empty() || fileFailed_) return;
    if (!file_) {
        std::error_code ec;
        const auto parent = std::filesystem::path(path_).parent_path();
        // The error code keeps this from throwing; a folder that couldn't be made shows up as a
        // failed open.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        file_ = std::fopen(path_.c_str(), "ae");
        if (!file_) {
            fileFailed_ = true;
            Log::write("service log: cannot open " + path_ + "; entries are kept in memory only");
            return;
        }
    }
    // Replacement of invalid UTF-8 keeps one bad name from losing the line.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushed per entry, so a line doesn't linger in the stdio buffer.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        fileFailed_ = true;
        Log::write("service log: cannot write " + path_ + "; entries are kept in memory only");
    }
}

}  // namespace eng
