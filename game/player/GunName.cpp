#include "game/player/GunName.hpp"

#include "engine/core/Reflect.hpp"

namespace sf {

// Registered once here: scene data may name the gun ("ak47") or give its number.
ENG_REGISTER_ENUM(GunName, {"none", 0}, {"m1911", 1}, {"ak47", 2}, {"m4", 3}, {"mp5", 4}, {"shotgun", 5},
                  {"sniper", 6});

}  // namespace sf
