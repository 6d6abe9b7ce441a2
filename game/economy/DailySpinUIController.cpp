/*
 * Carries a spin from the button press to the payout. ButtonPressed chooses between a free draw
 * and a paid one, the wheel in refBonus makes the draw, and spinComplete takes the resulting prize
 * code, settles the free-spin timer and pays through showRewardPopUp; rewardOK then closes the
 * reward. The play, buy and back buttons stay locked from an accepted draw until spinComplete, so
 * they cannot start a second spin or leave during the first. Update redraws the count and the
 * countdown from saved values and the manager.
 */
#include "game/economy/DailySpinUIController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/DailyBonusController.hpp"
#include "game/economy/DailySpinManager.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

void pressable(const eng::Ref<eng::Button>& b, bool on) {
    if (auto* button = b.get()) button->interactable = on;
}

void refreshMenuCash() {
    if (auto* menu = MainMenuController::instance.get()) menu->updateDollarsText();
}

// Fills the main menu's popup and switches it on; nothing without a menu.
void menuPopup(const std::string& title, const std::string& message, const std::string& button,
               const std::string& action) {
    auto* menu = MainMenuController::instance.get();
    auto* go = menu ? menu->genericPopup.get() : nullptr;
    auto* popup = go ? go->getComponent<GenericPopUp>() : nullptr;
    if (!popup) return;
    go->setActive(true);
    popup->ShowPopup(title, message, button, action, nullptr);
}

}  // namespace

// Fields and operations are bound by these strings, so the odd spellings have to stay in step with
// the scene data that uses them. manager and storeManager are not bound; Awake looks them up.
ENG_REGISTER_COMPONENT(DailySpinUIController) {
    t.field("refBonus", &DailySpinUIController::refBonus);
    t.field("playBtn", &DailySpinUIController::playBtn);
    t.field("buyspinBtn", &DailySpinUIController::buyspinBtn);
    t.field("rewardPanel", &DailySpinUIController::rewardPanel);
    t.field("ClaimPanel", &DailySpinUIController::ClaimPanel);
    t.field("rewardText2", &DailySpinUIController::rewardText2);
    t.field("spinsAvailable", &DailySpinUIController::spinsAvailable);
    t.field("RemaingingSpins", &DailySpinUIController::RemaingingSpins);
    t.field("BuyPanel", &DailySpinUIController::BuyPanel);
    t.field("FreeSpinPanel", &DailySpinUIController::FreeSpinPanel);
    t.field("HR", &DailySpinUIController::HR);
    t.field("Min", &DailySpinUIController::Min);
    t.field("Sec", &DailySpinUIController::Sec);
    t.field("backSpin", &DailySpinUIController::backSpin);
    t.field("isFreeSpin", &DailySpinUIController::isFreeSpin);
    t.op("ButtonPressed", &DailySpinUIController::ButtonPressed);
    t.op("checkAndSpin", &DailySpinUIController::checkAndSpin);
    t.op("PurchaseSpingByPlay", &DailySpinUIController::PurchaseSpingByPlay);
    t.op("showRewardPopUp", &DailySpinUIController::showRewardPopUp);
    t.op("rewardOK", &DailySpinUIController::rewardOK);
    t.op("ClaimPanelOff", &DailySpinUIController::ClaimPanelOff);
    t.op("BackSpin", &DailySpinUIController::BackSpin);
}

// The amounts named here are paid separately in showRewardPopUp, so both tables must change
// together: code 5 promises 3000 cash here and adds 3000 there.
const char* DailySpinUIController::rewardText(int id) {
    switch (id) {
        case 1: return "You have unlocked shotgun";
        case 2: return "you have unlocked Sniper";
        case 3: return "you have got 2000 Cash";
        case 4: return "You have unlocked MP5";
        case 5: return "you have got 3000 Cash";
        case 6: return "You have got 3 free health kits";
        case 7: return "You have got 1 free health kit";
        case 8: return "you have got 1500 Cash";
        default: return nullptr;
    }
}

void DailySpinUIController::Awake() {
    if (!manager) manager = world().findObjectOfType<DailySpinManager>(true);
    if (!storeManager) storeManager = world().findObjectOfType<StoreManager>(true);
}

void DailySpinUIController::Start() {
    // Second try for a manager that Awake did not find. Without one, Update shows no countdown and
    // Play skips the timer check.
    if (!manager) manager = world().findObjectOfType<DailySpinManager>(true);
    auto& prefs = eng::Prefs::instance();
    // Only a missing key is seeded with 1; a saved 0 stays 0 and takes the branch below.
    if (!prefs.hasKey(StoreManager::spinsKey)) GameConfiguration::SetIntegerGameKeyValue(StoreManager::spinsKey, 1);
    if (GameConfiguration::GetIntegerGameKeyValue(StoreManager::spinsKey) <= 0) {
        // Within this class only spinComplete makes this button pressable again, for example after
        // a spin bought with buyspinBtn.
        pressable(playBtn, false);
        setText(RemaingingSpins, "Remaining Spins  0");
        return;
    }
    showSpinCount();
}

void DailySpinUIController::showSpinCount() {
    setText(RemaingingSpins,
            "Remaining Spins  " + std::to_string(GameConfiguration::GetIntegerGameKeyValue(StoreManager::spinsKey)));
}

void DailySpinUIController::Update() {
    if (!eng::Prefs::instance().hasKey(StoreManager::spinsKey))
        GameConfiguration::SetIntegerGameKeyValue(StoreManager::spinsKey, 1);
    showSpinCount();
    auto* m = manager.get();
    if (!m) return;
    // While the free spin is on offer the clock is pinned to zero and the elapsed time is not
    // read. The two panels are always switched as opposites.
    if (m->isSpinAvailable) {
        setText(HR, "00");
        setText(Min, ":00");
        setText(Sec, ":00");
        show(FreeSpinPanel, true);
        show(BuyPanel, false);
        return;
    }
    setText(HR, std::to_string(23 - m->hours()));
    setText(Min, ":" + std::to_string(59 - m->Min()));
    setText(Sec, ":" + std::to_string(60 - m->Sec()));
    show(FreeSpinPanel, false);
    show(BuyPanel, true);
}

void DailySpinUIController::setBackButton(bool on) {
    if (auto* back = backSpin.get())
        if (auto* button = back->getComponent<eng::Button>()) button->interactable = on;
}

void DailySpinUIController::ButtonPressed(std::string action) {
    if (action == "Play") {
        // The free spin only while it is on offer: once its prize was paid it is gone
        // until the timer offers the next, and Play offers a paid spin instead.
        if (auto* m = manager.get(); m && !m->isSpinAvailable) {
            // Only asks; nothing is drawn or charged until the player accepts the popup.
            PurchaseSpingByPlay();
            return;
        }
        auto* wheel = refBonus.get();
        // Sectors that cannot be drawn from leave the screen as it was.
        if (!wheel || !wheel->ChoiceRandom(true)) return;
        // Locked only after the draw was accepted. spinComplete unlocks the buttons, so a draw
        // that never reports back would leave the player stuck on this screen.
        pressable(playBtn, false);
        pressable(buyspinBtn, false);
        isFreeSpin = true;
        setBackButton(false);
    } else if (action == "buySpin") {
        // Cleared before the cash check, so it stays false even when the spin is refused.
        isFreeSpin = false;
        checkAndSpin();
    }
    // "Exit": the button's own navigation does the rest.
}

void DailySpinUIController::checkAndSpin() {
    // Exactly 1000 is enough and leaves 0; 999 brings up the warning and leaves wheel and buttons
    // untouched.
    if (StoreManager::GetTotalCashCount() < kSpinPrice) {
        menuPopup("Warning", "Sorry ! \n You are out of Cash now.", "OK", "ok");
        return;
    }
    // The draw comes first: a wheel that cannot be drawn from charges nothing.
    auto* wheel = refBonus.get();
    if (!wheel || !wheel->ChoiceRandom(false)) return;
    pressable(buyspinBtn, false);
    pressable(playBtn, false);
    setBackButton(false);
    // Charged when the spin starts, not when the prize is paid: a paid spin that lands on code 3
    // costs 1000 now and adds 2000 later, a net gain of 1000.
    StoreManager::consumeCash(kSpinPrice);
    refreshMenuCash();
}

void DailySpinUIController::PurchaseSpingByPlay() {
    menuPopup("No spin available", "Do you want to Spin for 1000 Cash?", "YES", "playSpin");
}

// Settles a finished spin: choice is the prize code, val is true for the free spin. A paid spin
// skips the timer block, since checkAndSpin has already taken its price and the next free spin
// must not move.
void DailySpinUIController::spinComplete(int choice, bool val) {
    auto* m = manager.get();
    lastSpinFree_ = val;
    if (val) {
        // Tests the field, not the saved count. With its default of 0 the login day advances and
        // no saved spin is consumed.
        if (spinsAvailable <= 0) {
            if (m) m->UpdateNextDay();
        } else {
            StoreManager::consumeSpin();
            spinsAvailable = GameConfiguration::GetIntegerGameKeyValue(StoreManager::spinsKey);
        }
        // The free spin is used up the moment its prize is paid, not when the reward
        // panel is closed: leaving the menu (or the game) before pressing OK must not
        // offer it a second time.
        DailySpinManager::storeNow(DailySpinManager::lastSpinKey);
        GameConfiguration::SetStringGameKeyValue(DailySpinManager::spinAvailableKey, "true");
        if (m) m->isSpinAvailable = false;
    }
    if (m && m->isSpinAvailable) pressable(playBtn, true);
    pressable(buyspinBtn, true);
    // This call credits the prize as well as showing it, so it must run once per spin.
    showRewardPopUp(choice);
    pressable(playBtn, true);
    setBackButton(true);
}

// Pays the prize and then opens the reward panel; each call pays again. An unknown code pays
// nothing and is logged, but the panel still opens with whatever text it held before.
void DailySpinUIController::showRewardPopUp(int id) {
    const char* text = rewardText(id);
    if (text) setText(rewardText2, text);
    switch (id) {
        // Weapons are flags, so winning an owned one writes 1 again and gives no substitute prize.
        case 1: GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::shotgun, 1); break;
        case 2: GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::amSniper, 1); break;
        case 4: GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::mp5, 1); break;
        case 3: StoreManager::addCash(2000); refreshMenuCash(); break;
        case 5: StoreManager::addCash(3000); refreshMenuCash(); break;
        case 8: StoreManager::addCash(1500); refreshMenuCash(); break;
        case 6: StoreManager::Credit(GameConfiguration::inv_count, 3); break;
        case 7: StoreManager::Credit(GameConfiguration::inv_count, 1); break;
        default: eng::Log::write("DailySpinUIController: prize code " + std::to_string(id) + " pays nothing"); break;
    }
    show(rewardPanel, true);
    showSpinCount();
}

// For a free spin the timer is stamped a second time here, replacing the stamp from spinComplete:
// a prize paid at 10:00:00 and confirmed at 10:00:20 counts its 23 hours from 10:00:20.
void DailySpinUIController::rewardOK() {
    show(rewardPanel, false);
    show(ClaimPanel, true);
    // Only the free spin restarts the timer; a paid spin taken through the offer popup
    // after a free one keeps isFreeSpin set but must not push the next free spin back.
    if (isFreeSpin && lastSpinFree_) DailySpinManager::storeNow(DailySpinManager::lastSpinKey);
    GameConfiguration::SetStringGameKeyValue(DailySpinManager::spinAvailableKey, "true");
    if (auto* m = manager.get()) {
        m->CheckatStart();
        // Must follow CheckatStart, so that the offer ends up withdrawn whatever that check
        // decided. This applies after paid prizes too.
        m->isSpinAvailable = false;
    }
}

void DailySpinUIController::ClaimPanelOff() { show(ClaimPanel, false); }

// Nothing in this class shows the back button again, so whatever reopens the screen has to switch
// on both objects.
void DailySpinUIController::BackSpin() {
    show(backSpin, false);
    gameObject().setActive(false);
}

}  // namespace sf
