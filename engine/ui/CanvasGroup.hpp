#pragma once
// Opacity and input rules for a whole branch of the interface: its alpha multiplies
// the children's, interactable=false disables their controls, blocksRaycasts=false
// lets touches pass through them to whatever lies below.
#include "engine/core/Component.hpp"

namespace eng {

class CanvasGroup : public Component {
    ENG_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined rules of the enabled groups on an object and its parents (up to a group
    // that ignores its parents).
    static float groupAlpha(const GameObject& go);
    static bool groupsAllowInteraction(const GameObject& go);
    static bool groupsBlockRaycasts(const GameObject& go);
};

}  // namespace eng
