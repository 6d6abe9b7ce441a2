#pragma once
// Base of everything that lives in a world (game objects and components) and the
// generation-checked handle `Ref<T>` used to hold on to them across frames.
#include <cstdint>
#include <type_traits>

namespace eng {

// Every live Object owns one slot of a process-wide table. A slot's generation is
// bumped when its object goes away, so stale handles read as empty instead of dangling.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    // A unique, never reused id for diagnostics and deterministic ordering.
    std::uint64_t instanceId() const { return instanceId_; }

    static Object* lookup(std::uint32_t slot, std::uint32_t generation);
    static std::size_t liveCount();

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint64_t instanceId_ = 0;
};

// A handle that reads as empty once its target is destroyed. Cheap to copy; safe to
// keep in static "live instance" fields and in components across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) {
            slot_ = p->slot();
            gen_ = p->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(Object::lookup(slot_, gen_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { slot_ = gen_ = 0; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;  // 0 = never set
};

}  // namespace eng
