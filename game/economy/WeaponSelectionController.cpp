/*
 * Moves the row of weapon cards and records which weapons are bought and which one is chosen. The
 * next and previous buttons go through moveTo, which slides the row and then refreshes the cards
 * and the end buttons. Purchases and rewards go through giveWeapon to save the result and then
 * markSelection to redraw the cards. The saved values are written before the cards are redrawn,
 * and the cards in turn tell markSelection which weapons are owned.
 */
#include "game/economy/WeaponSelectionController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/economy/ShopMenu.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/economy/WeaponSelectionBtnController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(WeaponSelectionController) {
    t.field("currentGunIndex", &WeaponSelectionController::currentGunIndex);
    t.field("nextGunBtn", &WeaponSelectionController::nextGunBtn);
    t.field("previosGunBtn", &WeaponSelectionController::previosGunBtn);
    t.field("buttonsParent", &WeaponSelectionController::buttonsParent);
    t.field("weapons", &WeaponSelectionController::weapons);
    t.field("weaponsMainPopupObj", &WeaponSelectionController::weaponsMainPopupObj);
    t.field("mainMenu", &WeaponSelectionController::mainMenu);
    t.op("nextGunOnClick", &WeaponSelectionController::nextGunOnClick);
    t.op("previosGunOnClick", &WeaponSelectionController::previosGunOnClick);
    t.op("selectWeapon", &WeaponSelectionController::selectWeapon);
    t.op("purchaseWeapon", &WeaponSelectionController::purchaseWeapon);
    t.op("GunPurchased", &WeaponSelectionController::GunPurchased);
    t.op("doneSelection", &WeaponSelectionController::doneSelection);
    t.op("updateButtonsInfo", &WeaponSelectionController::updateButtonsInfo);
}

// Only y changes with the index: card 2 gives (-183, 460, -170).
eng::Vec3 WeaponSelectionController::rowPosition(int index) {
    return {kRowX, kRowStep * static_cast<float>(index), kRowZ};
}

// Returns null both for an index outside the list and for an empty slot in it, so callers test the
// result before using it.
WeaponSelectionBtnController* WeaponSelectionController::card(int index) const {
    if (index < 0 || index >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<std::size_t>(index)].get();
}

void WeaponSelectionController::OnEnable() {
    // The first controller enabled takes the shared slot; a later one leaves it alone while it is
    // held.
    if (!instance) instance = this;
    updateButtonsInfo();
    // The first visit tries to give the first weapon, under the normal price rule, and
    // never tries again.
    if (!eng::Prefs::instance().hasKey(userFirstTimeKey)) {
        // The key is written before the purchase, so a refused purchase still uses up the single
        // attempt. Only its presence is tested, so the value 0 is enough.
        GameConfiguration::SetIntegerGameKeyValue(userFirstTimeKey, 0);
        purchaseWeapon(0);
    }
}

void WeaponSelectionController::updateButtonsInfo() {
    // Each button goes off at its own end of the row: with five weapons, previous is off at 0 and
    // next is off at 4.
    if (auto* b = previosGunBtn.get()) b->interactable = currentGunIndex != 0;
    if (auto* b = nextGunBtn.get()) b->interactable = currentGunIndex != static_cast<int>(weapons.size()) - 1;
    // This restarts the fade on the cards at each call, even when the centre has not changed.
    for (auto& w : weapons)
        if (auto* c = w.get()) c->setUpNewIndex(currentGunIndex);
}

// Takes the index as given; the two click handlers check the range first.
void WeaponSelectionController::moveTo(int index) {
    ShopMenu::click(mainMenu.get());
    currentGunIndex = index;
    if (auto* row = buttonsParent.get()) {
        auto& tweens = eng::TweenSystem::of(world());
        // A quick second press arrives while the row is still sliding; without the cancel, two
        // tweens would pull it to different places.
        tweens.cancel(*row);
        // An anchored row uses only x and y of this position; z matters only for a row placed by
        // local position.
        eng::Vec3 to = rowPosition(index);
        // A user-interface row is placed by its anchored position; anything else by
        // its local position.
        if (row->getComponent<eng::RectTransform>())
            tweens.moveAnchored(*row, {to.x, to.y}, kMoveTime).setEase(eng::Ease::OutBack);
        else
            tweens.moveLocal(*row, to, kMoveTime).setEase(eng::Ease::OutBack);
    }
    updateButtonsInfo();
}

// The buttons are not pressable at the ends; a call by name past an end does nothing.
void WeaponSelectionController::nextGunOnClick() {
    // Compared without the + 1, which overflows at the int limit.
    if (currentGunIndex >= static_cast<int>(weapons.size()) - 1) return;
    moveTo(currentGunIndex + 1);
}

void WeaponSelectionController::previosGunOnClick() {
    if (currentGunIndex <= 0) return;
    moveTo(currentGunIndex - 1);
}

// Cards that are neither the chosen one nor owned are left untouched, so their buy buttons stay.
// The chosen card is not asked whether it is owned, so its purchase must already be recorded.
void WeaponSelectionController::markSelection(int index) {
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        auto* c = card(i);
        if (!c) continue;
        if (i == index)
            c->showSelected(true);
        else if (c->owned())
            c->showSelected(false);
    }
}

// Saves the weapon as both chosen and bought, but neither charges for it nor redraws the cards;
// callers do those parts.
void WeaponSelectionController::giveWeapon(int index) {
    ShopMenu::click(mainMenu.get());
    GameConfiguration::SetIntegerGameKeyValue(selectedGunKey, index);
    GameConfiguration::SetIntegerGameKeyValue(WeaponSelectionBtnController::boughtKey(index), 1);
}

void WeaponSelectionController::purchaseWeapon(int index) {
    auto* c = card(index);
    if (!c) {
        eng::Log::write("[WeaponSelection] no weapon card " + std::to_string(index));
        return;
    }
    // A weapon is paid for once: buying one already owned only chooses it.
    if (GameConfiguration::GetIntegerGameKeyValue(WeaponSelectionBtnController::boughtKey(index)) == 1) {
        selectWeapon(index);
        return;
    }
    // A refused payment returns before anything is saved, so both ownership and the chosen weapon
    // stay as they were.
    if (!StoreManager::Spend(StoreManager::dollarsKey, c->gunPrice, true)) return;
    giveWeapon(index);
    ShopMenu::showSpent(mainMenu.get());
    markSelection(index);
}

// Follows the same steps as a paid purchase once the money is taken. Calling it again for the same
// weapon just writes the same values.
void WeaponSelectionController::GunPurchased(int index) {
    if (!card(index)) {
        eng::Log::write("[WeaponSelection] no weapon card " + std::to_string(index));
        return;
    }
    giveWeapon(index);
    ShopMenu::showSpent(mainMenu.get());
    markSelection(index);
}

// The index is saved without a check, so callers must pass a weapon that is owned.
void WeaponSelectionController::selectWeapon(int index) {
    ShopMenu::click(mainMenu.get());
    GameConfiguration::SetIntegerGameKeyValue(selectedGunKey, index);
    markSelection(index);
}

void WeaponSelectionController::doneSelection() {
    ShopMenu::click(mainMenu.get());
    // The carousel goes off before the popup comes on, so the two are not active together. A
    // missing popup simply leaves the carousel closed.
    gameObject().setActive(false);
    if (auto* p = weaponsMainPopupObj.get()) p->setActive(true);
}

}  // namespace sf
