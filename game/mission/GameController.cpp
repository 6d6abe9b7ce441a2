#include "game/mission/GameController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameController) {
    t.field("initialRotation", &GameController::initialRotation);
    t.field("spawnPoints", &GameController::spawnPoints);
    t.field("currentStageNum", &GameController::currentStageNum);
    t.field("alarm", &GameController::alarm);
    t.field("img_scope", &GameController::img_scope);
    t.field("sniper", &GameController::sniper);
    t.field("gunMeshes", &GameController::gunMeshes);
    t.field("stage", &GameController::stage);
    t.field("firstWeaponNum", &GameController::firstWeaponNum);
    t.field("weapons", &GameController::weapons);
    t.field("playerWeapons", &GameController::playerWeapons);
    t.field("input", &GameController::input);
    t.field("level", &GameController::level);
    t.field("mainPlayer", &GameController::mainPlayer);
    t.field("fpsPlayer", &GameController::fpsPlayer);
    t.field("ui", &GameController::ui);
    t.field("levels", &GameController::levels);
    t.field("playerHP", &GameController::playerHP);
    t.field("headShots", &GameController::headShots);
    t.field("isGrenadeSelected", &GameController::isGrenadeSelected);
    t.field("mainGunIndex", &GameController::mainGunIndex);
    t.field("falseEffectObj", &GameController::falseEffectObj);
    t.field("grenadeCount", &GameController::grenadeCount);
    t.field("flashCount", &GameController::flashCount);
    t.field("segments", &GameController::segments);
    t.field("subsegments", &GameController::subsegments);
    t.field("music", &GameController::music);
    t.field("deathClips", &GameController::deathClips);
    t.field("shootBtn", &GameController::shootBtn);
    t.field("objectivesCompleted", &GameController::objectivesCompleted);
    t.field("thirdPersonModel", &GameController::thirdPersonModel);
    t.field("thirdPersonCam", &GameController::thirdPersonCam);
    t.field("itemObjective", &GameController::itemObjective);
    t.field("objectivesPanel", &GameController::objectivesPanel);
    t.field("radar", &GameController::radar);
    t.field("controlsUI", &GameController::controlsUI);
    t.field("useBtn", &GameController::useBtn);
    t.field("objectiveScreen", &GameController::objectiveScreen);
    t.field("btn_ObjectiveScreen", &GameController::btn_ObjectiveScreen);
    t.field("btn_CloseObjectiveScreen", &GameController::btn_CloseObjectiveScreen);
    t.field("gunControls", &GameController::gunControls);
    t.field("currentMachine", &GameController::currentMachine);
    t.field("isdone", &GameController::isdone);
    t.field("isHaveAnyWeapon", &GameController::isHaveAnyWeapon);
    t.field("flashSound", &GameController::flashSound);
    t.field("bulletLeft", &GameController::bulletLeft);
    t.field("bulletToRelod", &GameController::bulletToRelod);
    t.field("ammo", &GameController::ammo);
    t.field("maxAmmo", &GameController::maxAmmo);
    t.field("_fpsPlayer", &GameController::_fpsPlayer);
    t.field("isIconOnMapCreated", &GameController::isIconOnMapCreated);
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

void GameController::Awake() {}
void GameController::Start() {}
void GameController::Update() {}

void GameController::CompleteObjective(int) {}
void GameController::setMissionCompleted() {}
void GameController::setGameOver() {}
void GameController::AddHeadShot() {}
void GameController::hitEnemy(float, eng::GameObject*, eng::Vec3) {}
void GameController::showFlashEffect() {}
void GameController::updateAmmoInfo() {}
void GameController::enablePlantBomb() {}
void GameController::showBombBtn() {}
void GameController::detotanteBomb() {}
void GameController::hostagesBurnt() {}
void GameController::showHintMenu() {}
void GameController::takePlayerInput() {}
void GameController::setHostageLevelCompleted() {}
void GameController::RegisterThisSecurityMachineAttributes(eng::Component*, eng::GameObject*, eng::GameObject*,
                                                           eng::Collider*, int) {}
void GameController::UnRegisterThisSecurityMachine(eng::Component*) {}
void GameController::UnLockTheSecurity() {}
void GameController::EnableSecondaryCamAndPlayer() {}
void GameController::EnableFirstPerson() {}
void GameController::PlayOPeningGateSound(bool) {}
void GameController::PlayGateClosingSound(bool) {}
void GameController::TurnoffAlarm() {}
void GameController::StartAlarmOffRoutine() {}
eng::SequenceId GameController::TypeText(eng::Text*, const std::string&, float) { return {}; }
eng::Vec2 GameController::WorldToCanvasPosition(eng::RectTransform*, eng::Camera*, eng::Vec3, float, float) {
    return {};
}
void GameController::SetMap(bool) {}
void GameController::SetUseButton(bool) {}
void GameController::SetUseButtonSprite(const std::string&) {}
void GameController::InitGunControls() {}
void GameController::InitGameUIPanel() {}
void GameController::resumeGameOnclick() {}

void GameController::startMissionOnClick() {}
void GameController::onFireBtnDown() {}
void GameController::onFireBtnUp() {}
void GameController::onUseBtnDown() {}
void GameController::onUseBtnUp() {}
void GameController::throughGrenade(bool) {}
void GameController::selectBomb(int) {}
void GameController::Zooming() {}
void GameController::Crouch(bool) {}
void GameController::Jump(bool) {}
void GameController::reloadWeapon() {}
void GameController::pauseGameOnClick() {}
void GameController::showHintOnClick() {}
void GameController::hintGotItOnClick() {}
void GameController::plantBombOnClick() {}
void GameController::hitPipe() {}
void GameController::doubleRewardOnClick() {}
void GameController::DoubleReward() {}
void GameController::doubltTheReward() {}
void GameController::OnObjectiveScreen() {}
void GameController::OnBack() {}
void GameController::creaateIconOnMap() {}
void GameController::Delay() {}
void GameController::CustomFlashBang() {}
void GameController::takePlayerDamage(int) {}
void GameController::setUpEnvoirment() {}

void GameController::selectMainGun(int) {}
bool GameController::IsHaveAnyWeapon() { return false; }
void GameController::InitPlayerWeapon() {}
void GameController::InitObjectivePanel() {}
std::string GameController::GetStatus(bool, eng::Text*) { return {}; }
void GameController::DelayLevelComplete() {}
void GameController::freezeGame() {}
void GameController::stopReload() {}
void GameController::ChangePlayerPosition() {}
void GameController::clearBombLevel() {}
void GameController::fadeInMusic() {}
void GameController::fadeOutMusic() {}

}  // namespace sf
