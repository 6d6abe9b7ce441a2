/*
 * Registers two test components with the engine under string names: a popup with four fields and
 * two callable operations, and a menu holding one popup field.
 */
#include "MissionFixture.hpp"

namespace promotest {

ENG_REGISTER_COMPONENT(PromoTestPopUp) {
    t.field("title", &PromoTestPopUp::title);
    t.field("msg", &PromoTestPopUp::msg);
    t.field("buttonText", &PromoTestPopUp::buttonText);
    t.field("action", &PromoTestPopUp::action);
    t.op("PopUpAction", &PromoTestPopUp::PopUpAction);
    t.op("registerGame", &PromoTestPopUp::registerGame);
}

ENG_REGISTER_COMPONENT(PromoTestMenu) { t.field("genericPopup", &PromoTestMenu::genericPopup); }

}  // namespace promotest
