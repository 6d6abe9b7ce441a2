/*
 * Destroys its own object once bodyStayTime seconds of game time have passed since Start.
 */
#include "game/player/RemoveBody.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RemoveBody) {
    t.field("bodyStayTime", &RemoveBody::bodyStayTime);
    t.field("GunPickup", &RemoveBody::GunPickup);
}

void RemoveBody::Start() { startTime = static_cast<float>(world().time().time()); }

void RemoveBody::FixedUpdate() {
    if (static_cast<float>(world().time().time()) < startTime + bodyStayTime) return;
    // Detached first, since a gun still parented to the body would be destroyed with it.
    if (auto* gun = GunPickup.get()) gun->setParent(nullptr);
    world().destroy(&gameObject());
}

}  // namespace sf
