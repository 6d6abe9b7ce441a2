/*
 * Carries out the mission actions that do not depend on the mode: HUD updates, touch input and the
 * bomb's damage. Calls pass through the hud, playerVitals and inputRecord hooks, so a derived
 * controller can supply its own objects, and a null from a hook skips that part of the action.
 * Control handlers only write flags into the input record and do not act on the player or weapon
 * themselves. Rules for winning, losing and counting kills stay in the virtual operations.
 */
#include "game/mission/MissionController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/ScreenEffects.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/Damage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

// These keys are the names under which the shared fields are stored, so renaming a member is
// harmless while changing its string cuts off existing scene data.
ENG_REGISTER_COMPONENT(MissionController) {
    t.field("thirdPersonModel", &MissionController::thirdPersonModel);
    t.field("thirdPersonCam", &MissionController::thirdPersonCam);
    t.field("img_scope", &MissionController::img_scope);
    t.field("sniper", &MissionController::sniper);
    t.field("gunMeshes", &MissionController::gunMeshes);
    t.field("controlsUI", &MissionController::controlsUI);
    t.field("weapons", &MissionController::weapons);
    t.field("playerWeapons", &MissionController::playerWeapons);
    t.field("input", &MissionController::input);
    t.field("mainPlayer", &MissionController::mainPlayer);
    t.field("fpsPlayer", &MissionController::fpsPlayer);
    t.field("_fpsPlayer", &MissionController::_fpsPlayer);
    t.field("ui", &MissionController::ui);
    t.field("levels", &MissionController::levels);
    t.field("playerHP", &MissionController::playerHP);
    t.field("headShots", &MissionController::headShots);
    t.field("isGrenadeSelected", &MissionController::isGrenadeSelected);
    t.field("mainGunIndex", &MissionController::mainGunIndex);
    t.field("falseEffectObj", &MissionController::falseEffectObj);
    t.field("grenadeCount", &MissionController::grenadeCount);
    t.field("flashCount", &MissionController::flashCount);
    t.field("segments", &MissionController::segments);
    t.field("subsegments", &MissionController::subsegments);
    t.field("music", &MissionController::music);
    t.field("deathClips", &MissionController::deathClips);
    t.field("flashSound", &MissionController::flashSound);
    t.field("shootBtn", &MissionController::shootBtn);
    t.field("useBtn", &MissionController::useBtn);
    t.field("bulletLeft", &MissionController::bulletLeft);
    t.field("bulletToRelod", &MissionController::bulletToRelod);
    t.field("ammo", &MissionController::ammo);
    t.field("maxAmmo", &MissionController::maxAmmo);
    t.field("isIconOnMapCreated", &MissionController::isIconOnMapCreated);
}

// The story controller wins when both are registered. The result may be null, so callers have to
// test it.
MissionController* MissionController::live() {
    if (auto* story = GameController::instance.get()) return story;
    return GameManagerLevelMode::instance.get();
}

UIController* MissionController::hud() const { return ui.get(); }

FPSPlayer* MissionController::playerVitals() { return _fpsPlayer.get(); }

void MissionController::clickSound() const {
    if (auto* h = hud())
        if (auto* click = h->btnClick.get()) click->Play();
}

// Routed through the virtual setGameOver, so each mode ends the mission by its own rules.
void MissionController::hostagesBurnt() { setGameOver(); }

bool MissionController::bombBlast(float distance) {
    // The comparison is strict: at 6.9 the player takes 200 damage and the method returns before
    // the soldiers are reached, while at exactly 7 the player is spared and the soldiers are hit.
    if (distance < kBombSafeDistance) {
        if (auto* vitals = playerVitals())
            damage::Deliver(vitals->gameObject(), {.amount = kBombNearDamage, .explosion = true}, damage::kBombOnPlayer);
        return false;
    }
    eng::GameObject* body = fpsPlayer.get();
    const eng::Vec3 at = body ? body->transform().position() : eng::Vec3{};
    // Direction and origin are both the player's position, not the bomb's, and the player's body
    // is named as the attacker, which credits the blast to the player. Without a body the position
    // is zero and the attacker null, but the damage is still delivered.
    const damage::Hit blast{
        .amount = kBombBlastDamage, .direction = at, .from = at, .attacker = body, .byPlayer = true, .explosion = true};
    // There is no range test: distance only chose between the player and the soldiers, so an AI at
    // the far end of the scene takes the same 100. The result is true even when no soldier was
    // found.
    for (auto* ai : world().findObjectsOfType<AI>()) {
        CharacterDamage* receiver = ai->CharacterDamageComponent.get();
        // The AI's own reference may be unset, so the component on the same object is tried next;
        // an AI with neither is skipped.
        if (!receiver) receiver = ai->getComponent<CharacterDamage>();
        if (receiver) damage::Deliver(receiver->gameObject(), blast, damage::kBombOnSoldier);
    }
    return true;
}

// ---- HUD updates -------------------------------------------------------------

void MissionController::AddHeadShot() {
    if (auto* h = hud())
        if (auto* fx = h->headShotEffect.get()) {
            // Re-enabling restarts the floating text.
            fx->setActive(false);
            fx->setActive(true);
        }
    // Counted outside the HUD test, so the total stays right when there is no HUD or effect
    // object.
    ++headShots;
}

void MissionController::showFlashEffect() { FlashEffectController::Show(falseEffectObj.get()); }

void MissionController::updateAmmoInfo() {
    // Passes on the four figures as they stand, so they must be written before this call for the
    // HUD to show the new values.
    if (auto* h = hud()) h->updateAmmoInfo(bulletLeft, bulletToRelod, ammo, maxAmmo);
}

void MissionController::enablePlantBomb() {
    if (auto* h = hud()) h->enableBombBtn();
}

void MissionController::showBombBtn() {
    if (auto* h = hud()) h->showBombBtn();
}

void MissionController::showHintMenu() {
    if (auto* h = hud()) h->showHintAndTimer();
}

// Changes only whether the button is shown; its picture is set separately by SetUseButtonSprite.
void MissionController::SetUseButton(bool val) { eng::show(useBtn, val); }

void MissionController::EnableFirstPerson() {
    eng::show(thirdPersonModel, false);
    eng::show(thirdPersonCam, false);
    eng::show(controlsUI, true);
}

void MissionController::SetUseButtonSprite(const std::string& sprite) {
    // The Image must sit on the button object itself, as children are not searched. Without one
    // the sprite is left alone.
    if (auto* btn = useBtn.get())
        if (auto* img = btn->getComponent<eng::Image>()) img->sprite = sprite;
}

void MissionController::resumeGameOnclick() {
    clickSound();
    // Time is restored before the HUD is looked up, so play resumes even when there is no HUD to
    // close.
    world().time().timeScale = 1;
    if (auto* h = hud()) {
        h->hidePauseMenu();
        // Play resumed from the in-mission store (its CLOSE or a bought pack) must not leave
        // the store over the game and over the failure screen.
        eng::show(h->store, false);
    }
}

// ---- HUD control handlers ------------------------------------------------------

void MissionController::onFireBtnUp() {
    // Only the release is handled here; it clears the hold flag whatever set it.
    if (auto* rec = inputRecord()) rec->fireHold = false;
}

void MissionController::Crouch(bool status) {
    // The status is stored as given and no timer clears it, so the caller has to send false when
    // the hold ends. Jump works the same way.
    if (auto* rec = inputRecord()) rec->crouchHold = status;
}

void MissionController::Jump(bool status) {
    if (auto* rec = inputRecord()) rec->jumpPress = status;
}

void MissionController::reloadWeapon() {
    clickSound();
    // A tap has no release event here, so the press is raised now and stopReload, scheduled by
    // name, lowers it 0.2 seconds later. Renaming that method means changing the string too.
    if (auto* rec = inputRecord()) rec->reloadPress = true;
    invoke("stopReload", 0.2f);
}

void MissionController::stopReload() {
    if (auto* rec = inputRecord()) rec->reloadPress = false;
}

}  // namespace sf
