#include "game/shell/EventSystemChecker.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EventSystemChecker) {}

namespace {
// While a scene wakes, objects after this one are not flagged active yet, so judge by
// the objects' own switches.
bool switchedOn(const eng::GameObject& go) {
    for (const eng::GameObject* g = &go; g; g = g->parent())
        if (!g->activeSelf()) return false;
    return true;
}
}  // namespace

void EventSystemChecker::Awake() {
    for (auto* es : world().findObjectsOfType<eng::EventSystem>(true))
        if (!es->isDestroyPending() && switchedOn(es->gameObject())) return;
    eng::GameObject& go = world().createObject("EventSystem");
    go.addComponent<eng::EventSystem>();
    go.addComponent<eng::StandaloneInputModule>().forceModuleActive = true;
}

}  // namespace sf
