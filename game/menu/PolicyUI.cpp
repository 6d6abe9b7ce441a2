/*
 * Opens the privacy address that matches the account set on the component, using the engine's URL
 * service.
 */
#include "game/menu/PolicyUI.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/services/Services.hpp"

namespace sf {

using Accounts = PolicyUI::Accounts;
ENG_REGISTER_ENUM(Accounts, {"Orvane", 0}, {"Pellum", 1}, {"Strake", 2});

ENG_REGISTER_COMPONENT(PolicyUI) {
    t.field("accountName", &PolicyUI::accountName);
    t.op("PrivacyPolicyBtn", &PolicyUI::PrivacyPolicyBtn);
}

void PolicyUI::PrivacyPolicyBtn() {
    auto& urls = eng::Services::instance().urls();
    // Orvane matches neither branch, so a press does nothing for it.
    if (accountName == Accounts::Strake)
        urls.open(strakePrivacyAddress);
    else if (accountName == Accounts::Pellum)
        urls.open(pellumPrivacyAddress);
}

}  // namespace sf
