#pragma once
// Advances every live Animator of a world once per frame (after Update, sequences and
// delayed calls), in the order they were enabled.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"

namespace eng {

class Animator;

class AnimatorSystem : public System {
public:
    explicit AnimatorSystem(World& w) : System(w) {}
    void update() override;
    void add(Animator* a);
    void remove(Animator* a);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> frameList_;  // this frame's copy of animators_
};

}  // namespace eng
