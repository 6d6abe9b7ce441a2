#include "game/player/FPSPlayer.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(FPSPlayer) {
    t.field("hitPoints", &FPSPlayer::hitPoints);
    t.field("maximumHitPoints", &FPSPlayer::maximumHitPoints);
    t.field("showHpUnderZero", &FPSPlayer::showHpUnderZero);
    t.field("invulnerable", &FPSPlayer::invulnerable);
    t.field("regenerateHealth", &FPSPlayer::regenerateHealth);
    t.field("maxRegenHealth", &FPSPlayer::maxRegenHealth);
    t.field("healthRegenDelay", &FPSPlayer::healthRegenDelay);
    t.field("healthRegenRate", &FPSPlayer::healthRegenRate);
    t.field("timeLastDamaged", &FPSPlayer::timeLastDamaged);
    t.field("firstTimeDie", &FPSPlayer::firstTimeDie);
    t.field("usePlayerHunger", &FPSPlayer::usePlayerHunger);
    t.field("maxHungerPoints", &FPSPlayer::maxHungerPoints);
    t.field("hungerInterval", &FPSPlayer::hungerInterval);
    t.field("hungerPoints", &FPSPlayer::hungerPoints);
    t.field("lastHungerTime", &FPSPlayer::lastHungerTime);
    t.field("lastStarveTime", &FPSPlayer::lastStarveTime);
    t.field("starveInterval", &FPSPlayer::starveInterval);
    t.field("starveDmgAmt", &FPSPlayer::starveDmgAmt);
    t.field("usePlayerThirst", &FPSPlayer::usePlayerThirst);
    t.field("maxThirstPoints", &FPSPlayer::maxThirstPoints);
    t.field("thirstInterval", &FPSPlayer::thirstInterval);
    t.field("thirstPoints", &FPSPlayer::thirstPoints);
    t.field("lastThirstTime", &FPSPlayer::lastThirstTime);
    t.field("lastThirstDmgTime", &FPSPlayer::lastThirstDmgTime);
    t.field("thirstDmgInterval", &FPSPlayer::thirstDmgInterval);
    t.field("thirstDmgAmt", &FPSPlayer::thirstDmgAmt);
    t.field("gotHitTimer", &FPSPlayer::gotHitTimer);
    t.field("PainColor", &FPSPlayer::PainColor);
    t.field("painFadeColor", &FPSPlayer::painFadeColor);
    t.field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt);
    t.field("allowBulletTime", &FPSPlayer::allowBulletTime);
    t.field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed);
    t.field("sloMoMoveSpeed", &FPSPlayer::sloMoMoveSpeed);
    t.field("bulletTimeActive", &FPSPlayer::bulletTimeActive);
    t.field("initialFixedTime", &FPSPlayer::initialFixedTime);
    t.field("blockState", &FPSPlayer::blockState);
    t.field("blockAngle", &FPSPlayer::blockAngle);
    t.field("blockParticles", &FPSPlayer::blockParticles);
    t.field("blockParticlesPos", &FPSPlayer::blockParticlesPos);
    t.field("zoomed", &FPSPlayer::zoomed);
    t.field("zoomStart", &FPSPlayer::zoomStart);
    t.field("zoomEnd", &FPSPlayer::zoomEnd);
    t.field("zoomStopTime", &FPSPlayer::zoomStopTime);
    t.field("zoomStartState", &FPSPlayer::zoomStartState);
    t.field("zoomEndState", &FPSPlayer::zoomEndState);
    t.field("zoomBtnState", &FPSPlayer::zoomBtnState);
    t.field("zoomDelay", &FPSPlayer::zoomDelay);
    t.field("reachDistance", &FPSPlayer::reachDistance);
    t.field("rayMask", &FPSPlayer::rayMask);
    t.field("bulletMask", &FPSPlayer::bulletMask);
    t.field("usePressTime", &FPSPlayer::usePressTime);
    t.field("useReleaseTime", &FPSPlayer::useReleaseTime);
    t.field("useState", &FPSPlayer::useState);
    t.field("pickUpBtnState", &FPSPlayer::pickUpBtnState);
    t.field("objToPickup", &FPSPlayer::objToPickup);
    t.field("weaponSprite", &FPSPlayer::weaponSprite);
    t.field("amoSprite", &FPSPlayer::amoSprite);
    t.field("radarSprite", &FPSPlayer::radarSprite);
    t.field("grenadeSprite", &FPSPlayer::grenadeSprite);
    t.field("aimingReticle", &FPSPlayer::aimingReticle);
    t.field("pickupReticle", &FPSPlayer::pickupReticle);
    t.field("pickupTex", &FPSPlayer::pickupTex);
    t.field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
    t.field("crosshairVisibleState", &FPSPlayer::crosshairVisibleState);
    t.field("crosshairTextureState", &FPSPlayer::crosshairTextureState);
    t.field("reticleColor", &FPSPlayer::reticleColor);
    t.field("hitmarkerColor", &FPSPlayer::hitmarkerColor);
    t.field("hitTime", &FPSPlayer::hitTime);
    t.field("hitMarkerState", &FPSPlayer::hitMarkerState);
    t.field("canBackstab", &FPSPlayer::canBackstab);
    t.field("restarting", &FPSPlayer::restarting);
    t.field("painLittle", &FPSPlayer::painLittle);
    t.field("painBig", &FPSPlayer::painBig);
    t.field("painDrown", &FPSPlayer::painDrown);
    t.field("die", &FPSPlayer::die);
    t.field("dieDrown", &FPSPlayer::dieDrown);
    t.field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx);
    t.field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx);
    t.field("hitMarker", &FPSPlayer::hitMarker);
    t.field("canChangeTime", &FPSPlayer::canChangeTime);
    t.field("pauseHidesCursor", &FPSPlayer::pauseHidesCursor);
    t.field("painFadeObj", &FPSPlayer::painFadeObj);
    t.field("crosshairImage", &FPSPlayer::crosshairImage);
    t.field("hitmarkerImage", &FPSPlayer::hitmarkerImage);
    t.field("HealthText", &FPSPlayer::HealthText);
    t.field("HealthText2", &FPSPlayer::HealthText2);
    t.field("HungerText", &FPSPlayer::HungerText);
    t.field("HungerText2", &FPSPlayer::HungerText2);
    t.field("ThirstText", &FPSPlayer::ThirstText);
    t.field("ThirstText2", &FPSPlayer::ThirstText2);
    t.field("waveUiObj", &FPSPlayer::waveUiObj);
    t.field("cameraObj", &FPSPlayer::cameraObj);
    t.field("InputComponent", &FPSPlayer::InputComponent);
    t.field("PlayerWeaponsComponent", &FPSPlayer::PlayerWeaponsComponent);
    t.field("walkerObj", &FPSPlayer::walkerObj);
    t.field("ironsightsObj", &FPSPlayer::ironsightsObj);
    t.field("cameraControlObj", &FPSPlayer::cameraControlObj);
    t.field("otherfx", &FPSPlayer::otherfx);
    t.field("hitmarkfx", &FPSPlayer::hitmarkfx);
    t.op("ApplyDamageEmerald", &FPSPlayer::ApplyDamageEmerald);
    t.op("Die", &FPSPlayer::Die);
    t.op("Revive", &FPSPlayer::Revive);
    t.op("freezeGame", &FPSPlayer::freezeGame);
    t.op("RestartMap", &FPSPlayer::RestartMap);
    t.op("ActivateBulletTime", &FPSPlayer::startBulletTime);
    t.op("UpdateHitTime", &FPSPlayer::UpdateHitTime);
    t.op("UpdateHunger", &FPSPlayer::UpdateHunger);
    t.op("UpdateThirst", &FPSPlayer::UpdateThirst);
}

void FPSPlayer::Start() {}
void FPSPlayer::Update() {}
void FPSPlayer::ApplyDamage(float, eng::GameObject*, bool) {}
void FPSPlayer::ApplyDamageEmerald(const eng::ValueList&) {}
void FPSPlayer::HealPlayer(float, bool) {}
void FPSPlayer::UpdateHunger(float) {}
void FPSPlayer::UpdateThirst(float) {}
void FPSPlayer::Die() {}
void FPSPlayer::Revive() {}
void FPSPlayer::freezeGame() {}
void FPSPlayer::RestartMap() {}
eng::Sequence FPSPlayer::ActivateBulletTime(float) { co_return; }
void FPSPlayer::startBulletTime(float) {}
void FPSPlayer::UpdateHitTime() {}
void FPSPlayer::UpdateReticle(bool) {}
void FPSPlayer::UpdateHitmarker() {}
WeaponBehavior* FPSPlayer::currentWeapon() const { return nullptr; }
int FPSPlayer::displayRound(float) { return 0; }

ENG_REGISTER_COMPONENT(PainFade) {
    t.field("image", &PainFade::image);
}

eng::Sequence PainFade::FadeIn(eng::Color, float) { co_return; }
void PainFade::startFade(eng::Color, float) {}

}  // namespace sf
