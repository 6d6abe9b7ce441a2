#pragma once
// Frame-time bookkeeping over a sliding window: average fps and percentiles,
// for the on-screen overlay and the --frames benchmark print-out.
#include <cstddef>
#include <string>
#include <vector>

namespace app {

class FrameStats {
public:
    explicit FrameStats(std::size_t window = 240);

    void add(double seconds);  // one frame's duration; negative values are ignored
    void reset();

    std::size_t count() const { return count_; }
    std::size_t window() const { return samples_.size(); }
    double fps() const;                  // frames / total time of the window; 0 when empty
    double meanMs() const;
    double percentileMs(double p) const;  // nearest-rank, p in [0, 100]; 0 when empty
    double maxMs() const;
    // "fps 60.0  p50 16.7 ms  p99 18.1 ms"
    std::string summary() const;

private:
    std::vector<double> samples_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    double sum_ = 0;
};

// Wall-clock frame timer: tick() returns the seconds since the previous tick
// (0 on the first call).
class FrameClock {
public:
    double tick();
    static double now();  // seconds since an arbitrary start

private:
    double last_ = -1;
};

}  // namespace app
