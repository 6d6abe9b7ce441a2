#pragma once
// Kind of story mission; the result screen picks its layout and the balance it pays by it.
// Scene data stores it by name or as an integer, so the numbers must not change.
#include <cstdint>

namespace sf {

enum class LevelType : std::int32_t {
    enemiesType = 0,   // kill missions
    ObjectiveType = 1, // task missions
    bothType = 2,
};

}  // namespace sf
