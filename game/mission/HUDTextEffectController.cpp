/*
 * Runs one rise-and-fade pass per activation: Awake caches the text, its colour and the sound,
 * OnEnable rewinds position and alpha, and Update advances both until the height limit switches
 * the object off, ready to be switched on again.
 */
#include "game/mission/HUDTextEffectController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"

namespace sf {

namespace {
constexpr float kStartY = 50;
constexpr float kEndY = 140;                   // hidden once it has risen this far
// Must lie above kEndY, because the eased motion slows as it gets closer and would not pass a
// limit at its own target. Closing the gap from 100 units to 10 takes about ln(10) / 1.6 = 1.4 s.
constexpr eng::Vec3 kTarget{0, 150, 0};        // drifts toward here (never reached)
constexpr float kRise = 1.6f;                  // interpolation factor per second
// Alpha runs out after 1 / 1.3 = 0.77 s, so the text is already invisible for the last part of its
// climb.
constexpr float kFade = 1.3f;                  // alpha lost per second
}  // namespace

ENG_REGISTER_COMPONENT(HUDTextEffectController) {
    t.field("text", &HUDTextEffectController::text);
    t.field("col", &HUDTextEffectController::col);
    t.field("sound", &HUDTextEffectController::sound);
}

void HUDTextEffectController::Awake() {
    text = getComponent<eng::Text>();
    sound = getComponent<eng::AudioSource>();
    if (auto* t = text.get()) col = t->color;
}

void HUDTextEffectController::OnEnable() {
    if (auto* s = sound.get()) s->Play();
    col.a = 1;
    if (auto* t = text.get()) t->color = col;
    transform().setLocalPosition({0, kStartY, 0});
    running_ = true;
}

void HUDTextEffectController::Update() {
    if (!running_) return;
    if (transform().localPosition().y >= kEndY) {
        running_ = false;
        gameObject().setActive(false);
        return;
    }
    float dt = world().time().deltaTime();
    transform().setLocalPosition(eng::Vec3::lerp(transform().localPosition(), kTarget, dt * kRise));
    col.a = eng::mathf::moveTowards(col.a, 0, dt * kFade);
    if (auto* t = text.get()) t->color = col;
}

}  // namespace sf
