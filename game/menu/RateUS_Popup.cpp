/*
 * Keeps one rating prompt alive across scenes and decides when it opens. Defaultpopup can open it
 * on each call after the first recorded one, while CheckRateUS counts calls in the surviving
 * object. Both stay quiet once the isRated key is set, which the rate button does; the no button
 * just hides the popup, so it can return.
 */
#include "game/menu/RateUS_Popup.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Text.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RateUS_Popup) {
    t.field("displayPopupAfter", &RateUS_Popup::displayPopupAfter);
    t.field("popUp", &RateUS_Popup::popUp);
    t.field("rateUScount", &RateUS_Popup::rateUScount);
    t.field("textObject", &RateUS_Popup::textObject);
    t.op("Defaultpopup", &RateUS_Popup::Defaultpopup);
    t.op("CheckRateUS", &RateUS_Popup::CheckRateUS);
    t.op("SetGameAsRated", &RateUS_Popup::SetGameAsRated);
    t.op("btnRateClick", &RateUS_Popup::btnRateClick);
    t.op("btnNoClick", &RateUS_Popup::btnNoClick);
}

void RateUS_Popup::Awake() {
    if (!instance) {
        instance = this;
        world().dontDestroyOnLoad(&gameObject());
    } else if (instance != this) {
        // The menu scene brings a copy on every visit; the first one keeps its count.
        world().destroy(&gameObject());
    }
}

void RateUS_Popup::Start() {
    if (auto* text = textObject.get()) text->text = "Please take a moment to rate \n" + productName + " !";
}

// A duplicate destroyed from Awake must not clear the reference to the surviving object, hence the
// comparison.
void RateUS_Popup::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RateUS_Popup::Defaultpopup() {
    if (GameConfiguration::GetIntegerGameKeyValue(isPlayedOnce) != 1) {
        GameConfiguration::SetIntegerGameKeyValue(isPlayedOnce, 1);  // never on the very first call
        return;
    }
    if (GameConfiguration::GetIntegerGameKeyValue(isRated) == 0)
        if (auto* p = popUp.get()) p->setActive(true);
}

// With displayPopupAfter at 3, calls one to three only count; the fourth makes 4 > 3, resets the
// count to 0 and opens the popup.
void RateUS_Popup::CheckRateUS() {
    if (GameConfiguration::GetIntegerGameKeyValue(isRated) != 0) return;
    if (++rateUScount > displayPopupAfter) {
        rateUScount = 0;
        if (auto* p = popUp.get()) p->setActive(true);
    }
}

void RateUS_Popup::SetGameAsRated() { GameConfiguration::SetIntegerGameKeyValue(isRated, 1); }

// The press itself counts as rated, since no result comes back from the opened page.
void RateUS_Popup::btnRateClick() {
    auto& services = eng::Services::instance();
    services.urls().open(storeDetailsAddress + services.identity().applicationId());
    if (auto* p = popUp.get()) p->setActive(false);
    SetGameAsRated();
}

void RateUS_Popup::btnNoClick() {
    if (auto* p = popUp.get()) p->setActive(false);
}

}  // namespace sf
