/*
 * Publishes a pool as the shared instance when it wakes, and passes spawn and recycle requests by
 * index to the engine's pool.
 */
#include "game/player/KelObjectPool.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(KelObjectPool) { t.field("FPSWalkerCapsule", &KelObjectPool::FPSWalkerCapsule); }

void KelObjectPool::Awake() {
    eng::ObjectPool::Awake();
    // The first pool to wake takes the slot; a later one leaves it alone.
    if (!instance) instance = this;
}

eng::GameObject* KelObjectPool::SpawnPooledObj(int index, eng::Vec3 position, eng::Quat rotation) {
    return spawn(index, position, rotation);
}

bool KelObjectPool::RecyclePooledObj(int index, eng::GameObject* obj) { return recycle(index, obj); }

}  // namespace sf
