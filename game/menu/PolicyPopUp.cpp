/*
 * Makes a yes/no prompt from a template when its object is enabled, as long as the stored
 * PolicyAgreed value is zero or absent. A counter shared by all instances spaces the prompts out,
 * and a shared flag stops a prompt from making another.
 */
#include "game/menu/PolicyPopUp.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/menu/GenericPopUp.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(PolicyPopUp) {
    t.field("popUpPrefab", &PolicyPopUp::popUpPrefab);
    t.field("popUpParent", &PolicyPopUp::popUpParent);
    t.field("DelayNextToShow", &PolicyPopUp::DelayNextToShow);
}

void PolicyPopUp::OnEnable() {
    if (eng::Prefs::instance().getFloat("PolicyAgreed", 0.0f) != 0.0f) return;
    // With a delay of 3, a prompt leaves the counter at 1. The next three enablings make it 2, 3
    // and 4; 4 > 3 resets it to 0, yet that call still returns, so the one after it prompts.
    if (PopUpEnablingCounter != 0) {
        if (++PopUpEnablingCounter > DelayNextToShow) PopUpEnablingCounter = 0;
        return;
    }
    auto* prefab = popUpPrefab.get();
    if (!prefab) {
        eng::Log::write("PolicyPopUp on " + gameObject().path() + ": no popUpPrefab; the privacy prompt is skipped");
        return;
    }
    if (!popUpParent) {
        if (auto* canvas = world().findObjectOfType<eng::Canvas>()) popUpParent = &canvas->gameObject();
    }
    if (making_) {
        // The copy being made holds a PolicyPopUp too (the template is this object or
        // one above it): broken content, said once, instead of copies without end.
        eng::Log::write("PolicyPopUp on " + gameObject().path() +
                        ": popUpPrefab contains a PolicyPopUp; no prompt is made from inside a prompt");
        return;
    }
    making_ = true;
    // Cleared on every way out, so the flag still covers setActive below.
    struct Done {
        ~Done() { making_ = false; }
    } done;
    auto& made = world().instantiate(*prefab);
    if (auto* popup = made.getComponent<GenericPopUp>())
        popup->setPopUp("Privacy Policy Guide", "Do you want to subscribe updates ?", "Yes", "PolicyYes");
    else
        eng::Log::write("PolicyPopUp on " + gameObject().path() + ": popUpPrefab has no GenericPopUp");
    if (auto* parent = popUpParent.get()) made.setParent(parent, false);
    made.setActive(true);  // the template itself may be kept switched off
    // Counted only after a prompt was made: without a template the counter stays 0 and the next
    // enabling tries again.
    ++PopUpEnablingCounter;
}

}  // namespace sf
