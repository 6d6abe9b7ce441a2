/*
 * Knocks a ragdoll figure over by mouse click and keeps pushing the part that was hit. Start links
 * each body to this figure, Hit uses that link to recognise its own parts and stores the target,
 * push and end time, and Update applies the push until that time passes.
 */
#include "game/mission/StairDismount.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/player/RagdollHelper.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RagdollPartLink) { t.field("mainScript", &RagdollPartLink::mainScript); }

ENG_REGISTER_COMPONENT(StairDismount) {
    t.field("impactEndTime", &StairDismount::impactEndTime);
    t.field("impactTarget", &StairDismount::impactTarget);
    t.field("impact", &StairDismount::impact);
    t.field("score", &StairDismount::score);
    t.field("scoreTextTemplate", &StairDismount::scoreTextTemplate);
}

void StairDismount::Start() {
    for (auto* body : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) {
        // An existing link is reused, so a part carries one link however often this runs.
        auto* link = body->getComponent<RagdollPartLink>();
        if (!link) link = &body->gameObject().addComponent<RagdollPartLink>();
        link->mainScript = this;
    }
}

void StairDismount::setRagdolled(bool on) {
    ragdolled_ = on;
    // A figure with the character's ragdoll helper switches through it; a bare one here.
    if (auto* helper = getComponent<RagdollHelper>()) {
        helper->setRagdolled(on);
        return;
    }
    // Physics and animation are switched in opposite directions: bodies become non-kinematic
    // exactly when the animator is disabled, so the two do not both drive the pose.
    for (auto* body : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) body->isKinematic = !on;
    if (auto* anim = gameObject().getComponentInChildren<eng::Animator>()) anim->setEnabled(!on);
}

bool StairDismount::Hit(const eng::Ray& ray) {
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(world(), ray.origin, ray.direction, hit) || !hit.rigidbody) return false;
    auto* link = hit.rigidbody->getComponent<RagdollPartLink>();
    // A part linked to another figure is refused, so several figures can share a scene.
    if (!link || link->mainScript.get() != this) return false;
    setRagdolled(true);
    impactTarget = hit.rigidbody;
    // Normalising makes the push independent of the ray's length: a direction of (0, 0, 5) gives
    // (0, 0, 2).
    impact = ray.direction.normalized() * kPushFactor;
    // A hit at 10 s pushes until 10.25 s; a new hit replaces target, push and end time together.
    impactEndTime = static_cast<float>(world().time().time()) + kPushSeconds;
    return true;
}

void StairDismount::Update() {
    auto& input = eng::Input::of(world());
    if (input.getMouseButtonDown(0))
        if (auto* cam = eng::Camera::main(world())) {
            eng::Vec2 m = input.mousePosition();
            Hit(cam->screenPointToRay({m.x, m.y, 0}));
        }
    if (static_cast<float>(world().time().time()) < impactEndTime)
        if (auto* body = impactTarget.get()) body->AddForce(impact, eng::ForceMode::VelocityChange);
    if (input.getKeyDown("space")) setRagdolled(false);
}

}  // namespace sf
