#pragma once
// The game's physics layers, by the numbers the scene data gives its objects. Casts,
// masks and damage rules name them from here.
#include <cstdint>

namespace sf::layers {

inline constexpr int kWorld = 0;        // the world and explosive props
inline constexpr int kBreakable = 1;    // breakable props
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kScenery = 10;
inline constexpr int kPlayer = 11;      // the player's body collider
inline constexpr int kCharacters = 13;  // soldiers and their body parts
inline constexpr int kPlayerLean = 20;  // the player's lean collider

// The cast mask of one layer.
constexpr std::uint32_t bit(int layer) { return 1u << layer; }

}  // namespace sf::layers
