/*
 * Show() and Hide() only record a target alpha, switch input and call listeners; Update() does the
 * fading frame by frame and runs the post-fade action when the target is reached. Awake() connects
 * the navigation and back buttons to MainMenuController, which decides what screen comes next.
 * group() supplies the CanvasGroup to both the fade and the input switch, fetching it when it is
 * not yet set.
 */
#include "game/menu/UIScreen.hpp"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/menu/MainMenuController.hpp"

namespace sf {

ENG_REGISTER_ENUM(UIScreenType, {"MainMenu", 0}, {"Settings", 1}, {"LevelSelection", 2}, {"ModeSelection", 3},
                  {"SkinSelection", 4}, {"DifficultyChoose", 5}, {"Loading", 6}, {"Store", 7}, {"DailySpin", 8});

ENG_REGISTER_RECORD(NavigationPair) {
    r.field("button", &NavigationPair::button);
    r.field("screen", &NavigationPair::screen);
}

std::string screenTypeName(UIScreenType type) {
    for (auto& [name, value] : eng::EnumTable<UIScreenType>::data().entries)
        if (value == static_cast<int>(type)) return name;
    return "UIScreenType(" + std::to_string(static_cast<int>(type)) + ")";
}

ENG_REGISTER_COMPONENT(UIScreen) {
    t.field("visibility", &UIScreen::visibility);
    t.field("isFading", &UIScreen::isFading);
    t.field("targetAlpha", &UIScreen::targetAlpha);
    t.field("currentVelocity", &UIScreen::currentVelocity);
    t.field("timeToFade", &UIScreen::timeToFade);
    t.field("canvasGroup", &UIScreen::canvasGroup);
    t.field("screenID", &UIScreen::screenID);
    t.field("ButtonToScreenList", &UIScreen::ButtonToScreenList);
    t.field("backButton", &UIScreen::backButton);
    t.field("OnShow", &UIScreen::OnShow);
    t.field("OnHide", &UIScreen::OnHide);
    t.op("Show", &UIScreen::ShowOp);
    t.op("Hide", &UIScreen::HideOp);
    t.op("ToggleInteractivity", &UIScreen::ToggleInteractivity);
    t.validate([](const UIScreen& s, std::vector<std::string>& errs) {
        if (!(s.timeToFade >= 0)) errs.push_back("timeToFade must not be negative");
    });
}

eng::CanvasGroup* UIScreen::group() {
    // The controller may read or drive a panel before the panel's own creation ran.
    if (!canvasGroup) canvasGroup = getComponent<eng::CanvasGroup>();
    return canvasGroup.get();
}

void UIScreen::Awake() {
    canvasGroup = getComponent<eng::CanvasGroup>();
    for (auto& pair : ButtonToScreenList) {
        auto* button = pair.button.get();
        if (!button) continue;
        // The target is captured by value, so the listener does not depend on the list element.
        // The controller is looked up at click time; a click without one does nothing.
        UIScreenType target = pair.screen;
        button->onClick.addListener([target](const eng::Value&) {
            if (auto* menu = MainMenuController::instance.get()) menu->GoToScreen(target);
        });
    }
    if (auto* back = backButton.get()) {
        back->onClick.addListener([](const eng::Value&) {
            if (auto* menu = MainMenuController::instance.get()) menu->GoBack();
        });
    }
}

// The new action replaces the stored one, even with null, so the action of an interrupted fade is
// dropped. Listeners run last and see the finished state; one that calls Hide() therefore wins.
void UIScreen::Show(Action postFadeAction) {
    visibility = true;
    isFading = true;
    targetAlpha = 1;
    ToggleInteractivity(true);
    _postFadeAction = std::move(postFadeAction);
    OnShow.invoke({}, name());
}

// Input is blocked right away, before the panel has faded, so clicks during the fade-out no longer
// land on it.
void UIScreen::Hide(Action postFadeAction) {
    visibility = false;
    isFading = true;
    targetAlpha = 0;
    ToggleInteractivity(false);
    _postFadeAction = std::move(postFadeAction);
    OnHide.invoke({}, name());
}

// Unlike Show() and Hide(), this leaves blocksRaycasts as it was. The kept action runs when this
// fade ends, even if it already ran after an earlier one.
void UIScreen::setVisible(bool value) {
    visibility = value;
    targetAlpha = value ? 1.0f : 0.0f;
    isFading = true;
}

void UIScreen::ToggleInteractivity(bool val) {
    if (auto* g = group()) g->blocksRaycasts = val;
}

bool UIScreen::IsApproximately(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

void UIScreen::Update() {
    if (!isFading) return;
    auto* g = group();
    if (!g) {
        // Nothing to fade: the fade is over at once.
        isFading = false;
        if (_postFadeAction) _postFadeAction();
        return;
    }
    // Starts from the group's actual alpha, so a Hide() arriving at 0.6 fades down from 0.6 and
    // does not jump to 1 first.
    float alpha = eng::mathf::smoothDamp(g->alpha, targetAlpha, currentVelocity, timeToFade,
                                    std::numeric_limits<float>::infinity(), world().time().deltaTime());
    g->alpha = alpha;
    // Snaps the last hundredth, for example 0.994 to 1. A panel already at its target also ends
    // here on its next Update(), so the action still runs. isFading is cleared before the action,
    // so a fade started by the action is not switched off again.
    if (IsApproximately(alpha, targetAlpha, 0.01f)) {
        g->alpha = targetAlpha;
        isFading = false;
        // Copied: the action may start another fade that replaces the stored one.
        if (Action action = _postFadeAction) action();
    }
}

}  // namespace sf
