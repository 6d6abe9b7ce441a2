#pragma once
// Copies an object with its children and components: every registered field is
// copied through reflection, and references into the copied branch point to the
// copy's own objects (references outside stay as they are). The copy is named
// "<name>(Clone)" and wakes only after all its fields are set.
#include "engine/core/GameObject.hpp"

namespace eng {

class ObjectCloner {
public:
    // keepInactive leaves the copy's root inactive (pools activate on spawn).
    static GameObject* clone(const GameObject& original, GameObject* parent, bool keepInactive = false);
};

}  // namespace eng
