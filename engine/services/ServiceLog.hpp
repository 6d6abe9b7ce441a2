#pragma once
// The record of every call to and event from the outside services: one JSON
// object per entry, kept in memory (for the headless runner's report) and
// appended as one line to a log file in the user's data folder.
//
// Entries look like {"t":3.5,"service":"ads","call":"showRewardedVideo",...}
// or {"t":8.5,"service":"ads","event":"rewarded","rewardId":"reward-1"}; "t" is
// the services' unscaled time in seconds. Analytics events are also kept in
// their own list: {"channel":"analytics"|"engine","name":...,"sent":bool}
// with "param" and "value" for an event with one integer parameter.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class ServiceLog {
public:
    static constexpr std::size_t kDefaultCapacity = 100000;

    ServiceLog() = default;
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // "" keeps the log in memory only. The folder is created when needed; if
    // the file cannot be opened that is logged once and memory goes on.
    void setPath(std::string path);
    const std::string& path() const { return path_; }

    void setTime(double seconds) { time_ = seconds; }
    double time() const { return time_; }

    // Adds "t" (unless present) and keeps the entry.
    void record(nlohmann::json entry);
    void recordAnalytics(nlohmann::json event);

    const std::vector<nlohmann::json>& recordedEvents() const { return entries_; }
    const std::vector<nlohmann::json>& analyticsEvents() const { return analytics_; }
    // Entries whose "service" is the given one.
    std::vector<nlohmann::json> entriesFor(const std::string& service) const;
    void clear();

    // Oldest entries are dropped past this many (the file keeps them all).
    void setCapacity(std::size_t n) { capacity_ = n; }

private:
    void append(const nlohmann::json& entry);
    void trim(std::vector<nlohmann::json>& v) const;

    std::string path_;
    std::FILE* file_ = nullptr;
    bool fileFailed_ = false;
    double time_ = 0;
    std::size_t capacity_ = kDefaultCapacity;
    std::vector<nlohmann::json> entries_;
    std::vector<nlohmann::json> analytics_;
};

}  // namespace eng
