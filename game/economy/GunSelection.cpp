/*
 * Drives the weapon preview from the skin entry last passed to SelectGun. That call fills the
 * bars, swaps the model, sets the lock and stores the entry in currentSkin, which the purchase
 * button later buys. Awake hides everything and wires that button, Init opens the preview, and
 * OnDestroy undoes the wiring. SetGun separately tracks one entry per weapon, and the gun-change
 * event passes a flag to its subscribers.
 */
#include "game/economy/GunSelection.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/SkinItem.hpp"

namespace sf {

namespace {

void setBar(const eng::Ref<eng::Slider>& bar, float v) {
    if (auto* s = bar.get()) s->setValue(v);
}

}  // namespace

ENG_REGISTER_COMPONENT(GunSelection) {
    t.field("currentSkin", &GunSelection::currentSkin);
    t.field("gunsParent", &GunSelection::gunsParent);
    t.field("gunModels", &GunSelection::gunModels);
    t.field("lockImg", &GunSelection::lockImg);
    t.field("PurcahseButton", &GunSelection::PurcahseButton);
    t.field("SelectButton", &GunSelection::SelectButton);
    t.field("PriceText", &GunSelection::PriceText);
    t.field("AmountText", &GunSelection::AmountText);
    t.field("damage", &GunSelection::damage);
    t.field("fireRate", &GunSelection::fireRate);
    t.field("clip", &GunSelection::clip);
    t.field("Ak47", &GunSelection::Ak47);
    t.field("M4", &GunSelection::M4);
    t.field("SNIPER", &GunSelection::SNIPER);
    t.field("M1911", &GunSelection::M1911);
    t.field("SHOTGUN", &GunSelection::SHOTGUN);
    t.field("lastItem", &GunSelection::lastItem);
    t.field("speed", &GunSelection::speed);
    t.field("mainMenu", &GunSelection::mainMenu);
    t.field("genericPopup", &GunSelection::genericPopup);
    t.op("Init", &GunSelection::Init);
    t.op("BuySkin", &GunSelection::BuySkin);
    t.op("OnGunChange", &GunSelection::OnGunChange);
}

// Returns the id needed to unsubscribe. Ids count up from 1 and are not reused on removal, so a
// stale id cannot remove a later listener. An empty fn would throw when the event is raised.
int GunSelection::subscribeGunChange(GunChangeListener fn) {
    int id = nextListener_++;
    gunChange_.push_back({id, std::move(fn)});
    return id;
}

void GunSelection::unsubscribeGunChange(int id) {
    std::erase_if(gunChange_, [id](const Listener& l) { return l.id == id; });
}

void GunSelection::OnGunChange(bool value) {
    // A listener may leave while the event runs: call a copy.
    auto listeners = gunChange_;
    // A listener removed during this loop is still called this time, and one added during it waits
    // for the next event.
    for (auto& l : listeners) l.fn(value);
}

void GunSelection::Awake() {
    // The latest instance to awake takes over the shared reference.
    Instance = this;
    if (auto* go = PurcahseButton.get()) {
        if (auto* b = go->getComponent<eng::Button>()) {
            // The callback holds a reference it checks on each press instead of a bare this, so a
            // press after this object is gone does nothing.
            eng::Ref<GunSelection> self = this;
            purchaseListener_ = b->onClick.addListener([self](const eng::Value&) {
                if (auto* g = self.get()) g->BuySkin();
            });
            purchaseWired_ = b;
        }
    }
    for (auto& m : gunModels) show(m, false);
    show(gunsParent, false);
}

void GunSelection::OnDestroy() {
    // Uses the button remembered at wiring time, so the listener comes off the right one even if
    // PurcahseButton was reassigned.
    if (auto* b = purchaseWired_.get()) b->onClick.removeListener(purchaseListener_);
    // Leaves the reference alone when a newer instance has already replaced this one.
    if (Instance.get() == this) Instance.reset();
}

// Leaves currentSkin and the lock as they were; only SelectGun changes which skin would be bought.
void GunSelection::Init() {
    for (auto& m : gunModels) show(m, false);
    if (!gunModels.empty()) show(gunModels.front(), true);
    show(gunsParent, true);
    setBar(damage, kInitDamage);
    setBar(fireRate, kInitFireRate);
    setBar(clip, kInitClip);
}

void GunSelection::showLocked(bool locked) {
    show(lockImg, locked);
    show(PurcahseButton, locked);
    show(SelectButton, !locked);
}

void GunSelection::SelectGun(GunName, int damag, int firerat, int clipsiz, int index, bool locked, int price,
                             SkinItem* item) {
    setBar(damage, static_cast<float>(damag));
    setBar(fireRate, static_cast<float>(firerat));
    setBar(clip, static_cast<float>(clipsiz));
    for (auto& m : gunModels) show(m, false);
    // An index outside the list leaves no model visible: with 5 models, 5 is logged and skipped.
    // Bars, lock and current skin are still updated.
    if (index >= 0 && index < static_cast<int>(gunModels.size()))
        show(gunModels[static_cast<std::size_t>(index)], true);
    else
        eng::Log::write("[GunSelection] no gun model " + std::to_string(index) + " (" +
                        std::to_string(gunModels.size()) + " models)");
    showLocked(locked);
    if (locked) {
        // Written only for locked skins; an owned one leaves the previous price in the text.
        if (auto* t = AmountText.get()) t->text = std::to_string(price);
    }
    currentSkin = item;
}

void GunSelection::BuySkin() {
    if (auto* s = currentSkin.get()) s->BuySkin();
}

void GunSelection::SetGun(GunName gun, SkinItem* item) {
    eng::Ref<SkinItem>* slot = nullptr;
    switch (gun) {
        case GunName::m1911: slot = &M1911; break;
        case GunName::ak47: slot = &Ak47; break;
        case GunName::m4: slot = &M4; break;
        case GunName::shotgun: slot = &SHOTGUN; break;
        case GunName::sniper: slot = &SNIPER; break;
        // Other weapons have no slot, and lastItem stays unchanged for them as well.
        default: return;
    }
    // Must run before the slot is overwritten, or the old entry would stay unpressable. If slot
    // ak47 holds A and B arrives, A becomes pressable and B takes the slot; B's own button is not
    // touched here.
    if (auto* previous = slot->get()) {
        if (auto* b = previous->getComponent<eng::Button>()) b->interactable = true;
    }
    *slot = item;
    lastItem = item;
}

}  // namespace sf
