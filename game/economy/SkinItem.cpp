/*
 * Runs one skin entry from button press to saved choice. Awake hooks the entry to its own button
 * and to the gun selection's change event; a press sends the skin to the preview, and BuySkin pays
 * from the menu cash, records ownership under sku and selects the skin. Ownership and selection
 * live in the saved settings and are read again when needed, so the entry caches neither. The
 * change event comes back through OnGunChanged, which sets the highlight and, for the matching
 * entry, the shared labels.
 */
#include "game/economy/SkinItem.hpp"

#include <charconv>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/GunSelection.hpp"
#include "game/economy/ShopMenu.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

// The whole text as a decimal integer; codes such as "ak0" have none.
bool parseCode(const std::string& text, int& out) {
    // from_chars takes a pointer range and skips no leading spaces. Comparing p with end rejects
    // trailing characters: "12" gives 12, while "12a" stops at the "a" and fails. A number too
    // large for int fails through ec.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

ENG_REGISTER_COMPONENT(SkinItem) {
    t.field("Name", &SkinItem::Name);
    t.field("gunNum", &SkinItem::gunNum);
    t.field("image", &SkinItem::image);
    t.field("texture", &SkinItem::texture);
    t.field("price", &SkinItem::price);
    t.field("sku", &SkinItem::sku);
    t.field("skinNum", &SkinItem::skinNum);
    t.field("locked", &SkinItem::locked);
    t.field("damage", &SkinItem::damage);
    t.field("fireRate", &SkinItem::fireRate);
    t.field("clipSize", &SkinItem::clipSize);
    t.field("selectedImage", &SkinItem::selectedImage);
    t.op("SkinClicked", &SkinItem::SkinClicked);
    t.op("BuySkin", &SkinItem::BuySkin);
    t.op("OnGunChanged", &SkinItem::OnGunChanged);
}

// Returns a reference, so the fallback is a static string that outlives the call. Callers test for
// an empty key before they write the skin number.
const std::string& SkinItem::selectedSkinKey(GunName gun) {
    static const std::string none;
    switch (gun) {
        case GunName::ak47: return GameConfiguration::akSkin;
        case GunName::sniper: return GameConfiguration::sniperSkin;
        case GunName::shotgun: return GameConfiguration::shotgunSkin;
        default: return none;
    }
}

std::string SkinItem::lowerName(GunName gun) {
    switch (gun) {
        case GunName::none: return "none";
        case GunName::m1911: return "m1911";
        case GunName::ak47: return "ak47";
        case GunName::m4: return "m4";
        case GunName::mp5: return "mp5";
        case GunName::shotgun: return "shotgun";
        case GunName::sniper: return "sniper";
    }
    // Reached only by a value outside the enumerators above, which is then named by its number.
    return std::to_string(static_cast<int>(gun));
}

// Only a stored 1 counts as owned.
bool SkinItem::owned() const { return GameConfiguration::GetIntegerGameKeyValue(sku) == 1; }

eng::GameObject* SkinItem::lockBadge() const {
    // Depends on child order in the scene: index 1 is the badge, and an entry with fewer than two
    // children simply has none.
    const auto& kids = gameObject().children();
    return kids.size() > 1 ? kids[1] : nullptr;
}

void SkinItem::Awake() {
    if (auto* badge = lockBadge()) badge->setActive(GameConfiguration::GetIntegerGameKeyValue(sku) == 0);
    // The registered instance is preferred; the search covers the case where none is set yet when
    // this entry wakes.
    gunSelection = GunSelection::Instance ? GunSelection::Instance.get()
                                          : world().findObjectOfType<GunSelection>(true);
    if (auto* b = getComponent<eng::Button>()) {
        // The listener holds a checked reference instead of a bare this, so a click that comes
        // after the entry is gone does nothing.
        eng::Ref<SkinItem> self = this;
        clickListener_ = b->onClick.addListener([self](const eng::Value&) {
            if (auto* s = self.get()) s->SkinClicked();
        });
    }
    if (auto* gs = gunSelection.get()) {
        eng::Ref<SkinItem> self = this;
        gunChangeListener_ = gs->subscribeGunChange([self](bool v) {
            if (auto* s = self.get()) s->OnGunChanged(v);
        });
        // Remembers which object issued the listener id, because gunSelection is public and could
        // point elsewhere by the time the entry unsubscribes.
        listeningTo_ = gs;
    }
}

// Clearing the reference makes a second call harmless, which matters because both OnDisable and
// OnDestroy come through here.
void SkinItem::stopListening() {
    if (auto* gs = listeningTo_.get()) gs->unsubscribeGunChange(gunChangeListener_);
    listeningTo_.reset();
}

// Entries listen from their creation until they are first disabled.
void SkinItem::OnDisable() { stopListening(); }

void SkinItem::OnDestroy() {
    stopListening();
    if (auto* b = getComponent<eng::Button>()) b->onClick.removeListener(clickListener_);
}

// A press always previews the skin when there is a selection screen, passing the lock state and
// price along with this entry. Only an owned skin goes on to be saved as the weapon's choice.
void SkinItem::SkinClicked() {
    const bool isOwned = owned();
    if (auto* gs = gunSelection.get())
        gs->SelectGun(Name, damage, fireRate, clipSize, gunNum, !isOwned, price, this);
    if (!isOwned) return;
    if (const auto& key = selectedSkinKey(Name); !key.empty()) GameConfiguration::SetIntegerGameKeyValue(key, skinNum);
}

void SkinItem::BuySkin() {
    GunSelection* gs = gunSelection ? gunSelection.get() : GunSelection::Instance.get();
    // A skin is paid for once: a second press (or a call by name) on an owned skin only
    // selects it.
    if (owned()) {
        if (gs) gs->showLocked(false);
        if (auto* badge = lockBadge()) badge->setActive(false);
        if (const auto& key = selectedSkinKey(Name); !key.empty()) GameConfiguration::SetIntegerGameKeyValue(key, skinNum);
        return;
    }
    // Spend tests and debits in one call and writes nothing on refusal. With a price of 500, a
    // balance of 500 is enough and leaves 0, while 499 opens the popup and the skin stays unowned.
    if (!StoreManager::Spend(GameConfiguration::cash_key, price)) {
        ShopMenu::popUp(gs ? gs->genericPopup.get() : nullptr, kNotEnoughCashTitle, kNotEnoughCashMessage, "OK",
                        "ok");
        return;
    }
    // Ownership is written only after the payment went through; from here on owned() is true and a
    // further press takes the branch above, without paying.
    GameConfiguration::SetIntegerGameKeyValue(sku, 1);
    if (gs) {
        // Comes after the debit, because the counter shows the saved balance.
        ShopMenu::call(gs->mainMenu.get(), "updateDollarsText");
        gs->showLocked(false);
    }
    if (auto* badge = lockBadge()) badge->setActive(false);
    // A bought skin becomes the weapon's selected skin at once, without another press.
    if (const auto& key = selectedSkinKey(Name); !key.empty()) GameConfiguration::SetIntegerGameKeyValue(key, skinNum);
    // Owning a shotgun skin owns the shotgun.
    if (Name == GunName::shotgun) GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::shotgun, 1);
}

void SkinItem::OnGunChanged(bool value) {
    // For the ak47 the key is "cs_ak47" when value is true and "csc_ak47" when it is false. An
    // entry with sku "3" is highlighted when that key holds 3; a sku that is not a whole number
    // never matches.
    const std::string key = (value ? "cs_" : "csc_") + lowerName(Name);
    int code = 0;
    const bool match = parseCode(sku, code) && GameConfiguration::GetIntegerGameKeyValue(key) == code;
    show(selectedImage, match);
    // The price and amount labels are shared by the entries, so one that does not match must leave
    // them alone. An event with value false moves the highlight only.
    if (!value || !match) return;
    if (auto* gs = gunSelection.get()) {
        if (auto* t = gs->PriceText.get()) t->text = sku == "0" ? "Free" : "Unlocked";
        if (auto* t = gs->AmountText.get()) t->text = "Skin";
    }
}

}  // namespace sf
