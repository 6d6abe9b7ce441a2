/*
 * Combines the canvas groups that apply to an object into one opacity and two yes/no rules. The
 * three queries share one walk from the object up through its parents and start from 1 or true, so
 * an object without groups is opaque and accepts input.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(CanvasGroup) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
template <class Fn>
void forGroups(const GameObject& go, Fn fn) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        bool stop = false;
        for (auto* cg : g->getComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            fn(*cg);
            // Stopping waits until the other groups on this object have been visited, so the order
            // of its components does not matter.
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::groupAlpha(const GameObject& go) {
    float a = 1;
    // Clamped before multiplying, so alphas of 0.5 and 2 give 0.5, not 1.
    forGroups(go, [&](const CanvasGroup& g) { a *= mathf::clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::groupsAllowInteraction(const GameObject& go) {
    bool ok = true;
    forGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::groupsBlockRaycasts(const GameObject& go) {
    bool ok = true;
    forGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace eng
