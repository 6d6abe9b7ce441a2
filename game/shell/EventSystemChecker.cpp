#include "game/shell/EventSystemChecker.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EventSystemChecker) {}

void EventSystemChecker::Awake() {
    // A dispatcher later in the same scene counts too: it is active, just not awake yet.
    for (auto* es : world().findObjectsOfType<eng::EventSystem>())
        if (!es->isDestroyPending()) return;
    eng::GameObject& go = world().createObject("EventSystem");
    go.addComponent<eng::EventSystem>();
    go.addComponent<eng::StandaloneInputModule>().forceModuleActive = true;
}

}  // namespace sf
