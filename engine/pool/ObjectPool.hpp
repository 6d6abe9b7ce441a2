#pragma once
// Reusable copies of effect objects (shells, impacts, bullet marks). Each pool copies
// one template object; at wake it makes `initialCount` inactive copies under the pool
// object. Spawning reactivates a resting copy at a position and rotation (making a new
// one when all are in use); recycling deactivates it again. The copies belong to the
// pool object and are never destroyed by it.
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {

struct PoolDef {
    Ref<GameObject> prefab;
    int initialCount = 1;
};

class ObjectPool : public Component {
    ENG_COMPONENT(ObjectPool, Component)
public:
    std::vector<PoolDef> pools;

    // Null (and a log line) for a bad index or a pool without a template.
    GameObject* spawn(int index, Vec3 position, Quat rotation);
    // Returns the object to its pool; false (logged) when it is not one of that pool's copies.
    bool recycle(int index, GameObject* obj);
    int instanceCount(int index) const;
    int activeCount(int index) const;
    bool owns(int index, const GameObject* obj) const;

    void Awake() override;

private:
    GameObject* grow(int index);
    std::vector<std::vector<Ref<GameObject>>> instances_;
};

}  // namespace eng
