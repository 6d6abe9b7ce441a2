/*
 * Makes its object outlive scene loads and sets up five cleared flags when it awakes.
 */
#include "game/mission/ObjectiveStatus.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ObjectiveStatus) {}

void ObjectiveStatus::Awake() {
    world().dontDestroyOnLoad(&gameObject());
    status.assign(5, false);
}

}  // namespace sf
