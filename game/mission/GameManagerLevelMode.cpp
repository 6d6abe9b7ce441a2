#include "game/mission/GameManagerLevelMode.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MobleInputController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameManagerLevelMode) {
    t.field("thirdPersonModel", &GameManagerLevelMode::thirdPersonModel);
    t.field("thirdPersonCam", &GameManagerLevelMode::thirdPersonCam);
    t.field("img_scope", &GameManagerLevelMode::img_scope);
    t.field("controlsUI", &GameManagerLevelMode::controlsUI);
    t.field("weapons", &GameManagerLevelMode::weapons);
    t.field("playerWeapons", &GameManagerLevelMode::playerWeapons);
    t.field("currentWeaponIndex", &GameManagerLevelMode::currentWeaponIndex);
    t.field("input", &GameManagerLevelMode::input);
    t.field("level", &GameManagerLevelMode::level);
    t.field("mainPlayer", &GameManagerLevelMode::mainPlayer);
    t.field("fpsPlayer", &GameManagerLevelMode::fpsPlayer);
    t.field("ui", &GameManagerLevelMode::ui);
    t.field("levels", &GameManagerLevelMode::levels);
    t.field("playerHP", &GameManagerLevelMode::playerHP);
    t.field("headShots", &GameManagerLevelMode::headShots);
    t.field("isGrenadeSelected", &GameManagerLevelMode::isGrenadeSelected);
    t.field("mainGunIndex", &GameManagerLevelMode::mainGunIndex);
    t.field("falseEffectObj", &GameManagerLevelMode::falseEffectObj);
    t.field("grenadeCount", &GameManagerLevelMode::grenadeCount);
    t.field("flashCount", &GameManagerLevelMode::flashCount);
    t.field("segments", &GameManagerLevelMode::segments);
    t.field("subsegments", &GameManagerLevelMode::subsegments);
    t.field("music", &GameManagerLevelMode::music);
    t.field("deathClips", &GameManagerLevelMode::deathClips);
    t.field("bulletLeft", &GameManagerLevelMode::bulletLeft);
    t.field("bulletToRelod", &GameManagerLevelMode::bulletToRelod);
    t.field("ammo", &GameManagerLevelMode::ammo);
    t.field("maxAmmo", &GameManagerLevelMode::maxAmmo);
    t.field("shootBtn", &GameManagerLevelMode::shootBtn);
    t.field("sniper", &GameManagerLevelMode::sniper);
    t.field("useBtn", &GameManagerLevelMode::useBtn);
    t.field("flashSound", &GameManagerLevelMode::flashSound);
    t.field("_fpsPlayer", &GameManagerLevelMode::_fpsPlayer);
    t.field("gunMeshes", &GameManagerLevelMode::gunMeshes);
    t.field("isIconOnMapCreated", &GameManagerLevelMode::isIconOnMapCreated);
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

void GameManagerLevelMode::Awake() {}
void GameManagerLevelMode::Start() {}
void GameManagerLevelMode::Update() {}
void GameManagerLevelMode::setMissionCompleted() {}
void GameManagerLevelMode::setGameOver() {}
void GameManagerLevelMode::AddHeadShot() {}
void GameManagerLevelMode::hitEnemy(float, eng::GameObject*, eng::Vec3) {}
void GameManagerLevelMode::showFlashEffect() {}
void GameManagerLevelMode::updateAmmoInfo() {}
void GameManagerLevelMode::enablePlantBomb() {}
void GameManagerLevelMode::showBombBtn() {}
void GameManagerLevelMode::detotanteBomb() {}
void GameManagerLevelMode::showHintMenu() {}
void GameManagerLevelMode::takePlayerInput() {}
void GameManagerLevelMode::EnableFirstPerson() {}
void GameManagerLevelMode::SetUseButton(bool) {}
void GameManagerLevelMode::SetUseButtonSprite(const std::string&) {}
void GameManagerLevelMode::InitGunControls() {}
void GameManagerLevelMode::InitGameUIPanel() {}
void GameManagerLevelMode::resumeGameOnclick() {}
eng::GameObject* GameManagerLevelMode::GetRandomEnemy() { return nullptr; }
void GameManagerLevelMode::FInalCompleteCall() {}
void GameManagerLevelMode::startMissionOnClick() {}
void GameManagerLevelMode::onFireBtnDown() {}
void GameManagerLevelMode::onFireBtnUp() {}
void GameManagerLevelMode::onUseBtnDown() {}
void GameManagerLevelMode::onUseBtnUp() {}
void GameManagerLevelMode::throughGrenade(bool) {}
void GameManagerLevelMode::selectBomb(int) {}
void GameManagerLevelMode::Zooming() {}
void GameManagerLevelMode::Crouch(bool) {}
void GameManagerLevelMode::Jump(bool) {}
void GameManagerLevelMode::reloadWeapon() {}
void GameManagerLevelMode::pauseGameOnClick() {}
void GameManagerLevelMode::showHintOnClick() {}
void GameManagerLevelMode::hintGotItOnClick() {}
void GameManagerLevelMode::plantBombOnClick() {}
void GameManagerLevelMode::doubleRewardOnClick() {}
void GameManagerLevelMode::doubltTheReward() {}
void GameManagerLevelMode::CustomFlashBang() {}
void GameManagerLevelMode::takePlayerDamage(int) {}
void GameManagerLevelMode::selectMainGun() {}
void GameManagerLevelMode::selectSecondaryGun() {}
void GameManagerLevelMode::InitPlayerWeapon() {}
void GameManagerLevelMode::freezeGame() {}
void GameManagerLevelMode::stopReload() {}
void GameManagerLevelMode::ChangePlayerPosition() {}
void GameManagerLevelMode::fadeInMusic() {}
void GameManagerLevelMode::fadeOutMusic() {}
eng::Sequence GameManagerLevelMode::LevelCompleteSequence() { co_return; }

}  // namespace sf
