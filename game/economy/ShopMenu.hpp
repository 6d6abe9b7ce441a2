#pragma once
// How the shop screens reach the main menu: the controller behind their `mainMenu`
// field (click sound, cash counter, spend burst) and the generic popup object they
// fill through GenericPopUp::setPopUp. A missing menu or popup is skipped.
#include <string>
#include <string_view>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace sf {

class MainMenuController;

struct ShopMenu {
    // The main menu controller `menu` is; null when it is missing or (logged) something else.
    static MainMenuController* controller(eng::Component* menu);
    // The menu's button click sound.
    static void click(eng::Component* menu);
    // The top bar's cash counter, re-read from the saved settings.
    static void updateCounter(eng::Component* menu);
    // The cash counter's spend burst.
    static void spendBurst(eng::Component* menu);
    // After weapon cash was spent: the counter text and the spend burst.
    static void showSpent(eng::Component* menu);
    // The same three by their menu operation names ("PlayBtnClick", "updateDollarsText",
    // "showSpendCurrencyParticles"); false for any other name or without a menu.
    static bool call(eng::Component* menu, std::string_view op);
    // Switches the popup on and fills it.
    static void popUp(eng::GameObject* popup, const std::string& title, const std::string& message,
                      const std::string& button, const std::string& action);
};

}  // namespace sf
