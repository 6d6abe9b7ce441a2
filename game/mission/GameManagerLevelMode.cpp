/*
 * Plays one level of the level mode: holds time at zero on the briefing, equips the player, turns
 * HUD button events into input-record flags and inventory changes, and ends the level as a win or
 * a loss. Awake prepares time, level number and music, Start arms the player and sets health, and
 * Update carries the enemy count and hit points to the HUD. Small lookup helpers find the
 * collaborators and may return null, so callers test the result. Two flags, missionEnded_ and
 * gameOver_, let the first reported outcome stand. Delayed steps and music fades are addressed by
 * string names, which must stay matched.
 */
#include "game/mission/GameManagerLevelMode.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/LevelReward.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/LevelType.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/ScreenEffects.hpp"
#include "game/mission/TutorialController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

// The strings are the names by which these members are reached at run time. freezeGame and
// ChangePlayerPosition are also started below through invoke with the same strings, so a rename
// has to be made in both places.
ENG_REGISTER_COMPONENT(GameManagerLevelMode) {
    t.field("currentWeaponIndex", &GameManagerLevelMode::currentWeaponIndex);
    t.field("level", &GameManagerLevelMode::level);
    t.field("mainGunBottun", &GameManagerLevelMode::mainGunBottun);
    t.field("seceondryGunButton", &GameManagerLevelMode::seceondryGunButton);
    t.field("enemies", &GameManagerLevelMode::enemies);
    t.field("lvlNum", &GameManagerLevelMode::lvlNum);
    t.field("fireAnim", &GameManagerLevelMode::fireAnim);
    t.field("doneGrenade", &GameManagerLevelMode::doneGrenade);
    t.op("setMissionCompleted", &GameManagerLevelMode::setMissionCompleted);
    t.op("setGameOver", &GameManagerLevelMode::setGameOver);
    t.op("AddHeadShot", &GameManagerLevelMode::AddHeadShot);
    t.op("showFlashEffect", &GameManagerLevelMode::showFlashEffect);
    t.op("updateAmmoInfo", &GameManagerLevelMode::updateAmmoInfo);
    t.op("enablePlantBomb", &GameManagerLevelMode::enablePlantBomb);
    t.op("showBombBtn", &GameManagerLevelMode::showBombBtn);
    t.op("detotanteBomb", &GameManagerLevelMode::detotanteBomb);
    t.op("showHintMenu", &GameManagerLevelMode::showHintMenu);
    t.op("takePlayerInput", &GameManagerLevelMode::takePlayerInput);
    t.op("EnableFirstPerson", &GameManagerLevelMode::EnableFirstPerson);
    t.op("SetUseButton", &GameManagerLevelMode::SetUseButton);
    t.op("SetUseButtonSprite", &GameManagerLevelMode::SetUseButtonSprite);
    t.op("InitGunControls", &GameManagerLevelMode::InitGunControls);
    t.op("InitGameUIPanel", &GameManagerLevelMode::InitGameUIPanel);
    t.op("resumeGameOnclick", &GameManagerLevelMode::resumeGameOnclick);
    t.op("GetRandomEnemy", &GameManagerLevelMode::GetRandomEnemy);
    t.op("FInalCompleteCall", &GameManagerLevelMode::FInalCompleteCall);
    t.op("startMissionOnClick", &GameManagerLevelMode::startMissionOnClick);
    t.op("onFireBtnDown", &GameManagerLevelMode::onFireBtnDown);
    t.op("onFireBtnUp", &GameManagerLevelMode::onFireBtnUp);
    t.op("onUseBtnDown", &GameManagerLevelMode::onUseBtnDown);
    t.op("onUseBtnUp", &GameManagerLevelMode::onUseBtnUp);
    t.op("throughGrenade", &GameManagerLevelMode::throughGrenade);
    t.op("selectBomb", &GameManagerLevelMode::selectBomb);
    t.op("Zooming", &GameManagerLevelMode::Zooming);
    t.op("Crouch", &GameManagerLevelMode::Crouch);
    t.op("Jump", &GameManagerLevelMode::Jump);
    t.op("reloadWeapon", &GameManagerLevelMode::reloadWeapon);
    t.op("pauseGameOnClick", &GameManagerLevelMode::pauseGameOnClick);
    t.op("showHintOnClick", &GameManagerLevelMode::showHintOnClick);
    t.op("hintGotItOnClick", &GameManagerLevelMode::hintGotItOnClick);
    t.op("plantBombOnClick", &GameManagerLevelMode::plantBombOnClick);
    t.op("doubleRewardOnClick", &GameManagerLevelMode::doubleRewardOnClick);
    t.op("doubltTheReward", &GameManagerLevelMode::doubltTheReward);
    t.op("CustomFlashBang", &GameManagerLevelMode::CustomFlashBang);
    t.op("takePlayerDamage", &GameManagerLevelMode::takePlayerDamage);
    t.op("selectMainGun", &GameManagerLevelMode::selectMainGun);
    t.op("selectSecondaryGun", &GameManagerLevelMode::selectSecondaryGun);
    t.op("InitPlayerWeapon", &GameManagerLevelMode::InitPlayerWeapon);
    t.op("freezeGame", &GameManagerLevelMode::freezeGame);
    t.op("stopReload", &GameManagerLevelMode::stopReload);
    t.op("ChangePlayerPosition", &GameManagerLevelMode::ChangePlayerPosition);
    t.op("fadeInMusic", &GameManagerLevelMode::fadeInMusic);
    t.op("fadeOutMusic", &GameManagerLevelMode::fadeOutMusic);
}

namespace {

// Saved numbers can hold anything; sums stay in range instead of overflowing.
int clampToInt(std::int64_t v) {
    // Callers must widen to 64 bits before they add or multiply, because clamping cannot repair an
    // int that has already overflowed. For example 2147483647 + 1 arrives as 2147483648 and leaves
    // as 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// At 0.5 per second a full fade between silence and 0.4 takes 0.8 seconds.
constexpr float kMusicVolume = 0.4f;
constexpr float kMusicFadeRate = 0.5f;  // volume per second

}  // namespace

// ---- lookups ---------------------------------------------------------------

UIController* GameManagerLevelMode::hud() const {
    // The reference set on this component wins over the globally registered HUD. Both can be
    // empty, so the result may be null.
    if (auto* u = ui.get()) return u;
    return UIController::instanse.get();
}

InputControl* GameManagerLevelMode::inputRecord() const {
    // Tries the nearest source first: the bound controls' record, then the level's, and the
    // scene-wide search as the last resort. A binding or level that exists but has no record falls
    // through to the next step.
    if (auto* binding = input.get())
        if (auto* rec = binding->input.get()) return rec;
    if (auto* lvl = level.get())
        if (auto* rec = lvl->inputController.get()) return rec;
    return world().findObjectOfType<InputControl>(true);
}

FPSPlayer* GameManagerLevelMode::vitals() {
    // The component is cached at the first successful lookup. While it is missing, each call tries
    // again, so a player body assigned later is still found.
    if (!_fpsPlayer)
        if (auto* body = fpsPlayer.get()) _fpsPlayer = body->getComponent<FPSPlayer>();
    return _fpsPlayer.get();
}

PlayerWeapons* GameManagerLevelMode::inventory() const {
    // The fallback search result is not stored, so without a playerWeapons reference each call
    // searches the scene again.
    if (auto* inv = playerWeapons.get()) return inv;
    return world().findObjectOfType<PlayerWeapons>(true);
}

void GameManagerLevelMode::switchToSlot(int slot) {
    // A grenade in hand is put away before the gun is drawn. Gun callers pass the weapon index
    // plus one as the slot.
    if (auto* binding = input.get()) binding->deselectGrenade();
    if (auto* inv = inventory()) inv->startSelectWeapon(slot);
}

// ---- lifecycle -------------------------------------------------------------

void GameManagerLevelMode::Awake() {
    // Held on the briefing until the start button.
    world().time().timeScale = 0;
    // The saved level number counts from 1 and lvlNum from 0, so a saved 1 gives lvlNum 0. The
    // tutorial checks below compare against the zero-based value.
    lvlNum = clampToInt(static_cast<std::int64_t>(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected)) - 1);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::game_type, 1);
    // "Sound" reads as on when it was never saved.
    eng::AudioSystem::of(world()).setMasterVolume(eng::Prefs::instance().getInt("Sound", 1) == 1 ? 1.0f : 0.0f);
    fadeInMusic();
    // A controller created while another is still registered does not replace it.
    if (!instance) instance = this;
    InitGameUIPanel();
}

void GameManagerLevelMode::Start() {
    // Weapon attributes are set up before a slot is selected and before the ammo figures are
    // copied, so the copies below show what the initialisation left behind.
    InitPlayerWeapon();
    selectMainGun();
    if (auto* inv = inventory()) inv->firstWeapon = mainGunIndex;
    // The index is checked against both ends of the list because an out-of-range main gun must not
    // be read. In that case the ammo fields keep their earlier values.
    if (mainGunIndex >= 0 && mainGunIndex < static_cast<int>(weapons.size()))
        if (auto* w = weapons[static_cast<std::size_t>(mainGunIndex)].get()) {
            // The main gun's figures until it is in hand and reports its own every frame.
            bulletLeft = w->bulletsLeft;
            bulletToRelod = w->bulletsPerClip;
            ammo = w->ammo;
            maxAmmo = w->maxAmmo;
            updateAmmoInfo();
        }
    // A provisional value: Zooming replaces it with the weapon actually in hand when that one has
    // a scope.
    if (weapons.size() > 1)
        if (auto* w = weapons[1].get()) sniper = &w->gameObject();

    // Level mode starts everyone at the same health: no difficulty or pack bonus.
    playerHP = kStartHP;
    // The player component has to be set along with playerHP, because Update copies hitPoints back
    // into playerHP each frame and would otherwise overwrite the starting value.
    if (auto* p = vitals()) {
        p->hitPoints = static_cast<float>(kStartHP);
        p->maximumHitPoints = static_cast<float>(kStartHP);
    }
    eng::Log::write("hp= " + std::to_string(kStartHP));
    if (auto* h = hud()) h->updateHealth(static_cast<float>(playerHP));

    // selectBomb tests this copy, while throughGrenade reads the saved key itself.
    grenadeCount = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::grenadeAmo);
    if (auto* h = hud()) h->updateGrenadeCounter(grenadeCount);
}

void GameManagerLevelMode::Update() {
    updateAmmoInfo();
    auto* h = hud();
    // Shows the enemies still to be killed: a total of 10 with 3 killed reads 7. The subtraction
    // is done in 64 bits so that odd level data cannot overflow it.
    if (auto* lvl = level.get())
        if (h)
            if (auto* count = h->enemyCount.get())
                count->text = std::to_string(static_cast<std::int64_t>(lvl->totalEnemiesCount) - lvl->enemiesKilled);
    // The cast drops the fraction, so 0.6 hit points are shown as 0. Without a player component,
    // playerHP keeps its last value. Reaching 0 here does not end the game by itself.
    if (auto* p = vitals()) playerHP = static_cast<int>(p->hitPoints);
    if (h) h->updateHealth(static_cast<float>(playerHP));
}

// ---- called by other components -------------------------------------------

void GameManagerLevelMode::setMissionCompleted() {
    // One win per level: a kill past the total would otherwise unlock and select the
    // level after next and pay the result again.
    if (missionEnded_) return;
    // A loss already shown is final, so a late kill cannot unlock the next level.
    if (gameOver_) {
        eng::Log::write("GameManagerLevelMode: level completed after game over; ignored");
        return;
    }
    // Set before the sequence starts, so that damage taken during its waits can no longer turn the
    // win into a game over.
    missionEnded_ = true;
    // The fire button may still be held at the moment of the win; clearing the flag keeps the
    // record from holding fire through the result screens.
    if (auto* rec = inputRecord()) rec->fireHold = false;
    fadeOutMusic();
    startSequence("LevelCompleteSequence", LevelCompleteSequence());
}

eng::Sequence GameManagerLevelMode::LevelCompleteSequence() {
    // Progress is written before the first wait, so the unlock does not depend on the panels being
    // shown or closed.
    const std::int64_t selected = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected);
    const int next = clampToInt(selected + 1);
    // The key is the levelstatus text followed by the mission number and the next level's number.
    // With mission 2 and level 3 selected, next is 4 and the key ends in "24".
    GameConfiguration::SetIntegerGameKeyValue(
        GameConfiguration::levelstatus + std::to_string(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::missionNum)) +
            std::to_string(next),
        1);
    // From here the saved key names the next level, while lvlNum still holds the one just played.
    // Winning level 3 leaves the key at 4 and lvlNum at 2.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::levelSelected, next);
    co_await eng::Wait(2.0f);

    if (auto* h = hud())
        if (auto* panel = h->youWinPanel.get()) {
            panel->gameObject().setActive(true);
            panel->alpha = 1;
            panel->blocksRaycasts = true;
        }
    co_await eng::Wait(1.5f);

    // The upper bound is exclusive, as in the list picks below, so the draw is 0 or 1. A 1 goes
    // straight to the result screen, and a 0 shows the reward panel first.
    if (world().random().range(0, 2) == 1) {
        FInalCompleteCall();
    } else {
        eng::Log::write("rew given");
        if (auto* h = hud())
            if (auto* panel = h->levelRewardPanel.get()) {
                panel->gameObject().setActive(true);
                panel->alpha = 1;
                panel->blocksRaycasts = true;
                // The reward panel calls FInalCompleteCall when the player closes it.
                if (auto* reward = panel->getComponent<LevelReward>()) reward->GiveReward();
            }
    }
}

void GameManagerLevelMode::FInalCompleteCall() {
    // Without a level the kills count as 0. The screen gets 100 per kill, 50 per head shot and
    // half the remaining health with the fraction dropped: 7 kills, 3 head shots and 75 health
    // give 700, 150 and 37.
    const int kills = level ? level->enemiesKilled : 0;
    if (auto* h = hud())
        h->showMissionCompleteUILevelMode(kills, clampToInt(std::int64_t{kills} * 100), headShots,
                                          clampToInt(std::int64_t{headShots} * 50), playerHP,
                                          static_cast<int>(playerHP * 0.5), static_cast<int>(LevelType::enemiesType));
}

void GameManagerLevelMode::setGameOver() {
    // Reported once; and a level already won (its next level unlocked) stays won.
    if (gameOver_) return;
    if (missionEnded_) {
        eng::Log::write("GameManagerLevelMode: game over after the level was completed; ignored");
        return;
    }
    // Set first, so further damage reports while the player is at 0 health do not schedule the
    // freeze or show the screen again.
    gameOver_ = true;
    stopSequence("fadeInMusic");  // it would raise the volume again
    if (auto* m = music.get()) m->volume = 0;
    // The game over screen is requested at once, but time stops only 1.5 seconds later, so the
    // world keeps moving in between.
    invoke("freezeGame", 1.5f);
    if (auto* h = hud()) h->showGameOver();
}

void GameManagerLevelMode::hitEnemy(float /*damage*/, eng::GameObject* enemyObj, eng::Vec3 /*direction*/) {
    // A hit counts as the player coming into range, which alerts a level whose enemies are not yet
    // all active. Levels marked as separately triggered are left to their own trigger.
    if (auto* lvl = level.get())
        if (!lvl->allEnemiesActive && !lvl->isSaperatelyTriggered) lvl->playerEnterInRange(fpsPlayer.get());
    // The tag is tested on the object that was hit, so a hit on another part of the same enemy
    // does not count as a head shot.
    if (enemyObj && enemyObj->compareTag("EnemyHead")) AddHeadShot();
    // Level-mode enemies take their damage through their own receivers.
}

void GameManagerLevelMode::detotanteBomb() {
    auto* h = hud();
    // The timer is hidden before the checks below, so it disappears even when the blast itself
    // cannot be carried out.
    if (h)
        if (auto* timer = h->timerObj.get()) timer->setActive(false);
    auto* lvl = level.get();
    auto* bomb = lvl ? lvl->plantedBomb.get() : nullptr;
    auto* body = fpsPlayer.get();
    // The blast needs the level for its effects, and both the bomb and the player's body for the
    // distance. The log names the first one missing, in that order.
    if (!lvl || !bomb || !body) {
        eng::Log::write("GameManagerLevelMode on " + gameObject().path() + ": bomb detonation without " +
                        (!lvl ? "a level" : !bomb ? "the level's plantedBomb" : "fpsPlayer"));
        return;
    }
    const float distance = eng::Vec3::distance(body->transform().position(), bomb->transform().position());
    eng::Log::write(std::to_string(distance));
    if (auto* fx = lvl->bombParticles.get()) fx->setActive(true);
    if (auto* blast = lvl->gameObject().getComponent<eng::AudioSource>()) blast->Play();
    // Level mode has no level-clear step after the blast.
    bombBlast(distance);
}

void GameManagerLevelMode::enemyKilled(eng::GameObject& enemy) {
    // The kill tally lives on the level object; Update and FInalCompleteCall read it from there.
    if (auto* lvl = level.get()) lvl->EnemyKilled(&enemy);
}

int GameManagerLevelMode::activeLevelReward() const {
    auto* l = level.get();
    return l ? l->levelReward : 0;
}

std::string GameManagerLevelMode::gameFailedEvent() const {
    // Uses the saved number, which counts from 1, so level 3 gives "game_failed_at_level_3". The
    // key has not been advanced at this point, because a win blocks a later game over.
    return "game_failed_at_level_" +
           std::to_string(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected));
}

void GameManagerLevelMode::takePlayerInput() {
    // Walking and running are released before the HUD is hidden, since a hidden button may not
    // report its release and the player would keep moving.
    if (auto* binding = input.get()) {
        binding->walkBtnUnPressed();
        binding->runBtnUnPressed();
    }
    if (auto* h = hud())
        if (auto* parent = h->hudParent.get()) parent->setActive(false);
}

void GameManagerLevelMode::InitGunControls() {
    // Level mode has no weapon-button group: its two gun buttons show each other.
}

void GameManagerLevelMode::InitGameUIPanel() {
    if (auto* h = hud()) h->SetUIIdentifierElement(false);
    if (auto* controls = controlsUI.get()) controls->setActive(true);
}

eng::GameObject* GameManagerLevelMode::GetRandomEnemy() {
    // An empty list has no valid index to draw. The chosen entry may itself be an empty reference,
    // so callers must expect null even when the list has entries.
    if (enemies.empty()) return nullptr;
    return enemies[static_cast<std::size_t>(world().random().range(0, static_cast<int>(enemies.size())))].get();
}

// ---- HUD control handlers -------------------------------------------------

void GameManagerLevelMode::startMissionOnClick() {
    // Ends the hold that Awake placed on time. The player is then moved to the level's position
    // before the HUD appears.
    world().time().timeScale = 1;
    clickSound();
    if (auto* lvl = level.get()) lvl->ChangePlayerPosition();
    if (auto* h = hud()) {
        h->showHud();
        if (auto* f = h->fader.get()) f->setActive(true);
    }
    eng::Log::write(std::to_string(lvlNum));
    if (auto* t = TutorialController::instance.get()) t->StartTutorial(lvlNum);
}

void GameManagerLevelMode::onFireBtnDown() {
    // The first fire press on the first level dismisses hint 0, and fireAnim keeps this from
    // repeating. It comes before the grenade check, so a press that only puts a grenade away
    // counts too.
    if (lvlNum == 0 && !fireAnim) {
        fireAnim = true;
        if (auto* t = TutorialController::instance.get()) t->HideHint(0);
    }
    if (isGrenadeSelected) {
        // Fire with a grenade armed puts the gun back; the grenade is not spent.
        isGrenadeSelected = false;
        // Returning here leaves fireHold untouched, so the press that brings the gun back does not
        // also fire it.
        switchToSlot(clampToInt(std::int64_t{mainGunIndex} + 1));
        return;
    }
    if (auto* rec = inputRecord()) rec->fireHold = true;
    updateAmmoInfo();
}

void GameManagerLevelMode::onUseBtnDown() {
    if (auto* rec = inputRecord()) rec->PickWeapon(true);
}

void GameManagerLevelMode::onUseBtnUp() {
    if (auto* rec = inputRecord()) rec->PickWeapon(false);
}

void GameManagerLevelMode::throughGrenade(bool status) {
    // As the story controller: the release always lets go, even of the last grenade.
    if (!status || GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::grenadeAmo) > 0)
        if (auto* rec = inputRecord()) rec->grenadeHold = status;
    // Runs once, on the fifth level, at the first grenade button event of either kind, and whether
    // or not a grenade was left to throw.
    if (lvlNum == 4 && !doneGrenade) {
        doneGrenade = true;
        if (auto* t = TutorialController::instance.get()) t->HideHint(3);
    }
}

void GameManagerLevelMode::selectBomb(int index) {
    if (index != 1 && index != 2) return;  // 1 grenade, 2 flashbang; nothing else is armed
    // A kind with none left is refused before any state changes, so the gun stays selected.
    if ((index == 1 && grenadeCount == 0) || (index == 2 && flashCount == 0)) return;
    // Makes the next fire press go back to the main gun instead of shooting.
    isGrenadeSelected = true;
    if (auto* inv = inventory()) {
        // The inventory counts grenades from 0: index 1 becomes entry 0 and index 2 becomes entry
        // 1.
        inv->currentGrenade = index - 1;
        const auto slot = static_cast<std::size_t>(index - 1);
        // A short list or an empty entry gives null, and the inventory's grenade component and
        // weapon number then stay as they were.
        auto* grenadeObj = slot < inv->grenadeOrder.size() ? inv->grenadeOrder[slot].get() : nullptr;
        if (auto* weapon = grenadeObj ? grenadeObj->getComponent<WeaponBehavior>() : nullptr) {
            inv->GrenadeWeaponBehaviorComponent = weapon;
            inv->grenadeWeapon = weapon->weaponNumber;
        }
    }
    // Comes last, so the inventory already points at the chosen grenade when the binding selects
    // it.
    if (auto* binding = input.get()) binding->selectGrenade();
}

void GameManagerLevelMode::Zooming() {
    // Only the drawn weapon is active, so the first one found is the one in hand.
    auto* weapon = world().findObjectOfType<WeaponBehavior>();
    // Zoom cannot be switched in either direction while the weapon reloads.
    if (weapon && weapon->reloading) return;
    auto* rec = inputRecord();
    if (!rec) return;
    // One button both enters and leaves zoom, so each call flips the flag. This happens for any
    // weapon, and even with none in hand.
    rec->zoomHold = !rec->zoomHold;
    if (!weapon) return;
    eng::Log::write("sniper num= " + std::to_string(weapon->gunNumber));
    // Only gun numbers 1 and 6 use the scope image. For the others the flag alone changes and
    // their meshes stay visible.
    if (weapon->gunNumber != 1 && weapon->gunNumber != 6) return;
    sniper = &weapon->gameObject();
    // The list is rebuilt on each call because the weapon in hand may differ from the one zoomed
    // last time.
    gunMeshes.clear();
    for (auto* r : sniper->getComponentsInChildren<eng::Renderer>(true)) gunMeshes.emplace_back(r);
    const bool zoomed = rec->zoomHold;
    // Meshes and scope image follow the same value in opposite directions: the gun is hidden while
    // the scope is shown, and comes back when it is removed.
    for (auto& r : gunMeshes)
        if (auto* mesh = r.get()) mesh->setEnabled(!zoomed);
    if (auto* scope = img_scope.get()) scope->gameObject().setActive(zoomed);
}

void GameManagerLevelMode::pauseGameOnClick() {
    clickSound();
    world().time().timeScale = 0;
    if (auto* h = hud()) h->showPauseMenu();
}

void GameManagerLevelMode::showHintOnClick() {
    clickSound();
    // Time stays stopped until hintGotItOnClick sets it back to 1. Without a level the hint is
    // shown with empty text.
    world().time().timeScale = 0;
    if (auto* h = hud()) h->showHintDetails(level ? level->hintText : std::string());
}

void GameManagerLevelMode::hintGotItOnClick() {
    world().time().timeScale = 1;
    if (auto* h = hud()) {
        if (auto* menu = h->hintMenuParent.get()) menu->setActive(false);
        if (auto* parent = h->hudParent.get()) parent->setActive(true);
    }
}

void GameManagerLevelMode::plantBombOnClick() {
    clickSound();
    if (auto* h = hud()) {
        // The health display and bomb button are cleared before the timer is shown. detotanteBomb
        // hides that timer again when the bomb goes off.
        if (auto* hp = h->hpParent.get()) hp->setActive(false);
        h->hideBombBtn();
    }
    // The bomb object activated here is the one detotanteBomb later measures the player's distance
    // from.
    if (auto* lvl = level.get())
        if (auto* bomb = lvl->plantedBomb.get()) bomb->setActive(true);
    if (auto* h = hud()) h->showBombTimer();
    // Leaves the player at the planting spot for 2 seconds before the level moves them.
    invoke("ChangePlayerPosition", 2.0f);
}

void GameManagerLevelMode::doubleRewardOnClick() {
    // Level mode asks for the video at once; the service simply does nothing without one.
    auto* im = IntegrationManager::Instance.get();
    if (!im) return;
    // The callback runs when the service calls it, which may be after this controller has gone. It
    // therefore holds a reference it can test instead of a bare this pointer.
    eng::Ref<GameManagerLevelMode> self(this);
    im->ShowRewardedVideo([self] {
        if (auto* gm = self.get())
            if (auto* h = gm->hud()) h->doubleReward();
    });
}

void GameManagerLevelMode::doubltTheReward() {
    if (auto* h = hud()) h->doubleReward();
}

void GameManagerLevelMode::CustomFlashBang() {
    showFlashEffect();
    // The flash is shown even without sounds. Returning here avoids drawing an index from an empty
    // list.
    if (flashSound.empty()) return;
    if (auto* m = music.get())
        m->PlayOneShot(flashSound[static_cast<std::size_t>(world().random().range(0, static_cast<int>(flashSound.size())))]);
}

void GameManagerLevelMode::takePlayerDamage(int damageVal) {
    // Health stays within 0 to 100: 30 health and 45 damage give -15, which becomes 0 and ends the
    // game. Negative damage adds health, up to 100.
    playerHP = std::clamp(clampToInt(std::int64_t{playerHP} - damageVal), 0, 100);
    if (auto* h = hud()) h->updateHealth(static_cast<float>(playerHP));
    if (playerHP == 0) setGameOver();
}

// Gun slots lie one above the weapon index, so main gun 0 is drawn from slot 1.
void GameManagerLevelMode::selectMainGun() { switchToSlot(clampToInt(std::int64_t{mainGunIndex} + 1)); }

void GameManagerLevelMode::selectSecondaryGun() {
    const int secondary = eng::Prefs::instance().getInt("SecondaryWeapon", kDefaultSecondaryGun);
    switchToSlot(clampToInt(std::int64_t{secondary} + 1));
    // The button just used gives way to the main gun's, which offers the way back.
    if (auto* b = seceondryGunButton.get()) b->setActive(false);
    if (auto* b = mainGunBottun.get()) b->setActive(true);
}

// ---- internal steps --------------------------------------------------------

void GameManagerLevelMode::InitPlayerWeapon() {
    // Availability is decided by the story controller's rule, so both modes offer the same guns.
    // Empty entries in the list are skipped.
    for (auto& ref : weapons)
        if (auto* w = ref.get()) w->InitWeaponAttributes(GameController::weaponAvailable(*w));
}

// A method of its own so that setGameOver can schedule it by name.
void GameManagerLevelMode::freezeGame() { world().time().timeScale = 0; }

void GameManagerLevelMode::ChangePlayerPosition() {
    // Reached by name from plantBombOnClick after its delay; does nothing if the level has gone by
    // then.
    if (auto* lvl = level.get()) lvl->ChangePlayerPosition();
}

void GameManagerLevelMode::fadeInMusic() {
    if (!music) return;
    // The opposite fade is stopped first, or the two would push the volume against each other in
    // the same frames. The strings here are the names the sequences are started under.
    stopSequence("fadeOutMusic");
    startSequence("fadeInMusic", musicFadeIn());
}

void GameManagerLevelMode::fadeOutMusic() {
    if (!music) return;
    // Stopping the fade-in first lets the fade-out begin from whatever volume had been reached.
    stopSequence("fadeInMusic");
    startSequence("fadeOutMusic", musicFadeOut());
}

eng::Sequence GameManagerLevelMode::musicFadeIn() {
    bool started = false;
    if (auto* m = music.get()) {
        m->volume = 0;
        // At creation the music's own object may not be awake yet: then it starts with
        // the first frame, when the whole scene is.
        if (m->isAwake() && m->isActiveAndEnabled()) {
            m->Play();
            started = true;
        }
    }
    for (;;) {
        co_await eng::NextFrame();
        // The source is looked up again after each wait, because it may have been destroyed in the
        // meantime; the fade then simply ends.
        auto* m = music.get();
        if (!m) break;
        if (!started) {
            m->Play();
            started = true;
        }
        // Capping the step keeps a long frame from overshooting: from 0.38 a frame of 0.1 seconds
        // would reach 0.43, and 0.4 is used instead.
        m->volume = std::min(kMusicVolume, m->volume + kMusicFadeRate * world().time().deltaTime());
        if (m->volume >= kMusicVolume) break;
    }
}

eng::Sequence GameManagerLevelMode::musicFadeOut() {
    for (;;) {
        // Starts from the current volume, so music caught at 0.2 is silent after 0.4 seconds. The
        // source is left playing at volume 0 and is not stopped.
        auto* m = music.get();
        if (!m || m->volume <= 0) break;
        m->volume = std::max(0.0f, m->volume - kMusicFadeRate * world().time().deltaTime());
        co_await eng::NextFrame();
    }
}

}  // namespace sf
