#include "game/player/WeaponBehavior.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(WeaponBehavior) {
    t.field("gunType", &WeaponBehavior::gunType);
    t.field("gunSkins", &WeaponBehavior::gunSkins);
    t.field("gunTexture", &WeaponBehavior::gunTexture);
    t.field("weaponKey", &WeaponBehavior::weaponKey);
    t.field("weaponAmoKey", &WeaponBehavior::weaponAmoKey);
    t.field("gunNumber", &WeaponBehavior::gunNumber);
    t.field("haveWeapon", &WeaponBehavior::haveWeapon);
    t.field("cycleSelect", &WeaponBehavior::cycleSelect);
    t.field("droppable", &WeaponBehavior::droppable);
    t.field("addsToTotalWeaps", &WeaponBehavior::addsToTotalWeaps);
    t.field("weaponNumber", &WeaponBehavior::weaponNumber);
    t.field("ammo", &WeaponBehavior::ammo);
    t.field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    t.field("bulletsPerClip", &WeaponBehavior::bulletsPerClip);
    t.field("bulletsToReload", &WeaponBehavior::bulletsToReload);
    t.field("maxAmmo", &WeaponBehavior::maxAmmo);
    t.field("damage", &WeaponBehavior::damage);
    t.field("damageAmt", &WeaponBehavior::damageAmt);
    t.field("force", &WeaponBehavior::force);
    t.field("range", &WeaponBehavior::range);
    t.field("rangeAmt", &WeaponBehavior::rangeAmt);
    t.field("fireRate", &WeaponBehavior::fireRate);
    t.field("projectileCount", &WeaponBehavior::projectileCount);
    t.field("hitCount", &WeaponBehavior::hitCount);
    t.field("projectilePoolIndex", &WeaponBehavior::projectilePoolIndex);
    t.field("projectile", &WeaponBehavior::projectile);
    t.field("projectileForce", &WeaponBehavior::projectileForce);
    t.field("minimumProjForce", &WeaponBehavior::minimumProjForce);
    t.field("projSpawnForward", &WeaponBehavior::projSpawnForward);
    t.field("pullProjectileForce", &WeaponBehavior::pullProjectileForce);
    t.field("fireOnRelease", &WeaponBehavior::fireOnRelease);
    t.field("maxHoldTime", &WeaponBehavior::maxHoldTime);
    t.field("pullTime", &WeaponBehavior::pullTime);
    t.field("releaseTime", &WeaponBehavior::releaseTime);
    t.field("fuseTime", &WeaponBehavior::fuseTime);
    t.field("fireModeSelectable", &WeaponBehavior::fireModeSelectable);
    t.field("semiAuto", &WeaponBehavior::semiAuto);
    t.field("burstFire", &WeaponBehavior::burstFire);
    t.field("burstAndAuto", &WeaponBehavior::burstAndAuto);
    t.field("burstShots", &WeaponBehavior::burstShots);
    t.field("silentShots", &WeaponBehavior::silentShots);
    t.field("initialSilentShots", &WeaponBehavior::initialSilentShots);
    t.field("fireableUnderwater", &WeaponBehavior::fireableUnderwater);
    t.field("doReload", &WeaponBehavior::doReload);
    t.field("nonReloadWeapon", &WeaponBehavior::nonReloadWeapon);
    t.field("unarmed", &WeaponBehavior::unarmed);
    t.field("shootStartTime", &WeaponBehavior::shootStartTime);
    t.field("showAimingCrosshair", &WeaponBehavior::showAimingCrosshair);
    t.field("showZoomedCrosshair", &WeaponBehavior::showZoomedCrosshair);
    t.field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay);
    t.field("tpMeleeSwingDelay", &WeaponBehavior::tpMeleeSwingDelay);
    t.field("meleeAttackTime", &WeaponBehavior::meleeAttackTime);
    t.field("offhandMeleeAttack", &WeaponBehavior::offhandMeleeAttack);
    t.field("offhandMeleeDelay", &WeaponBehavior::offhandMeleeDelay);
    t.field("offhandMeleeRange", &WeaponBehavior::offhandMeleeRange);
    t.field("offhandMeleeDamage", &WeaponBehavior::offhandMeleeDamage);
    t.field("meleeIfNoAmmo", &WeaponBehavior::meleeIfNoAmmo);
    t.field("canZoom", &WeaponBehavior::canZoom);
    t.field("zoomIsBlock", &WeaponBehavior::zoomIsBlock);
    t.field("blockDefenseAmt", &WeaponBehavior::blockDefenseAmt);
    t.field("blockCoverage", &WeaponBehavior::blockCoverage);
    t.field("onlyBlockMelee", &WeaponBehavior::onlyBlockMelee);
    t.field("hitCancelsBlock", &WeaponBehavior::hitCancelsBlock);
    t.field("zoomFOV", &WeaponBehavior::zoomFOV);
    t.field("zoomFOVDz", &WeaponBehavior::zoomFOVDz);
    t.field("zoomSensitivity", &WeaponBehavior::zoomSensitivity);
    t.field("bulletMask", &WeaponBehavior::bulletMask);
    t.field("liquidMask", &WeaponBehavior::liquidMask);
    t.field("reloadTime", &WeaponBehavior::reloadTime);
    t.field("reloadLastTime", &WeaponBehavior::reloadLastTime);
    t.field("readyTime", &WeaponBehavior::readyTime);
    t.field("readyTimeAmt", &WeaponBehavior::readyTimeAmt);
    t.field("bulletsNeeded", &WeaponBehavior::bulletsNeeded);
    t.field("bulletsReloaded", &WeaponBehavior::bulletsReloaded);
    t.field("reloadStartTime", &WeaponBehavior::reloadStartTime);
    t.field("reloadEndTime", &WeaponBehavior::reloadEndTime);
    t.field("reloadLastStartTime", &WeaponBehavior::reloadLastStartTime);
    t.field("shotSpread", &WeaponBehavior::shotSpread);
    t.field("shotSpreadAmt", &WeaponBehavior::shotSpreadAmt);
    t.field("kickUp", &WeaponBehavior::kickUp);
    t.field("kickSide", &WeaponBehavior::kickSide);
    t.field("kickRoll", &WeaponBehavior::kickRoll);
    t.field("kickRollAmt", &WeaponBehavior::kickRollAmt);
    t.field("kickBackAmtUnzoom", &WeaponBehavior::kickBackAmtUnzoom);
    t.field("kickBackAmtZoom", &WeaponBehavior::kickBackAmtZoom);
    t.field("useWeaponKick", &WeaponBehavior::useWeaponKick);
    t.field("useViewClimb", &WeaponBehavior::useViewClimb);
    t.field("viewClimbUp", &WeaponBehavior::viewClimbUp);
    t.field("viewClimbSide", &WeaponBehavior::viewClimbSide);
    t.field("viewClimbRight", &WeaponBehavior::viewClimbRight);
    t.field("useRecoilIncrease", &WeaponBehavior::useRecoilIncrease);
    t.field("shotsBeforeRecoil", &WeaponBehavior::shotsBeforeRecoil);
    t.field("viewKickIncrease", &WeaponBehavior::viewKickIncrease);
    t.field("aimDirRecoilIncrease", &WeaponBehavior::aimDirRecoilIncrease);
    t.field("bulletsJustFired", &WeaponBehavior::bulletsJustFired);
    t.field("useTracers", &WeaponBehavior::useTracers);
    t.field("spawnShell", &WeaponBehavior::spawnShell);
    t.field("useBarrelSmoke", &WeaponBehavior::useBarrelSmoke);
    t.field("useMuzzleSmoke", &WeaponBehavior::useMuzzleSmoke);
    t.field("fireSnd", &WeaponBehavior::fireSnd);
    t.field("meleeSnd", &WeaponBehavior::meleeSnd);
    t.field("reloadSnd", &WeaponBehavior::reloadSnd);
    t.field("reloadLastSnd", &WeaponBehavior::reloadLastSnd);
    t.field("noammoSnd", &WeaponBehavior::noammoSnd);
    t.field("readySnd", &WeaponBehavior::readySnd);
    t.field("pullSnd", &WeaponBehavior::pullSnd);
    t.field("blockSound", &WeaponBehavior::blockSound);
    t.field("fireVol", &WeaponBehavior::fireVol);
    t.field("nextFireTime", &WeaponBehavior::nextFireTime);
    t.field("lastFireTime", &WeaponBehavior::lastFireTime);
    t.field("schedulingTime", &WeaponBehavior::schedulingTime);
    t.field("firingPauseMinimumTime", &WeaponBehavior::firingPauseMinimumTime);
    t.field("shooting", &WeaponBehavior::shooting);
    t.field("canShoot", &WeaponBehavior::canShoot);
    t.field("reloadState", &WeaponBehavior::reloadState);
    t.field("sprintReloadState", &WeaponBehavior::sprintReloadState);
    t.field("startTime", &WeaponBehavior::startTime);
    t.field("meleeActive", &WeaponBehavior::meleeActive);
    t.field("weaponLookDirection", &WeaponBehavior::weaponLookDirection);
    t.field("semiState", &WeaponBehavior::semiState);
    t.field("burstState", &WeaponBehavior::burstState);
    t.field("burstHold", &WeaponBehavior::burstHold);
    t.field("burstShotsFired", &WeaponBehavior::burstShotsFired);
    t.field("swingSide", &WeaponBehavior::swingSide);
    t.field("doReleaseFire", &WeaponBehavior::doReleaseFire);
    t.field("pullAnimState", &WeaponBehavior::pullAnimState);
    t.field("recoveryTime", &WeaponBehavior::recoveryTime);
    t.field("recoveryTimeAmt", &WeaponBehavior::recoveryTimeAmt);
    t.field("isOffhandThrow", &WeaponBehavior::isOffhandThrow);
    t.field("dropWillDupe", &WeaponBehavior::dropWillDupe);
    t.field("PistolSprintAnim", &WeaponBehavior::PistolSprintAnim);
    t.field("playerObj", &WeaponBehavior::playerObj);
    t.field("cameraObj", &WeaponBehavior::cameraObj);
    t.field("FPSPlayerComponent", &WeaponBehavior::FPSPlayerComponent);
    t.field("InputComponent", &WeaponBehavior::InputComponent);
    t.field("PlayerWeaponsComponent", &WeaponBehavior::PlayerWeaponsComponent);
    t.field("weaponAnimator", &WeaponBehavior::weaponAnimator);
    t.field("cameraAnimator", &WeaponBehavior::cameraAnimator);
    t.field("bodyAnimator", &WeaponBehavior::bodyAnimator);
    t.field("shotgunBodyAnimator", &WeaponBehavior::shotgunBodyAnimator);
    t.field("aSource", &WeaponBehavior::aSource);
    t.field("firefx", &WeaponBehavior::firefx);
    t.field("otherfx", &WeaponBehavior::otherfx);
    t.field("ammoUiText", &WeaponBehavior::ammoUiText);
    t.field("ammoUiTextShadow", &WeaponBehavior::ammoUiTextShadow);
    t.field("shotOrigin", &WeaponBehavior::shotOrigin);
    t.field("shotOriginDist", &WeaponBehavior::shotOriginDist);
    t.field("muzzleFlash", &WeaponBehavior::muzzleFlash);
    t.field("muzzleLightObj", &WeaponBehavior::muzzleLightObj);
    t.field("muzzleLightDelay", &WeaponBehavior::muzzleLightDelay);
    t.field("muzzleLightReduction", &WeaponBehavior::muzzleLightReduction);
    t.field("muzzleSmokeParticles", &WeaponBehavior::muzzleSmokeParticles);
    t.field("muzzleSmokeColor", &WeaponBehavior::muzzleSmokeColor);
    t.field("muzzleSmokeAlpha", &WeaponBehavior::muzzleSmokeAlpha);
    t.field("barrelSmokeParticles", &WeaponBehavior::barrelSmokeParticles);
    t.field("barrelSmokeShots", &WeaponBehavior::barrelSmokeShots);
    t.field("barrelSmokeDuration", &WeaponBehavior::barrelSmokeDuration);
    t.field("effectsPool", &WeaponBehavior::effectsPool);
    t.field("shellPoolIndex", &WeaponBehavior::shellPoolIndex);
    t.field("tracerPoolIndex", &WeaponBehavior::tracerPoolIndex);
    t.field("shellEjectPosition", &WeaponBehavior::shellEjectPosition);
    t.field("shellEjectDelay", &WeaponBehavior::shellEjectDelay);
    t.field("shellForce", &WeaponBehavior::shellForce);
    t.field("shellUp", &WeaponBehavior::shellUp);
    t.field("shellSide", &WeaponBehavior::shellSide);
    t.field("shellForward", &WeaponBehavior::shellForward);
    t.field("shellRotateUp", &WeaponBehavior::shellRotateUp);
    t.field("shellRotateSide", &WeaponBehavior::shellRotateSide);
    t.field("shellDuration", &WeaponBehavior::shellDuration);
    t.field("tracerDuration", &WeaponBehavior::tracerDuration);
    t.op("InitWeaponAttributes", &WeaponBehavior::InitWeaponAttributes);
    t.op("InitializeWeapon", &WeaponBehavior::InitializeWeapon);
    t.op("Fire", &WeaponBehavior::Fire);
    t.op("CheckForReload", &WeaponBehavior::CheckForReload);
    t.op("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
    t.op("CancelReload", &WeaponBehavior::CancelReload);
    t.op("WeaponKick", &WeaponBehavior::WeaponKick);
    t.op("Reload", &WeaponBehavior::StartReload);
    t.op("FireOneShot", &WeaponBehavior::StartFireOneShot);
}

void WeaponBehavior::InitWeaponAttributes(bool val) { haveWeapon = val; }
void WeaponBehavior::InitializeWeapon() {}
void WeaponBehavior::Fire() {}
bool WeaponBehavior::CheckForReload() { return false; }
void WeaponBehavior::CancelWeaponPull(bool) {}
void WeaponBehavior::CancelReload() {}
void WeaponBehavior::HitObject(const eng::RaycastHit&, eng::Vec3, bool) {}
eng::Vec3 WeaponBehavior::SprayDirection() { return {0, 0, 1}; }
void WeaponBehavior::WeaponKick() {}
void WeaponBehavior::StartReload() {}
void WeaponBehavior::StartFireOneShot() {}

eng::Sequence WeaponBehavior::FireOneShot() { co_return; }
eng::Sequence WeaponBehavior::Reload() { co_return; }
eng::Sequence WeaponBehavior::MuzzFlash() { co_return; }
eng::Sequence WeaponBehavior::SpawnShell() { co_return; }
eng::Sequence WeaponBehavior::EmitTracers(eng::Vec3) { co_return; }
eng::Sequence WeaponBehavior::BarrelSmoke() { co_return; }

void WeaponBehavior::Start() {}
void WeaponBehavior::Update() {}

}  // namespace sf
