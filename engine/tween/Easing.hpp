#pragma once
// Easing curves for tweens: map progress t in 0..1 to an eased fraction.
// The "back" curves overshoot (the fraction leaves 0..1 briefly); every curve
// starts at 0 and ends exactly at 1.
#include <optional>
#include <string_view>

namespace eng {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    OutBounce,
    OutElastic,
};

class Easing {
public:
    // t is clamped to 0..1 first.
    static float apply(Ease ease, float t);
    // Scene-data names: "linear", "easeOutBack", ... (also accepted without the "ease" prefix,
    // any letter case).
    static std::optional<Ease> fromName(std::string_view name);
    static std::string_view name(Ease ease);
};

}  // namespace eng
