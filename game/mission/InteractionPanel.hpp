#pragma once
// The objective-complete panel: it grows in when shown, then the story controller
// types its message ("Congrats! ... Objective n is completed.") into the description
// and hides the panel a second after the last character.
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class Text;
}

namespace sf {

class InteractionPanel : public eng::Component {
    ENG_COMPONENT(InteractionPanel, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    eng::Ref<eng::Text> description;
    float typeCharacterOffset = 0;  // seconds per typed character
    std::string message;
    bool isScaling = false;
    float targetScale = 0;
    float currentScale = 0;
    float currentVelocity = 0;
    float timeToScale = 0.15f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void InitPanel(int index);  // 1-based objective number
    void ResetPanel();
    static bool IsApproximately(float a, float b, float tolerance);
};

}  // namespace sf
