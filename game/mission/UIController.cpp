#include "game/mission/UIController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"

namespace sf {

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

void UIController::Awake() {}
void UIController::OnEnable() {}
void UIController::LateUpdate() {}
void UIController::updateAmmoInfo(int /*bulletsLeft*/, int /*totalBullets*/, int /*amo*/, int /*maxAmo*/) {}
void UIController::updateHealth(float /*health*/) {}
void UIController::updateGrenadeCounter(int /*val*/) {}
void UIController::updateFlashCounter(int /*val*/) {}
void UIController::showGrenadeBtns() {}
void UIController::hideGrenadeBtns() {}
void UIController::showBombBtn() {}
void UIController::enableBombBtn() {}
void UIController::hideBombBtn() {}
void UIController::showBombTimer() {}
void UIController::showHintAndTimer() {}
void UIController::showHintDetails(std::string /*hintText*/) {}
void UIController::showPauseMenu() {}
void UIController::hidePauseMenu() {}
void UIController::showHud() {}
void UIController::SetUIIdentifierElement(bool /*value*/) {}
void UIController::SetWorldSpaceObject(eng::GameObject* /*obj*/) {}
void UIController::ObjectiveCompleted(int /*index*/) {}
void UIController::showLevelDetails(const std::string& /*message*/, const std::vector<std::string>& /*objectives*/) {}
void UIController::showLevelStartDetails(const std::string& /*message*/, const std::vector<std::string>& /*objectives*/) {}
void UIController::AutoAimPress() {}
void UIController::sensitivitySliderOnClick() {}
void UIController::soundsBtnOnClick() {}
void UIController::setUpSound() {}
void UIController::setUpHUdButton() {}
void UIController::gotFlashBangInstructions() {}
void UIController::RegisterEventOnUnlockedSecurityButton(eng::Component* /*machine*/, eng::GameObject* /*camPos*/,
                                                         eng::GameObject* /*thirdPersonPos*/,
                                                         eng::Collider* /*collider*/, int /*count*/) {}
void UIController::UnRegisterEventOnUnlockedSecurityButton(eng::Component* /*machine*/) {}
void UIController::UpdateUnlockSecurityBar(eng::Component* /*btn*/) {}
void UIController::SetSecurityBarStats(bool /*status*/, float /*value*/) {}
void UIController::OnOPenDoorClicked() {}
void UIController::RegisterDisableTrigger(eng::Component* /*t*/) {}
void UIController::RegisterRopeTrigger(eng::Component* /*r*/) {}
void UIController::RegisterAlarmTrigger(eng::Component* /*a*/) {}
void UIController::OnTypingClicked() {}
void UIController::OnClimbClicked() {}
void UIController::OnAlarmOffClicked() {}
void UIController::SaveGameState() {}
void UIController::GameSaved(eng::Text* /*txt*/) {}
void UIController::loadMainMenu() {}
void UIController::loadNextLevel() {}
void UIController::restartLevel() {}
void UIController::ChangeTimeScale(float /*t*/) {}
void UIController::downloadNextMission() {}
void UIController::playVideoAd() {}
void UIController::OnClickDoubleHealth() {}
void UIController::DoubleHealth() {}
void UIController::OnClickDoubleAmmo() {}
void UIController::DoubleAmmo() {}
void UIController::OnClickWatchVidToContinue() {}
void UIController::WatchVidToContinue() {}
void UIController::showMissionCompleteUI(int /*enemiesKilled*/, int /*enemiesReward*/, int /*headShots*/,
                                         int /*headshotsReward*/, int /*healthRemaining*/, int /*healthBonusReward*/,
                                         int /*type*/) {}
void UIController::showMissionCompleteUILevelMode(int /*enemiesKilled*/, int /*enemiesReward*/, int /*headShots*/,
                                                  int /*headshotsReward*/, int /*healthRemaining*/,
                                                  int /*healthBonusReward*/, int /*type*/) {}
void UIController::DelayAd() {}
void UIController::doubleReward() {}
void UIController::showGameOver() {}
void UIController::showHostageLevelComplete() {}

}  // namespace sf
