/*
 * Unlocks equipment packs by two routes that meet in unlock(). On the video route WatchRewardedAdd
 * makes the offer, WatchAddConfirmed plays the video and VideoCompleteCallback counts down until
 * nothing is left; on the purchase route BuyAmmo starts the payment and PurchaseSuccesfull ends
 * it. unlock() then saves the bonus, hands it to a running mission, marks the pack's labels,
 * resumes play and shows the result. Videos and payments finish later through callbacks, so each
 * one carries its own pack number and checks that the store still exists.
 */
#include "game/economy/Store.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

IntegrationManager* integration() { return IntegrationManager::Instance.get(); }

// Null both when the reference is unset and when the object has no GenericPopUp, so callers need a
// single test.
GenericPopUp* popupOn(const eng::Ref<eng::GameObject>& go) {
    auto* g = go.get();
    return g ? g->getComponent<GenericPopUp>() : nullptr;
}

// The main menu's popup object, when the menu is the running screen.
eng::GameObject* menuPopupObject() {
    auto* menu = MainMenuController::instance.get();
    return menu ? menu->genericPopup.get() : nullptr;
}

// The mission scene's counterpart of menuPopupObject(); null when no HUD is present.
eng::GameObject* hudPopupObject() {
    auto* hud = UIController::instanse.get();
    return hud ? hud->genericPopup.get() : nullptr;
}

// The three packs; the last column is the inventory slot the live player gets. Packs 1
// and 3 both enable slot 5: which weapon sits in a slot is scene data.
const Store::PackContents kPacks[Store::kPackCount] = {
    {30, 100, 100, "shotgun", 100, 30, 30, 10, 100, 5},
    {60, 300, 200, "mp5", 300, 30, 60, 10, 200, 4},
    {90, 600, 300, "amSniper", 600, 30, 90, 10, 300, 5},
};

const char* const kFixedPrices[Store::kPackCount] = {"1.99", "4.99", "9.99"};

}  // namespace

ENG_REGISTER_COMPONENT(Store) {
    t.field("packNumber", &Store::packNumber);
    t.field("genericPopup", &Store::genericPopup);
    t.field("txt_price", &Store::txt_price);
    t.field("price_Pack1", &Store::price_Pack1);
    t.field("price_Pack2", &Store::price_Pack2);
    t.field("price_Pack3", &Store::price_Pack3);
    t.field("remainingVids1", &Store::remainingVids1);
    t.field("remainingVids2", &Store::remainingVids2);
    t.field("remainingVids3", &Store::remainingVids3);
    t.field("adsRemaining1", &Store::adsRemaining1);
    t.field("adsRemaining2", &Store::adsRemaining2);
    t.field("adsRemaining3", &Store::adsRemaining3);
    t.field("pack_ids", &Store::pack_ids);
    t.field("currPackNum", &Store::currPackNum);
    t.op("WatchRewardedAdd", &Store::WatchRewardedAdd);
    t.op("WatchAddConfirmed", &Store::WatchAddConfirmed);
    t.op("VideoCompleteCallback", &Store::VideoCompleteCallback);
    t.op("BuyAmmo", &Store::BuyAmmo);
    t.op("PurchaseSuccesfull", &Store::PurchaseSuccesfull);
    // A count below 0 could never reach the step from 1 to 0 that unlocks a pack, since
    // VideoCompleteCallback ignores anything at or below 0. Such scene data is reported here.
    t.validate([](const Store& s, std::vector<std::string>& errs) {
        const int counts[] = {s.adsRemaining1, s.adsRemaining2, s.adsRemaining3};
        for (int i = 0; i < Store::kPackCount; ++i)
            if (counts[i] < 0) errs.push_back("adsRemaining" + std::to_string(i + 1) + " is negative");
    });
}

// Packs are numbered from 1 and the table from 0, so pack 3 is kPacks[2], while 0 and 4 give null.
// Other methods use this as their test for a valid pack number.
const Store::PackContents* Store::contents(int packNum) {
    return packNum >= 1 && packNum <= kPackCount ? &kPacks[packNum - 1] : nullptr;
}

// Hands out a pointer to the field itself, so callers can count down or zero it in place.
int* Store::adsRemaining(int packNum) {
    switch (packNum) {
        case 1: return &adsRemaining1;
        case 2: return &adsRemaining2;
        case 3: return &adsRemaining3;
        default: return nullptr;
    }
}

eng::Text* Store::priceLabel(int packNum) const {
    switch (packNum) {
        case 1: return price_Pack1.get();
        case 2: return price_Pack2.get();
        case 3: return price_Pack3.get();
        default: return nullptr;
    }
}

eng::Text* Store::remainingLabel(int packNum) const {
    switch (packNum) {
        case 1: return remainingVids1.get();
        case 2: return remainingVids2.get();
        case 3: return remainingVids3.get();
        default: return nullptr;
    }
}

void Store::Start() {
    // Fixed texts: the store's localized prices are not shown.
    if (!integration()) return;
    // Stops at the shorter of the product list and the pack count: with two ids only the first two
    // labels are filled, and extra ids are ignored.
    for (std::size_t i = 0; i < pack_ids.size() && i < kPackCount; ++i)
        if (auto* label = priceLabel(static_cast<int>(i) + 1)) label->text = kFixedPrices[i];
}

// ---- videos --------------------------------------------------------------------

void Store::WatchRewardedAdd(int packNum) {
    // Kept for WatchAddConfirmed, which receives no pack number of its own.
    currPackNum = packNum;
    if (int* left = adsRemaining(packNum); left && *left == 0) return;  // already unlocked by videos
    eng::GameObject* go = menuPopupObject();
    // The presence of the menu decides which popup is used, not whether the menu has a popup
    // object: a menu without one gives no offer instead of falling back to the HUD.
    if (!MainMenuController::instance) go = hudPopupObject();
    auto* popup = go ? go->getComponent<GenericPopUp>() : nullptr;
    if (!popup) return;
    popup->setPopUp("Watch AD", "Do you want to watch Ad to unlock this pack?", "Yes", "WatchPackAd");
    // The popup is filled before it is shown. This store is recorded as the offering one only once
    // the popup is really up; the early returns above leave the previous value in place.
    go->setActive(true);
    offering = this;
}

void Store::WatchAddConfirmed() {
    // Forwards at most once: in the store that made the offer, other equals this and the call
    // carries on below. With no offer recorded, the store that was called handles it itself.
    if (Store* other = offering.get(); other && other != this) {
        other->WatchAddConfirmed();
        return;
    }
    auto* im = integration();
    if (!im) return;
    im->SetEvent("purchase_pack_clicked");
    if (im->HasRewardedVideo()) {
        eng::Ref<Store> self = this;
        // Copied now because another offer may change currPackNum while the video runs; the reward
        // must go to the pack that was offered.
        const int pack = currPackNum;
        im->ShowRewardedVideo([self, pack] {
            if (auto* s = self.get()) s->VideoCompleteCallback(pack);
        });
        return;
    }
    const bool inMenu = static_cast<bool>(MainMenuController::instance);
    eng::GameObject* go = inMenu ? menuPopupObject() : hudPopupObject();
    auto* popup = go ? go->getComponent<GenericPopUp>() : nullptr;
    if (!popup) return;
    popup->setPopUp("AD not available", "Sorry, AD is not available right now, please try again later.", "Ok", "ok");
    // In the menu the message appears after a wait, on the HUD at once. The text is already set in
    // both cases, so only the switching on is delayed.
    if (inMenu)
        startSequence(ShowPopupDelayed(1.0f));
    else
        go->setActive(true);
}

eng::Sequence Store::ShowPopupDelayed(float wait) {
    co_await eng::Wait(wait);
    // The popup is looked up again after the wait instead of being kept across it, since the menu
    // may have gone in the meantime.
    if (auto* go = menuPopupObject()) go->setActive(true);
}

void Store::VideoCompleteCallback(int packNum) {
    if (auto* im = integration()) im->SetEvent("pack_purchased_succesfully");
    int* left = adsRemaining(packNum);
    // A late extra reward for a pack already unlocked by videos changes nothing.
    if (!left || *left <= 0) return;
    // With 2 left, the first video shows "1" and returns; the second shows "0" and goes on to
    // unlock the pack.
    --*left;
    if (auto* label = remainingLabel(packNum)) label->text = std::to_string(*left);
    if (*left != 0) return;
    unlock(packNum);
}

// ---- purchases -----------------------------------------------------------------

void Store::BuyAmmo(int packNum) {
    // Kept for Instance_OnItemPurchased, which is not told the pack number. The callback below
    // uses its own captured copy instead.
    packNumber = packNum;
    auto* im = integration();
    if (!im) return;
    // Checks against the id list, not kPackCount, because the list is what gets indexed below.
    // Rejecting numbers under 1 also keeps packNum - 1 from wrapping round in the unsigned cast.
    if (packNum < 1 || packNum > static_cast<int>(pack_ids.size())) {
        eng::Log::write("Store.BuyAmmo: no product id for pack " + std::to_string(packNum) + " (pack_ids has " +
                        std::to_string(pack_ids.size()) + ")");
        return;
    }
    // The pack is fixed when the purchase starts: a later press of another pack's
    // button must not change what this payment buys. Real money was paid, so a purchase
    // reported after the panel has gone still saves the pack for the next mission.
    eng::Ref<Store> self = this;
    // With the store alive the whole unlock runs, including the live player and the labels.
    // Without it only the static contents() and savePack() are used, as they need no object, and
    // the integration is looked up afresh because the purchase may finish much later.
    im->PurchaseProduct(pack_ids[static_cast<std::size_t>(packNum - 1)], [self, packNum] {
        if (auto* s = self.get()) {
            s->PurchaseSuccesfull(packNum);
            return;
        }
        if (const PackContents* pack = contents(packNum)) savePack(*pack);
        if (auto* later = integration()) later->SetEvent("pack_purchase_succesful");
    });
    im->SetEvent("buy_ammo_clicked");
}

void Store::PurchaseSuccesfull(int packNum) {
    if (contents(packNum)) unlock(packNum);
    if (auto* im = integration()) im->SetEvent("pack_purchase_succesful");
}

// A failed purchase changes nothing. The pack comes from packNumber, as BuyAmmo last set it; the
// product id is not consulted.
void Store::Instance_OnItemPurchased(bool result, const std::string& /*productID*/) {
    if (result) PurchaseSuccesfull(packNumber);
}

// ---- unlocking -----------------------------------------------------------------

void Store::unlock(int packNum) {
    const PackContents* pack = contents(packNum);
    if (!pack) return;
    // Unlocked is unlocked: a bought pack offers no more videos, so it is not handed
    // out a second time when the old count would have run out.
    if (int* left = adsRemaining(packNum)) *left = 0;
    // Saving comes first, so the bonus is stored before any label, mission or popup is touched.
    // The later steps each skip what the current scene does not have.
    applyPack(*pack);
    markPurchased(packNum);
    resumeMission();
    // Uses the store's own popup reference, not the menu or HUD popup of the video offer. Without
    // it the pack is still unlocked, only without a message.
    if (auto* popup = popupOn(genericPopup)) {
        popup->ShowPopup("Congratulations",
                         "You have succesfully unlocked this pack. Enjoy new guns, increased ammo and health during the "
                         "mission.",
                         "OK", "ok", nullptr);
        genericPopup->setActive(true);
    }
}

// Ammo and health are overwritten, not added up, so the pack unlocked last decides them: pack 1
// after pack 3 leaves sniperAmmo at 30, not 120. The weapon keys differ from pack to pack, so
// weapons unlocked earlier stay owned.
void Store::savePack(const PackContents& pack) {
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::sniperAmmo, pack.sniperAmmo);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::ak47Amo, pack.ak47Ammo);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::PlayerHealth, pack.health);
    GameConfiguration::SetIntegerGameKeyValue(pack.weaponKey, 1);
}

void Store::applyPack(const PackContents& pack) {
    savePack(pack);

    // A running mission gets the pack at once. Only the first weapon found is changed.
    if (auto* weapon = world().findObjectOfType<WeaponBehavior>()) {
        // Only these two weapon types have live ammo in a pack. For pack 1 an ak47 is set to 100
        // rounds with 30 loaded and a sniper to 30 with 10 loaded; with another weapon found, its
        // ammo stays as it is.
        if (weapon->gunType == GunName::ak47) {
            weapon->ammo = pack.liveAk47Ammo;
            weapon->bulletsLeft = pack.liveAk47Loaded;
        } else if (weapon->gunType == GunName::sniper) {
            weapon->ammo = pack.liveSniperAmmo;
            weapon->bulletsLeft = pack.liveSniperLoaded;
        }
    }
    // Health is added to the current value, unlike the ammo, which is replaced: pack 1 takes a
    // player at 60 hit points to 160.
    if (auto* player = world().findObjectOfType<FPSPlayer>(true))
        player->hitPoints += static_cast<float>(pack.liveHealth);  // may go past the maximum
    // The slot needs both flags, one for having the weapon and one for reaching it when cycling. A
    // slot the inventory does not have is skipped.
    if (auto* inventory = world().findObjectOfType<PlayerWeapons>(true))
        if (auto* slot = inventory->weaponAt(pack.weaponSlot)) {
            slot->haveWeapon = true;
            slot->cycleSelect = true;
        }
}

void Store::markPurchased(int packNum) {
    // The button to disable sits on the label's parent object. It is tried for both labels because
    // either may be unset; if they share a parent, the second pass just repeats the same setting.
    auto lockButtonOf = [](eng::Text* label) {
        if (!label) return;
        if (auto* parent = label->gameObject().parent())
            if (auto* button = parent->getComponent<eng::Button>()) button->interactable = false;
    };
    // unlock() has already limited packNum to 1..3, so the subtraction cannot wrap. The scene may
    // list fewer labels than packs, hence the size test on the next line.
    const auto index = static_cast<std::size_t>(packNum - 1);
    eng::Text* purchased = index < txt_price.size() ? txt_price[index].get() : nullptr;
    if (purchased) purchased->text = "Purchased";
    eng::Text* price = priceLabel(packNum);
    if (price) price->text.clear();
    lockButtonOf(purchased);
    lockButtonOf(price);
}

// live() gives null when no mission is running, so unlocking from the menu resumes nothing.
void Store::resumeMission() {
    if (auto* mission = MissionController::live()) mission->resumeGameOnclick();
}

}  // namespace sf
