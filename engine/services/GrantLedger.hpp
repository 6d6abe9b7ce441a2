#pragma once
// Pays each reward or purchase at most once. A store or an advert network may
// report the same transaction twice (restores, retries, a callback that comes
// late after a scene change); the ledger remembers which ids were granted.
//
// Persistent ledgers keep the ids in the saved settings under one text key
// (one id per line, the newest `capacity` only), so a fresh ledger on the same
// store, even in the next run, knows them. The id is written, the grant runs
// (it normally changes saved settings too) and then the store is flushed
// once, so both land on disk together.
// A memory-only ledger suits advert rewards, whose ids are unique per run.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace eng {

class Prefs;

class GrantLedger {
public:
    static constexpr const char* kDefaultKey = "iap.granted";
    static constexpr std::size_t kDefaultCapacity = 256;

    explicit GrantLedger(Prefs& prefs, std::string key = kDefaultKey, std::size_t capacity = kDefaultCapacity);
    explicit GrantLedger(std::size_t capacity = kDefaultCapacity);  // memory only

    bool isGranted(const std::string& id) const;
    // Runs grant and returns true the first time for an id; afterwards (and for
    // an empty id) returns false without running it. Both are logged.
    bool grantOnce(const std::string& id, const std::function<void()>& grant);

    std::size_t size() const;
    const std::string& key() const { return key_; }

private:
    std::deque<std::string> load() const;
    void store(const std::deque<std::string>& ids);

    Prefs* prefs_ = nullptr;
    std::string key_;
    std::size_t capacity_;
    std::deque<std::string> memory_;
};

}  // namespace eng
