/*
 * Gives every live Object a slot in one shared table and turns slot and generation pairs back into
 * pointers. Construction takes a freed slot or appends one; destruction empties the slot and
 * changes its generation before it can be reused.
 */
#include "engine/core/Object.hpp"

#include <vector>

namespace eng {
namespace {
struct Slot {
    Object* ptr = nullptr;
    std::uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
    std::uint64_t nextInstanceId = 1;
    std::size_t live = 0;
};
SlotTable& table() {
    static SlotTable t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot_].ptr = this;
    generation_ = t.slots[slot_].generation;
    instanceId_ = t.nextInstanceId++;
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.ptr = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means "never set" in Ref
    t.freeList.push_back(slot_);
    --t.live;
}

Object* Object::lookup(std::uint32_t slot, std::uint32_t generation) {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    // A handle made at generation 1 gets null once the slot moves on to 2, even if a new object
    // sits there.
    return s.generation == generation ? s.ptr : nullptr;
}

std::size_t Object::liveCount() { return table().live; }

}  // namespace eng
