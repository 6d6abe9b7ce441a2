/*
 * Drives screen feedback from enable events, mostly through one shared sequence, FadeAlpha, which
 * the flash and the fades start with their own target and rate. Each fade first resets its
 * starting alpha, so showing the object again replays it in full. The flash joins a quick rise
 * with a delayed fall and then hides its overlay, which lets the next Show start it by enabling.
 * The warning pulses by scale instead, using the tween system.
 */
#include "game/mission/ScreenEffects.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(FlashEffectController) { t.op("Flash", &FlashEffectController::Flash); }
ENG_REGISTER_COMPONENT(Fade_InController) {}
ENG_REGISTER_COMPONENT(FadeOutController) {}
ENG_REGISTER_COMPONENT(FadeInController) {
    t.field("text", &FadeInController::text);
    t.field("image", &FadeInController::image);
    t.field("col", &FadeInController::col);
    t.field("targetAlpha", &FadeInController::targetAlpha);
}
ENG_REGISTER_COMPONENT(WarningAnimationController) {}
ENG_REGISTER_COMPONENT(playSounds) { t.field("audioSource", &playSounds::audioSource); }
ENG_REGISTER_COMPONENT(Animation_Controller) { t.field("Anim1", &Animation_Controller::Anim1); }

// Ends when alpha equals the target exactly, which works because moveTowards stops on the target
// and does not overshoot. The first change comes one frame after the start.
eng::Sequence FadeAlpha(eng::Ref<eng::Graphic> graphic, float target, float perSecond) {
    while (auto* g = graphic.get()) {
        if (g->color.a == target) co_return;
        co_await eng::NextFrame();
        // The graphic may be destroyed while the sequence waits, so the pointer is fetched again.
        g = graphic.get();
        if (!g) co_return;
        g->color.a = eng::mathf::moveTowards(g->color.a, target, perSecond * g->world().time().deltaTime());
    }
}

// ---- flashbang ----

void FlashEffectController::OnEnable() { Flash(); }

void FlashEffectController::Flash() {
    if (!gameObject().activeInHierarchy()) return;
    auto* image = getComponent<eng::Image>();
    if (!image) return;
    // An earlier fall still running would pull alpha down against the new rise and hide the
    // overlay too early.
    stopAllSequences();
    // At 100 per second a 0.02 s frame allows a step of 2, so full alpha is reached in one step.
    startSequence("FlashIn", FadeAlpha(image, 1, kRiseRate));
    startSequence("FlashOut", fadeOut(image));
}

void FlashEffectController::Show(eng::GameObject* overlay) {
    if (!overlay) return;
    if (!overlay->activeInHierarchy()) {
        overlay->setActive(true);
        // Enabling has already started the flash through OnEnable, so calling Flash as well would
        // only restart it.
        return;
    }
    for (auto* fx : overlay->getComponentsInChildren<FlashEffectController>()) fx->Flash();
}

// Holds for 0.7 s, then falls at 2 per second: 0.5 s from full alpha, about 1.2 s in all.
eng::Sequence FlashEffectController::fadeOut(eng::Ref<eng::Image> image) {
    co_await eng::Wait(kHold);
    co_await FadeAlpha(image, 0, kFallRate);
    if (!image) co_return;
    eng::GameObject* overlay = gameObject().parent() ? gameObject().parent() : &gameObject();
    overlay->setActive(false);
}

// ---- fades ----

void Fade_InController::OnEnable() {
    eng::Log::write("Fading in");
    auto* image = getComponent<eng::Image>();
    if (!image) return;
    // The rise to full black takes 1 / 0.75, about 1.33 s.
    image->color = eng::Color(0, 0, 0, 0);
    startSequence("FadeIn", FadeAlpha(image, 1, kRate));
}

void FadeOutController::OnEnable() {
    auto* image = getComponent<eng::Image>();
    if (!image) return;
    image->color = eng::Color(0, 0, 0, 1);
    startSequence("FadeOut", FadeAlpha(image, 0, kRate));
}

void FadeInController::Awake() {
    if (auto* i = image.get()) col = i->color;
}

void FadeInController::OnEnable() {
    // Keeps the target within 0 to 1: a targetAlpha of 1.5 fades to 1.
    float target = eng::mathf::clamp01(targetAlpha);
    if (auto* i = image.get()) {
        // Only alpha is reset, so the image keeps its own tint.
        i->color.a = 0;
        startSequence("FadeImage", FadeAlpha(i, target, kRate));
    }
    if (auto* t = text.get()) {
        t->color.a = 0;
        startSequence("FadeText", FadeAlpha(t, target, kRate));
    }
}

// ---- pulsing warning ----

void WarningAnimationController::Awake() { fullSize_ = transform().localScale(); }

void WarningAnimationController::OnEnable() { startSequence("Pulse", pulse()); }

void WarningAnimationController::OnDisable() {
    // The tween is cancelled before the size is restored, or it could go on changing the scale
    // afterwards.
    eng::TweenSystem::of(world()).cancel(gameObject());
    transform().setLocalScale(fullSize_);
}

eng::Sequence WarningAnimationController::pulse() {
    for (;;) {
        transform().setLocalScale(fullSize_ * kShrink);
        eng::TweenSystem::of(world()).scale(gameObject(), fullSize_, kGrowTime);
        co_await eng::Wait(kPeriod);
    }
}

// ---- sound and one-time animation ----

void playSounds::OnEnable() {
    // "Sound" reads 1 when absent: a fresh install plays sound.
    if (eng::Prefs::instance().getInt("Sound", 1) != 1) return;
    if (auto* a = audioSource.get()) a->Play();
}

void Animation_Controller::Start() {
    if (auto* a = Anim1.get()) a->setActive(true);
    // The key is written even when Anim1 is empty.
    GameConfiguration::SetStringGameKeyValue("Animation", "Played");
}

}  // namespace sf
