/*
 * Solid contacts and trigger entries both end in pickedUpBy(), which reports to the live mission
 * and hides the bomb.
 */
#include "game/mission/BombCollisionController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/MissionController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(BombCollisionController) {}

void BombCollisionController::OnCollisionEnter(const eng::Collision& c) {
    eng::GameObject* other = c.gameObject;
    // Falls back to the collider's own object when the collision names none.
    if (!other && c.collider) other = &c.collider->gameObject();
    pickedUpBy(other);
}

void BombCollisionController::OnTriggerEnter(eng::Collider& other) { pickedUpBy(&other.gameObject()); }

void BombCollisionController::pickedUpBy(eng::GameObject* other) {
    // The activeSelf() test makes the pickup count once: a second contact reported after the bomb
    // was hidden is ignored.
    if (!other || !other->compareTag("Player") || !gameObject().activeSelf()) return;
    // Either mode's controller shows the bomb button the same way.
    if (auto* mission = MissionController::live()) mission->showBombBtn();
    else eng::Log::write(gameObject().path() + ": the bomb pickup has no mission controller to report to");
    gameObject().setActive(false);
}

}  // namespace sf
