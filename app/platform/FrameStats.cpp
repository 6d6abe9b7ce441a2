/*
 * Keeps recent frame times in a ring buffer with a running sum, so averages need no loop, while
 * percentiles and the maximum scan the samples. Times are stored in seconds.
 */
#include "app/platform/FrameStats.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace app {

// A window of zero becomes one, since add() takes the remainder by the size.
FrameStats::FrameStats(std::size_t window) : samples_(window == 0 ? 1 : window, 0.0) {}

void FrameStats::add(double seconds) {
    // The negated test also catches NaN, which would stay in sum_ until reset().
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    // In a full ring the next slot holds the oldest sample, so it leaves the sum before being
    // overwritten.
    if (count_ == samples_.size()) sum_ -= samples_[next_];
    else ++count_;
    samples_[next_] = seconds;
    sum_ += seconds;
    next_ = (next_ + 1) % samples_.size();
}

void FrameStats::reset() {
    std::fill(samples_.begin(), samples_.end(), 0.0);
    next_ = count_ = 0;
    sum_ = 0;
}

double FrameStats::fps() const {
    if (count_ == 0 || sum_ <= 0) return 0;
    return static_cast<double>(count_) / sum_;
}

double FrameStats::meanMs() const { return count_ ? sum_ * 1000.0 / static_cast<double>(count_) : 0.0; }

double FrameStats::percentileMs(double p) const {
    if (count_ == 0) return 0;
    // Until the ring is full, only the first count_ slots hold samples. nth_element reorders, so
    // it works on a copy.
    std::vector<double> v(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(count_));
    p = std::clamp(p, 0.0, 100.0);
    // Nearest rank: the smallest sample with at least p% of samples at or below it.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(count_)));
    std::size_t idx = rank == 0 ? 0 : rank - 1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(idx), v.end());
    return v[idx] * 1000.0;
}

double FrameStats::maxMs() const {
    if (count_ == 0) return 0;
    return *std::max_element(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(count_)) * 1000.0;
}

std::string FrameStats::summary() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "fps %.1f  p50 %.1f ms  p99 %.1f ms", fps(), percentileMs(50), percentileMs(99));
    return buf;
}

double FrameClock::now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

double FrameClock::tick() {
    double t = now();
    // A negative last_ means there was no earlier tick.
    double dt = last_ < 0 ? 0.0 : t - last_;
    last_ = t;
    return dt;
}

}  // namespace app
