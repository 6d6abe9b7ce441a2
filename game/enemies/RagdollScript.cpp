/*
 * Makes the object's rigid bodies kinematic on waking and releases them on the space key, both
 * through SetKinematic, which is also registered as an operation.
 */
#include "game/enemies/RagdollScript.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RagdollScript) { t.op("SetKinematic", &RagdollScript::SetKinematic); }

void RagdollScript::Awake() { SetKinematic(true); }

void RagdollScript::Update() {
    if (!eng::Input::of(world()).getKeyDown("space")) return;
    SetKinematic(false);
    // The animator is optional; without one the bodies are still released.
    if (auto* anim = getComponent<eng::Animator>()) anim->setEnabled(false);
}

void RagdollScript::SetKinematic(bool newValue) {
    for (auto* rb : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) rb->isKinematic = newValue;
}

}  // namespace sf
