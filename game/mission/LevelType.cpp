#include "game/mission/LevelType.hpp"

#include "engine/core/Reflect.hpp"

namespace sf {

// Registered once here: scene data may name the kind ("ObjectiveType") or give its number.
ENG_REGISTER_ENUM(LevelType, {"enemiesType", 0}, {"ObjectiveType", 1}, {"bothType", 2});

}  // namespace sf
