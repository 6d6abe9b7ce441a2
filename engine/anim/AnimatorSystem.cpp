#include "engine/anim/AnimatorSystem.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"

namespace eng {

void AnimatorSystem::add(Animator* a) {
    // Enabling twice leaves one entry, moved to the end.
    remove(a);
    animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
    std::erase_if(animators_, [a](const Ref<Animator>& r) { return !r || r.get() == a; });
}

void AnimatorSystem::update() {
    const Time& t = world().time();
    // A copy: events may enable, disable or destroy animators. It keeps its room
    // from frame to frame, so a steady scene allocates nothing here.
    frameList_.assign(animators_.begin(), animators_.end());
    for (auto& r : frameList_)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(t.deltaTime(), t.unscaledDeltaTime());
}

}  // namespace eng
