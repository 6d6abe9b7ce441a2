#include "game/economy/ProbabilityController.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_RECORD(BonusItem) {
    r.field("ID", &BonusItem::ID);
    r.field("ProbabilityPercent", &BonusItem::ProbabilityPercent);
    r.field("Angle", &BonusItem::Angle);
}

namespace {
// Percentages written in a scene rarely add up to exactly 1 in binary (ten sectors of
// 10 % come to a hair above it); only a real excess is an error.
constexpr float kSumSlack = 1e-5f;

int fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return -1;
}
}  // namespace

int ProbabilityController::GetRandom(const std::vector<float>& probability, float uniform, std::string* error) {
    if (probability.empty()) return fail(error, "no sectors to draw from");
    // Single precision throughout, so a value on a sector's edge lands where the
    // scene's author expects (0.5 of 50/30/20 is the first sector).
    float total = 0;
    for (float p : probability) total += p;
    if (total > 1.0f + kSumSlack) return fail(error, kTooLikelyError);
    float r = std::clamp(uniform, 0.0f, 1.0f) * total;
    const int n = static_cast<int>(probability.size());
    for (int i = 0; i < n; ++i) {
        if (r <= probability[static_cast<std::size_t>(i)]) return i;
        r -= probability[static_cast<std::size_t>(i)];
    }
    // A floating-point remainder past the end goes to the last sector that can be
    // drawn at all: a sector set to 0 % (sorted last) must never come up.
    for (int i = n - 1; i >= 0; --i)
        if (probability[static_cast<std::size_t>(i)] > 0) return i;
    return n - 1;
}

int ProbabilityController::GetRandom(const std::vector<float>& probability, eng::Random& random, std::string* error) {
    return GetRandom(probability, random.value(), error);
}

int ProbabilityController::ChoiceRandom(std::vector<BonusItem>& items, eng::Random& random, std::string* error) {
    std::stable_sort(items.begin(), items.end(),
                     [](const BonusItem& a, const BonusItem& b) { return a.Percent() > b.Percent(); });
    std::vector<float> p;
    p.reserve(items.size());
    for (const auto& item : items) p.push_back(item.Percent());
    return GetRandom(p, random, error);
}

}  // namespace sf
