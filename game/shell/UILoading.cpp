#include "game/shell/UILoading.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Slider.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(UILoading) {
    t.field("slider_Loading", &UILoading::slider_Loading);
    t.field("Topbar", &UILoading::Topbar);
    t.op("Init", &UILoading::Init);
}

void UILoading::Start() {
    if (auto* s = slider_Loading.get()) s->setValue(0);
}

void UILoading::Init(std::string sceneName) {
    // One load per screen: a second tap during the wait or the load would queue another
    // load that replaces the new scene once more.
    if (isSequenceRunning("LoadNamed") || (async && !async->isDone())) return;
    if (auto* bar = Topbar.get()) bar->setActive(false);
    startSequence("LoadNamed", LoadNamed(std::move(sceneName)));
}

eng::Sequence UILoading::LoadNamed(std::string sceneName) {
    co_await eng::Wait(1.0);
    async = eng::SceneManager::of(world()).loadSceneAsync(sceneName);
}

void UILoading::Update() {
    if (!async) return;
    if (auto* s = slider_Loading.get()) s->setValue(async->progress());
}

}  // namespace sf
