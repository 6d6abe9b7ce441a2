/*
 * Keeps one list of copies per entry in pools, with both vectors sharing the same index. A copy
 * stays in its list whether in use or resting; its own active flag alone tells which, so spawning
 * and recycling just flip that flag. Lists grow when no resting copy is left, and lose dead
 * entries only during a spawn.
 */
#include "engine/pool/ObjectPool.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/core/ObjectCloner.hpp"

namespace eng {

ENG_REGISTER_RECORD(PoolDef) {
    r.field("prefab", &PoolDef::prefab);
    r.field("initialCount", &PoolDef::initialCount);
}

ENG_REGISTER_COMPONENT(ObjectPool) {
    t.field("pools", &ObjectPool::pools);
    t.validate([](const ObjectPool& p, std::vector<std::string>& errs) {
        // Zero is allowed: such a pool starts empty and makes its first copy on the first spawn.
        for (std::size_t i = 0; i < p.pools.size(); ++i)
            if (p.pools[i].initialCount < 0) errs.push_back("pools[" + std::to_string(i) + "].initialCount is negative");
    });
}

void ObjectPool::Awake() {
    // The lists must exist before the loop, because grow() indexes them without a check.
    instances_.assign(pools.size(), {});
    for (std::size_t i = 0; i < pools.size(); ++i)
        for (int n = 0; n < pools[i].initialCount && pools[i].prefab; ++n) grow(static_cast<int>(i));
}

// The caller must pass an index valid for both pools and instances_. Returns null when the
// template reference is empty.
GameObject* ObjectPool::grow(int index) {
    GameObject* prefab = pools[index].prefab.get();
    if (!prefab) return nullptr;
    GameObject* copy = ObjectCloner::clone(*prefab, &gameObject(), true);
    instances_[index].push_back(copy);
    return copy;
}

GameObject* ObjectPool::spawn(int index, Vec3 position, Quat rotation) {
    if (index < 0 || index >= static_cast<int>(pools.size()) || !pools[index].prefab) {
        Log::write("ObjectPool \"" + name() + "\": no pool " + std::to_string(index) + " to spawn from");
        return nullptr;
    }
    // Covers entries added to pools after Awake: going from 2 to 3 adds one empty list and keeps
    // the other two.
    if (instances_.size() < pools.size()) instances_.resize(pools.size());
    auto& list = instances_[index];
    // Drops copies destroyed elsewhere, and those about to be, so that neither can be handed out
    // below.
    std::erase_if(list, [](const Ref<GameObject>& r) { return !r || r->isDestroyPending(); });
    GameObject* pick = nullptr;
    // Takes the oldest inactive copy. One switched off directly, without recycle(), counts as
    // resting too.
    for (auto& r : list)
        if (!r->activeSelf()) {
            pick = r.get();
            break;
        }
    if (!pick) pick = grow(index);
    if (!pick) return nullptr;
    // Placed before activation, so whatever runs on activation sees the new pose and not the
    // previous one.
    pick->transform().setPositionAndRotation(position, rotation);
    pick->setActive(true);
    return pick;
}

bool ObjectPool::owns(int index, const GameObject* obj) const {
    // Null is refused first, since a dead reference in the list could otherwise compare equal to
    // it.
    if (!obj || index < 0 || index >= static_cast<int>(instances_.size())) return false;
    for (auto& r : instances_[index])
        if (r.get() == obj) return true;
    return false;
}

bool ObjectPool::recycle(int index, GameObject* obj) {
    if (!owns(index, obj)) {
        Log::write("ObjectPool \"" + name() + "\": \"" + (obj ? obj->name() : std::string("null")) +
                   "\" is not from pool " + std::to_string(index));
        return false;
    }
    // Nothing is added to the list, so recycling the same copy twice leaves no duplicate and
    // returns true again.
    obj->setActive(false);
    if (obj->parent() != &gameObject()) obj->setParent(&gameObject());  // home again if it was attached elsewhere
    return true;
}

int ObjectPool::instanceCount(int index) const {
    if (index < 0 || index >= static_cast<int>(instances_.size())) return 0;
    // Skips dead references but still counts copies whose destruction is pending.
    return static_cast<int>(std::count_if(instances_[index].begin(), instances_[index].end(),
                                          [](const Ref<GameObject>& r) { return static_cast<bool>(r); }));
}

int ObjectPool::activeCount(int index) const {
    if (index < 0 || index >= static_cast<int>(instances_.size())) return 0;
    return static_cast<int>(std::count_if(instances_[index].begin(), instances_[index].end(),
                                          [](const Ref<GameObject>& r) { return r && r->activeSelf(); }));
}

}  // namespace eng
