#pragma once
// A popup that scales in and out (or slides in from a screen edge) with a title, a
// description and up to two buttons, each running its own action. Closing is up to
// the actions (Dismiss).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class AudioSource;
class Button;
class CanvasGroup;
class Text;
}  // namespace eng

namespace sf {

enum class UIPopupType { OneButtonPopup = 0, TwoButtonPopup = 1, LoadingPopup = 2 };
enum class PopupInEffects { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// A button's caption and what it does.
struct UIPopupButton {
    std::string caption;
    std::function<void()> action;
};

// Slides its rectangle from `startPosition` to where the scene put it, each time it
// is enabled.
class UIElementAnimation : public eng::Component {
    ENG_COMPONENT(UIElementAnimation, eng::Component)
public:
    eng::Vec3 startPosition{};
    float duration = 0.3f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Vec2 home_{};
};

class UIPopup : public eng::Component {
    ENG_COMPONENT(UIPopup, eng::Component)
public:
    bool visibility = true;
    bool isScaling = false;
    float targetScale = 0;
    float currentScale = 0;
    float currentVelocity = 0;
    float timeToScale = 0.15f;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> description;
    eng::Ref<eng::Text> button1Text;
    eng::Ref<eng::Text> button2Text;
    eng::Ref<eng::Button> button1;
    eng::Ref<eng::Button> button2;
    eng::Ref<eng::GameObject> buttons;
    eng::Ref<UIElementAnimation> uiCom;
    eng::Ref<eng::AudioSource> audioSource;

    void Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
              const std::vector<UIPopupButton>& buttonparams);
    void Show(PopupInEffects effect, UIPopupType type, const std::string& titleText,
              const std::string& descriptionText, const std::vector<UIPopupButton>& buttonparams);
    void Dismiss();
    bool isVisible() const { return visibility; }

    void Awake() override;
    void Update() override;

private:
    void reset();
    void fill(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
              const std::vector<UIPopupButton>& buttonparams);
    void applyScale(float s);
};

}  // namespace sf
