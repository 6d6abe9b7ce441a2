/*
 * Start launches a timed sequence that moves a slider through four fixed values, reaching 0.98
 * after 4.5 seconds and staying there.
 */
#include "game/shell/InitialScene.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/ui/Slider.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(InitialScene) { t.field("sldr_Loading", &InitialScene::sldr_Loading); }

void InitialScene::Start() { startSequence("AnimateBar", AnimateBar()); }

eng::Sequence InitialScene::AnimateBar() {
    co_await eng::Wait(1.0);
    setBar(0.25f);
    co_await eng::Wait(1.0);
    setBar(0.5f);
    co_await eng::Wait(1.0);
    setBar(0.65f);
    co_await eng::Wait(1.5);
    setBar(0.98f);
}

void InitialScene::setBar(float v) {
    // With no slider to set, the step is skipped and the sequence carries on.
    if (auto* s = sldr_Loading.get()) s->setValue(v);
}

}  // namespace sf
