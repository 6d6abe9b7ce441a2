#pragma once
// Reusable scratch lists for walks that may nest: a callback inside a walk can start
// another walk of the same kind (switching an object on from OnEnable, say), so each
// nesting level takes its own list. Once warm, taking one allocates nothing.
//
//   auto lease = scratch_.take();
//   std::vector<Ref<Component>>& comps = lease.list;
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        std::vector<T>& list;
        ~Lease() {
            list.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        friend class ScratchLists;
        Lease(ScratchLists& owner, std::vector<T>& l) : list(l), owner_(owner) {}
        ScratchLists& owner_;
    };

    Lease take() {
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& l = *lists_[depth_++];
        l.clear();
        return Lease(*this, l);
    }

private:
    std::vector<std::unique_ptr<std::vector<T>>> lists_;  // each list stays where it is
    std::size_t depth_ = 0;
};

}  // namespace eng
