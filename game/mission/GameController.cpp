/*
 * Runs one mission from loading to its result screen and links the HUD, the level, the player and
 * the saved settings. Awake freezes time, picks the level object and fills the HUD; Start sets up
 * weapons and hit points; Update copies live figures to the screen. Button handlers mostly write
 * into a shared input record found by inputRecord(), or change the world's time scale. The endings
 * share two flags, missionEnded_ and gameOver_, which keep a win and a loss from both taking
 * effect. Delayed steps run through invoke() by name or as named sequences, so a method here may
 * run long after the click that caused it.
 */
#include "game/mission/GameController.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/DeviceCommon.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/InteractionPanel.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"
#include "game/mission/MapMarker.hpp"
#include "game/mission/ScreenEffects.hpp"
#include "game/mission/HostageLevelController.hpp"

namespace sf {

namespace {

// Saved-settings keys read or written here that the key holder has no field for.
const std::string kGameSavedKey = "gameSaved";
// Resuming needs this flag and the gameSaved one both at 1; Awake checks them together.
const std::string kStartFromCheckPointKey = "startFromCheckPoint";
const std::string kGrenadesKey = "Grenades";
const std::string kFlashbangKey = "Flashbang";
const std::string kLevel5FailedKey = "isLevel5FailedOnce";
const std::string kSoundKey = "Sound";
const std::string kDollarsKey = "Dollars";
const std::string kLevelsClearedKey = "LevelsCleared";

// The HUD object's bank of audio sources, by position.
constexpr int kHudAlarmSound = 8;

// GetStatus paints finished objectives blue and unfinished ones red.
const eng::Color kStatusBlue{0, 0, 1, 1};
const eng::Color kStatusRed{1, 0, 0, 1};

bool valid(std::size_t index, std::size_t size) { return index < size; }

// Looks up a list slot for any index: a negative one, one past the end and an empty slot all give
// null, so callers need a single check. With three entries, 2 gives the last and 3 gives null.
template <class T>
T* at(const std::vector<eng::Ref<T>>& list, int index) {
    if (index < 0 || !valid(static_cast<std::size_t>(index), list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void setText(eng::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->getComponent<eng::Text>()) t->text = text;
}

// Length in bytes of the UTF-8 character starting with `lead` (a broken byte counts as one).
std::size_t utf8Length(unsigned char lead) {
    // The lead byte's range gives the length: 0xC3 starts a two-byte character, 0xE2 a three-byte
    // one, and 0xF0 to 0xF7 four-byte ones.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Bytes from 0xF8 up also get here and count as one, so the caller still moves forward on
    // broken text.
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// The names given to invoke() in this file, such as DelayLevelComplete, freezeGame and
// clearBombLevel, match ops registered here. Renaming an op means changing those strings too, and
// the compiler will not point them out.
ENG_REGISTER_COMPONENT(GameController) {
    t.field("initialRotation", &GameController::initialRotation);
    t.field("spawnPoints", &GameController::spawnPoints);
    t.field("currentStageNum", &GameController::currentStageNum);
    t.field("alarm", &GameController::alarm);
    t.field("stage", &GameController::stage);
    t.field("firstWeaponNum", &GameController::firstWeaponNum);
    t.field("level", &GameController::level);
    t.field("objectivesCompleted", &GameController::objectivesCompleted);
    t.field("itemObjective", &GameController::itemObjective);
    t.field("objectivesPanel", &GameController::objectivesPanel);
    t.field("radar", &GameController::radar);
    t.field("objectiveScreen", &GameController::objectiveScreen);
    t.field("btn_ObjectiveScreen", &GameController::btn_ObjectiveScreen);
    t.field("btn_CloseObjectiveScreen", &GameController::btn_CloseObjectiveScreen);
    t.field("gunControls", &GameController::gunControls);
    t.field("currentMachine", &GameController::currentMachine);
    t.field("isdone", &GameController::isdone);
    t.field("isHaveAnyWeapon", &GameController::isHaveAnyWeapon);
    t.op("startMissionOnClick", &GameController::startMissionOnClick);
    t.op("onFireBtnDown", &GameController::onFireBtnDown);
    t.op("onFireBtnUp", &GameController::onFireBtnUp);
    t.op("onUseBtnDown", &GameController::onUseBtnDown);
    t.op("onUseBtnUp", &GameController::onUseBtnUp);
    t.op("Zooming", &GameController::Zooming);
    t.op("reloadWeapon", &GameController::reloadWeapon);
    t.op("pauseGameOnClick", &GameController::pauseGameOnClick);
    t.op("showHintOnClick", &GameController::showHintOnClick);
    t.op("hintGotItOnClick", &GameController::hintGotItOnClick);
    t.op("plantBombOnClick", &GameController::plantBombOnClick);
    t.op("hitPipe", &GameController::hitPipe);
    t.op("doubleRewardOnClick", &GameController::doubleRewardOnClick);
    t.op("DoubleReward", &GameController::DoubleReward);
    t.op("doubltTheReward", &GameController::doubltTheReward);
    t.op("OnObjectiveScreen", &GameController::OnObjectiveScreen);
    t.op("OnBack", &GameController::OnBack);
    t.op("creaateIconOnMap", &GameController::creaateIconOnMap);
    t.op("Delay", &GameController::Delay);
    t.op("CustomFlashBang", &GameController::CustomFlashBang);
    t.op("setUpEnvoirment", &GameController::setUpEnvoirment);
    t.op("setMissionCompleted", &GameController::setMissionCompleted);
    t.op("setGameOver", &GameController::setGameOver);
    t.op("AddHeadShot", &GameController::AddHeadShot);
    t.op("showFlashEffect", &GameController::showFlashEffect);
    t.op("updateAmmoInfo", &GameController::updateAmmoInfo);
    t.op("enablePlantBomb", &GameController::enablePlantBomb);
    t.op("showBombBtn", &GameController::showBombBtn);
    t.op("detotanteBomb", &GameController::detotanteBomb);
    t.op("hostagesBurnt", &GameController::hostagesBurnt);
    t.op("showHintMenu", &GameController::showHintMenu);
    t.op("takePlayerInput", &GameController::takePlayerInput);
    t.op("setHostageLevelCompleted", &GameController::setHostageLevelCompleted);
    t.op("UnLockTheSecurity", &GameController::UnLockTheSecurity);
    t.op("EnableSecondaryCamAndPlayer", &GameController::EnableSecondaryCamAndPlayer);
    t.op("EnableFirstPerson", &GameController::EnableFirstPerson);
    t.op("TurnoffAlarm", &GameController::TurnoffAlarm);
    t.op("StartAlarmOffRoutine", &GameController::StartAlarmOffRoutine);
    t.op("InitGunControls", &GameController::InitGunControls);
    t.op("InitGameUIPanel", &GameController::InitGameUIPanel);
    t.op("resumeGameOnclick", &GameController::resumeGameOnclick);
    t.op("IsHaveAnyWeapon", &GameController::IsHaveAnyWeapon);
    t.op("InitPlayerWeapon", &GameController::InitPlayerWeapon);
    t.op("InitObjectivePanel", &GameController::InitObjectivePanel);
    t.op("DelayLevelComplete", &GameController::DelayLevelComplete);
    t.op("freezeGame", &GameController::freezeGame);
    t.op("stopReload", &GameController::stopReload);
    t.op("ChangePlayerPosition", &GameController::ChangePlayerPosition);
    t.op("clearBombLevel", &GameController::clearBombLevel);
    t.op("fadeInMusic", &GameController::fadeInMusic);
    t.op("fadeOutMusic", &GameController::fadeOutMusic);
    // The message name differs from the method on purpose: hitEnemyByMessage unpacks a loose
    // argument list and passes it on to the typed hitEnemy.
    t.op("hitEnemy", &GameController::hitEnemyByMessage);
    t.op("CompleteObjective", &GameController::CompleteObjective);
    t.op("throughGrenade", &GameController::throughGrenade);
    t.op("selectBomb", &GameController::selectBomb);
    t.op("Crouch", &GameController::Crouch);
    t.op("Jump", &GameController::Jump);
    t.op("takePlayerDamage", &GameController::takePlayerDamage);
    t.op("selectMainGun", &GameController::selectMainGun);
    t.op("PlayOPeningGateSound", &GameController::PlayOPeningGateSound);
    t.op("PlayGateClosingSound", &GameController::PlayGateClosingSound);
    t.op("SetMap", &GameController::SetMap);
    t.op("SetUseButton", &GameController::SetUseButton);
    t.op("SetUseButtonSprite", &GameController::SetUseButtonSprite);
}

// ---- lifecycle ---------------------------------------------------------------

void GameController::Awake() {
    // The world stands still until startMissionOnClick sets the scale back to 1.
    setTimeScale(0);

    // The saved text must be exactly "YES"; an unset or differently written value leaves the shoot
    // button hidden.
    show(shootBtn.get(), GameConfiguration::GetStringGameKeyValue(GameConfiguration::manualShootKey) == "YES");

    // A first figure from the general grenade setting. For levels above 5 it is replaced further
    // down by the count saved under its own key.
    grenadeCount = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::grenadeAmo);
    if (ui) ui->updateGrenadeCounter(grenadeCount);

    // The listeners hold this reference and test it on each click, because a button may outlive
    // the controller. Capturing a bare this would leave them with a dangling pointer.
    eng::Ref<GameController> self = this;
    if (auto* b = btn_ObjectiveScreen.get())
        b->onClick.addListener([self](const eng::Value&) {
            if (self) self->OnObjectiveScreen();
        });
    if (auto* b = btn_CloseObjectiveScreen.get())
        b->onClick.addListener([self](const eng::Value&) {
            if (self) self->OnBack();
        });

    // A provisional choice that holds until Start, where InitPlayerWeapon replaces it with
    // firstWeaponNum.
    if (playerWeapons) playerWeapons->firstWeapon = mainGunIndex;

    // The story menu always plays story level 3, the third level object (another only
    // through the development option).
    const int levelIndex = Globals::storyLevelObject > 0 ? Globals::storyLevelObject - 1 : 2;
    // storyLevelObject counts from 1 and the list from 0: 5 picks index 4, while 0 falls back to
    // index 2. If the lookup fails, level is not assigned here, which is why later code tests it
    // before use.
    if (auto* levelObj = at(levels, levelIndex)) {
        levelObj->setActive(true);
        if (auto* lc = levelObj->getComponent<LevelController>()) level = lc;
        else
            eng::Log::write("GameController on " + gameObject().path() + ": level object " + levelObj->path() +
                            " has no LevelController");
    } else {
        eng::Log::write("GameController on " + gameObject().path() + ": no level object at index " +
                        std::to_string(levelIndex) + " (levels holds " +
                        std::to_string(levels.size()) + ")");
    }
    // The level learns its controller before the resume step below changes objective statuses, as
    // that step can already end the mission.
    if (level) level->gc = this;
    // Each level object knows where its own stages start; the controller's list serves
    // the levels that name none.
    if (level && !level->spawnPoints.empty()) spawnPoints = level->spawnPoints;

    if (level) {
        // Both flags have to be 1. A resumed game starts at position 1 of the level's list, the
        // checkpoint, and a fresh one at position 0.
        const bool resume = GameConfiguration::GetIntegerGameKeyValue(kGameSavedKey) == 1 &&
                            GameConfiguration::GetIntegerGameKeyValue(kStartFromCheckPointKey) == 1;
        if (auto* start = at(level->playerStartingPosition, resume ? 1 : 0); start && mainPlayer)
            mainPlayer->transform().setPosition(start->transform().position());
        else if (mainPlayer)
            eng::Log::write("GameController: level " + level->gameObject().path() + " has no start point " +
                            std::to_string(resume ? 1 : 0));
        // Goes straight to the level instead of through CompleteObjective, so objectives finished
        // before the checkpoint are marked without announcing them again.
        if (resume)
            for (int i = 1; i <= 3 && level; ++i) level->SetLevelObjectiveStatus(i, true);
    }

    if (ui && level) ui->showLevelDetails(level->missionDetails, level->GetObjectivesDetails());
    // No weapon is in hand yet, so the figures come from the weapon's list entry.
    showWeaponAmmo(mainGunIndex);

    // From level 6 on, both counters come from their own saved keys and replace the grenade figure
    // read earlier; levels 1 to 5 keep that one.
    if (Globals::currentLevelNumber > 5) {
        grenadeCount = GameConfiguration::GetIntegerGameKeyValue(kGrenadesKey);
        flashCount = GameConfiguration::GetIntegerGameKeyValue(kFlashbangKey);
        if (ui) {
            ui->updateGrenadeCounter(grenadeCount);
            ui->updateFlashCounter(flashCount);
        }
    }
    // A retry of level 5 after a recorded failure starts with one flashbang.
    if (Globals::currentLevelNumber == 5 && GameConfiguration::GetIntegerGameKeyValue(kLevel5FailedKey) == 1)
        flashCount = 1;

    // "Sound" reads as on when it was never saved.
    world().system<eng::AudioSystem>().setMasterVolume(eng::Prefs::instance().getInt(kSoundKey, 1) == 1 ? 1.0f : 0.0f);
    fadeInMusic();

    // The first controller to wake stays the shared instance; a second one does not replace it.
    if (!instance) instance = this;
    // This shows the controls unconditionally, so the missionEnded_ check has to follow it, or an
    // already finished checkpoint would keep its controls on screen.
    InitGameUIPanel();
    // A checkpoint of a level with nothing left to do has already ended the mission.
    if (missionEnded_) show(controlsUI.get(), false);
    // Comes after the level choice and the resume step, since each row is built with the objective
    // status found at that moment.
    InitObjectivePanel();
}

void GameController::Start() {
    InitPlayerWeapon();
    if (auto* w = at(weapons, 1)) sniper = &w->gameObject();

    // Saved health and the difficulty bonus are added to the starting value: a saved 50 on
    // difficulty 1 adds 450, on difficulty 2 adds 250, and on other settings just 50.
    playerHP += GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::PlayerHealth);
    switch (GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::difficultyKey)) {
        case 1: playerHP += 400; break;
        case 2: playerHP += 200; break;
        default: break;
    }

    // A component already assigned wins. Otherwise the search goes from the object itself to its
    // parents and then its children, and the first match is kept.
    if (!_fpsPlayer && fpsPlayer) {
        FPSPlayer* p = fpsPlayer->getComponent<FPSPlayer>();
        if (!p) p = fpsPlayer->getComponentInParent<FPSPlayer>();
        if (!p) p = fpsPlayer->getComponentInChildren<FPSPlayer>(true);
        _fpsPlayer = p;
    }
    // Current and maximum hit points both get the total, so the player starts at full health.
    // Update reads hitPoints back, so without this step the computed total would be lost on the
    // first frame.
    if (auto* p = _fpsPlayer.get()) {
        p->hitPoints = static_cast<float>(playerHP);
        p->maximumHitPoints = static_cast<float>(playerHP);
    }
    if (ui) ui->updateHealth(static_cast<float>(playerHP));
}

void GameController::Update() {
    // The ammunition figures follow the weapon in hand, as in level mode.
    updateAmmoInfo();
    // Enemies still to be killed: 12 in the level with 5 killed shows 7.
    if (ui && level)
        if (auto* t = ui->enemyCount.get()) t->text = std::to_string(level->totalEnemiesCount - level->enemiesKilled);
    // While the player component exists its hitPoints is the source and playerHP a copy, cut to a
    // whole number: 75.9 is shown as 75.
    if (auto* p = _fpsPlayer.get()) playerHP = static_cast<int>(p->hitPoints);
    if (ui) ui->updateHealth(static_cast<float>(playerHP));
}

// ---- called by other components -----------------------------------------------

void GameController::CompleteObjective(int index) {
    // The status is recorded before the announcement. Without a level the panel can still appear,
    // as the two steps check their targets separately.
    if (level) level->SetLevelObjectiveStatus(index, true);
    // Objective 2 has no announcement panel.
    if (index != 2 && ui) ui->ObjectiveCompleted(index);
}

// The common way to win. It records the result at once and leaves the screen to
// DelayLevelComplete, so a caller must not expect the payout figures to be shown when this
// returns.
void GameController::setMissionCompleted() {
    // Several reporters may see the last objective fall in the same frame; the result
    // screen (and its payout) must come once.
    if (missionEnded_) return;
    // A player already shown the game-over screen has lost: a late kill cannot pay a win.
    if (gameOver_) {
        eng::Log::write("GameController: mission completed after game over; ignored");
        return;
    }
    // Set before anything else happens, so a second report or a setGameOver call during the
    // one-second delay finds it and turns back.
    missionEnded_ = true;
    // The fire button is about to be hidden with the other controls, so its release might not
    // arrive; the hold is dropped here instead.
    if (auto* in = inputRecord()) in->fireHold = false;
    show(controlsUI.get(), false);
    fadeOutMusic();
    // The result is worked out when the delay ends, so kills, headshots and hit points are read
    // one second after the win.
    invoke("DelayLevelComplete", 1.0f);
}

// Turns the three results into rewards without touching any state. Kills and headshots are
// multiplied in 64 bits and then limited to the int range, so a huge counter gives the largest int
// instead of overflowing. Health needs no such care, as halving cannot overflow: 75 gives 37.
GameController::MissionBonuses GameController::missionBonuses(int enemiesKilled, int headShots, int hitPoints) {
    // Wide arithmetic, kept within int: damaged counters must not overflow.
    auto fit = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    MissionBonuses b;
    b.enemies = fit(static_cast<std::int64_t>(enemiesKilled) * kKillBonus);
    b.headShots = fit(static_cast<std::int64_t>(headShots) * kHeadShotBonus);
    b.health = hitPoints / 2;  // half, truncated toward zero
    return b;
}

// Reads the final figures and hands them to the result screen. Without a level it reports no kills
// and the enemies type; without a UI there is nothing to show, so it stops.
void GameController::DelayLevelComplete() {
    if (!ui) return;
    const int kills = level ? level->enemiesKilled : 0;
    const int type = level ? static_cast<int>(level->GetLevelType()) : static_cast<int>(LevelType::enemiesType);
    const MissionBonuses b = missionBonuses(kills, headShots, playerHP);
    ui->showMissionCompleteUI(kills, b.enemies, headShots, b.headShots, playerHP, b.health, type);
}

void GameController::setGameOver() {
    if (gameOver_) return;
    // A won mission stays won: its result screen has paid and is on its way.
    if (missionEnded_) {
        eng::Log::write("GameController: game over after the mission was completed; ignored");
        return;
    }
    // Set before the delayed freeze, so further deaths in the next 1.5 seconds neither schedule
    // another freeze nor show the screen again. The win paths check the same flag.
    gameOver_ = true;
    if (auto* m = music.get()) m->volume = 0;
    // Time runs on for 1.5 seconds after the loss and is then stopped by freezeGame.
    invoke("freezeGame", 1.5f);
    if (ui) ui->showGameOver();
}

void GameController::freezeGame() { setTimeScale(0); }

void GameController::hitEnemy(float damage, eng::GameObject* enemyObj, eng::Vec3 direction) {
    // The first hit also alerts the level, provided its enemies are not all active yet and are not
    // triggered separately. This comes before the null check, so a shot that hit no enemy object
    // alerts it too.
    if (level && !level->allEnemiesActive && !level->isSaperatelyTriggered) level->playerEnterInRange(fpsPlayer.get());
    if (!enemyObj) return;
    // Depends on the tag of the object that was struck, so the head needs an object of its own
    // tagged EnemyHead. It counts for the hit, whether or not the enemy dies from it.
    if (enemyObj->compareTag("EnemyHead")) AddHeadShot();
    EnemyBase::takeHitOn(enemyObj, damage, direction);
}

// Expects damage, enemy and direction, in that order, with each one optional. A missing or wrongly
// typed argument keeps its default of 0, null or a zero vector, so a list holding just 25 calls
// hitEnemy with that damage and no enemy.
void GameController::hitEnemyByMessage(const eng::ValueList& args) {
    float damage = 0;
    eng::GameObject* enemyObj = nullptr;
    eng::Vec3 direction{};
    if (!args.empty()) {
        // Whole-number damage is accepted as well, since a sender may pass 25 instead of 25.0.
        if (auto* f = args[0].as<float>()) damage = *f;
        else if (auto* i = args[0].as<int>()) damage = static_cast<float>(*i);
    }
    if (args.size() > 1) enemyObj = eng::valueToObject(args[1]);
    if (args.size() > 2)
        if (auto* d = args[2].as<eng::Vec3>()) direction = *d;
    hitEnemy(damage, enemyObj, direction);
}

void GameController::plantBombOnClick() {
    clickSound();
    if (ui) {
        show(ui->hpParent.get(), false);
        ui->hideBombBtn();
    }
    if (level) show(level->plantedBomb.get(), true);
    if (ui) ui->showBombTimer();
    // The player is moved two seconds after planting, while the bomb timer is already on screen.
    invoke("ChangePlayerPosition", 2.0f);
}

void GameController::detotanteBomb() {
    if (ui) show(ui->timerObj.get(), false);
    if (!level) return;
    eng::GameObject* bomb = level->plantedBomb.get();
    // Stays 0 if the bomb or the player object is missing, and bombBlast is then given that value.
    float distance = 0;
    if (bomb && fpsPlayer)
        distance = eng::Vec3::distance(fpsPlayer->transform().position(), bomb->transform().position());
    eng::Log::write("bomb distance= " + std::to_string(distance));
    show(level->bombParticles.get(), true);
    if (auto* boom = level->gameObject().getComponent<eng::AudioSource>()) boom->Play();

    // True means the player was far enough away: the level is cleared two seconds later, leaving
    // the explosion time to be seen. False ends the mission as a loss straight away.
    if (bombBlast(distance)) {
        invoke("clearBombLevel", 2.0f);
        return;
    }
    // The charge is spent: a player who lived through the blast (the difficulty's extra
    // hit points) or was revived after it would be left with nothing to do.
    eng::Log::write("GameController: the player was too near the bomb");
    setGameOver();
}

// The enemy is passed for both parameters of the level's EnemyKilled.
void GameController::enemyKilled(eng::GameObject& enemy) {
    if (auto* lvl = level.get()) lvl->EnemyKilled(&enemy, &enemy);
}

int GameController::activeLevelReward() const {
    auto* l = level.get();
    return l ? l->levelReward : 0;
}

// The suffix is the number of objectives completed: failing after two gives
// game_failed_at_objective_2.
std::string GameController::gameFailedEvent() const {
    return "game_failed_at_objective_" + std::to_string(objectivesCompleted);
}

void GameController::clearBombLevel() {
    // The blast cleared the level two seconds ago; a player who died since has lost.
    if (gameOver_) {
        eng::Log::write("GameController: bomb level cleared after game over; ignored");
        return;
    }
    // This ending has its own screen and does not pass through setMissionCompleted, so it sets the
    // flag itself; a later setGameOver is then ignored.
    missionEnded_ = true;
    setTimeScale(0);
    // Progress is only ever raised: clearing level 3 again with 7 saved leaves 7, while clearing
    // level 8 stores 8.
    if (GameConfiguration::GetIntegerGameKeyValue(kLevelsClearedKey) < Globals::currentLevelNumber)
        GameConfiguration::SetIntegerGameKeyValue(kLevelsClearedKey, Globals::currentLevelNumber);
    if (ui) show(ui->plantBombCompletedParent.get(), true);
}

void GameController::takePlayerInput() {
    // Walk and run are released before the HUD goes away, because hidden buttons could not release
    // them and the player would keep moving.
    if (auto* in = input.get()) {
        in->walkBtnUnPressed();
        in->runBtnUnPressed();
    }
    if (ui) show(ui->hudParent.get(), false);
}

void GameController::setHostageLevelCompleted() {
    if (gameOver_) {
        eng::Log::write("GameController: hostages freed after game over; ignored");
        return;
    }
    // The hostage screen is a result: a death behind it is no game over.
    missionEnded_ = true;
    // Time stops at once here, unlike the normal win, which first waits a second for its result
    // screen.
    setTimeScale(0);
    if (ui) ui->showHostageLevelComplete();
}

// ---- security machines and third-person view ------------------------------------

void GameController::RegisterThisSecurityMachineAttributes(SecurityMachine* machine, eng::GameObject* camPos,
                                                           eng::GameObject* thirdPersonPos, eng::Collider* collider,
                                                           int count) {
    // Remembered for the later steps: the two places serve EnableSecondaryCamAndPlayer, and the
    // machine supplies the typing pose, the gate sounds and the unlock call. The HUD gets the same
    // set, so its unlock button acts on this machine.
    currentMachine = machine;
    machineCamPos_ = camPos;
    machineCharPos_ = thirdPersonPos;
    machineCollider_ = collider;
    if (ui) ui->RegisterEventOnUnlockedSecurityButton(machine, camPos, thirdPersonPos, collider, count);
}

// The HUD is told first, then the remembered machine is dropped. From then on the gate sounds do
// nothing, UnLockTheSecurity just resets the body, and the pose falls back to 0.
void GameController::UnRegisterThisSecurityMachine(SecurityMachine* machine) {
    if (ui) ui->UnRegisterEventOnUnlockedSecurityButton(machine);
    currentMachine.reset();
    machineCamPos_.reset();
    machineCharPos_.reset();
    machineCollider_.reset();
}

void GameController::UnLockTheSecurity() {
    // Puts the third-person body back in state 0 before the machine reacts to the unlocking.
    devices::setBodyState(thirdPersonModel.get(), 0);
    if (auto* m = currentMachine.get()) m->UnlockedSecurity();
}

// Needs a registered machine to be useful: a missing place leaves the body or camera where it
// stands, though both are still shown. EnableFirstPerson is the counterpart that returns to the
// normal view.
void GameController::EnableSecondaryCamAndPlayer() {
    show(controlsUI.get(), false);
    if (auto* body = thirdPersonModel.get(); body && machineCharPos_)
        body->transform().setPositionAndRotation(machineCharPos_->transform().position(),
                                                 machineCharPos_->transform().rotation());
    if (auto* cam = thirdPersonCam.get(); cam && machineCamPos_)
        cam->transform().setPositionAndRotation(machineCamPos_->transform().position(),
                                                machineCamPos_->transform().rotation());
    // Shown after being moved, so the player does not see them jump into place.
    show(thirdPersonModel.get(), true);
    show(thirdPersonCam.get(), true);
    devices::setBodyState(thirdPersonModel.get(), machineAnimOffset());
}

// The two gate sounds are told apart by the order of the audio sources on the machine's object, 0
// for opening and 1 for closing, so reordering them swaps the sounds. They are switched by
// enabling the source, not by calling Play.
void GameController::PlayOPeningGateSound(bool val) {
    if (auto* a = machineAudio(0)) a->setEnabled(val);
}

void GameController::PlayGateClosingSound(bool val) {
    if (auto* a = machineAudio(1)) a->setEnabled(val);
}

// ---- alarm -----------------------------------------------------------------------

void GameController::TurnoffAlarm() { shutOffAlarm(); }

void GameController::shutOffAlarm() {
    // Makes a second call harmless: if the alarm was turned off by hand, the timed routine finds
    // it off and leaves everything alone.
    if (!alarm) return;
    // Calls off the hunt for the AI components found in the world, not just those of the current
    // level.
    for (auto* ai : world().findObjectsOfType<AI>()) ai->huntPlayer = false;
    if (auto* siren = hudAudio(kHudAlarmSound)) siren->setEnabled(false);
    alarm = false;
}

// Starts the countdown and returns at once; the alarm stays on until the wait is over.
void GameController::StartAlarmOffRoutine() { startSequence("AlarmOffRoutine", alarmOffRoutine()); }

eng::Sequence GameController::alarmOffRoutine() {
    co_await eng::Wait(25.0);
    shutOffAlarm();
}

// ---- typewriter and canvas placement -----------------------------------------------

eng::SequenceId GameController::TypeText(eng::Text* textComp, const std::string& message, float timeOffset) {
    // An empty id tells the caller that no typing was started.
    if (!textComp) return {};
    return startSequence(typeTextRoutine(textComp, message, timeOffset));
}

// The text reference and the message are taken by value because the routine outlives the call that
// started it; a reference to the caller's string could dangle after the first wait.
eng::Sequence GameController::typeTextRoutine(eng::Ref<eng::Text> textComp, std::string message, float timeOffset) {
    for (std::size_t i = 0; i < message.size();) {
        // Steps by whole characters, so a two-byte letter appears in one go and not as half a
        // character. The length is cut to the bytes that remain, which keeps a truncated last
        // character inside the string.
        std::size_t n = std::min(utf8Length(static_cast<unsigned char>(message[i])), message.size() - i);
        // Checked for each character, as the text object may be destroyed between waits; typing
        // then ends.
        if (auto* t = textComp.get()) t->text += message.substr(i, n);
        else co_return;
        i += n;
        co_await eng::Wait(timeOffset);
    }
    // This exact message ends differently: it stays for four seconds and is then handed to
    // GameSaved. Changing the wording at the caller would send it down the ordinary path, which
    // clears the text after one second and closes the objective panel.
    if (message == "Saving...") {
        co_await eng::Wait(4.0);
        if (ui && textComp) ui->GameSaved(textComp.get());
        co_return;
    }
    co_await eng::Wait(1.0);
    if (auto* t = textComp.get()) t->text.clear();
    if (ui)
        if (auto* panel = ui->objectivePanel.get()) {
            // The panel is both scaled to zero and deactivated, so showing it again takes undoing
            // both.
            panel->transform().setLocalScale(eng::Vec3::zero());
            panel->gameObject().setActive(false);
        }
}

// Turns a world position into canvas coordinates measured from the pivot and keeps a marker of the
// given size inside the limits. A missing canvas or camera gives (0, 0).
eng::Vec2 GameController::WorldToCanvasPosition(eng::RectTransform* canvas, eng::Camera* camera, eng::Vec3 position,
                                                float width, float height) {
    if (!canvas || !camera) return {};
    const eng::Vec3 v = camera->worldToViewportPoint(position);
    const eng::Rect r = canvas->rect();
    // Viewport values run from 0 to 1 across the view. On a canvas 800 wide with pivot 0.5, 0.75
    // becomes 600 - 400 = 200, and 0.5 becomes 0, the pivot itself.
    float x = v.x * r.size.x - r.size.x * canvas->pivot.x;
    float y = v.y * r.size.y - r.size.y * canvas->pivot.y;
    // The limit is the canvas's anchored position less half the marker. With 400 and a marker 50
    // wide it is 375, so an x of 390 is pulled back to 375 and -390 to -375.
    const float lx = canvas->anchoredPosition.x - width / 2;
    const float ly = canvas->anchoredPosition.y - height / 2;
    // Lower bound first, then the upper one (a marker wider than the canvas pins to +L).
    x = std::min(std::max(x, -lx), lx);
    y = std::min(std::max(y, -ly), ly);
    return {x, y};
}

// ---- HUD panel -------------------------------------------------------------------------

void GameController::SetMap(bool val) { show(radar.get(), val); }

void GameController::InitGunControls() { show(gunControls.get(), true); }

void GameController::InitGameUIPanel() {
    SetMap(true);
    // Called at the end of Awake, when the level and the HUD figures are in place; the controls
    // come up last.
    if (ui) ui->SetUIIdentifierElement(false);
    InitGunControls();
    show(controlsUI.get(), true);
}

// ---- HUD control handlers ------------------------------------------------------------

void GameController::startMissionOnClick() {
    // Ends the freeze that Awake began.
    setTimeScale(1);
    clickSound();
    if (level) level->ChangePlayerPosition();
    if (ui) ui->showHud();
}

void GameController::onFireBtnDown() {
    // The fire button has two meanings. With a thrown item armed, this press spends it and returns
    // before fireHold is set, so the same press does not fire the gun as well.
    if (isGrenadeSelected) {
        eng::Log::write("grenade");
        // The throw spends the item that was armed: a flashbang must not cost a grenade
        // (nor leave the grenade counter at -1 and the flashbangs endless).
        if (Globals::isFlashSelected) {
            // Stops at zero: 1 becomes 0, and 0 stays 0.
            flashCount = std::max(0, flashCount - 1);
            if (ui) ui->updateFlashCounter(flashCount);
        } else {
            grenadeCount = std::max(0, grenadeCount - 1);
            if (ui) ui->updateGrenadeCounter(grenadeCount);
        }
        // Disarmed right after the throw, so the next press fires the gun unless selectBomb is
        // called again.
        isGrenadeSelected = false;
        if (input) input->deselectGrenade();
        if (ui) ui->showGrenadeBtns();
        return;
    }
    if (auto* in = inputRecord()) in->fireHold = true;
    updateAmmoInfo();
}

void GameController::onUseBtnDown() {
    // Press and hold are raised together and both dropped by onUseBtnUp, so a missed release
    // leaves the button held.
    if (auto* in = inputRecord()) in->usePress = in->useHold = true;
}

void GameController::onUseBtnUp() {
    if (auto* in = inputRecord()) in->usePress = in->useHold = false;
}

void GameController::throughGrenade(bool status) {
    // No grenades: the button does not pull one. The release always lets go, or a throw
    // of the last grenade would leave it held (and the gun out of reach) for good.
    if (status && GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::grenadeAmo) <= 0) return;
    if (auto* in = inputRecord()) in->grenadeHold = status;
}

void GameController::selectBomb(int index) {
    // With none left, the call returns before changing anything, so the current weapon and
    // selection stay as they are.
    if (index == 1 && grenadeCount == 0) return;
    if (index == 2 && flashCount == 0) return;
    if (index != 1 && index != 2) {
        eng::Log::write("GameController.selectBomb: no thrown item " + std::to_string(index));
        return;
    }
    isGrenadeSelected = true;
    // onFireBtnDown reads this to decide which counter pays for the throw, so it has to be set
    // together with isGrenadeSelected.
    Globals::isFlashSelected = index == 2;
    if (auto* inv = playerWeapons.get()) {
        // The buttons count from 1 and the inventory from 0: the grenade, 1, is entry 0 and the
        // flashbang, 2, is entry 1.
        inv->currentGrenade = index - 1;
        WeaponBehavior* thrown = nullptr;
        if (auto* entry = at(inv->grenadeOrder, index - 1)) thrown = entry->getComponent<WeaponBehavior>();
        if (thrown) {
            inv->GrenadeWeaponBehaviorComponent = thrown;
            inv->grenadeWeapon = thrown->weaponNumber;
        } else {
            eng::Log::write("GameController.selectBomb: grenade list entry " + std::to_string(index - 1) +
                            " of " + inv->gameObject().path() + " has no weapon");
        }
    }
    if (input) input->selectGrenade();
}

void GameController::Zooming() {
    // needs Ironsights.reloading: the drawn weapon's reload flag stands in for the sights'.
    if (playerWeapons)
        if (auto* w = playerWeapons->currentWeaponBehavior(); w && w->reloading) return;
    auto* in = inputRecord();
    if (!in) return;
    // One button toggles the sights, so each press flips the hold instead of following the finger.
    in->zoomHold = !in->zoomHold;
    const bool zoomed = in->zoomHold;

    auto* w = world().findObjectOfType<WeaponBehavior>();
    // Guns 1 and 6 are the ones with a scope picture. For other guns the zoom itself has already
    // been toggled above; just the hiding of the model and the overlay are skipped.
    if (!w || (w->gunNumber != 1 && w->gunNumber != 6)) return;
    sniper = &w->gameObject();
    // The list is rebuilt on each press, because the weapon found may differ from last time. It
    // holds plain and skinned renderers together, so one loop can switch both kinds.
    gunMeshes.clear();
    for (auto* r : sniper->getComponentsInChildren<eng::MeshRenderer>(true)) gunMeshes.emplace_back(r);
    for (auto* r : sniper->getComponentsInChildren<eng::SkinnedMeshRenderer>(true)) gunMeshes.emplace_back(r);
    for (auto& r : gunMeshes)
        if (r) r->setEnabled(!zoomed);
    // The overlay is the opposite of the gun model: zoomed in shows the scope and hides the
    // meshes, zoomed out does the reverse.
    if (img_scope) img_scope->gameObject().setActive(zoomed);
}

// Reports the event, then stops time before the menu opens; the scale stays 0 until some later
// action sets it back.
void GameController::pauseGameOnClick() {
    if (auto* im = IntegrationManager::Instance.get()) im->SetEvent("pause_clicked");
    clickSound();
    setTimeScale(0);
    if (ui) ui->showPauseMenu();
}

void GameController::showHintOnClick() {
    clickSound();
    // Time stays stopped while the hint is read; hintGotItOnClick starts it again and brings the
    // HUD back.
    setTimeScale(0);
    if (ui && level) ui->showHintDetails(level->hintText);
}

void GameController::hintGotItOnClick() {
    setTimeScale(1);
    if (ui) {
        show(ui->hintMenuParent.get(), false);
        show(ui->hudParent.get(), true);
    }
}

// Extends the inherited method: the level's hint text is filled in before the base version runs.
void GameController::showHintMenu() {
    if (ui && level)
        if (auto* t = ui->hintDetailText.get()) t->text = level->hintText;
    MissionController::showHintMenu();
}

void GameController::hitPipe() {
    // Breaking the pipe only means something once the hostages' fire is burning.
    auto* hostages = level ? level->getComponent<HostageLevelController>() : nullptr;
    // Levels without a HostageLevelController end here as well, so the button can be wired up in
    // any level.
    if (!hostages || !hostages->molotovFired) return;
    if (ui) show(ui->timerObj.get(), false);
    hostages->breakThePipe();
}

void GameController::doubleRewardOnClick() {
    auto* im = IntegrationManager::Instance.get();
    // Refuses once the reward was doubled, and also when no video is ready, so the player is not
    // sent to an empty advert.
    if (rewardDoubled_ || !im || !im->HasRewardedVideo()) return;
    eng::Ref<GameController> self = this;
    // The reward is given in the callback, not on the click. The callback may come after this
    // controller is gone, hence the reference that is tested first.
    im->ShowRewardedVideo([self] {
        if (self) self->DoubleReward();
    });
    im->SetEvent("double_reward_clicked");
}

void GameController::DoubleReward() {
    // Once per mission: every further video would double the whole balance again.
    if (rewardDoubled_) return;
    // Set here and not on the click, so a video that never reports back leaves the offer open.
    rewardDoubled_ = true;
    const int dollars = GameConfiguration::GetIntegerGameKeyValue(kDollarsKey);
    // Wide arithmetic: a huge balance stays at the largest storable value.
    const std::int64_t doubled = static_cast<std::int64_t>(dollars) * 2;
    GameConfiguration::SetIntegerGameKeyValue(
        kDollarsKey, static_cast<int>(std::clamp<std::int64_t>(doubled, INT32_MIN, INT32_MAX)));
}

void GameController::doubltTheReward() {
    if (ui) ui->doubleReward();
}

void GameController::OnObjectiveScreen() {
    // The rows were filled in by Awake, so their statuses are brought up to date before the screen
    // is shown.
    refreshObjectiveRows();
    show(objectiveScreen.get(), true);
}

void GameController::OnBack() {
    refreshObjectiveRows();
    show(objectiveScreen.get(), false);
}

void GameController::creaateIconOnMap() {
    // Runs once per controller; later calls leave the map as it is.
    if (isIconOnMapCreated) return;
    isIconOnMapCreated = true;
    if (!level) return;
    // Enemies already marked for destruction are passed over, so a dying one gets no icon from
    // this loop.
    for (auto& enemy : level->levelEnemies)
        if (auto* e = enemy.get(); e && !e->isDestroyPending())
            if (auto* marker = e->getComponent<MapMarker>()) marker->createIconOnActiveMap();
    // The radar's own markers (on soldiers still waiting, too) get their icons now.
    for (auto* m : world().findObjectsOfType<MapMarker>(true)) m->createIconOnActiveMap();
}

// Repeats the weapon setup, which also draws firstWeaponNum again, provided the weapon in slot 1
// is equipped.
void GameController::Delay() {
    if (IsHaveAnyWeapon()) InitPlayerWeapon();
}

void GameController::CustomFlashBang() {
    showFlashEffect();
    // The flash has already been shown, so missing sounds cost just the noise. The empty check
    // also protects the random pick below, which would have no valid index.
    if (flashSound.empty() || !music) return;
    // Relies on the upper bound being left out: three clips give an index from 0 to 2.
    const auto& clip = flashSound[static_cast<std::size_t>(world().random().range(0, static_cast<int>(flashSound.size())))];
    music->PlayOneShot(clip);
}

void GameController::takePlayerDamage(int damageVal) {
    playerHP = std::clamp(playerHP - damageVal, 0, 100);
    if (ui) ui->updateHealth(static_cast<float>(playerHP));
    // The clamp above stops at 0, so damage of 50 against 40 hit points gives exactly 0 and this
    // test catches it.
    if (playerHP == 0) setGameOver();
}

// Switches off the parts of the map that the current level does not use. It does not switch
// anything on, so it expects the parts to be active beforehand; a level number outside the listed
// ones leaves the map as it was.
void GameController::setUpEnvoirment() {
    const int n = static_cast<int>(segments.size());
    // An index beyond the list becomes null through at(), so a scene with fewer parts needs no
    // special case.
    auto off = [](const std::vector<eng::Ref<eng::GameObject>>& list, int index) { show(at(list, index), false); };
    auto offFrom = [&](int first) {
        for (int i = first; i < n; ++i) off(segments, i);
    };
    // With four segments, levels 1 to 5 keep just segment 0, 6 and 20 keep 0 and 1, 7 keeps 1, 10
    // keeps 2, 11 to 16 keep 2 and 3, and 8, 9 and 17 to 19 keep 1 and 2.
    const int L = Globals::currentLevelNumber;
    if (L == 1) {
        offFrom(1);
        off(subsegments, 0);
    } else if (L == 2 || L == 3) {
        offFrom(1);
    } else if (L == 4 || L == 5) {
        offFrom(1);
        off(subsegments, 1);
    } else if (L == 6 || L == 20) {
        off(segments, 2);
        off(segments, 3);
    } else if (L == 7) {
        for (int i : {0, 2, 3}) off(segments, i);
    } else if (L == 8 || L == 9) {
        for (int i : {0, 3}) off(segments, i);
    } else if (L == 10) {
        for (int i : {0, 1, 3}) off(segments, i);
    } else if (L >= 11 && L <= 16) {
        for (int i : {0, 1}) off(segments, i);
    } else if (L >= 17 && L <= 19) {
        for (int i : {3, 0}) off(segments, i);
    }
}

// ---- internal steps ---------------------------------------------------------------------

void GameController::selectMainGun(int index) {
    // The grenade is put away before the gun is chosen, so the two selections do not compete.
    if (input) input->deselectGrenade();
    if (playerWeapons) playerWeapons->startSelectWeapon(index);
}

// Looks at weapon slot 1 alone, whose saved text must be "equipped". Besides answering, it sets
// the isHaveAnyWeapon field, which is not reset here when the answer is no.
bool GameController::IsHaveAnyWeapon() {
    auto* w = at(weapons, 1);
    if (!w || GameConfiguration::GetStringGameKeyValue(w->weaponKey) != "equipped") return false;
    isHaveAnyWeapon = true;
    return true;
}

// Gun 3 is refused whatever was saved. Any other gun is available once its saved value is not
// zero, and 1, 2 and 7 are available even without one: with 0 saved, gun 7 passes and gun 5 does
// not.
bool GameController::weaponAvailable(const WeaponBehavior& w) {
    if (w.gunNumber == 3) return false;
    if (GameConfiguration::GetIntegerGameKeyValue(w.weaponKey) != 0) return true;
    return w.gunNumber == 1 || w.gunNumber == 2 || w.gunNumber == 7;
}

void GameController::InitPlayerWeapon() {
    // Ownership is settled for the whole list before a gun is selected, so the selection works
    // with up-to-date haveWeapon flags.
    for (auto& ref : weapons)
        if (auto* w = ref.get()) w->haveWeapon = weaponAvailable(*w);
    selectMainGun(firstWeaponNum);
    // Keeps the remembered slot, the inventory's first weapon and the ammunition display in step
    // with the gun just selected.
    mainGunIndex = firstWeaponNum;
    if (playerWeapons) playerWeapons->firstWeapon = firstWeaponNum;
    showWeaponAmmo(mainGunIndex);
    isdone = true;
}

void GameController::InitObjectivePanel() {
    // Emptied first, so the list holds rows of this call alone; the row index below is taken from
    // its size.
    objectiveRows_.clear();
    if (!level || !itemObjective) return;
    const auto& objectives = level->GetLevelObjectives();
    // The rows stack down from the template's place, a row's height apart.
    auto* pattern = itemObjective->getComponent<eng::RectTransform>();
    for (const auto& objective : objectives) {
        // Each row is a copy of the template, placed under the objectives panel.
        eng::GameObject& row = world().instantiate(*itemObjective, objectivesPanel.get());
        // The size of the list is the number of rows placed so far. With the template at -20 and
        // 60 high, the rows land at -20, -80 and -140.
        if (auto* rt = row.getComponent<eng::RectTransform>(); rt && pattern)
            rt->anchoredPosition.y =
                pattern->anchoredPosition.y - pattern->sizeDelta.y * static_cast<float>(objectiveRows_.size());
        // A copy of an inactive template starts inactive too, so it has to be switched on.
        row.setActive(true);
        // The row's children are used by position: title, detail, status. Reordering them in the
        // template would mix up the texts; a row with fewer fills what it has and is logged.
        const auto& kids = row.children();
        if (kids.size() > 0) setText(kids[0], "Objective : " + std::to_string(objective.objectiveIndex));
        if (kids.size() > 1) setText(kids[1], objective.objectiveDetail);
        if (kids.size() > 2)
            if (auto* t = kids[2]->getComponent<eng::Text>()) t->text = GetStatus(objective.objectiveStatus, t);
        if (kids.size() < 3)
            eng::Log::write("GameController: objective row " + row.path() + " has " + std::to_string(kids.size()) +
                            " children, 3 texts expected");
        objectiveRows_.emplace_back(&row);
    }
}

void GameController::refreshObjectiveRows() {
    if (!level) return;
    const auto& objectives = level->GetLevelObjectives();
    // Row i belongs to objective i, because InitObjectivePanel built them in that order. The loop
    // stops at the shorter list, so a changed number of objectives does not read past either end.
    for (std::size_t i = 0; i < objectiveRows_.size() && i < objectives.size(); ++i) {
        auto* row = objectiveRows_[i].get();
        if (!row || row->children().size() < 3) continue;
        if (auto* t = row->children()[2]->getComponent<eng::Text>()) t->text = GetStatus(objectives[i].objectiveStatus, t);
    }
}

// Does two jobs: it returns the wording and, if a text component is given, also colours it. Null
// is accepted and gives just the wording.
std::string GameController::GetStatus(bool status, eng::Text* textComp) {
    if (textComp) textComp->color = status ? kStatusBlue : kStatusRed;
    return status ? "COMPLETED." : "INCOMPLETE.";
}

void GameController::ChangePlayerPosition() {
    // Registered as an op so that plantBombOnClick can schedule it by name.
    if (level) level->ChangePlayerPosition();
}

// ---- music ---------------------------------------------------------------------------------

void GameController::fadeInMusic() {
    // The opposite fade is stopped first; with both running, one would raise the volume while the
    // other lowered it, and neither might finish.
    stopSequence("fadeOutMusic");
    startSequence("fadeInMusic", fadeInRoutine());
}

void GameController::fadeOutMusic() {
    stopSequence("fadeInMusic");
    // The name given here is the one fadeInMusic uses to stop this fade, so the strings have to
    // match.
    startSequence("fadeOutMusic", fadeOutRoutine());
}

eng::Sequence GameController::fadeInRoutine() {
    auto* m = music.get();
    if (!m) co_return;
    m->volume = 0;
    // At creation the source may not be enabled yet (it can come later on the object).
    auto canPlay = [this] { return !music || music->isActiveAndEnabled(); };
    // The wait also ends when the source disappears, so it cannot hang on a destroyed object; that
    // is why the pointer is fetched and tested again afterwards.
    if (!canPlay()) co_await eng::WaitUntil(canPlay);
    m = music.get();
    if (!m) co_return;
    m->Play();
    while (true) {
        m = music.get();
        // The exact comparison ends the loop because moveTowards lands on the target itself and
        // does not step past it.
        if (!m || m->volume == kMusicVolume) co_return;
        // The step is scaled by the frame time, so the fade takes equally long at any frame rate.
        m->volume = eng::mathf::moveTowards(m->volume, kMusicVolume, kMusicFadeRate * world().time().deltaTime());
        co_await eng::NextFrame();
    }
}

// Lowers the volume from wherever it stands, so it can take over from an unfinished fade-in. The
// source is not stopped at the end; it keeps playing at volume 0.
eng::Sequence GameController::fadeOutRoutine() {
    while (true) {
        auto* m = music.get();
        if (!m || m->volume <= 0) co_return;
        m->volume = eng::mathf::moveTowards(m->volume, 0.0f, kMusicFadeRate * world().time().deltaTime());
        co_await eng::NextFrame();
    }
}

// ---- helpers ----------------------------------------------------------------------------------

InputControl* GameController::inputRecord() const {
    // The record attached to the HUD's input component comes first, and the level's own is the
    // substitute. Both may be missing, so callers have to test the result for null.
    if (auto* in = input.get())
        if (auto* rec = in->input.get()) return rec;
    if (level)
        if (auto* rec = level->inputController.get()) return rec;
    return nullptr;
}

// Changes the clock of the whole world: 0 freezes the game for menus and results, and 1 is normal
// speed.
void GameController::setTimeScale(float scale) const { world().time().timeScale = scale; }

eng::AudioSource* GameController::hudAudio(int index) const {
    if (!ui) return nullptr;
    auto sources = ui->gameObject().getComponents<eng::AudioSource>();
    // The position counts audio sources in component order on the HUD object, so adding one in
    // front shifts the rest. A negative index turns into a huge number in the cast and also gives
    // null.
    return valid(static_cast<std::size_t>(index), sources.size()) ? sources[static_cast<std::size_t>(index)] : nullptr;
}

eng::AudioSource* GameController::machineAudio(int index) const {
    // Without a registered machine there is no sound to switch, and the gate methods do nothing.
    auto* m = currentMachine.get();
    if (!m) return nullptr;
    auto sources = m->gameObject().getComponents<eng::AudioSource>();
    return valid(static_cast<std::size_t>(index), sources.size()) ? sources[static_cast<std::size_t>(index)] : nullptr;
}

float GameController::machineAnimOffset() const {
    auto* m = currentMachine.get();
    // 0 without a machine is the same state that UnLockTheSecurity puts the body in.
    return m ? m->animOffset : 0.0f;
}

// The figures of a weapon not yet drawn; the weapon in hand replaces them every frame.
void GameController::showWeaponAmmo(int slot) {
    // An empty or unknown slot returns early and leaves the previous figures in place.
    auto* w = at(weapons, slot);
    if (!w) return;
    // The figures are copied into the controller's own fields before updateAmmoInfo is called;
    // bulletToRelod receives the clip size, not the number of rounds missing from it.
    bulletLeft = w->bulletsLeft;
    bulletToRelod = w->bulletsPerClip;
    ammo = w->ammo;
    maxAmmo = w->maxAmmo;
    updateAmmoInfo();
}

}  // namespace sf
