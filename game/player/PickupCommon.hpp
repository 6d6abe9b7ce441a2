#pragma once
// Helpers shared by the pickups: finding the player's inventory and playing the
// pickup sounds at the pickup.
#include <string>

#include "engine/math/Math.hpp"

namespace eng {
class World;
}  // namespace eng

namespace sf {

class PlayerWeapons;

namespace pickup {

// The inventory of the live mission controller's player, else the first one in the world.
PlayerWeapons* findInventory(eng::World& world);
// A clip played once at the pickup: volume 0.75, 3D, audible from 1 to 500 units.
void playSound(eng::World& world, const std::string& clip, eng::Vec3 position);

}  // namespace pickup
}  // namespace sf
