/*
 * Stateless helpers through which the shop screens drive the main menu and fill popups. The menu
 * helpers all go through controller(), which turns the generic component reference into the
 * concrete controller, so the null and type checks sit in one place. popUp() works apart from
 * them, on the popup object it is handed.
 */
#include "game/economy/ShopMenu.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"

namespace sf {

MainMenuController* ShopMenu::controller(eng::Component* menu) {
    if (!menu) return nullptr;
    // A reference to some other component type is logged with its name and real type, while a
    // missing menu stays silent.
    auto* c = dynamic_cast<MainMenuController*>(menu);
    if (!c) eng::Log::write("[Shop] menu " + menu->name() + " is a " + menu->typeInfo().name + ", not a MainMenuController");
    return c;
}

void ShopMenu::click(eng::Component* menu) {
    if (auto* c = controller(menu)) c->PlayBtnClick();
}

void ShopMenu::updateCounter(eng::Component* menu) {
    if (auto* c = controller(menu)) c->updateDollarsText();
}

void ShopMenu::spendBurst(eng::Component* menu) {
    if (auto* c = controller(menu)) c->showSpendCurrencyParticles();
}

void ShopMenu::showSpent(eng::Component* menu) {
    updateCounter(menu);
    spendBurst(menu);
}

// The name must match exactly, case included. The menu is checked first, so an unknown name is
// logged only when there is a controller to call.
bool ShopMenu::call(eng::Component* menu, std::string_view op) {
    auto* c = controller(menu);
    if (!c) return false;
    if (op == "PlayBtnClick") c->PlayBtnClick();
    else if (op == "updateDollarsText") c->updateDollarsText();
    else if (op == "showSpendCurrencyParticles") c->showSpendCurrencyParticles();
    else {
        eng::Log::write("[Shop] no menu call " + std::string(op));
        return false;
    }
    return true;
}

void ShopMenu::popUp(eng::GameObject* popup, const std::string& title, const std::string& message,
                     const std::string& button, const std::string& action) {
    if (!popup) return;
    // The object is switched on before the lookup, so it stays on even when it has no GenericPopUp
    // to fill.
    popup->setActive(true);
    if (auto* p = popup->getComponent<GenericPopUp>())
        p->setPopUp(title, message, button, action);
    else
        eng::Log::write("[Shop] popup " + popup->name() + " has no GenericPopUp");
}

}  // namespace sf
