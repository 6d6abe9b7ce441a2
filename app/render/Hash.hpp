#pragma once
// Cheap, stable per-index randomness for what the desktop draws (particle spread, shell
// tumble): the same index gives the same look every frame, with no random state to keep.
#include <cstdint>

namespace app {

inline std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A hash as a number in [0, 1).
inline float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffff) / 16777216.0f; }

}  // namespace app
