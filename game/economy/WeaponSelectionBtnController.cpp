/*
 * Shows one weapon card's state and fades its image in or out. When the card is enabled, the saved
 * "bought" value decides between the buy button and the select or selected widgets; from then on
 * the buy button's own on/off state is what owned() reports. The carousel calls setUpNewIndex on
 * its cards to mark the centre, and Update carries the resulting fade forward frame by frame.
 */
#include "game/economy/WeaponSelectionBtnController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Image.hpp"
#include "game/economy/WeaponSelectionController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

}  // namespace

ENG_REGISTER_COMPONENT(WeaponSelectionBtnController) {
    t.field("weaponName", &WeaponSelectionBtnController::weaponName);
    t.field("gunIndex", &WeaponSelectionBtnController::gunIndex);
    t.field("gunPrice", &WeaponSelectionBtnController::gunPrice);
    t.field("selectButton", &WeaponSelectionBtnController::selectButton);
    t.field("selectedText", &WeaponSelectionBtnController::selectedText);
    t.field("buyObj", &WeaponSelectionBtnController::buyObj);
    t.field("gun3D", &WeaponSelectionBtnController::gun3D);
    t.op("setUpNewIndex", &WeaponSelectionBtnController::setUpNewIndex);
}

// A missing buyObj counts as not owned. The answer reflects the save only after OnEnable has set
// the button.
bool WeaponSelectionBtnController::owned() const { return buyObj && !buyObj->activeSelf(); }

// Turning the buy button off also makes owned() true from here on, so call this only for a bought
// weapon.
void WeaponSelectionBtnController::showSelected(bool selected) {
    show(buyObj, false);
    show(selectButton, !selected);
    show(selectedText, selected);
}

void WeaponSelectionBtnController::OnEnable() {
    if (GameConfiguration::GetIntegerGameKeyValue(boughtKey(gunIndex)) == 0) {
        show(buyObj, true);
        show(selectButton, false);
        show(selectedText, false);
        return;
    }
    // The default of -1 matches no card numbered from 0 up, so with nothing chosen yet an owned
    // card offers its select button.
    showSelected(eng::Prefs::instance().getInt(WeaponSelectionController::selectedGunKey, -1) == gunIndex);
}

// OnEnable does not bring the model back; the next setUpNewIndex does, for the centre card only.
void WeaponSelectionBtnController::OnDisable() { show(gun3D, false); }

void WeaponSelectionBtnController::setUpNewIndex(int index) {
    const bool centre = gunIndex == index;
    show(gun3D, centre);
    // Each fade starts from its fixed start value, whatever the opacity is now.
    if (auto* img = getComponent<eng::Image>()) img->color.a = centre ? kDimAlpha : kLitAlpha;
    // The target is the opposite end from the start value: the centre card goes from 0.5 to 0.9,
    // which takes 0.4 seconds at 1.0 per second.
    fadeTarget_ = centre ? kLitAlpha : kDimAlpha;
    fading_ = true;
}

void WeaponSelectionBtnController::Update() {
    if (!fading_) return;
    auto* img = getComponent<eng::Image>();
    if (!img) {
        fading_ = false;
        return;
    }
    img->color.a = eng::mathf::moveTowards(img->color.a, fadeTarget_, kFadeSpeed * world().time().deltaTime());
    // The fade ends on an exact match, which relies on moveTowards stopping at the target instead
    // of stepping past it.
    if (img->color.a == fadeTarget_) fading_ = false;
}

}  // namespace sf
