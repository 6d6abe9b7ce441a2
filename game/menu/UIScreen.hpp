#pragma once
// One main-menu screen panel: fades its group in and out and wires its own
// navigation buttons to the menu controller.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/UiEvent.hpp"

namespace eng {
class Button;
class CanvasGroup;
}  // namespace eng

namespace sf {

// The main-menu screens; the values are fixed (scene data uses names or numbers).
enum class UIScreenType {
    MainMenu = 0,
    Settings = 1,
    LevelSelection = 2,
    ModeSelection = 3,
    SkinSelection = 4,
    DifficultyChoose = 5,
    Loading = 6,
    Store = 7,
    DailySpin = 8,
};
inline constexpr int kUIScreenTypeCount = 9;
// The enumeration name ("MainMenu", ...); "UIScreenType(n)" for a value outside it.
std::string screenTypeName(UIScreenType type);

// A button and the screen it opens.
struct NavigationPair {
    eng::Ref<eng::Button> button;
    UIScreenType screen = UIScreenType::MainMenu;
};

class UIScreen : public eng::Component {
    ENG_COMPONENT(UIScreen, eng::Component)
public:
    using Action = std::function<void()>;

    bool visibility = true;
    bool isFading = false;
    float targetAlpha = 1;
    float currentVelocity = 0;
    float timeToFade = 0.15f;
    Action _postFadeAction;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    UIScreenType screenID = UIScreenType::MainMenu;
    std::vector<NavigationPair> ButtonToScreenList;
    eng::Ref<eng::Button> backButton;
    eng::UiEvent OnShow;
    eng::UiEvent OnHide;

    void Show(Action postFadeAction = nullptr);
    void Hide(Action postFadeAction = nullptr);
    bool isVisible() const { return visibility; }
    // Stores the value and fades toward it; keeps the stored action, calls no listeners.
    void setVisible(bool value);
    void ToggleInteractivity(bool val);
    static bool IsApproximately(float a, float b, float tolerance);

    // Operations for scene bindings (no post-fade action).
    void ShowOp() { Show(); }
    void HideOp() { Hide(); }

    void Awake() override;
    void Update() override;

private:
    eng::CanvasGroup* group();
};

}  // namespace sf
