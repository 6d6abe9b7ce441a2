/*
 * Restarts a delayed hide call on each enable; the call deactivates the object.
 */
#include "game/enemies/EnemyGunMuzzelController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EnemyGunMuzzelController) { t.op("disableObj", &EnemyGunMuzzelController::disableObj); }

void EnemyGunMuzzelController::OnEnable() {
    // Without this, a call still pending could hide the flash early.
    cancelInvoke("disableObj");
    invoke("disableObj", kShowTime);
}

void EnemyGunMuzzelController::disableObj() { gameObject().setActive(false); }

}  // namespace sf
