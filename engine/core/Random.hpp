#pragma once
// The one seeded random generator of a world. Float ranges include both ends;
// integer ranges include the lower end and exclude the upper (an empty range
// returns its lower end).
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 12345) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next();          // raw 64 bits
    float value();                 // [0, 1], both ends possible
    float range(float lo, float hi);
    int range(int lo, int hiExclusive);
    bool chance(float probability) { return value() < probability; }

private:
    std::uint64_t s_[4]{};
    std::uint64_t seed_ = 0;
};

}  // namespace eng
