/*
 * Turns the progress of a tween into an eased value and translates between curves and their names.
 * apply() clamps its input to 0..1 and evaluates one formula per curve. The curves start at 0 and
 * end at 1, though the back and elastic ones leave that range on the way. fromName() and name()
 * both search kNames from the top, so the order of that table matters.
 */
#include "engine/tween/Easing.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/math/Math.hpp"

namespace eng {
namespace {

constexpr float kBack = 1.70158f;  // the usual overshoot of about 10 %
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal width factor that meet at 1, since n is d squared. At t = 1/d the first
// gives n/d² = 1; the second, centred on 1.5/d, is 0.5/d away there and gives 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

struct Named { Ease ease; std::string_view name; };
// Linear is listed twice: name() returns the first match, "linear", while the last row lets
// fromName() accept "easeLinear" as well.
constexpr std::array<Named, 16> kNames{{
    {Ease::Linear, "linear"},       {Ease::InQuad, "easeInQuad"},     {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"}, {Ease::InCubic, "easeInCubic"}, {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"}, {Ease::InSine, "easeInSine"}, {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"}, {Ease::InBack, "easeInBack"},  {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"}, {Ease::OutBounce, "easeOutBounce"},
    {Ease::OutElastic, "easeOutElastic"}, {Ease::Linear, "easeLinear"},
}};

std::string lower(std::string_view s) {
    std::string r(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

float Easing::apply(Ease ease, float t) {
    t = mathf::clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
        case Ease::InOutCubic: { float u = 1 - t; return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u; }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        // Dips below zero first: at t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: { float u = t - 1; return 1 + u * u * ((kBack + 1) * u + kBack); }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
            // Shifts the second half from 1..2 to -1..0, so it mirrors the first.
            u -= 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutElastic:
            // The ends are returned directly because the formula misses 1: at t = 1 it gives 2^-10
            // * 0.5 + 1, about 1.0005.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

std::optional<Ease> Easing::fromName(std::string_view name) {
    std::string want = lower(name);
    for (const Named& n : kNames) {
        std::string full = lower(n.name);
        // The prefix "ease" is optional and case is ignored, so "OUTQUAD" finds "easeOutQuad".
        if (want == full || (full.rfind("ease", 0) == 0 && want == full.substr(4))) return n.ease;
    }
    return std::nullopt;
}

std::string_view Easing::name(Ease ease) {
    for (const Named& n : kNames)
        if (n.ease == ease) return n.name;
    return "linear";
}

}  // namespace eng
