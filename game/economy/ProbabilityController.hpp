#pragma once
// The prize wheel's weighted draw: each sector has a chance in percent; the draw sorts
// the sectors by chance, largest first, and picks one index in that order.
#include <string>
#include <vector>

namespace eng {
class Random;
}  // namespace eng

namespace sf {

// One wheel sector (scene data).
struct BonusItem {
    int ID = 0;                     // prize code
    float ProbabilityPercent = 0;   // chance in percent
    float Angle = 0;                // degrees from the pointer's rest position
    float Percent() const { return ProbabilityPercent / 100.0f; }
};

struct ProbabilityController {
    static inline const std::string kTooLikelyError = "Overall probability is greater than 1";

    // Sorts items in place by Percent, largest first, and draws an index into the
    // sorted order. -1 (with error set) when the chances add up to more than 1 or
    // there are no items.
    static int ChoiceRandom(std::vector<BonusItem>& items, eng::Random& random, std::string* error = nullptr);
    // Index i with chance p[i] / sum(p). -1 (with error set) when the sum is above 1 or
    // p is empty.
    static int GetRandom(const std::vector<float>& probability, eng::Random& random, std::string* error = nullptr);
    // The same with the uniform value in [0, 1] given.
    static int GetRandom(const std::vector<float>& probability, float uniform, std::string* error = nullptr);
};

}  // namespace sf
