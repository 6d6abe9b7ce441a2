/*
 * Drives the mission screen of both the story and the level-mode game: HUD readouts and buttons,
 * briefing, pause menu, video offers, and the result and game-over panels. Buttons and mission
 * code call in, and the methods reach the rest of the game through small lookups that try a held
 * reference first. A result is claimed, opens its panel, fills a layout and, where money is due,
 * is paid; doubleReward later repeats that recorded payment. Sound, sensitivity and shooting mode
 * live in stored keys, from which the controls are redrawn.
 */
#include "game/mission/UIController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/mission/AlarmOff.hpp"
#include "game/mission/DisableTrigger.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/InteractionPanel.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/LevelType.hpp"
#include "game/mission/RopeClimp.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/mission/TimerController.hpp"
#include "game/mission/UnlockSecurityButton.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"
#include "game/mission/TutorialController.hpp"
#include "game/player/SmoothMouseLook.hpp"

namespace sf {

namespace {

// Keys this screen reads or writes beside the holder's named ones.
const std::string kDollars = "Dollars";
const std::string kLevelsCleared = "LevelsCleared";
const std::string kGameSaved = "gameSaved";
const std::string kSound = "Sound";
// The slider position is kept under two keys: the pause menu reads this one and OnEnable reads the
// next. sensitivitySliderOnClick writes both, which keeps the two readings equal.
const std::string kSensitivity = "Sensitivity";
const std::string kSliderValue = "MySliderValue";
const std::string kLevel5FailedOnce = "isLevel5FailedOnce";

// The result methods receive the level type as a plain int, so the enum values are converted once
// here for comparison.
constexpr int kEnemies = static_cast<int>(LevelType::enemiesType);
constexpr int kObjective = static_cast<int>(LevelType::ObjectiveType);
constexpr int kBoth = static_cast<int>(LevelType::bothType);

template <class C>
void showOwner(const eng::Ref<C>& c, bool on) {
    if (auto* p = c.get()) p->gameObject().setActive(on);
}
// Visibility and touch blocking change together here and in closeGroup. A group left transparent
// but still blocking would swallow taps meant for the controls beneath it.
void openGroup(const eng::Ref<eng::CanvasGroup>& g) {
    if (auto* p = g.get()) {
        p->alpha = 1;
        p->blocksRaycasts = true;
    }
}
void closeGroup(const eng::Ref<eng::CanvasGroup>& g) {
    if (auto* p = g.get()) {
        p->alpha = 0;
        p->blocksRaycasts = false;
    }
}
// The two sensitivity keys read 0.5 when absent; a damaged value reads the same.
float savedSensitivity(const std::string& key) {
    // The finite check keeps a NaN or infinite stored value from reaching the slider.
    float v = eng::Prefs::instance().getFloat(key, 0.5f);
    return std::isfinite(v) ? v : 0.5f;
}
// "Sound" reads 1 when absent: a fresh install plays sound.
int soundSetting() { return eng::Prefs::instance().getInt(kSound, 1); }

// Only ever raises the stored number: replaying level 3 with 7 levels cleared leaves 7. Calling it
// twice for the same level is harmless for that reason.
void raiseLevelsCleared() {
    if (GameConfiguration::GetIntegerGameKeyValue(kLevelsCleared) < Globals::currentLevelNumber)
        GameConfiguration::SetIntegerGameKeyValue(kLevelsCleared, Globals::currentLevelNumber);
}
// Sums of rewards: a damaged level may carry absurd numbers; saturate instead of
// overflowing the wallet.
int addClamped(long long a, long long b) {
    // The sum is formed in 64 bits and then clamped, so 2000000000 + 2000000000 yields 2147483647
    // instead of wrapping to a negative number.
    long long s = a + b;
    if (s > INT32_MAX) return INT32_MAX;
    if (s < INT32_MIN) return INT32_MIN;
    return static_cast<int>(s);
}
// Reads, adds and writes back under the same key, so a payment adds to the balance instead of
// replacing it.
void addToWallet(const std::string& key, int amount) {
    GameConfiguration::SetIntegerGameKeyValue(key, addClamped(GameConfiguration::GetIntegerGameKeyValue(key), amount));
}

IntegrationManager* manager() { return IntegrationManager::Instance.get(); }
void sendEvent(const std::string& name) {
    if (auto* im = manager()) im->SetEvent(name);
}

// The text at a chain of child indices below an object (result and popup layouts keep
// their value texts at fixed places).
eng::Text* textAt(eng::GameObject* root, std::initializer_list<int> path) {
    // Each index is checked against the current child count before descending. The path 3, 0, 1
    // means the fourth child, its first child, then that one's second child; a missing step or a
    // last object without a text gives null.
    eng::GameObject* go = root;
    for (int i : path) {
        if (!go || i < 0 || i >= static_cast<int>(go->children().size())) return nullptr;
        go = go->children()[static_cast<std::size_t>(i)];
    }
    return go ? go->getComponent<eng::Text>() : nullptr;
}

// Scales `go` from nothing to its full size; the result screens animate on real time
// so a frozen game still shows them.
void popIn(eng::TweenSystem& tw, const eng::Ref<eng::GameObject>& ref, float delay, float time, eng::Ease ease,
           eng::Vec3 from = eng::Vec3::zero()) {
    auto* go = ref.get();
    if (!go) return;
    // The start scale is set at once, not when the delay ends, so a row waiting for its turn is
    // already at nothing and does not flash at full size first.
    go->transform().setLocalScale(from);
    tw.scale(*go, eng::Vec3::one(), time).setEase(ease).setDelay(delay).setIgnoreTimeScale(true);
}

}  // namespace

// Binds the members to the names that scene data and named calls use. The strings are separate
// from the C++ identifiers, so renaming a member does not rename its entry, odd spellings
// included.
ENG_REGISTER_COMPONENT(UIController) {
    t.field("youWinPanel", &UIController::youWinPanel);
    t.field("levelRewardPanel", &UIController::levelRewardPanel);
    t.field("missionCompletePanel", &UIController::missionCompletePanel);
    t.field("missionFailedPanel", &UIController::missionFailedPanel);
    t.field("fader", &UIController::fader);
    t.field("store", &UIController::store);
    t.field("doubleAmmoPopup", &UIController::doubleAmmoPopup);
    t.field("genericPopup", &UIController::genericPopup);
    t.field("saveGamePopup", &UIController::saveGamePopup);
    t.field("hudParent", &UIController::hudParent);
    t.field("levelStartParent", &UIController::levelStartParent);
    t.field("missionCompleteParent", &UIController::missionCompleteParent);
    t.field("hpParent", &UIController::hpParent);
    t.field("gameOverParent", &UIController::gameOverParent);
    t.field("hintMenuParent", &UIController::hintMenuParent);
    t.field("hintBtnObj", &UIController::hintBtnObj);
    t.field("hintDeatilObj", &UIController::hintDeatilObj);
    t.field("hostageLevelCompleteParent", &UIController::hostageLevelCompleteParent);
    t.field("loadingScreen", &UIController::loadingScreen);
    t.field("timerObj", &UIController::timerObj);
    t.field("flashBangInstructionPopup", &UIController::flashBangInstructionPopup);
    t.field("plantBombCompletedParent", &UIController::plantBombCompletedParent);
    t.field("pauseMenuParent", &UIController::pauseMenuParent);
    t.field("enemiesLevelCompleteUI", &UIController::enemiesLevelCompleteUI);
    t.field("objectiveLevelCompleteUI", &UIController::objectiveLevelCompleteUI);
    t.field("btn_doubleHealth", &UIController::btn_doubleHealth);
    t.field("btn_doubleAmmo", &UIController::btn_doubleAmmo);
    t.field("btn_alarmOff", &UIController::btn_alarmOff);
    t.field("btn_climb", &UIController::btn_climb);
    t.field("btn_breakPipe", &UIController::btn_breakPipe);
    t.field("breakPipeSpot", &UIController::breakPipeSpot);
    t.field("breakPipeRange", &UIController::breakPipeRange);
    t.field("btn_typing", &UIController::btn_typing);
    t.field("btn_openDoorBtn", &UIController::btn_openDoorBtn);
    t.field("startMissionBtn", &UIController::startMissionBtn);
    t.field("flashbangBtn", &UIController::flashbangBtn);
    t.field("grenadeBtn", &UIController::grenadeBtn);
    t.field("bombBtn", &UIController::bombBtn);
    t.field("doubleRewardBtn", &UIController::doubleRewardBtn);
    t.field("autoAimBtn", &UIController::autoAimBtn);
    t.field("fireButton", &UIController::fireButton);
    t.field("autoShootBtn", &UIController::autoShootBtn);
    t.field("btn_UnLockSecurity", &UIController::btn_UnLockSecurity);
    t.field("hintDetailText", &UIController::hintDetailText);
    t.field("missionDetailText", &UIController::missionDetailText);
    t.field("ObjectiveDetailsText", &UIController::ObjectiveDetailsText);
    t.field("totalRewardText", &UIController::totalRewardText);
    t.field("enemiesKilledVal", &UIController::enemiesKilledVal);
    t.field("headShotsVal", &UIController::headShotsVal);
    t.field("healthRemainingVal", &UIController::healthRemainingVal);
    t.field("enemiesKilledBonus", &UIController::enemiesKilledBonus);
    t.field("headShotsBonus", &UIController::headShotsBonus);
    t.field("healthRemainingBonus", &UIController::healthRemainingBonus);
    t.field("HPText", &UIController::HPText);
    t.field("grenadeCountText", &UIController::grenadeCountText);
    t.field("flashbangCountText", &UIController::flashbangCountText);
    t.field("enemyCount", &UIController::enemyCount);
    t.field("text_Distance", &UIController::text_Distance);
    t.field("levelReward", &UIController::levelReward);
    t.field("amoLeftText", &UIController::amoLeftText);
    t.field("totalAmo", &UIController::totalAmo);
    t.field("levelClearHeading", &UIController::levelClearHeading);
    t.field("enemiesKilledRow", &UIController::enemiesKilledRow);
    t.field("headShotsRow", &UIController::headShotsRow);
    t.field("healtBonusRow", &UIController::healtBonusRow);
    t.field("buttonParent", &UIController::buttonParent);
    t.field("totalRewardParent", &UIController::totalRewardParent);
    t.field("centerLine", &UIController::centerLine);
    t.field("headShotEffect", &UIController::headShotEffect);
    t.field("ammoFillImage", &UIController::ammoFillImage);
    t.field("soundsImg", &UIController::soundsImg);
    t.field("soundsOn", &UIController::soundsOn);
    t.field("soundsOff", &UIController::soundsOff);
    t.field("autoShoot", &UIController::autoShoot);
    t.field("notAutoShoot", &UIController::notAutoShoot);
    t.field("sensitivityslider", &UIController::sensitivityslider);
    t.field("unlockSecurityBar", &UIController::unlockSecurityBar);
    t.field("increasingOffset", &UIController::increasingOffset);
    t.field("uiElement", &UIController::uiElement);
    t.field("mainCamera", &UIController::mainCamera);
    t.field("_canvas", &UIController::_canvas);
    t.field("objectivePanel", &UIController::objectivePanel);
    t.field("joystickParent", &UIController::joystickParent);
    t.field("btnClick", &UIController::btnClick);
    t.field("counterSound", &UIController::counterSound);
    t.field("totalRewardEarned", &UIController::totalRewardEarned);
    t.field("gc", &UIController::gc);
    t.field("gm", &UIController::gm);
    t.field("smoothMouseLook", &UIController::smoothMouseLook);
    t.field("inputControl", &UIController::inputControl);
    t.field("isAutoAim", &UIController::isAutoAim);
    t.field("isSecurityMachineInit", &UIController::isSecurityMachineInit);
    t.field("worldSpaceObject", &UIController::worldSpaceObject);
    t.field("player", &UIController::player);
    t.field("alarmoff", &UIController::alarmoff);
    t.field("ropeClimb", &UIController::ropeClimb);
    t.field("currentDisableTrigger", &UIController::currentDisableTrigger);
    t.field("autoAnim", &UIController::autoAnim);
    t.op("updateHealth", &UIController::updateHealth);
    t.op("updateGrenadeCounter", &UIController::updateGrenadeCounter);
    t.op("updateFlashCounter", &UIController::updateFlashCounter);
    t.op("showGrenadeBtns", &UIController::showGrenadeBtns);
    t.op("hideGrenadeBtns", &UIController::hideGrenadeBtns);
    t.op("showBombBtn", &UIController::showBombBtn);
    t.op("enableBombBtn", &UIController::enableBombBtn);
    t.op("hideBombBtn", &UIController::hideBombBtn);
    t.op("showBombTimer", &UIController::showBombTimer);
    t.op("showHintAndTimer", &UIController::showHintAndTimer);
    t.op("showHintDetails", &UIController::showHintDetails);
    t.op("showPauseMenu", &UIController::showPauseMenu);
    t.op("hidePauseMenu", &UIController::hidePauseMenu);
    t.op("showHud", &UIController::showHud);
    t.op("SetUIIdentifierElement", &UIController::SetUIIdentifierElement);
    t.op("SetWorldSpaceObject", &UIController::SetWorldSpaceObject);
    t.op("ObjectiveCompleted", &UIController::ObjectiveCompleted);
    t.op("AutoAimPress", &UIController::AutoAimPress);
    t.op("sensitivitySliderOnClick", &UIController::sensitivitySliderOnClick);
    t.op("soundsBtnOnClick", &UIController::soundsBtnOnClick);
    t.op("setUpSound", &UIController::setUpSound);
    t.op("setUpHUdButton", &UIController::setUpHUdButton);
    t.op("gotFlashBangInstructions", &UIController::gotFlashBangInstructions);
    t.op("OnOPenDoorClicked", &UIController::OnOPenDoorClicked);
    t.op("OnTypingClicked", &UIController::OnTypingClicked);
    t.op("OnClimbClicked", &UIController::OnClimbClicked);
    t.op("OnAlarmOffClicked", &UIController::OnAlarmOffClicked);
    t.op("SaveGameState", &UIController::SaveGameState);
    t.op("loadMainMenu", &UIController::loadMainMenu);
    t.op("loadNextLevel", &UIController::loadNextLevel);
    t.op("restartLevel", &UIController::restartLevel);
    t.op("ChangeTimeScale", &UIController::ChangeTimeScale);
    t.op("downloadNextMission", &UIController::downloadNextMission);
    t.op("playVideoAd", &UIController::playVideoAd);
    t.op("OnClickDoubleHealth", &UIController::OnClickDoubleHealth);
    t.op("DoubleHealth", &UIController::DoubleHealth);
    t.op("OnClickDoubleAmmo", &UIController::OnClickDoubleAmmo);
    t.op("DoubleAmmo", &UIController::DoubleAmmo);
    t.op("OnClickWatchVidToContinue", &UIController::OnClickWatchVidToContinue);
    t.op("WatchVidToContinue", &UIController::WatchVidToContinue);
    t.op("DelayAd", &UIController::DelayAd);
    t.op("doubleReward", &UIController::doubleReward);
    t.op("showGameOver", &UIController::showGameOver);
    t.op("showHostageLevelComplete", &UIController::showHostageLevelComplete);
}

// ---- lookups ---------------------------------------------------------------

GameController* UIController::story() const {
    // An assigned controller wins over the global instance. The result may be null, for example in
    // a game without a story controller, and callers test for that.
    if (auto* g = gc.get()) return g;
    return GameController::instance.get();
}

// Wider than story(): the fallback is whichever mission controller is live, so it can also answer
// where there is no story controller.
MissionController* UIController::mission() const {
    if (auto* g = gc.get()) return g;
    return MissionController::live();
}

FPSPlayer* UIController::fpsPlayer() const {
    if (auto* m = mission())
        if (auto* p = m->_fpsPlayer.get()) return p;
    // The search through the world is the last resort, used when the mission has no player
    // assigned.
    return world().findObjectOfType<FPSPlayer>();
}

InputControl* UIController::input() const {
    if (auto* i = inputControl.get()) return i;
    return world().findObjectOfType<InputControl>();
}

// Gives 0 when there is no level-mode manager or it has no level, so reward sums can use it
// without a test.
int UIController::levelModeReward() const {
    if (auto* m = gm.get())
        if (auto* l = m->level.get()) return l->levelReward;
    return 0;
}

// ---- creation and enabling ---------------------------------------------------

void UIController::Awake() {
    // The newest screen takes over the shared pointer, so after a scene change callers reach the
    // current one.
    instanse = this;
    // Whether this search finds a manager also decides later how a kill mission is paid:
    // showMissionCompleteUI pays one only when gm is set.
    gm = world().findObjectOfType<GameManagerLevelMode>();
    if (auto* marker = uiElement.get()) text_Distance = marker->getComponentInChildren<eng::Text>(true);
    if (!player)
        if (auto* p = world().findWithTag("Player")) player = p;
    show(btn_UnLockSecurity, false);
}

void UIController::OnEnable() {
    // Any stored text other than "YES", including a key never written, means automatic shooting.
    // The fire button is shown only in manual mode.
    bool manual = GameConfiguration::GetStringGameKeyValue(GameConfiguration::manualShootKey) == "YES";
    isAutoAim = !manual;
    if (auto* b = autoAimBtn.get())
        if (auto* img = b->getComponent<eng::Image>()) img->sprite = manual ? notAutoShoot : autoShoot;
    show(fireButton, manual);

    // The two sounds are told apart by the order of the audio sources on this object: the first is
    // the button click, the second the counter. Swapping them in the scene swaps the sounds, and a
    // missing one leaves its reference null.
    auto sources = gameObject().getComponents<eng::AudioSource>();
    btnClick = sources.size() > 0 ? sources[0] : nullptr;
    counterSound = sources.size() > 1 ? sources[1] : nullptr;

    if (auto* s = sensitivityslider.get()) s->setValue(savedSensitivity(kSliderValue));

    // Enabling again must not stack a second listener on the same button.
    if (auto* old = autoAimWired_.get()) old->onClick.removeListener(autoAimListener_);
    autoAimWired_.reset();
    if (auto* b = autoAimBtn.get()) {
        // The listener captures a checked handle instead of a bare pointer, so a tap arriving
        // after this screen is gone does nothing.
        eng::Ref<UIController> self = this;
        autoAimListener_ = b->onClick.addListener([self](const eng::Value&) {
            if (auto* ui = self.get()) ui->AutoAimPress();
        });
        autoAimWired_ = b;
    }
}

// The pipe can be broken only while the hostages' countdown runs (the bomb's shares the
// timer), and only from under it when the level names the spot.
void UIController::updateBreakPipeButton() {
    auto* button = btn_breakPipe.get();
    if (!button) return;
    bool burning = false;
    if (auto* t = timerObj.get(); t && t->activeInHierarchy())
        if (auto* timer = t->getComponent<TimerController>()) burning = !timer->detonateBomb;
    // Starts true so that a level without a named spot depends on the countdown alone. With a spot
    // set, a missing player counts as not near.
    bool near = true;
    if (auto* spot = breakPipeSpot.get()) {
        auto* p = player.get();
        near = p && eng::Vec3::distance(p->transform().position(), spot->transform().position()) <= breakPipeRange;
    }
    const bool want = burning && near;
    // This runs every frame, so the button is touched only when its state has to change.
    if (button->activeSelf() != want) button->setActive(want);
}

// The distance marker follows its target after everything has moved this frame.
void UIController::LateUpdate() {
    updateBreakPipeButton();
    auto* s = story();
    if (!s) return;
    auto* level = s->level.get();
    auto* target = worldSpaceObject.get();
    // The distance marker is only for levels flagged NoMap and needs a target. Leaving here keeps
    // the marker and its text as they were.
    if (!level || !level->NoMap || !target) return;
    auto* marker = uiElement.get();
    if (!marker) return;
    // Without a camera or canvas the marker stays put; the distance still counts down.
    if (_canvas && mainCamera) {
        auto* rect = marker->getComponent<eng::RectTransform>();
        eng::Vec2 size = rect ? rect->sizeDelta : eng::Vec2{};
        eng::Vec2 at = GameController::WorldToCanvasPosition(_canvas.get(), mainCamera.get(),
                                                             target->transform().localPosition(), size.x, size.y);
        if (rect)
            rect->anchoredPosition = at;
        else
            marker->transform().setLocalPosition({at.x, at.y, 0});
    }
    if (auto* p = player.get()) {
        // The distance is cut to whole units, so 12.9 is shown as "12 M".
        float d = eng::Vec3::distance(p->transform().position(), target->transform().position());
        setText(text_Distance, std::to_string(static_cast<long long>(d)) + " M");
    }
}

// ---- HUD updates ---------------------------------------------------------------

void UIController::updateAmmoInfo(int bulletsLeft, int totalBullets, int amo, int maxAmo) {
    // The fill is the share of bullets left: 15 of 30 gives 0.5. A capacity of 0 or less gives an
    // empty bar, which avoids a division by zero.
    if (auto* img = ammoFillImage.get())
        img->setFillAmount(totalBullets > 0 ? static_cast<float>(bulletsLeft) / static_cast<float>(totalBullets) : 0.0f);
    setText(amoLeftText, std::to_string(amo));
    setText(totalAmo, std::to_string(maxAmo));
}

void UIController::updateHealth(float health) {
    auto* p = fpsPlayer();
    // Written as a negated comparison so that a NaN maximum is refused along with zero and
    // negative ones. On refusal the old figure stays on screen. Otherwise the percentage is cut to
    // a whole number: 50 of 80 is 62.5 and shows 62.
    if (!p || !(p->maximumHitPoints > 0) || !std::isfinite(health)) return;
    // A killing blow leaves the hit points below 0; the display stops at 0.
    double percent = std::max(0.0, std::trunc(static_cast<double>(health) / p->maximumHitPoints * 100.0));
    setText(HPText, std::to_string(static_cast<long long>(percent)));
}

void UIController::updateGrenadeCounter(int val) {
    auto* t = grenadeCountText.get();
    // A hidden label is not written and keeps its old figure, so the count has to be sent again
    // once the button is showing. The flashbang counter has no such condition.
    if (t && t->gameObject().activeInHierarchy()) t->text = std::to_string(val);
}

void UIController::updateFlashCounter(int val) { setText(flashbangCountText, std::to_string(val)); }

void UIController::showGrenadeBtns() {
    show(grenadeBtn, true);
    show(flashbangBtn, true);
}

void UIController::hideGrenadeBtns() {
    show(grenadeBtn, false);
    show(flashbangBtn, false);
}

// Shows the button but makes it unusable, which is also the state wanted when the player leaves
// the plant zone. enableBombBtn is the separate step that lets it be pressed, and calling this
// method again takes that back.
void UIController::showBombBtn() {
    if (auto* b = bombBtn.get()) {
        b->gameObject().setActive(true);
        b->interactable = false;
    }
}

void UIController::enableBombBtn() {
    if (auto* b = bombBtn.get()) b->interactable = true;
}

void UIController::hideBombBtn() { showOwner(bombBtn, false); }

void UIController::showBombTimer() {
    if (auto* go = timerObj.get()) {
        if (auto* timer = go->getComponent<TimerController>()) {
            // These fields have to be set before the object is shown below, because the timer
            // copies totalTime into its count when it is enabled. Set afterwards, the countdown
            // would begin from the old value.
            timer->detonateBomb = true;
            timer->totalTime = 15;
            timer->addtionalText = " to move away from the bomb";
        } else {
            eng::Log::write("UIController: timer object " + go->path() + " has no TimerController");
        }
    }
    show(timerObj, true);
}

// Unlike showBombTimer this leaves the timer's fields alone, so its length, text and outcome come
// from the scene data.
void UIController::showHintAndTimer() {
    show(hintMenuParent, true);
    show(hudParent, false);
    show(timerObj, true);
}

void UIController::showHintDetails(std::string hintText) {
    setText(hintDetailText, hintText);
    show(hintBtnObj, false);
    show(hintDeatilObj, true);
    // The details live in the hint menu: the HUD's own hint button opens it here, over
    // the controls (the hostage countdown has it open already).
    show(hintMenuParent, true);
    show(hudParent, false);
}

void UIController::showPauseMenu() {
    show(hudParent, false);
    // The slider and the sound icon are refreshed from the stored settings before the menu
    // appears. Game time is not touched here; freezing it is a separate call to ChangeTimeScale.
    if (auto* s = sensitivityslider.get()) s->setValue(savedSensitivity(kSensitivity));
    setUpSound();
    show(pauseMenuParent, true);
}

void UIController::hidePauseMenu() {
    show(hudParent, true);
    show(pauseMenuParent, false);
}

void UIController::showHud() { startSequence("showHud", showHudSequence()); }

eng::Sequence UIController::showHudSequence() {
    show(levelStartParent, false);
    show(hudParent, true);
    co_await eng::NextFrame();
}

void UIController::SetUIIdentifierElement(bool value) { show(uiElement, value); }

void UIController::SetWorldSpaceObject(eng::GameObject* obj) { worldSpaceObject = obj; }

void UIController::ObjectiveCompleted(int index) {
    if (auto* panel = objectivePanel.get()) panel->InitPanel(index);
}

// ---- briefing ------------------------------------------------------------------

void UIController::fillLevelDetails(const std::string& message, const std::vector<std::string>& objectives) {
    // The message replaces the label's text, while the objectives are appended to what their label
    // already holds. They are numbered from 1, so the first line reads "1.  " followed by the
    // objective.
    setText(missionDetailText, message + "\n\n");
    if (auto* t = ObjectiveDetailsText.get())
        for (std::size_t i = 0; i < objectives.size(); ++i)
            t->text += std::to_string(i + 1) + ".  " + objectives[i] + "\n";
}

void UIController::showLevelDetails(const std::string& message, const std::vector<std::string>& objectives) {
    fillLevelDetails(message, objectives);
    show(levelStartParent, true);
    show(startMissionBtn, true);
}

void UIController::showLevelStartDetails(const std::string& message, const std::vector<std::string>& objectives) {
    fillLevelDetails(message, objectives);
    if (auto* b = startMissionBtn.get()) {
        eng::Vec3 s = b->transform().localScale();
        // The authored scale is remembered before the button is shrunk to nothing. On a second
        // call the button may still be at zero, and keeping the earlier value then stops the later
        // animation from growing it to zero size.
        if (s.x != 0 || s.y != 0 || s.z != 0) startBtnScale_ = s;
        b->transform().setLocalScale(eng::Vec3::zero());
    }
    startSequence("showLevelStartDetails", levelStartSequence());
}

eng::Sequence UIController::levelStartSequence() {
    // The panel appears after 1.5 s and the button 2.5 s later, 4 s after the call, so the
    // briefing can be read before it can be dismissed. Both waits follow Wait's clock.
    co_await eng::Wait(1.5f);
    show(levelStartParent, true);
    co_await eng::Wait(2.5f);
    if (auto* b = startMissionBtn.get()) {
        b->setActive(true);
        eng::TweenSystem::of(world()).scale(*b, startBtnScale_, 0.3f).setEase(eng::Ease::OutBack);
    }
}

// ---- buttons and registrations ----------------------------------------------------

void UIController::AutoAimPress() {
    // The first press on level number 2 dismisses tutorial step 2; autoAnim then stays set so
    // later presses do not repeat it.
    if (auto* m = gm.get(); m && m->lvlNum == 2 && !autoAnim) {
        autoAnim = true;
        if (auto* t = TutorialController::instance.get()) t->HideHint(2);
    }
    // Receives the mode held before this press, because the switch happens further down. Moving
    // the call below the switch would hand over the opposite value.
    if (auto* in = input()) in->WeaponOperateState(isAutoAim);

    // The stored key, not isAutoAim, decides the switch. With "YES" stored, the press stores "NO",
    // sets isAutoAim, shows the automatic sprite and hides the fire button; the next press
    // reverses all of it.
    bool wasManual = GameConfiguration::GetStringGameKeyValue(GameConfiguration::manualShootKey) == "YES";
    GameConfiguration::SetStringGameKeyValue(GameConfiguration::manualShootKey, wasManual ? "NO" : "YES");
    // The choice must survive a crash right after the tap.
    eng::Prefs::instance().flush();
    isAutoAim = wasManual;
    if (auto* b = autoAimBtn.get())
        if (auto* img = b->getComponent<eng::Image>()) img->sprite = wasManual ? autoShoot : notAutoShoot;
    show(fireButton, !wasManual);
}

void UIController::sensitivitySliderOnClick() {
    auto* s = sensitivityslider.get();
    if (!s) return;
    float v = s->value();
    // Both keys are stored before the look control is told, since updateSensitivity is given no
    // value.
    eng::Prefs::instance().setFloat(kSensitivity, v);
    eng::Prefs::instance().setFloat(kSliderValue, v);
    SmoothMouseLook* look = smoothMouseLook.get();
    // The input control supplies the look script when none is assigned; without either, the
    // setting is stored all the same.
    if (!look)
        if (auto* in = input()) look = in->lookControl();
    if (look) look->updateSensitivity();
}

void UIController::soundsBtnOnClick() {
    // Any stored value other than 1 counts as off, so the press then turns the sound on.
    eng::Prefs::instance().setInt(kSound, soundSetting() == 1 ? 0 : 1);
    eng::Log::write("Called");
    setUpSound();
}

// Icon and listener volume are both derived from the stored setting, so the button handler and the
// pause menu can call this at any time and the two stay in agreement.
void UIController::setUpSound() {
    bool on = soundSetting() == 1;
    if (auto* img = soundsImg.get()) {
        img->sprite = on ? soundsOn : soundsOff;
        img->SetNativeSize();
    }
    eng::AudioListener::setVolume(world(), on ? 1.0f : 0.0f);
}

void UIController::setUpHUdButton() {
    int level = Globals::currentLevelNumber;
    // Levels below 5 and level 15 have neither throwable, and the other levels apart from 5 have
    // both. Level 5 depends on the stored failure flag: without it both buttons stay hidden, with
    // it the instruction popup replaces the HUD.
    if (level < 5 || level == 15) {
        hideGrenadeBtns();
    } else if (level == 5) {
        if (GameConfiguration::GetIntegerGameKeyValue(kLevel5FailedOnce) == 1) {
            show(hudParent, false);
            show(flashBangInstructionPopup, true);
            show(grenadeBtn, false);
        } else {
            hideGrenadeBtns();
        }
    } else {
        showGrenadeBtns();
    }
}

// Ends the level 5 popup that setUpHUdButton opened: the HUD returns with the flashbang button,
// while the grenade button stays as that method left it, hidden.
void UIController::gotFlashBangInstructions() {
    show(hudParent, true);
    show(flashBangInstructionPopup, false);
    show(flashbangBtn, true);
}

void UIController::RegisterEventOnUnlockedSecurityButton(SecurityMachine* /*machine*/, eng::GameObject* /*camPos*/,
                                                         eng::GameObject* /*thirdPersonPos*/,
                                                         eng::Collider* /*collider*/, int count) {
    // Of the arguments only the count is used, as the bar's maximum. It must be set before the
    // button is held, because completion is measured against it.
    if (auto* bar = unlockSecurityBar.get()) bar->maxValue = static_cast<float>(count);
    show(btn_UnLockSecurity, true);
}

void UIController::UnRegisterEventOnUnlockedSecurityButton(SecurityMachine* /*machine*/) {
    show(btn_UnLockSecurity, false);
}

// Adds one step to the unlock bar per call and finishes the unlock when it is full. The first call
// of an attempt also switches to the secondary camera; isSecurityMachineInit keeps the following
// calls from switching again.
void UIController::UpdateUnlockSecurityBar(UnlockSecurityButton* btn) {
    if (!isSecurityMachineInit) {
        if (auto* s = story()) s->EnableSecondaryCamAndPlayer();
        isSecurityMachineInit = true;
    }
    auto* bar = unlockSecurityBar.get();
    if (!bar) return;
    if (!bar->gameObject().activeSelf()) bar->gameObject().setActive(true);
    bar->setValue(bar->value() + increasingOffset);
    // Half a unit of tolerance, because repeated float additions may stop just short of the
    // maximum. With a maximum of 100 and steps of 0.4 the bar completes at 99.6 instead of needing
    // an exact 100.
    if (bar->value() < bar->maxValue - 0.5f) return;

    // The press is released first so the finished bar is not fed further, and the flag is cleared
    // so the next machine switches cameras again. The story controller unlocks the machine before
    // the view returns to first person, and the bar is emptied for the next use.
    if (btn) btn->SetIsPressed(false);
    isSecurityMachineInit = false;
    if (auto* s = story()) s->UnLockTheSecurity();
    show(btn_UnLockSecurity, false);
    bar->setValue(0);
    bar->gameObject().setActive(false);
    if (auto* s = story()) s->EnableFirstPerson();
}

void UIController::SetSecurityBarStats(bool status, float value) {
    if (auto* bar = unlockSecurityBar.get()) {
        bar->gameObject().setActive(status);
        bar->setValue(value);
    }
}

void UIController::OnOPenDoorClicked() {
    // Every machine the player stands at, unlocked, swings open again.
    for (auto* machine : world().findObjectsOfType<SecurityMachine>())
        if (machine->readyToBeOpened) machine->openDoorAgain = true;
    show(btn_openDoorBtn, false);
}

// Each of these three keeps a single object, so the latest registration replaces the one before,
// and passing null clears it. The typing and climb buttons act on whatever is held at the moment
// of the tap.
void UIController::RegisterDisableTrigger(DisableTrigger* t) { currentDisableTrigger = t; }
void UIController::RegisterRopeTrigger(RopeClimp* r) { ropeClimb = r; }
void UIController::RegisterAlarmTrigger(AlarmOff* a) { alarmoff = a; }

void UIController::OnTypingClicked() {
    show(btn_typing, false);
    if (auto* terminal = currentDisableTrigger.get()) terminal->EnableSecondaryCamAndPlayer();
}

void UIController::OnClimbClicked() {
    show(btn_climb, false);
    if (auto* rope = ropeClimb.get()) rope->EnableSecondaryCamAndClimb();
}

void UIController::OnAlarmOffClicked() {
    // The alarm is switched off by the story controller; the trigger registered in alarmoff is not
    // consulted here.
    if (auto* s = story()) s->TurnoffAlarm();
}

void UIController::SaveGameState() {
    // The saved flag is stored before the popup is looked up, so a popup without the expected text
    // loses only the typed message.
    GameConfiguration::SetIntegerGameKeyValue(kGameSaved, 1);
    eng::Text* txt = textAt(saveGamePopup.get(), {3, 0, 1});
    if (!txt) {
        eng::Log::write("UIController: save popup has no text at child 3/0/1");
        return;
    }
    txt->text.clear();
    // The story controller types the line and then calls GameSaved.
    if (auto* s = story()) s->TypeText(txt, "Saving...", 0.3f);
}

void UIController::GameSaved(eng::Text* txt) { startSequence("GameSaved", gameSavedSequence(txt)); }

// Takes a checked handle, not a raw pointer, because the parameter lives as long as the sequence
// and the label may be destroyed during the wait.
eng::Sequence UIController::gameSavedSequence(eng::Ref<eng::Text> txt) {
    if (auto* t = txt.get()) t->text = "Saved";
    co_await eng::Wait(2.0f);
    show(saveGamePopup, false);
}

void UIController::loadMainMenu() {
    if (auto* c = btnClick.get()) c->Play();
    show(loadingScreen, true);
    sendEvent("home_clicked");
    // The scene is chosen by its index, as in loadNextLevel, so reordering the scene list changes
    // where these buttons lead. restartLevel goes by name and is not affected.
    eng::SceneManager::of(world()).loadScene(1);
}

void UIController::loadNextLevel() {
    if (auto* c = btnClick.get()) c->Play();
    show(loadingScreen, true);
    sendEvent("next_level_clicked");
    eng::SceneManager::of(world()).loadScene(2);
}

void UIController::restartLevel() {
    if (auto* c = btnClick.get()) c->Play();
    show(loadingScreen, true);
    sendEvent("replay_clicked");
    eng::SceneManager::of(world()).loadScene(std::string("Gameplay"));
}

void UIController::ChangeTimeScale(float t) {
    // Zero is accepted, as it freezes the game. Negative, infinite and NaN values are refused and
    // the current scale stays.
    if (!std::isfinite(t) || t < 0) {
        eng::Log::write("UIController.ChangeTimeScale: refused time scale " + std::to_string(t));
        return;
    }
    world().time().timeScale = t;
}

void UIController::downloadNextMission() { eng::Services::instance().urls().open(promotionLink); }

void UIController::playVideoAd() {}

// ---- rewarded-video offers ---------------------------------------------------------
// Success actions may arrive after the scene changed: they hold a checked handle.

void UIController::OnClickDoubleHealth() {
    auto* im = manager();
    if (!im) return;
    eng::Ref<UIController> self = this;
    // The heal is given by the success action, not by the tap. The event after it records only
    // that the offer was clicked.
    im->ShowRewardedVideo([self] {
        if (auto* ui = self.get()) ui->DoubleHealth();
    });
    im->SetEvent("double_health_reward_clicked");
}

void UIController::DoubleHealth() {
    // A player already at full health is not healed, but the offer is withdrawn either way.
    if (auto* p = fpsPlayer(); p && p->hitPoints < p->maximumHitPoints) p->HealPlayer(100.0f);
    show(btn_doubleHealth, false);
}

void UIController::OnClickDoubleAmmo() {
    auto* im = manager();
    if (!im) {
        // Each way out of this offer sets the time scale to 1: here without a manager, below when
        // no video is ready, and in DoubleAmmo once the video has paid out. A new branch has to do
        // the same, or a frozen game stays frozen.
        world().time().timeScale = 1;
        return;
    }
    if (im->HasRewardedVideo()) {
        eng::Ref<UIController> self = this;
        im->ShowRewardedVideo([self] {
            if (auto* ui = self.get()) ui->DoubleAmmo();
        });
        im->SetEvent("double_ammo_reward_clicked");
        return;
    }
    world().time().timeScale = 1;
    if (auto* go = genericPopup.get())
        if (auto* popup = go->getComponent<GenericPopUp>())
            popup->setPopUp("", "Sorry, video not available right now.", "OK", "ok");
    show(genericPopup, true);
}

void UIController::DoubleAmmo() {
    world().time().timeScale = 1;
    if (auto* w = world().findObjectOfType<WeaponBehavior>()) {
        sendEvent("double_ammo_reward_claimed");
        // The grant is a fixed amount per weapon, not a doubling of what is carried: weapon 2 with
        // 40 rounds ends with 160. Weapons other than 1 and 2 get 100.
        int extra = w->weaponNumber == 1 ? 30 : w->weaponNumber == 2 ? 120 : 100;
        w->ammo = addClamped(w->ammo, extra);
    }
    show(btn_doubleAmmo, false);
}

bool UIController::continueOfferStands() const {
    // Only a first death offers the continue: the final game-over screen shares its panel,
    // and a revive there would bring a player back into a mission already lost.
    auto* p = fpsPlayer();
    // Less than one hit point counts as dead, so a remainder of 0.4 still qualifies. The test is
    // made at the tap and again when the video ends, because the player's state can change in
    // between.
    return p && p->firstTimeDie && p->hitPoints < 1.0f;
}

void UIController::OnClickWatchVidToContinue() {
    auto* im = manager();
    if (!im) return;
    if (!continueOfferStands()) {
        eng::Log::write("UIController.OnClickWatchVidToContinue: no continue offer stands; no video requested");
        return;
    }
    eng::Ref<UIController> self = this;
    im->ShowRewardedVideo([self] {
        if (auto* ui = self.get()) ui->WatchVidToContinue();
    });
    im->SetEvent("watch_vid_to_cont_clicked");
}

void UIController::WatchVidToContinue() {
    // A video finishing twice, or after the final death, revives nobody.
    if (!continueOfferStands()) {
        eng::Log::write("UIController.WatchVidToContinue: no continue offer stands; ignored");
        return;
    }
    sendEvent("watch_vid_to_cont_claimed");
    // The player is looked up again here, since the check above hands back only its verdict.
    if (auto* p = fpsPlayer()) p->Revive();
}

// ---- result screens ------------------------------------------------------------------

void UIController::openResultPanel() {
    // Does not guard against repeats itself; callers claim the result screen first.
    openGroup(missionCompletePanel);
    raiseLevelsCleared();
}

// Fills the kill layout and returns the total it shows, which callers keep for paying and
// doubling. Rewards of 100, 50 and 20 with a level reward of 200 give 370.
int UIController::showKillLayout(int enemiesKilled, int enemiesReward, int headShots, int headshotsReward,
                                 int healthRemaining, int healthBonusReward, int levelRewardValue) {
    show(enemiesLevelCompleteUI, true);
    show(hudParent, false);
    show(missionCompleteParent, true);
    setText(enemiesKilledVal, std::to_string(enemiesKilled));
    setText(enemiesKilledBonus, std::to_string(enemiesReward));
    setText(headShotsVal, std::to_string(headShots));
    setText(headShotsBonus, std::to_string(headshotsReward));
    setText(healthRemainingVal, std::to_string(healthRemaining) + "%");
    setText(healthRemainingBonus, std::to_string(healthBonusReward));
    setText(levelReward, std::to_string(levelRewardValue));

    auto& tw = eng::TweenSystem::of(world());
    // The heading starts at two and a half times its size and shrinks into place, unlike the rows,
    // which grow from nothing.
    popIn(tw, levelClearHeading, 0, 0.05f, eng::Ease::Linear, {2.5f, 2.5f, 2.5f});
    // One row after another, each growing with a small overshoot.
    float at = 0.05f;
    // The array order is the order of appearance. The rows start at 0.05, 0.25, 0.45, 0.65, 0.85
    // and 1.05 s, each taking 0.2 s, so the buttons come last and are in place at 1.25 s.
    for (auto* row : {&totalRewardParent, &centerLine, &enemiesKilledRow, &headShotsRow, &healtBonusRow, &buttonParent}) {
        popIn(tw, *row, at, 0.2f, eng::Ease::OutBack);
        at += 0.2f;
    }

    // Clamped after each addition, so no intermediate sum can overflow on the way to the total.
    int total = addClamped(addClamped(addClamped(enemiesReward, headshotsReward), healthBonusReward), levelRewardValue);
    // The count-up is not played: the total shows at once.
    setText(totalRewardText, std::to_string(total));
    if (auto* c = counterSound.get()) c->Stop();
    if (auto* b = doubleRewardBtn.get()) b->interactable = true;
    // Tells doubleReward which label to rewrite; until a layout has been shown it refuses to act.
    shownLayout_ = kEnemies;
    return total;
}

void UIController::showTaskLayout(int levelRewardValue) {
    // The reward text is the fourth child of this panel, so reordering its children would send the
    // figure elsewhere or nowhere.
    if (auto* t = textAt(objectiveLevelCompleteUI.get(), {3})) t->text = std::to_string(levelRewardValue);
    show(missionCompleteParent, true);
    show(objectiveLevelCompleteUI, true);
    shownLayout_ = kObjective;
}

bool UIController::claimResultScreen(const char* caller) {
    // The result screen is terminal: a second report (a late kill, a reward panel closed
    // twice) must neither pay again nor redraw the figures.
    if (resultShown_) {
        eng::Log::write(std::string("UIController.") + caller + ": result screen already shown; ignored");
        return false;
    }
    // Set before the caller does any work, so a report arriving while the screen is being built is
    // turned away as well.
    resultShown_ = true;
    return true;
}

// Pays and also records where and how much, which is all doubleReward needs to pay the same sum
// again. An empty paidKey_ therefore means that nothing was paid.
void UIController::pay(const std::string& key, int amount) {
    addToWallet(key, amount);
    paidKey_ = key;
    paidAmount_ = amount;
}

void UIController::showMissionCompleteUI(int enemiesKilled, int enemiesReward, int headShots, int headshotsReward,
                                         int healthRemaining, int healthBonusReward, int type) {
    if (!claimResultScreen("showMissionCompleteUI")) return;
    openResultPanel();
    // Without a mission controller the reward is 0 and the screen still opens.
    auto* m = mission();
    int reward = m ? m->activeLevelReward() : 0;
    shownLevelReward_ = reward;
    // A level of both types uses the kill layout; only a pure objective level gets the task
    // layout.
    if (type == kBoth || type == kEnemies) {
        totalRewardEarned = showKillLayout(enemiesKilled, enemiesReward, headShots, headshotsReward, healthRemaining,
                                           healthBonusReward, reward);
        // Story kill missions pay nothing here; a level-mode game pays its own level.
        if (gm) {
            // The sum is rebuilt with the level-mode level's own reward in place of the one from
            // the mission controller, and this figure is what the wallet and a later double go by.
            totalRewardEarned =
                addClamped(addClamped(addClamped(enemiesReward, headshotsReward), healthBonusReward), levelModeReward());
            pay(GameConfiguration::cash_key, totalRewardEarned);
        }
    } else if (type == kObjective) {
        showTaskLayout(reward);
        // Objective missions pay into a different wallet key from the kill branch above. pay
        // records the key, so the double lands in the same wallet.
        pay(kDollars, reward);
    } else {
        eng::Log::write("UIController.showMissionCompleteUI: unknown level type " + std::to_string(type));
    }
    // The method is named by a string, so a rename has to be made here as well. The one-second
    // delay lets the result screen appear before the advertisement.
    invoke("DelayAd", 1.0f);
}

void UIController::showMissionCompleteUILevelMode(int enemiesKilled, int enemiesReward, int headShots,
                                                  int headshotsReward, int healthRemaining, int healthBonusReward,
                                                  int type) {
    if (!claimResultScreen("showMissionCompleteUILevelMode")) return;
    openResultPanel();
    // The reward comes straight from the level-mode manager, and both layouts pay into the cash
    // key, unlike the story version above. The advertisement is requested at once instead of after
    // a second.
    int reward = levelModeReward();
    shownLevelReward_ = reward;
    if (type == kBoth || type == kEnemies) {
        totalRewardEarned = showKillLayout(enemiesKilled, enemiesReward, headShots, headshotsReward, healthRemaining,
                                           healthBonusReward, reward);
        pay(GameConfiguration::cash_key, totalRewardEarned);
    } else if (type == kObjective) {
        showTaskLayout(reward);
        pay(GameConfiguration::cash_key, reward);
    } else {
        eng::Log::write("UIController.showMissionCompleteUILevelMode: unknown level type " + std::to_string(type));
    }
    if (auto* im = manager()) {
        im->ShowInterstitial();
        im->SetEvent("game_complete_level_num_" +
                     std::to_string(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected)));
    }
}

void UIController::DelayAd() {
    if (auto* im = manager()) {
        im->ShowInterstitial();
        im->SetEvent("game_complete_story_mode");
    }
}

void UIController::doubleReward() {
    // One double per result screen, paid into the wallet the screen paid into (a story
    // kill mission paid nothing, so its double is shown only).
    if (shownLayout_ != kEnemies && shownLayout_ != kObjective) return;
    // A second tap or a video finishing twice stops here, before any figure or balance changes.
    if (rewardDoubled_) return;
    rewardDoubled_ = true;
    if (shownLayout_ == kEnemies) {
        totalRewardEarned = addClamped(totalRewardEarned, totalRewardEarned);
        setText(totalRewardText, std::to_string(totalRewardEarned));
    } else {
        // Doubles the displayed level reward for the task layout; the stored reward itself stays
        // unchanged.
        if (auto* t = textAt(objectiveLevelCompleteUI.get(), {3}))
            t->text = std::to_string(addClamped(shownLevelReward_, shownLevelReward_));
    }
    if (auto* b = doubleRewardBtn.get()) b->interactable = false;
    // Adds the original amount once more, not the doubled total: 370 was paid with the screen, and
    // another 370 here brings it to 740.
    if (!paidKey_.empty()) addToWallet(paidKey_, paidAmount_);
}

void UIController::showGameOver() {
    // The failed panel holds the continue offer; the final game over offers it no more.
    if (continueOfferStands()) {
        openGroup(missionFailedPanel);
    } else {
        closeGroup(missionFailedPanel);
        // A final game over: a countdown left standing ("0 sec ...") has nothing more to count.
        show(timerObj, false);
    }
    // The saved ammunition and health are cleared on both kinds of game over, including the one
    // that still offers a continue.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::sniperAmmo, 0);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::ak47Amo, 0);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::PlayerHealth, 0);
    eng::Log::write("GO : " + GameConfiguration::sniperAmmo);
    show(hudParent, false);
    show(gameOverParent, true);
    // Counts failures in a row as 1, 2, 3 and returns to 0 on the fourth.
    if (++Globals::levelsFailedOnTrot >= 4) Globals::levelsFailedOnTrot = 0;
    if (auto* im = manager()) {
        im->ShowInterstitial();
        // The mission controller supplies the event name, so without one the advertisement is
        // requested but no event is sent.
        if (auto* m = mission()) im->SetEvent(m->gameFailedEvent());
    }
}

// Records the level as cleared but pays nothing and does not claim the result screen, so a
// repeated call only shows the same panel again.
void UIController::showHostageLevelComplete() {
    show(hudParent, false);
    raiseLevelsCleared();
    show(hostageLevelCompleteParent, true);
}

}  // namespace sf
