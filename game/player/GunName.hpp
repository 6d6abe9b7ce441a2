#pragma once
// Which gun a weapon or a shop skin belongs to (registered by name in GunName.cpp).
// Saved and scene data store it as an integer, so the numbers must not change.
#include <cstdint>

namespace sf {

enum class GunName : std::int32_t {
    none = 0,
    m1911 = 1,
    ak47 = 2,
    m4 = 3,
    mp5 = 4,
    shotgun = 5,
    sniper = 6,
};

}  // namespace sf
