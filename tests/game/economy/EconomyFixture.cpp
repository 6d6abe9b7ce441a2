/*
 * Registers two components under the engine's component macro and binds their methods to operation
 * names for calls by name.
 */
#include "EconomyFixture.hpp"

namespace econtest {

ENG_REGISTER_COMPONENT(EconomyTestMenu) {
    t.op("PlayBtnClick", &EconomyTestMenu::PlayBtnClick);
    t.op("updateDollarsText", &EconomyTestMenu::updateDollarsText);
    t.op("showSpendCurrencyParticles", &EconomyTestMenu::showSpendCurrencyParticles);
}

ENG_REGISTER_COMPONENT(EconomyTestPopup) { t.op("setPopUp", &EconomyTestPopup::setPopUp); }

}  // namespace econtest
