#pragma once
// Small feedback components of the mission screens: the flashbang flash, fades in and
// out, a pulsing warning, a sound that plays when shown and a one-time animation.
// Each acts when its object is shown (enabled).
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Graphic;
class Image;
class Text;
}  // namespace eng

namespace sf {

// Moves a graphic's alpha toward `target` at `perSecond` (scaled time), one step a frame.
eng::Sequence FadeAlpha(eng::Ref<eng::Graphic> graphic, float target, float perSecond);

// The full-screen flashbang overlay: flashes white at once, holds 0.7 s, then fades out
// and hides its parent. A second flash while fading starts over.
class FlashEffectController : public eng::Component {
    ENG_COMPONENT(FlashEffectController, eng::Component)
public:
    static constexpr float kRiseRate = 100, kHold = 0.7f, kFallRate = 2;

    void OnEnable() override;  // Flash
    // Starts the flash over (a flashbang while the overlay is still on screen).
    void Flash();
    // Shows a hidden overlay (its flash starts as it is enabled), or flashes again the
    // effects below an overlay already on screen.
    static void Show(eng::GameObject* overlay);

private:
    eng::Sequence fadeOut(eng::Ref<eng::Image> image);
};

// Fades its image from clear to black (0.75 alpha per second).
class Fade_InController : public eng::Component {
    ENG_COMPONENT(Fade_InController, eng::Component)
public:
    static constexpr float kRate = 0.75f;
    void OnEnable() override;
};

// Fades its image from black to clear (0.5 alpha per second).
class FadeOutController : public eng::Component {
    ENG_COMPONENT(FadeOutController, eng::Component)
public:
    static constexpr float kRate = 0.5f;
    void OnEnable() override;
};

// Brings an image and a text in from clear to `targetAlpha` (0.9 alpha per second).
class FadeInController : public eng::Component {
    ENG_COMPONENT(FadeInController, eng::Component)
public:
    static constexpr float kRate = 0.9f;
    eng::Ref<eng::Text> text;
    eng::Ref<eng::Image> image;
    eng::Color col = eng::Color::white();  // the image's colour at creation
    float targetAlpha = 1;

    void Awake() override;
    void OnEnable() override;
};

// A warning that pulses: every 0.8 s it drops to 0.6 of its size and grows back over 0.2 s.
class WarningAnimationController : public eng::Component {
    ENG_COMPONENT(WarningAnimationController, eng::Component)
public:
    static constexpr float kPeriod = 0.8f, kShrink = 0.6f, kGrowTime = 0.2f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Sequence pulse();
    eng::Vec3 fullSize_ = eng::Vec3::one();
};

// Plays its sound when shown, if sound is switched on.
class playSounds : public eng::Component {
    ENG_COMPONENT(playSounds, eng::Component)
public:
    eng::Ref<eng::AudioSource> audioSource;

    void OnEnable() override;
};

// Shows a one-time animation at its first frame and records that it played.
class Animation_Controller : public eng::Component {
    ENG_COMPONENT(Animation_Controller, eng::Component)
public:
    eng::Ref<eng::GameObject> Anim1;

    void Start() override;
};

}  // namespace sf
