#pragma once
// A backend that plays nothing and remembers everything recent: what started (clip,
// position, volume, audio-clock time), what stopped, the live voices with their last
// update, the master volume. Its storage is fixed once warm, so a long headless run
// neither grows nor allocates: the logs keep the latest kLogSize entries, and a start
// or stop reuses the slots of earlier ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace eng {

// The latest `capacity` entries pushed, oldest first; pushing into a full log
// overwrites the oldest entry in place.
template <class T>
class RecentLog {
public:
    explicit RecentLog(std::size_t capacity) : slots_(capacity) {}

    void push(const T& v) {
        if (slots_.empty()) return;
        slots_[(head_ + size_) % slots_.size()] = v;  // assignment: the slot's storage is reused
        if (size_ < slots_.size())
            ++size_;
        else
            head_ = (head_ + 1) % slots_.size();
    }
    void clear() { head_ = size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    const T& back() const { return (*this)[size_ - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RecentLog* log, std::size_t i) : log_(log), i_(i) {}
        reference operator*() const { return (*log_)[i_]; }
        pointer operator->() const { return &(*log_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++i_;
            return t;
        }
        const_iterator& operator--() {
            --i_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator t = *this;
            --i_;
            return t;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const RecentLog* log_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator<const_iterator>(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator<const_iterator>(begin()); }

private:
    std::vector<T> slots_;
    std::size_t head_ = 0, size_ = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t kLogSize = 4096;
    static constexpr std::size_t kVoiceRoom = 256;  // live voices held without growing

    RecentLog<AudioVoice> started{kLogSize};
    RecentLog<std::uint64_t> stopped{kLogSize};
    float masterVolume = 1;

    NullAudioBackend() { voices_.reserve(kVoiceRoom); }

    void start(const AudioVoice& v) override {
        started.push(v);
        ++startCounts_[v.clip];
        put(v);
    }
    void stop(std::uint64_t voice) override {
        stopped.push(voice);
        auto it = find(voice);
        if (it == live().end()) return;
        // The freed slot moves behind the live ones, its storage kept for the next voice.
        std::rotate(it, it + 1, voices_.begin() + static_cast<std::ptrdiff_t>(live_));
        --live_;
    }
    void update(const AudioVoice& v, bool) override { put(v); }
    void setMasterVolume(float v) override { masterVolume = v; }

    // Starts of a clip since the backend was made (not only those still in the log).
    int countStarted(const std::string& clip) const {
        auto it = startCounts_.find(clip);
        return it == startCounts_.end() ? 0 : it->second;
    }
    // The live voices (started and not stopped), by voice id, with their last update.
    std::size_t soundingCount() const { return live_; }
    const AudioVoice* sounding(std::uint64_t voice) const {
        auto it = const_cast<NullAudioBackend*>(this)->find(voice);
        return it == voices_.begin() + static_cast<std::ptrdiff_t>(live_) ? nullptr : &*it;
    }
    const AudioVoice& soundingAt(std::size_t i) const { return voices_[i]; }

private:
    struct LiveRange {
        std::vector<AudioVoice>::iterator b, e;
        std::vector<AudioVoice>::iterator begin() const { return b; }
        std::vector<AudioVoice>::iterator end() const { return e; }
    };
    LiveRange live() { return {voices_.begin(), voices_.begin() + static_cast<std::ptrdiff_t>(live_)}; }
    std::vector<AudioVoice>::iterator find(std::uint64_t voice) {
        LiveRange r = live();
        auto it = std::lower_bound(r.b, r.e, voice, [](const AudioVoice& a, std::uint64_t id) { return a.voice < id; });
        return it != r.e && it->voice == voice ? it : r.e;
    }
    // Stores the voice's latest state: in its slot when live, else in a free slot moved
    // into id order (new voices have the highest ids, so that is the end).
    void put(const AudioVoice& v) {
        auto it = find(v.voice);
        if (it != live().end()) {
            *it = v;
            return;
        }
        if (live_ == voices_.size()) voices_.emplace_back();
        voices_[live_] = v;
        ++live_;
        LiveRange r = live();
        auto at = std::upper_bound(r.b, r.e - 1, v.voice, [](std::uint64_t id, const AudioVoice& a) { return id < a.voice; });
        std::rotate(at, r.e - 1, r.e);
    }

    std::vector<AudioVoice> voices_;  // [0, live_) live, sorted by voice id; the rest free slots
    std::size_t live_ = 0;
    std::map<std::string, int, std::less<>> startCounts_;
};

}  // namespace eng
