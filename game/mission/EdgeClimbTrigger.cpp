/*
 * Carries the player over a ledge by acting on the player's body and walker for as long as contact
 * lasts. OnTriggerStay pushes upward and overwrites walker state, OnTriggerExit takes the climbing
 * flags back and disables this object's own collider, and EdgeClimbTriggerActivate enables the
 * collider it refers to.
 */
#include "game/mission/EdgeClimbTrigger.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EdgeClimbTrigger) {
    t.field("upwardPullForce", &EdgeClimbTrigger::upwardPullForce);
    t.field("playerObj", &EdgeClimbTrigger::playerObj);
}

ENG_REGISTER_COMPONENT(EdgeClimbTriggerActivate) {
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTrigger::Start() {
    // A player already set in the scene is kept; the camera lookup just fills an empty reference.
    if (playerObj) return;
    if (auto* cam = eng::Camera::main(world()))
        if (auto* control = cam->getComponent<CameraControl>()) playerObj = control->playerObj;
}

void EdgeClimbTrigger::OnTriggerStay(eng::Collider& other) {
    if (!other.compareTag("Player")) return;
    auto* player = playerObj.get();
    if (!player) return;
    // VelocityChange ignores the body's mass: at 0.3, ten calls add 3 units per second upward,
    // before gravity.
    if (auto* body = player->getComponent<eng::Rigidbody>())
        body->AddForce({0, upwardPullForce, 0}, eng::ForceMode::VelocityChange);
    // Set again on each stay call. OnTriggerExit resets the two climbing flags and leaves the
    // other three fields to the walker.
    if (auto* walker = player->getComponent<FPSRigidBodyWalker>()) {
        walker->climbing = true;
        walker->noClimbingSfx = true;
        walker->inputY = 1;
        walker->grounded = true;
        walker->jumpBtn = true;  // jump released
    }
}

void EdgeClimbTrigger::OnTriggerExit(eng::Collider& other) {
    if (!other.compareTag("Player")) return;
    if (auto* player = playerObj.get())
        if (auto* walker = player->getComponent<FPSRigidBodyWalker>()) {
            walker->climbing = false;
            walker->noClimbingSfx = false;
        }
    // One pull per visit: the activator switches it back on.
    if (auto* own = getComponent<eng::Collider>()) own->setEnabled(false);
}

void EdgeClimbTriggerActivate::OnTriggerEnter(eng::Collider& /*other*/) {
    if (auto* trigger = triggerToActivate.get()) trigger->setEnabled(true);
}

}  // namespace sf
