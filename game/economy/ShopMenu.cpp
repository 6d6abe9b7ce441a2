#include "game/economy/ShopMenu.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace sf {

bool ShopMenu::call(eng::Component* menu, std::string_view op) {
    if (!menu) return false;
    std::string err;
    if (menu->call(op, {}, nullptr, &err)) return true;
    eng::Log::write("[Shop] menu " + menu->name() + " cannot run " + std::string(op) + ": " + err);
    return false;
}

void ShopMenu::showSpent(eng::Component* menu) {
    call(menu, "updateDollarsText");
    call(menu, "showSpendCurrencyParticles");
}

void ShopMenu::popUp(eng::GameObject* popup, const std::string& title, const std::string& message,
                     const std::string& button, const std::string& action) {
    if (!popup) return;
    popup->setActive(true);
    eng::ValueList texts{title, message, button, action};
    if (popup->sendMessage("setPopUp", eng::Value(texts)) == 0)
        eng::Log::write("[Shop] popup " + popup->name() + " has no setPopUp");
}

}  // namespace sf
