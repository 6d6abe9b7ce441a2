#include "game/mission/BombCollisionController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(BombCollisionController) {}

void BombCollisionController::OnCollisionEnter(const eng::Collision& c) {
    eng::GameObject* other = c.gameObject;
    if (!other && c.collider) other = &c.collider->gameObject();
    pickedUpBy(other);
}

void BombCollisionController::OnTriggerEnter(eng::Collider& other) { pickedUpBy(&other.gameObject()); }

void BombCollisionController::pickedUpBy(eng::GameObject* other) {
    if (!other || !other->compareTag("Player") || !gameObject().activeSelf()) return;
    eng::GameObject* parent = gameObject().parent();
    if (auto* level = parent ? parent->getComponent<LevelController>() : nullptr) level->pickupBomb();
    else if (auto* numbered = parent ? parent->getComponent<LevelControllerLevelMode>() : nullptr) numbered->pickupBomb();
    else eng::Log::write(gameObject().path() + ": the bomb pickup has no level controller on its parent");
    gameObject().setActive(false);
}

}  // namespace sf
