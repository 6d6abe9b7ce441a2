#include "game/mission/ObjectiveStatus.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ObjectiveStatus) {}

void ObjectiveStatus::Awake() {}

}  // namespace sf
