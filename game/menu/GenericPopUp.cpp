/*
 * Drives one shared dialog whose button behaviour is picked by a text action name. A caller fills
 * it through setPopUp or ShowPopup and switches the object on; the button press arrives at
 * PopUpAction, which compares the name and runs one branch. A name it does not know just closes
 * the dialog, so a misspelt action gives no error. The branches for missions, packs and the wheel
 * hand over to other components, reached by reference or by a world search, and skip that step
 * when none is found.
 */
#include "game/menu/GenericPopUp.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/DailySpinUIController.hpp"
#include "game/economy/Store.hpp"
#include "game/promotion/MissionItem.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GenericPopUp) {
    t.field("title", &GenericPopUp::title);
    t.field("msg", &GenericPopUp::msg);
    t.field("buttonText", &GenericPopUp::buttonText);
    t.field("action", &GenericPopUp::action);
    t.field("clicked", &GenericPopUp::clicked);
    t.field("popupSound", &GenericPopUp::popupSound);
    t.field("closeButton", &GenericPopUp::closeButton);
    t.op("PopUpAction", &GenericPopUp::PopUpAction);
    t.op("closePopUp", &GenericPopUp::closePopUp);
    t.op("Sound", &GenericPopUp::Sound);
}

// Leaves gameAction alone: a dialog filled here with the action "free" runs the callback of the
// last ShowPopup.
void GenericPopUp::setPopUp(std::string label, std::string des, std::string btnText, std::string act) {
    title_ = std::move(label);
    msg_ = std::move(des);
    button_ = std::move(btnText);
    action = std::move(act);
    if (auto* t = title.get()) t->text = title_;
    if (auto* t = msg.get()) t->text = msg_;
    if (auto* t = buttonText.get()) t->text = button_;
}

void GenericPopUp::ShowPopup(std::string label, std::string des, std::string btnText, std::string act,
                             Action toPerform) {
    setPopUp(std::move(label), std::move(des), std::move(btnText), std::move(act));
    gameAction = std::move(toPerform);
}

void GenericPopUp::registerGame(MissionItem* g) { game = g; }

void GenericPopUp::PopUpAction() {
    Sound(clicked);
    if (action == "ok") {
        closePopUp();
    } else if (action == "PolicyYes") {
        // Agreed once is agreed for good; the panel stays for the player to close.
        eng::Prefs::instance().setFloat("PolicyAgreed", 1.0f);
    } else if (action == "OnMission") {
        if (auto* card = game.get()) card->OnMission();
        closePopUp();
    } else if (action == "WatchPackAd") {
        // Closed before the store is called, so a dialog that WatchAddConfirmed might open here is
        // not closed again by this press.
        closePopUp();
        if (auto* store = world().findObjectOfType<Store>(true)) store->WatchAddConfirmed();
    } else if (action == "free") {
        // Copied: the callback may refill this popup.
        if (Action act = gameAction) act();
        closePopUp();
    } else if (action == "playSpin") {
        // Closed first: the wheel answers a short purse in this same popup ("Warning").
        closePopUp();
        if (auto* spin = world().findObjectOfType<DailySpinUIController>(true)) spin->checkAndSpin();
    } else {
        closePopUp();
    }
}

void GenericPopUp::closePopUp() { gameObject().setActive(false); }

void GenericPopUp::Sound(const std::string& aud) {
    // Only the exact text "True" lets a clip play; "true" or "1" keeps it silent.
    if (GameConfiguration::GetStringGameKeyValue("Sounds") != "True") return;
    if (aud.empty()) return;
    if (auto* source = getComponent<eng::AudioSource>()) source->PlayOneShot(aud);
}

}  // namespace sf
