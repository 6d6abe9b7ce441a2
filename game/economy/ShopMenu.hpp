#pragma once
// How the shop screens reach the main menu: its controller's operations called by
// name (the shop does not depend on the menu's classes), and the generic popup filled
// through its by-name "setPopUp" operation with the list [title, message, button,
// action]. A missing menu or popup is skipped.
#include <string>
#include <string_view>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace sf {

struct ShopMenu {
    // Calls op on the menu controller; false when there is no menu or no such operation.
    static bool call(eng::Component* menu, std::string_view op);
    // The menu's button click sound.
    static void click(eng::Component* menu) { call(menu, "PlayBtnClick"); }
    // After weapon cash was spent: the counter text and the spend burst.
    static void showSpent(eng::Component* menu);
    // Switches the popup on and fills it.
    static void popUp(eng::GameObject* popup, const std::string& title, const std::string& message,
                      const std::string& button, const std::string& action);
};

}  // namespace sf
