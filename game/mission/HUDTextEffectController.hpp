#pragma once
// A floating HUD text (the head-shot popup): each time it is switched on it plays its
// sound, starts opaque at (0, 50, 0) and drifts up while fading, then hides itself.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

namespace sf {

class HUDTextEffectController : public eng::Component {
    ENG_COMPONENT(HUDTextEffectController, eng::Component)
public:
    eng::Ref<eng::Text> text;
    eng::Color col;
    eng::Ref<eng::AudioSource> sound;  // may be absent

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool running_ = false;
};

}  // namespace sf
