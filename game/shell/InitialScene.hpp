#pragma once
// The boot loading bar: a fixed, purely cosmetic animation (it waits for no load and
// is simply replaced when the main menu arrives).
#include "engine/core/Component.hpp"

namespace eng {
class Slider;
}

namespace sf {

class InitialScene : public eng::Component {
    ENG_COMPONENT(InitialScene, eng::Component)
public:
    eng::Ref<eng::Slider> sldr_Loading;  // 0..1

    void Start() override;

private:
    eng::Sequence AnimateBar();
    void setBar(float v);
};

}  // namespace sf
