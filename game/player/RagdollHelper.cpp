/*
 * Switches a character's rigid bodies between animation and physics. Awake collects the bodies,
 * setRagdolled flips them together with the animator, and Update ends the timed return to
 * animation. The state runs one way round: animated, ragdolled, blendToAnim, animated.
 */
#include "game/player/RagdollHelper.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace sf {

ENG_REGISTER_ENUM(RagdollState, {"animated", 0}, {"ragdolled", 1}, {"blendToAnim", 2});

ENG_REGISTER_COMPONENT(RagdollHelper) {
    t.field("state", &RagdollHelper::state);
    t.field("ragdollToAnimBlendTime", &RagdollHelper::ragdollToAnimBlendTime);
    t.field("animToGetUpTransitionTime", &RagdollHelper::animToGetUpTransitionTime);
}

void RagdollHelper::Awake() {
    bodyParts.clear();
    for (auto* body : gameObject().getComponentsInChildren<eng::Rigidbody>()) {
        BodyPart part;
        part.transform = &body->gameObject();
        bodyParts.push_back(part);
    }
}

void RagdollHelper::setRagdolled(bool value) {
    auto* anim = gameObject().getComponentInChildren<eng::Animator>();
    if (value) {
        // Only a fully animated character can go limp; a request during the blend back is ignored.
        if (state != RagdollState::animated) return;
        for (auto& part : bodyParts)
            if (auto* go = part.transform.get())
                if (auto* body = go->getComponent<eng::Rigidbody>()) body->isKinematic = false;
        // The animator would otherwise go on posing the bones that physics now moves.
        if (anim) anim->setEnabled(false);
        state = RagdollState::ragdolled;
        return;
    }
    if (state != RagdollState::ragdolled) return;
    for (auto& part : bodyParts)
        if (auto* go = part.transform.get()) {
            if (auto* body = go->getComponent<eng::Rigidbody>()) body->isKinematic = true;
            // The pose is stored before the animator is enabled again below, while the parts still
            // lie where physics left them.
            part.storedPosition = go->transform().position();
            part.storedRotation = go->transform().rotation();
        }
    ragdollingEndTime = static_cast<float>(world().time().time());
    ragdolledHipPosition = transform().position();
    if (anim) anim->setEnabled(true);
    state = RagdollState::blendToAnim;
}

void RagdollHelper::Update() {
    if (state != RagdollState::blendToAnim) return;
    float since = static_cast<float>(world().time().time()) - ragdollingEndTime;
    // With the defaults the blend state lasts 0.05 + 0.5 = 0.55 seconds, and only after it does
    // setRagdolled(true) work again.
    if (since >= animToGetUpTransitionTime + ragdollToAnimBlendTime) state = RagdollState::animated;
}

}  // namespace sf
