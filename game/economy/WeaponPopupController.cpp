/*
 * Drives the weapon popup shown before a mission: the selected gun's icon, the warning sign, the
 * start button and the grenade and flashbang counts. OnEnable seeds the first-use values and then
 * calls checkGunStats, which rebuilds the display from the saved settings. Purchases go through
 * buyThrowable, which debits the weapon cash before it credits the item and updates the one label
 * affected. The video reward is written straight to the settings and does not need the popup.
 */
#include "game/economy/WeaponPopupController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/ShopMenu.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/economy/WeaponSelectionController.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace sf {

namespace {

}  // namespace

ENG_REGISTER_COMPONENT(WeaponPopupController) {
    t.field("startButton", &WeaponPopupController::startButton);
    t.field("gunsWarningSign", &WeaponPopupController::gunsWarningSign);
    t.field("gunsIcons", &WeaponPopupController::gunsIcons);
    t.field("selectedGunIndex", &WeaponPopupController::selectedGunIndex);
    t.field("gunsSlector", &WeaponPopupController::gunsSlector);
    t.field("grenadesUnlockBlock", &WeaponPopupController::grenadesUnlockBlock);
    t.field("grandesLockedBlock", &WeaponPopupController::grandesLockedBlock);
    t.field("grenadeQuanityText", &WeaponPopupController::grenadeQuanityText);
    t.field("flashbangQuantityText", &WeaponPopupController::flashbangQuantityText);
    t.field("mainMenu", &WeaponPopupController::mainMenu);
    t.field("noCashPanel", &WeaponPopupController::noCashPanel);
    t.field("noVideoEffect", &WeaponPopupController::noVideoEffect);
    t.op("openGunSelector", &WeaponPopupController::openGunSelector);
    t.op("checkGunStats", &WeaponPopupController::checkGunStats);
    t.op("buyGrenadeOnClick", &WeaponPopupController::buyGrenadeOnClick);
    t.op("buyFlashbangOnClick", &WeaponPopupController::buyFlashbangOnClick);
    t.op("WatchVideo", &WeaponPopupController::WatchVideo);
    t.op("GiveGrenades", &WeaponPopupController::GiveGrenades);
    t.op("OffEffect", &WeaponPopupController::OffEffect);
}

void WeaponPopupController::OnEnable() {
    // The first popup enabled becomes the shared instance; later ones leave it alone while it is
    // set.
    if (!instance) instance = this;
    // checkGunStats only switches icons on, so the old one must be hidden here or two could show
    // at once.
    for (auto& icon : gunsIcons) show(icon, false);
    // The presence of the key marks the first use, not its value, which is 0. Gun 0 is selected
    // and the starting grenades are stored before checkGunStats reads them.
    if (!eng::Prefs::instance().hasKey(firstTimeKey)) {
        GameConfiguration::SetIntegerGameKeyValue(firstTimeKey, 0);
        GameConfiguration::SetIntegerGameKeyValue(WeaponSelectionController::selectedGunKey, 0);
        GameConfiguration::SetIntegerGameKeyValue(grenadesKey, kFirstGrenades);
    }
    checkGunStats();
}

void WeaponPopupController::checkGunStats() {
    // A block or icon wired to the popup's own object switches the popup off and on
    // again, which re-enters here through OnEnable: broken content, said once, not a
    // recursion without end.
    if (checking_) {
        eng::Log::write("WeaponPopupController on " + gameObject().path() +
                        ": a block or icon switches the popup itself; check its references");
        return;
    }
    checking_ = true;
    // Clears the flag on every way out, including the early return for locked grenades. If it
    // stayed set, each later refresh would be refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{checking_};
    // The default of -1 tells a missing choice apart from gun 0, which is a valid selection.
    selectedGunIndex = eng::Prefs::instance().getInt(WeaponSelectionController::selectedGunKey, -1);
    auto icon = [this](int i) {
        // A selection beyond the icon list shows no icon instead of reading outside it.
        if (i >= 0 && i < static_cast<int>(gunsIcons.size())) show(gunsIcons[static_cast<std::size_t>(i)], true);
    };
    if (selectedGunIndex == -1) {
        icon(0);
        if (auto* b = startButton.get()) b->interactable = false;
        show(gunsWarningSign, true);
    } else {
        // Icon 0 stands for no gun chosen, so the guns are shifted by one: gun 0 shows
        // gunsIcons[1].
        icon(selectedGunIndex + 1);
        show(gunsWarningSign, false);
        if (auto* b = startButton.get()) b->interactable = true;
        // The first weapons are weak for the later levels.
        const int level = Globals::currentLevelNumber;
        // At level 5 gun 0 brings the warning back and gun 1 does not; from level 9 both do. It is
        // only advice, as the start button stays enabled.
        const bool weak = (level >= 3 && selectedGunIndex == 0) ||
                          (level >= 9 && (selectedGunIndex == 0 || selectedGunIndex == 1));
        if (weak) show(gunsWarningSign, true);
    }
    // A negative value keeps grenades locked, while 0 already unlocks them. The counts are not
    // refreshed in the locked case because their block is hidden.
    if (GameConfiguration::GetIntegerGameKeyValue(levelsClearedKey) < 0) {
        show(grandesLockedBlock, true);
        show(grenadesUnlockBlock, false);
        return;
    }
    show(grandesLockedBlock, false);
    show(grenadesUnlockBlock, true);
    showCount(false, GameConfiguration::GetIntegerGameKeyValue(grenadesKey));
    showCount(true, GameConfiguration::GetIntegerGameKeyValue(flashbangKey));
}

void WeaponPopupController::showCount(bool isFlash, int count) {
    if (auto* t = (isFlash ? flashbangQuantityText : grenadeQuanityText).get()) t->text = std::to_string(count);
}

void WeaponPopupController::openGunSelector() {
    ShopMenu::click(mainMenu.get());
    // The popup goes off before the selector comes on, so the two do not show together. Coming
    // back enables the popup again, and OnEnable refreshes the gun choice.
    gameObject().setActive(false);
    show(gunsSlector, true);
}

void WeaponPopupController::buyThrowable(bool isFlash) {
    ShopMenu::click(mainMenu.get());
    // Payment comes first: on refusal nothing has been written and only the panel opens, so an
    // item is never credited without being paid for.
    if (!StoreManager::Spend(StoreManager::dollarsKey, kThrowablePrice)) {
        show(noCashPanel, true);
        return;
    }
    // Must follow the debit, since the counter text is read back from the saved balance.
    ShopMenu::showSpent(mainMenu.get());
    // Credit returns the new clamped total, so the label shows exactly what was stored without a
    // second read.
    showCount(isFlash, StoreManager::Credit(isFlash ? flashbangKey : grenadesKey, 1));
}

void WeaponPopupController::buyGrenadeOnClick() { buyThrowable(false); }
void WeaponPopupController::buyFlashbangOnClick() { buyThrowable(true); }

// Credits throwables without taking a payment; the amount is added to the stored count. The burst
// is requested by name and its result ignored, so a missing menu does not stop the credit.
void WeaponPopupController::AddGrenade(bool isFlash, int amount) {
    ShopMenu::call(mainMenu.get(), "showSpendCurrencyParticles");
    showCount(isFlash, StoreManager::Credit(isFlash ? flashbangKey : grenadesKey, amount));
}

void WeaponPopupController::WatchVideo(bool) {
    auto* im = IntegrationManager::Instance.get();
    if (!im || !im->HasRewardedVideo()) return;
    // The callback captures nothing, so the reward is saved even if the popup is gone when the
    // video ends.
    im->ShowRewardedVideo([] { GiveGrenades(); });
    im->SetEvent(videoEvent);
}

void WeaponPopupController::GiveGrenades() {
    // Sets the value instead of adding to it, so two videos in a row leave kVideoGrenades, not
    // twice that. It uses a key of its own, so the grenade count shown in the popup does not
    // change.
    GameConfiguration::SetIntegerGameKeyValue(damageGrenadeKey, kVideoGrenades);
}

void WeaponPopupController::OffEffect() { show(noVideoEffect, false); }

}  // namespace sf
