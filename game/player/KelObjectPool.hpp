#pragma once
// The shared pool of reusable effect objects (shells, impacts, bullet marks, tracers):
// objects are spawned and recycled by pool index, never destroyed.
#include "engine/core/Component.hpp"
#include "engine/pool/ObjectPool.hpp"

namespace eng {
class Collider;
}

namespace sf {

class KelObjectPool : public eng::ObjectPool {
    ENG_COMPONENT(KelObjectPool, eng::ObjectPool)
public:
    static inline eng::Ref<KelObjectPool> instance;
    eng::Ref<eng::Collider> FPSWalkerCapsule;  // the player's capsule (pooled objects ignore it)

    void Awake() override;

    eng::GameObject* SpawnPooledObj(int index, eng::Vec3 position, eng::Quat rotation);
    bool RecyclePooledObj(int index, eng::GameObject* obj);
};

}  // namespace sf
