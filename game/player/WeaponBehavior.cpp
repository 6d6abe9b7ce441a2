/*
 * Runs one carried weapon: it turns trigger and reload input into shots, swings, throws and
 * reloads, and keeps the ammo figures shown to the player. Update refreshes the aim, publishes the
 * ammo, then handles reload input before fire input. Fire decides whether a shot may go now and
 * starts the FireOneShot sequence, which spends the round and sends each pellet through castPellet
 * to HitObject, or launches a projectile. Reload is a second sequence; both work on bulletsLeft,
 * ammo and the reloading flag, so whoever stops one midway has to clear its flags by hand. Start
 * fills in the player, input and camera references the rest relies on.
 */
#include "game/player/WeaponBehavior.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/Damage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/GrenadeObject.hpp"
#include "game/player/Ironsights.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {
// Reserve plus a saved bonus: a huge or damaged saved count stops at the int limits
// instead of wrapping round.
int addAmmo(int ammo, int bonus) {
    // Widened before the addition, since the int sum itself could overflow: 2147483647 + 100 is
    // 2147483747 in 64 bits and is then cut back to 2147483647.
    const long long sum = static_cast<long long>(ammo) + bonus;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace


namespace {
// Start compares this with weaponNumber to load the saved grenade count, and publishAmmo compares
// it with gunNumber to save it. A grenade weapon needs both fields set to 7 for the count to be
// read and written back.
constexpr int kGrenadeGunNumber = 7;
// Far enough before time zero to count as long past: with a reloadTime of 1, -16 + 1 is below any
// game time, so shellCycleOver holds.
constexpr float kNoTime = -16.0f;
// Counted per shot, as FireOneShot resets hitCount. Eight pellets into one body draw three
// impacts, but all eight still deliver damage.
constexpr int kMaxFleshImpacts = 3;
constexpr float kLevelSettleTime = 2.0f;  // no reloads while the level is still settling
constexpr float kMuzzleLightIntensity = 8.0f;
constexpr float kMuzzleFlashShown = 0.05f;
// Quick-melee sphere: the walker's capsule radius scaled down.
constexpr float kPlayerCapsuleRadius = 0.5f;
}  // namespace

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
    t.field("pullStartTime", &WeaponBehavior::pullStartTime);
    t.field("fireHoldMult", &WeaponBehavior::fireHoldMult);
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
    t.field("tracerDist", &WeaponBehavior::tracerDist);
    t.field("tracerDistSwim", &WeaponBehavior::tracerDistSwim);
    t.op("InitWeaponAttributes", &WeaponBehavior::InitWeaponAttributes);
    t.op("InitializeWeapon", &WeaponBehavior::InitializeWeapon);
    t.op("Fire", &WeaponBehavior::Fire);
    t.op("CheckForReload", &WeaponBehavior::CheckForReload);
    t.op("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull);
    t.op("CancelReload", &WeaponBehavior::CancelReload);
    t.op("WeaponKick", &WeaponBehavior::WeaponKick);
    // The ops named Reload and FireOneShot go to plain wrappers, because the methods of those
    // names are sequences and have to be run through startSequence.
    t.op("Reload", &WeaponBehavior::StartReload);
    t.op("FireOneShot", &WeaponBehavior::StartFireOneShot);
    // Adds a message for each broken rule instead of stopping at the first. Zero passes: Reload
    // still loads at least one round a cycle, and a projectileCount of zero gives a shot without
    // pellets.
    t.validate([](const WeaponBehavior& w, std::vector<std::string>& errs) {
        if (w.bulletsPerClip < 0) errs.push_back("bulletsPerClip must not be negative");
        if (w.bulletsToReload < 0) errs.push_back("bulletsToReload must not be negative");
        if (w.projectileCount < 0) errs.push_back("projectileCount must not be negative");
        if (w.fireRate < 0) errs.push_back("fireRate must not be negative");
        // The key checks answer with an empty string when they have nothing to report, so just the
        // non-empty answers are passed on.
        for (const std::string& e : {GameConfiguration::checkWeaponKey("weaponKey", w.weaponKey),
                                     GameConfiguration::checkAmmoKey("weaponAmoKey", w.weaponAmoKey)})
            if (!e.empty()) errs.push_back(e);
    });
}

// ---- small helpers ---------------------------------------------------------

float WeaponBehavior::now() const { return static_cast<float>(world().time().time()); }

// True for a weapon with its own swing and for a gun during a quick melee. Code that must tell
// them apart tests meleeActive with meleeSwingDelay <= 0, which means a quick melee.
bool WeaponBehavior::isMelee() const { return meleeSwingDelay > 0 || meleeActive; }

// Counts from InitializeWeapon: with startTime 10 and readyTimeAmt 0.5 the weapon is ready just
// after 10.5. Fire and the automatic reload both wait for this.
bool WeaponBehavior::isReady() const { return startTime + readyTimeAmt < now(); }

// The frame a shell cycle runs out is the one chance to break in: the next shell goes
// in later in that same frame (sequences run after Update), so the boundary counts.
bool WeaponBehavior::shellCycleOver() const { return reloadEndTime + reloadTime <= now() + 1e-4f; }

// A weapon without an inventory counts as not switching, so a missing reference does not block
// firing.
bool WeaponBehavior::isSwitching() const {
    auto* inv = PlayerWeaponsComponent.get();
    return inv && inv->switching;
}

// This and the next four lookups go through the player on each call and give null when the player
// or the component is missing. Callers must test the result; a missing part then switches off its
// feature rather than stopping the weapon.
FPSRigidBodyWalker* WeaponBehavior::walker() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->FPSWalkerComponent.get() : nullptr;
}

CameraControl* WeaponBehavior::cameraControl() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->CameraControlComponent.get() : nullptr;
}

SmoothMouseLook* WeaponBehavior::mouseLook() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->MouseLookComponent.get() : nullptr;
}

WeaponEffects* WeaponBehavior::effects() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->WeaponEffectsComponent.get() : nullptr;
}

Ironsights* WeaponBehavior::sights() const {
    auto* p = FPSPlayerComponent.get();
    return p ? p->IronsightsComponent.get() : nullptr;
}

// Without a camera control the weapon behaves as in first person.
bool WeaponBehavior::thirdPerson() const {
    auto* cam = cameraControl();
    return cam && cam->thirdPersonActive;
}

bool WeaponBehavior::deadZoneAiming() const {
    auto* look = mouseLook();
    return look && look->dzAiming;
}

// Change the flag through here: the sights hold their own copy, and setting reloading alone would
// leave them in the old state.
void WeaponBehavior::setReloading(bool on) {
    reloading = on;
    if (auto* s = sights()) s->reloading = on;
}

bool WeaponBehavior::isZoomed() const {
    auto* p = FPSPlayerComponent.get();
    return p && p->zoomed;
}

// Returns a reference in every case, falling back to the holder, so the aiming and casting code
// needs no null test.
eng::Transform& WeaponBehavior::cameraTransform() const {
    if (auto* cam = cameraObj.get()) return cam->transform();
    return holderTransform();
}

// The weapon holder is the object the weapons hang under; a loose weapon aims itself.
eng::Transform& WeaponBehavior::holderTransform() const {
    if (auto* p = gameObject().parent()) return p->transform();
    return transform();
}

// Missing or inactive animators are skipped, which lets the firing and reload code name body,
// camera and shotgun rigs that a given weapon may not have.
void WeaponBehavior::playAnim(const eng::Ref<eng::Animator>& a, const std::string& state) const {
    if (auto* anim = a.get(); anim && anim->isActiveAndEnabled()) anim->Play(state);
}

void WeaponBehavior::playOneShot(const std::string& clip, float volume, float pitch) const {
    if (clip.empty()) return;
    auto* src = aSource.get();
    if (!src) return;
    // Pitch belongs to the source and not to the single sound, so it is set on each call;
    // otherwise a sound would inherit the pitch of the one before.
    src->pitch = pitch;
    src->PlayOneShot(clip, volume);
}

// ---- creation ----------------------------------------------------------------

void WeaponBehavior::Start() {
    // References already set are kept. The parents are searched before the whole scene, and the
    // player comes first because the input, camera and player object below are taken from it.
    if (!FPSPlayerComponent) FPSPlayerComponent = gameObject().getComponentInParent<FPSPlayer>();
    if (!FPSPlayerComponent) FPSPlayerComponent = world().findObjectOfType<FPSPlayer>();
    if (!InputComponent) {
        if (auto* p = FPSPlayerComponent.get()) InputComponent = p->InputComponent;
    }
    if (!InputComponent) InputComponent = world().findObjectOfType<InputControl>();
    if (!PlayerWeaponsComponent) PlayerWeaponsComponent = gameObject().getComponentInParent<PlayerWeapons>();
    if (!cameraObj) {
        if (auto* p = FPSPlayerComponent.get()) cameraObj = p->cameraObj;
    }
    if (!playerObj) {
        if (auto* p = FPSPlayerComponent.get()) playerObj = &p->gameObject();
    }
    if (!aSource) aSource = getComponent<eng::AudioSource>();
    if (!weaponAnimator) weaponAnimator = getComponent<eng::Animator>();

    // Saved skin of the three guns that have skins.
    const std::string* skinKey = nullptr;
    if (gunType == GunName::sniper) skinKey = &GameConfiguration::sniperSkin;
    else if (gunType == GunName::shotgun) skinKey = &GameConfiguration::shotgunSkin;
    else if (gunType == GunName::ak47) skinKey = &GameConfiguration::akSkin;
    if (skinKey) {
        int skin = GameConfiguration::GetIntegerGameKeyValue(*skinKey);
        if (gunType == GunName::shotgun) eng::Log::write(" app" + std::to_string(skin));
        // A gun with 3 skins accepts 0 to 2; a saved 3 or -1 goes to the log and changes nothing.
        // A gun with an empty skin list takes neither branch.
        if (skin >= 0 && skin < static_cast<int>(gunSkins.size())) {
            if (auto* r = gunTexture.get()) r->material.mainTexture = gunSkins[static_cast<std::size_t>(skin)];
        } else if (!gunSkins.empty()) {
            // A skin bought in a later version, or a damaged save: keep the scene look.
            eng::Log::write("weapon \"" + gameObject().name() + "\": saved skin " + std::to_string(skin) +
                            " under \"" + *skinKey + "\" is not one of its " + std::to_string(gunSkins.size()) +
                            " skins");
        }
    }

    // Starting reserve: the saved grenade count, the pending bonus of a bought pack, or
    // the fixed mission allowance.
    auto* hud = UIController::instanse.get();
    // The saved count replaces the scene's reserve here, while the other branches add to it.
    if (weaponNumber == kGrenadeGunNumber) {
        ammo = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::grenadeAmo);
    } else if (weaponNumber == 2) {
        int bonus = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::ak47Amo);
        eng::Log::write("ak ; " + std::to_string(bonus));
        ammo = addAmmo(ammo, bonus);
        // The 30 and 300 are fixed figures for this first display. From the first running Update,
        // publishAmmo hands the weapon's own clip size and cap to the mission.
        if (hud) hud->updateAmmoInfo(bulletsLeft, 30, ammo, 300);
    } else if (weaponNumber == 1) {
        ammo = addAmmo(ammo, GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::sniperAmmo));
        if (hud) hud->updateAmmoInfo(bulletsLeft, 30, ammo, 90);
    } else {
        // The allowance comes on top of the reserve set in the scene: 60 becomes 160.
        ammo = addAmmo(ammo, 100);
        if (hud) hud->updateAmmoInfo(bulletsLeft, 30, ammo, 300);
    }
}

void WeaponBehavior::InitWeaponAttributes(bool val) { haveWeapon = val; }

// Restarts the ready delay, so isReady fails until readyTime has passed again. Clearing
// bulletsJustFired makes recoil growth begin anew, and clearing the burst flags drops a burst left
// unfinished.
void WeaponBehavior::InitializeWeapon() {
    startTime = now();
    readyTimeAmt = readyTime;
    shooting = false;
    semiState = false;
    burstState = burstHold = false;
    bulletsJustFired = 0;
    playAnim(weaponAnimator, "Ready");
    playOneShot(readySnd, 1.0f, 1.0f);
}

// ---- every frame ---------------------------------------------------------------

void WeaponBehavior::publishAmmo() {
    // A weapon with a clip shows clip and reserve, such as "12 / 90". One without doReload fires
    // straight from the reserve, so that single number is shown.
    std::string shown = doReload ? std::to_string(bulletsLeft) + " / " + std::to_string(ammo) : std::to_string(ammo);
    for (auto* t : {ammoUiText.get(), ammoUiTextShadow.get()})
        if (t) t->text = shown;

    // The reserve cap goes along, so the HUD's figures all belong to the weapon in hand.
    if (auto* mission = MissionController::live()) {
        mission->ammo = ammo;
        mission->bulletLeft = bulletsLeft;
        mission->bulletToRelod = bulletsPerClip;
        mission->maxAmmo = maxAmmo;
    }

    // Runs on every unpaused update, so the saved count follows each throw and pickup without a
    // separate save step.
    if (gunNumber == kGrenadeGunNumber) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::grenadeAmo, ammo);
        if (auto* hud = UIController::instanse.get())
            if (auto* txt = hud->grenadeCountText.get()) txt->text = std::to_string(ammo);
    }
}

void WeaponBehavior::Update() {
    auto& time = world().time();
    // Nothing is read while the game is paused, including the pause Fire itself sets when the ammo
    // is gone. Latches and pulls stay as they were until time runs again.
    if (time.timeScale <= 0 || time.deltaTime() <= 0) return;
    const float t = now();

    // The aim runs from the camera to a point 20 units ahead of the holder, so a camera set off to
    // one side still converges on what the weapon faces. If the camera sits exactly on that point
    // the direction has no length, and the holder's forward is used.
    eng::Vec3 camPos = cameraTransform().position();
    eng::Transform& holder = holderTransform();
    eng::Vec3 lookPoint = holder.position() + holder.forward() * 20.0f;
    eng::Vec3 look = (lookPoint - camPos).normalized();
    weaponLookDirection = look.length() > 0 ? look : holder.forward();

    // Start point for the tracers. Without a marker object it is the muzzle moved back by
    // shotOriginDist along the weapon, and without a muzzle it is the camera. Hits are cast from
    // the camera and do not use it.
    if (auto* o = shotOrigin.get()) origin_ = o->transform().position();
    else if (auto* m = muzzleFlash.get()) origin_ = m->transform().position() - transform().forward() * shotOriginDist;
    else origin_ = camPos;

    publishAmmo();

    // An empty throwable is put away.
    if (!doReload && !nonReloadWeapon && ammo <= 0)
        if (auto* w = walker()) w->hideWeapon = true;

    // Two readings are needed: fireHeld is the fire button itself and decides about reloads, while
    // triggerHeld is whichever button works this weapon. With no input control both stay false.
    bool fireHeld = false;
    bool triggerHeld = false;
    if (auto* in = InputComponent.get()) {
        fireHeld = in->fireHold;
        // A quick throw is pulled and released with the grenade button.
        triggerHeld = isOffhandThrow ? in->grenadeHold : in->fireHold;
    }
    // Reload input goes first so that a shell reload cancelled by the trigger is already cleared
    // when the fire input is handled, and the shot can go in the same frame.
    updateReloadInput(fireHeld);
    updateFireInput(triggerHeld);
    fireWasHeld_ = triggerHeld;

    // The flag outlasts the shot by 0.2 seconds, so a gun with a fireRate of 0.1 reads as shooting
    // without gaps while it keeps firing.
    if (t - shootStartTime > 0.2f) shooting = false;
    fadeMuzzleLight();
}

void WeaponBehavior::updateReloadInput(bool fireHeld) {
    const float t = now();
    auto* in = InputComponent.get();
    if (in && in->reloadPress && !reloading) {
        // A manual reload needs rounds in reserve, room in the clip, a trigger that is up and a
        // full fireRate since the last shot, so it cannot cut into the shot just fired.
        if (ammo >= 1 && doReload && bulletsLeft < bulletsPerClip && t - shootStartTime > fireRate && !fireHeld) {
            // Marks a reload the player asked for. CancelReload reads it and does not complete
            // such a magazine early. It has to be set before the sequence starts.
            sprintReloadState = true;
            beginReload();
        }
    }
    auto* body = walker();
    const bool hidden = body && body->hideWeapon;
    // Lets the automatic reload go ahead while shooting is barred, provided the walker allows
    // reloading on the run.
    const bool mayShoot = canShoot || (body && body->sprintReload);
    // The automatic reload of an empty clip. It is tried again each frame, so one refused by a
    // switch, a hidden weapon or the ready delay starts as soon as the obstacle is gone.
    if (bulletsLeft <= 0 && t - shootStartTime > fireRate && mayShoot && doReload && ammo >= 1 && !reloading &&
        !isSwitching() && !hidden && isReady()) {
        sprintReloadState = false;
        beginReload();
    }
    // A weapon that gets hidden loses its reload at once. Returning here keeps the trigger test
    // below from looking at a reload that has just ended.
    if (reloading && hidden) {
        CancelReload();
        return;
    }
    // A shell-by-shell reload gives way to the trigger once a couple of shells are in.
    if (reloading && !isMagazineReload() && fireHeld && bulletsReloaded >= 2 * bulletsToReload && shellCycleOver())
        CancelReload();
}

// The modes are tried in a fixed order: release, semi-automatic, burst, automatic. A weapon with
// several flags set uses the first that matches.
void WeaponBehavior::updateFireInput(bool fireHeld) {
    if (fireOnRelease) {
        if (fireHeld) {
            // While the trigger stays down this is tried each frame, so a pull blocked by a reload
            // or a switch begins when that ends.
            if (!pullAnimState && !reloading && !isSwitching() && (ammo >= 1 || bulletsLeft > 0)) {
                pullAnimState = true;
                pullStartTime = now();
                fireHoldMult = 0;
                playAnim(weaponAnimator, "Pull");
                playOneShot(pullSnd, 1.0f, 1.0f);
            } else if (pullAnimState && maxHoldTime > 0) {
                // Share of the full pull, from 0 to 1: one second held with a maxHoldTime of 2
                // gives 0.5, and anything past two seconds stays at 1. A maxHoldTime of zero
                // leaves it at 0. launchProjectile turns it into speed and fuse.
                fireHoldMult = eng::mathf::clamp01((now() - pullStartTime) / maxHoldTime);
            }
        } else if (pullAnimState) {
            // Must be set before Fire, which reads it to skip the canShoot, switching and recovery
            // tests. Both flags are cleared afterwards even if Fire refuses, so one release gives
            // one attempt.
            doReleaseFire = true;
            Fire();
            pullAnimState = false;
            doReleaseFire = false;
        }
    } else if (semiAuto) {
        if (fireHeld && !semiState) {
            // Fire comes before the latch because it refuses a semi-automatic shot once semiState
            // is set. The latch is set even when Fire refuses, so each press gets a single
            // attempt.
            Fire();
            semiState = true;
        }
    } else if (burstFire) {
        // One press starts one burst. burstState keeps it going after the trigger is let go, and
        // burstHold stops a held trigger from starting another.
        if (fireHeld && !burstHold) {
            burstHold = true;
            burstState = true;
            burstShotsFired = 0;
        }
        if (burstState) {
            // An interrupted burst is dropped rather than paused, so its remaining shots do not go
            // off later on their own.
            if (!canShoot || reloading || isSwitching() || !isReady()) {
                burstState = false;
            } else {
                // Called each frame, with Fire's own clock spacing the shots. The count goes up in
                // FireOneShot and not here, so refused calls do not use up the burst.
                if (burstShotsFired < burstShots) Fire();
                if (burstShotsFired >= burstShots) burstState = false;
            }
        }
    } else if (fireHeld) {
        Fire();
    }

    // Letting go readies the next press: the latches open, the recoil streak returns to zero and
    // the underwater click may sound again.
    if (!fireHeld) {
        semiState = false;
        burstHold = false;
        bulletsJustFired = 0;
        underwaterClickPlayed_ = false;
    }
}

void WeaponBehavior::fadeMuzzleLight() {
    auto* light = muzzleLightObj.get();
    if (!light || light->intensity <= 0) return;
    if (now() - shootStartTime < muzzleLightDelay) return;
    // Fades at a steady rate once muzzleLightDelay has passed since the shot. With a reduction of
    // 100, the starting intensity of 8 is gone after 0.08 seconds.
    light->intensity -= muzzleLightReduction * world().time().deltaTime();
    if (light->intensity <= 0) {
        light->intensity = 0;
        light->setEnabled(false);
    }
}

// ---- firing -----------------------------------------------------------------------

double WeaponBehavior::shotClock() {
    auto* audio = world().findSystem<eng::AudioSystem>();
    // Guns firing faster than one shot per 0.3 seconds use the audio clock, so that PlayScheduled
    // can place the sounds more evenly than frame times allow. The rest, or a clock that is not
    // running, use game time.
    bool audioClock = audio && audio->dspTime() > 0 && fireRate < 0.3f;
    if (useAudioClock_ && !audioClock) {
        // The two clocks have different origins: start the schedule over.
        lastFireTime = 0;
        nextFireTime = 0;
    }
    // Remembered for the next call, to notice a change of clock, and for Fire, which may schedule
    // a sound just when nextFireTime is in audio time.
    useAudioClock_ = audioClock;
    return audioClock ? audio->dspTime() : world().time().time();
}

// Works as a gate that may be called every frame: a refusal before the clock checks leaves the
// firing schedule as it was. Once all checks pass, it plays the sound, moves the schedule on,
// starts the shot and ends any reload.
void WeaponBehavior::Fire() {
    auto& time = world().time();
    const float t = now();

    const bool melee = isMelee();
    if (!melee && ammo <= 0 && bulletsLeft <= 0) {
        // Nothing left anywhere: freeze and offer the in-mission store (a blade never
        // runs dry).
        time.timeScale = 0;
        if (auto* hud = UIController::instanse.get())
            if (auto* store = hud->store.get()) store->setActive(true);
    }

    if (!melee) {
        // A weapon with a clip needs a round in the clip itself: with 0 in the clip and 30 in
        // reserve it refuses, and updateReloadInput takes care of the reload.
        if (doReload ? bulletsLeft <= 0 : ammo < 1) return;
    }
    if (semiAuto && semiState) return;
    if (auto* cam = cameraControl()) {
        if (cam->rotating) return;
        if (cam->thirdPersonActive && cam->disableFiring) return;
    }
    auto* body = walker();
    // While the breath is held, just a gun marked fireableUnderwater and not lowered for swimming
    // gets through. Others click once per trigger press, as the flag is cleared on release.
    if (body && body->holdingBreath && !(fireableUnderwater && !body->lowerGunForSwim)) {
        if (!underwaterClickPlayed_) {
            playOneShot(noammoSnd, 1.0f, 1.0f);
            underwaterClickPlayed_ = true;
        }
        return;
    }

    if (reloading) {
        // A magazine reload cannot be fired through. A shell reload can, between cycles, once the
        // clip holds two cycles' worth: with a bulletsToReload of 1 that is two shells.
        if (isMagazineReload()) return;
        if (bulletsLeft < 2 * bulletsToReload || !shellCycleOver()) return;
    }

    // A released throw and a swing skip the canShoot, switching and recovery tests. The ready
    // delay and the clock still apply to them.
    const bool releaseOrMelee = doReleaseFire || melee;
    if (!releaseOrMelee && (!canShoot || isSwitching())) return;
    if (!releaseOrMelee && !thirdPerson() && recoveryTime + recoveryTimeAmt > t) return;
    if (!isReady()) return;

    const double clock = shotClock();
    // Example with fireRate 0.1, a last shot at 10.0, the next due at 10.1 and a schedulingTime of
    // 0.02: until 10.08 both clock tests refuse. At 10.09 the shot goes, its sound is scheduled
    // for 10.1 and the following shot is due at 10.2.
    if (lastFireTime + fireRate * 0.8 > clock) return;
    // After a pause the schedule restarts at the present. Without this a nextFireTime left far
    // behind would let the gun catch up with a run of shots.
    if (clock > lastFireTime + firingPauseMinimumTime) nextFireTime = clock;
    // In slow motion the shot must also wait a full fireRate on the game clock.
    if (time.timeScale < 1 && t < shootStartTime + fireRate) return;
    // schedulingTime has to be above zero: after a pause nextFireTime equals the clock, and with
    // no lead this test would refuse the shot.
    if (clock <= nextFireTime - schedulingTime) return;

    const float pitch = world().random().range(0.96f, 1.0f);
    if (melee) {
        playOneShot(meleeSnd, 1.0f, pitch);
    } else if (!fireSnd.empty()) {
        auto* a = firefx.get();
        auto* b = otherfx.get();
        if (time.timeScale == 1 && a && b) {
            // Alternate two sources so a shot never cuts off the tail of the last one.
            auto* src = altSource_ ? b : a;
            altSource_ = !altSource_;
            src->clip = fireSnd;
            src->volume = fireVol;
            src->pitch = pitch;
            // nextFireTime is in audio time just while the audio clock is in use; on the game
            // clock the sound has to start at once.
            if (useAudioClock_) src->PlayScheduled(nextFireTime);
            else src->Play();
        } else {
            playOneShot(fireSnd, fireVol, pitch);
        }
    }
    silentShots = melee ? true : initialSilentShots;
    // Stores the planned time and not the actual one, so a shot let through a little early or late
    // does not shift those after it and the average rate holds.
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;

    // Has to come before setReloading(false), as it depends on the flag still being set.
    if (!isMagazineReload() && reloading) abandonShellReload();
    // A shot still waiting, such as a swing in its delay, is replaced, so two cannot land
    // together.
    stopSequence("FireOneShot");
    startSequence("FireOneShot", FireOneShot());
    // Stopping the sequence also skips its closing lines, which is why both reload flags are
    // cleared here. Left running, it would go on adding shells after the shot.
    stopSequence("Reload");
    setReloading(false);
    reloadState = false;
    if (!melee) {
        // Counted before MuzzFlash starts, since that compares the streak with barrelSmokeShots.
        ++bulletsJustFired;
        startSequence("MuzzFlash", MuzzFlash());
        if (spawnShell) startSequence("SpawnShell", SpawnShell());
    }

    if (body && body->holdingObject) return;
    shootStartTime = t;
    shooting = true;
    doReleaseFire = false;
}

// Starts the shot directly, without Fire's checks, sound or schedule.
void WeaponBehavior::StartFireOneShot() {
    stopSequence("FireOneShot");
    startSequence("FireOneShot", FireOneShot());
}

eng::Sequence WeaponBehavior::FireOneShot() {
    // A swing begun while sprinting is held back for 0.15 seconds before its animation starts.
    if (isMelee())
        if (auto* body = walker(); body && body->sprintActive) co_await eng::Wait(0.15);
    // Both describe a single shot: hitCount limits the flesh impacts and lastShotHits collects one
    // record per object hit.
    hitCount = 0;
    lastShotHits.clear();

    if (isMelee()) {
        swingSide = !swingSide;
        const bool quick = meleeActive && meleeSwingDelay <= 0;
        playAnim(cameraAnimator, swingSide ? "CamMeleeSwingLeft" : "CamMeleeSwingRight");
        playAnim(weaponAnimator, quick ? "Melee" : (swingSide ? "MeleeSwingLeft" : "MeleeSwingRight"));
        playAnim(bodyAnimator, quick ? "OffhandMelee" : (swingSide ? "SwingLeft" : "SwingRight"));
        // The hit is cast after this delay, so it lands partway through the swing and not at its
        // start. Third person has its own delay for the weapon's own swing, while a quick melee
        // uses one value in both views.
        const float swingWait = quick ? offhandMeleeDelay : (thirdPerson() ? tpMeleeSwingDelay : meleeSwingDelay);
        if (swingWait > 0) co_await eng::Wait(swingWait);
    } else {
        if (useWeaponKick) WeaponKick();
        playAnim(weaponAnimator, "Fire");
        // The round leaves the clip, or the reserve when the weapon has no clip. The floor at zero
        // matters because StartFireOneShot gets here without an ammo check.
        if (doReload) bulletsLeft = std::max(0, bulletsLeft - 1);
        else ammo = std::max(0, ammo - 1);
        // updateFireInput compares this with burstShots to end the burst.
        if (burstFire) ++burstShotsFired;
        playAnim(bodyAnimator, "Fire");
        if (auto* rig = shotgunBodyAnimator.get(); rig && gunType == GunName::shotgun) {
            playAnim(shotgunBodyAnimator, "Fire");
            playAnim(shotgunBodyAnimator, "Pump");
        }
    }

    const int pellets = std::max(0, projectileCount);
    for (int i = 0; i < pellets; ++i) {
        eng::Vec3 direction = SprayDirection();
        // Index 0 means no projectile, so the shot is a cast. A weapon meant to launch its prefab
        // also needs another index here, since launchProjectile is not reached otherwise. A quick
        // melee with a launcher still takes the cast.
        if (projectilePoolIndex != 0 && !isMelee()) {
            launchProjectile(direction);
            continue;
        }
        castPellet(direction);
        if (useTracers && !isMelee()) startSequence("EmitTracers", EmitTracers(direction));
    }
    // A quick throw is over once its grenade is out: the inventory goes back to the
    // weapon held before it.
    if (isOffhandThrow)
        if (auto* inv = PlayerWeaponsComponent.get()) inv->grenadeThrownState = true;
}

void WeaponBehavior::castPellet(eng::Vec3 direction) {
    // Casts start at the camera and not at the muzzle, so shots land where the view aims.
    eng::Transform& cam = cameraTransform();
    eng::RaycastHit hit;
    bool got = false;
    if (isMelee()) {
        const bool quick = meleeActive && meleeSwingDelay <= 0;
        float length = quick ? offhandMeleeRange : range;
        if (auto* body = walker()) length += body->playerHeightMod * 0.5f;
        // A sphere of radius 0.5 * 0.3 = 0.15 makes a swing more forgiving than a thin ray. The
        // reach grows by half of playerHeightMod.
        got = eng::Physics::SphereCast(world(), cam.position(), kPlayerCapsuleRadius * 0.3f, direction, hit, length,
                                       bulletMask, eng::Physics::Q::Ignore);
    } else {
        // Also serves as the length of the second cast below a water surface.
        rangeAmt = range;
        // Dead-zone aiming shoots where the weapon points, not where the view looks.
        eng::Vec3 along = !thirdPerson() && deadZoneAiming() ? weaponLookDirection + direction : direction;
        got = eng::Physics::Raycast(world(), cam.position(), along, hit, rangeAmt, bulletMask);
    }
    if (!got) return;
    HitObject(hit, weaponLookDirection + direction, false);
    // A shot into water goes on: a second ray starts 0.01 past the surface, so as not to meet the
    // same point again, and tests just the layers in liquidMask. A mask of zero turns this off.
    if (hit.gameObject && hit.gameObject->compareTag("Water") && liquidMask != 0) {
        eng::RaycastHit below;
        eng::Vec3 start = hit.point + direction.normalized() * 0.01f;
        if (eng::Physics::Raycast(world(), start, direction, below, rangeAmt, liquidMask))
            HitObject(below, weaponLookDirection + direction, true);
    }
}

void WeaponBehavior::launchProjectile(eng::Vec3 direction) {
    eng::Transform& cam = cameraTransform();
    eng::Vec3 pos = cam.position() + cam.forward() * projSpawnForward;
    eng::Quat rot = cam.rotation();
    eng::GameObject* obj = nullptr;
    // The pool is asked first. If there is none or it yields nothing, a new copy of the prefab is
    // made, and that one has to be placed and activated here.
    if (auto* pool = effectsPool.get()) obj = pool->spawn(projectilePoolIndex, pos, rot);
    if (!obj) {
        if (auto* prefab = projectile.get()) {
            obj = &world().instantiate(*prefab);
            obj->transform().setPositionAndRotation(pos, rot);
            obj->setActive(true);
        }
    }
    if (!obj) {
        eng::Log::write("weapon \"" + gameObject().name() + "\": no projectile to launch");
        return;
    }
    float speed = projectileForce;
    // With a projectileForce of 30 and a minimum of 10, a half pull gives 15, while a quarter pull
    // would give 7.5 and is raised to 10.
    if (pullProjectileForce) speed = std::max(minimumProjForce, projectileForce * fireHoldMult);
    if (auto* rb = obj->getComponent<eng::Rigidbody>()) rb->setVelocity(direction.normalized() * speed);

    // A longer pull leaves less of the fuse.
    const float fuse = fuseTime * (1.0f - fireHoldMult) + 0.2f;
    // With a fuseTime of 4, no pull leaves 4.2 seconds, a half pull 2.2 and a full one 0.2, so
    // even a grenade held to the end has a moment of flight.
    for (auto* grenade : obj->getComponents<GrenadeObject>()) grenade->fuseTimeAmt = fuse;
}

eng::Vec3 WeaponBehavior::SprayDirection() {
    // The stance factors multiply: a shotSpread of 0.06 becomes 0.02 when zoomed and 0.015 when
    // also crouched. A selectable gun set to semi-automatic is divided by 5 when zoomed, or halved
    // when not. A melee swing gets no zoom bonus.
    float spread = shotSpread;
    const bool selectableSemi = fireModeSelectable && semiAuto;
    if (isZoomed() && !isMelee()) spread /= selectableSemi ? 5.0f : 3.0f;
    else if (!isZoomed() && selectableSemi) spread *= 0.5f;
    // The walker's crouch; a weapon without a walker takes the crouch button.
    bool crouched = false;
    if (auto* body = walker())
        crouched = body->crouched;
    else if (auto* in = InputComponent.get())
        crouched = in->crouchHold;
    if (crouched) spread *= 0.75f;
    shotSpreadAmt = spread;

    float factor = 1.0f;
    if (useRecoilIncrease) {
        // Past shotsBeforeRecoil the spread grows as a power of the streak. With a limit of 3, an
        // increase of 2 and a streak of 5, it is 3 to the power 0.6, about 1.93. An increase of
        // zero is kept out of the division and leaves the factor at 1.
        if (bulletsJustFired <= shotsBeforeRecoil) factor = 1.2f;
        else if (aimDirRecoilIncrease != 0)
            factor = std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f / aimDirRecoilIncrease);
    }
    auto& rnd = world().random();
    // Maps a random 0 to 1 onto the range from 1 to -1, so the offset falls evenly on both sides.
    float x = shotSpreadAmt * (1.0f - 2.0f * rnd.value()) * factor;
    float y = shotSpreadAmt * (1.0f - 2.0f * rnd.value()) * factor;
    // The third-person view spreads around the camera's aim.
    const eng::Transform& frame = thirdPerson() ? cameraTransform() : transform();
    // With a forward part of 1 the offsets work as slopes: 0.05 drifts 0.05 units sideways per
    // unit travelled, nearly 3 degrees. The result is slightly longer than 1, so code that needs a
    // unit direction must normalize it.
    return frame.transformDirection(eng::Vec3{x, y, 1.0f});
}

void WeaponBehavior::HitObject(const eng::RaycastHit& hit, eng::Vec3 directionArg, bool isSecondCast) {
    eng::GameObject* go = hit.gameObject;
    if (!go) return;

    // Pushes just bodies that physics moves freely. A kinematic body, or one without gravity,
    // still takes the damage below.
    if (auto* rb = hit.rigidbody; rb && rb->useGravity && !rb->isKinematic) {
        float step = world().time().fixedDeltaTime;
        // directionArg is the sum of the look and the pellet direction, so it is close to 2 long
        // when they agree. With a step of 0.02 the divisor is 2, and a force of 100 then pushes
        // with about 100.
        if (step > 0) rb->AddForceAtPosition(directionArg * (static_cast<float>(force) / (step * 100.0f)), hit.point);
    }

    const bool quick = meleeActive && meleeSwingDelay <= 0;
    damageAmt = quick ? offhandMeleeDamage : static_cast<float>(damage);

    // Filled in step by step and stored at the end, so that the record also holds the outcome of
    // the delivery and the effects.
    WeaponHit rec;
    rec.target = go;
    rec.point = hit.point;
    rec.normal = hit.normal;
    rec.direction = directionArg;
    rec.damage = damageAmt;
    rec.layer = go->layer();
    rec.isSecondCast = isSecondCast;
    rec.flesh = go->compareTag("Flesh");

    // The player object is the attacker a soldier turns to.
    damage::Hit shot{.amount = damageAmt,
                     .direction = directionArg,
                     .from = cameraTransform().position(),
                     .attacker = playerObj ? playerObj.get() : &gameObject(),
                     .byPlayer = true};
    // The answer tells what kind of target took the damage, which decides between the hit marker
    // and the hit time below.
    const damage::Taken took = damage::Deliver(*go, shot, damage::kPlayerShot);
    rec.delivered = took.any();
    if (auto* player = FPSPlayerComponent.get()) {
        if (took.hangingProp) player->UpdateHitmarker();
        if (took.character || took.part || took.prop || took.terrorist || took.enemy) player->UpdateHitTime();
    }

    // The second cast, under water, delivers damage and leaves a record but draws nothing.
    if (!isSecondCast) {
        rec.impactPoint = hit.point;
        auto* fx = effects();
        const bool melee = isMelee();
        if (rec.flesh) {
            // Further flesh hits of the same shot keep their damage and their record; just the
            // drawing is skipped.
            if (hitCount < kMaxFleshImpacts) {
                ++hitCount;
                rec.impactDrawn = true;
                // Pulled towards the shooter so the blood is not buried in the body.
                rec.impactPoint = hit.point - cameraTransform().forward() * 0.2f;
                if (fx) fx->ImpactEffects(hit.collider, rec.impactPoint, false, melee, hit.normal);
            }
        } else {
            rec.impactDrawn = true;
            if (fx) {
                fx->ImpactEffects(hit.collider, hit.point, false, melee, hit.normal);
                // A trigger volume gets the impact effect but no mark, as it is not a solid
                // surface to put one on.
                if (!(hit.collider && hit.collider->isTrigger)) fx->BulletMarks(hit, melee);
            }
        }
    }
    lastShotHits.push_back(rec);
}

void WeaponBehavior::WeaponKick() {
    if (thirdPerson()) return;  // the kick is a first-person effect
    auto* body = walker();
    const bool prone = body && body->prone;
    float up = kickUp, side = kickSide, roll = kickRoll;
    // A gun that is zoomed or fired prone keeps its base kick. Otherwise the roll is halved and
    // the up and side kicks grow 1.75 times, or 2.75 times when moving in a crouch.
    if (!((isZoomed() || prone) && !isMelee())) {
        roll = kickRoll * 0.5f;
        bool crouchMoving = false;
        if (auto* in = InputComponent.get()) crouchMoving = in->crouchHold && in->moveInput.length() > 0.01f;
        float mult = crouchMoving ? 2.75f : 1.75f;
        up *= mult;
        side *= mult;
    }
    auto& rnd = world().random();
    float sideKick = rnd.range(-2.0f * side, 2.0f * side);
    float upKick = rnd.range(1.5f * up, 2.0f * up);
    float rollKick = 0.0f;
    if (!deadZoneAiming()) {
        // Gives 0.75 to 1.5 times the roll with a random sign, and the clamp then cuts it to the
        // roll itself, so about two kicks in three reach the full value. The limits need a roll of
        // zero or more.
        rollKick = rnd.range(0.5f, 1.0f) * roll * 1.5f * (rnd.value() < 0.5f ? -1.0f : 1.0f);
        rollKick = eng::mathf::clamp(rollKick, -roll, roll);
    }
    kickRollAmt = rollKick;

    if (auto* cam = cameraObj.get()) {
        eng::Transform& tr = cam->transform();
        eng::Vec3 e = tr.localEulerAngles();
        // The target is a full kick away, but the camera turns just a tenth of the way: an upKick
        // of 10 moves it by about 1 degree.
        eng::Quat target = eng::Quat::euler(e.x - upKick, e.y - sideKick, e.z - rollKick);
        tr.setLocalRotation(eng::Quat::slerp(tr.localRotation(), target, 0.1f));
    }
    // View climb: the look control's recoil offsets grow with the kick.
    auto* look = mouseLook();
    if (useViewClimb && look && !look->dzAiming) {
        float factor = prone ? 0.5f : 1.2f;
        // Once the streak passes shotsBeforeRecoil the growing factor replaces the stance factor,
        // so the prone bonus no longer applies.
        if (useRecoilIncrease && bulletsJustFired > shotsBeforeRecoil && viewKickIncrease != 0)
            factor = std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f / viewKickIncrease);
        // With an upKick of 4, a viewClimbUp of 1 and a factor of 1.2 the offset grows by 4 *
        // 0.125 * 1.2 / 6 = 0.1. It adds up from shot to shot.
        look->recoilY += upKick * 0.125f * viewClimbUp * factor / 6.0f;
        look->recoilX += sideKick * 0.125f * viewClimbSide * factor / 6.0f;
    }
}

// ---- reloading -------------------------------------------------------------------

bool WeaponBehavior::reloadRefused() const {
    // A quick melee blocks the reload for as long as it is active; a weapon with its own swing is
    // not caught by this line.
    if (meleeActive && meleeSwingDelay <= 0) return true;
    if (auto* body = walker()) {
        if (body->hideWeapon) return true;
        // No reload while running hard, unless the run was called off or the walker allows it.
        auto* in = InputComponent.get();
        // Hard means more than three quarters of full input on either axis, so a light push of the
        // stick does not block the reload.
        const bool hardInput = in && (std::fabs(in->moveX) > 0.75f || std::fabs(in->moveY) > 0.75f);
        if (body->sprintActive && hardInput && !body->cancelSprint && !body->sprintReload) return true;
    }
    if (world().time().timeSinceLevelLoad() < kLevelSettleTime) return true;
    return ammo < 1;
}

bool WeaponBehavior::beginReload() {
    if (reloading || reloadRefused()) return false;
    // The last shell clears the reloading flag while its sequence is still waiting out the cycle.
    // Without this stop the old sequence would wake during the new reload and clear its flags.
    stopSequence("Reload");
    // A shell reload that needs a single cycle may already be over when this returns.
    return static_cast<bool>(startSequence("Reload", Reload()));
}

void WeaponBehavior::StartReload() { beginReload(); }

// Does nothing on a full clip or during a reload. The result tells the caller whether a reload was
// started.
bool WeaponBehavior::CheckForReload() {
    if (reloading || !doReload || bulletsLeft >= bulletsPerClip) return false;
    return beginReload();
}

void WeaponBehavior::completeMagazine() {
    // With a clip of 30, 12 left and 90 in reserve, 18 move over and 72 remain. With just 10 in
    // reserve the clip ends at 22 and the reserve at 0.
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    // Keeps an overfull clip from giving a negative need, which the subtraction below would turn
    // into extra reserve.
    if (bulletsNeeded < 0) bulletsNeeded = 0;
    if (ammo >= bulletsNeeded) {
        ammo -= bulletsNeeded;
        bulletsLeft = bulletsPerClip;
    } else {
        bulletsLeft += ammo;
        ammo = 0;
    }
    setReloading(false);
    reloadState = false;
}

void WeaponBehavior::abandonShellReload() {
    bulletsReloaded = 0;
    // Makes the cycle read as long over, so a leftover time cannot hold back the next shot or
    // reload.
    reloadStartTime = reloadEndTime = reloadLastStartTime = kNoTime;
}

void WeaponBehavior::CancelReload() {
    if (!reloading) return;
    const float t = now();
    // An automatic magazine reload past its halfway point still counts: with a reloadTime of 2,
    // cancelling after 1.2 seconds fills the clip and after 0.8 does not. Worked out first,
    // because abandonShellReload wipes reloadStartTime.
    const bool finishMagazine = isMagazineReload() && !sprintReloadState && t - reloadStartTime > reloadTime * 0.5f;
    stopSequence("Reload");
    setReloading(false);
    reloadState = false;
    if (finishMagazine) {
        completeMagazine();
    } else if (!isMagazineReload()) {
        playAnim(weaponAnimator, "Neutral");
    }
    abandonShellReload();
    playAnim(cameraAnimator, "CamIdle");
}

eng::Sequence WeaponBehavior::Reload() {
    if (reloadRefused()) co_return;
    // Drops the zoom, so the weapon is not reloaded while aiming down the sights.
    if (auto* p = FPSPlayerComponent.get()) p->zoomed = false;
    setReloading(true);
    reloadState = true;
    reloadStartTime = now();
    burstState = false;
    burstShotsFired = 0;

    if (isMagazineReload()) {
        playOneShot(reloadSnd, 1.0f, 1.0f);
        const char* cam = PistolSprintAnim                                         ? "CamReloadPistol"
                          : (weaponNumber == 5 || weaponNumber == 6 || weaponNumber == 7) ? "CamReloadAK47"
                                                                                          : "CamReloadMP5";
        playAnim(cameraAnimator, cam);
        playAnim(weaponAnimator, "Reload");
        // Ammo moves after the wait, so a reload stopped before then costs nothing.
        co_await eng::Wait(reloadTime);
        completeMagazine();
        co_return;
    }

    // Shell by shell: the first shell goes in at once, each later one after reloadTime.
    const int perCycle = std::max(1, bulletsToReload);
    bulletsReloaded = 0;
    bool first = true;
    // With a clip of 8, 6 loaded and one shell per cycle, the first pass makes 7 at once. After
    // reloadTime the second makes 8, takes the last-shell branch, waits one more cycle and leaves.
    for (;;) {
        if (!first) co_await eng::Wait(reloadTime);
        first = false;
        bulletsNeeded = std::max(0, bulletsPerClip - bulletsLeft);
        // Checked after each wait, because the clip or the reserve may have changed in the
        // meantime.
        if (bulletsNeeded <= 0 || ammo <= 0) break;
        // The smallest of the room in the clip, the cycle size and the reserve, so neither the
        // clip overflows nor the reserve goes below zero.
        int load = std::min({bulletsNeeded, perCycle, ammo});
        bulletsLeft += load;
        ammo -= load;
        // Adds the full cycle size and not the load, so the trigger test in updateReloadInput,
        // which wants two cycles, counts cycles even after a short load.
        bulletsReloaded += perCycle;

        const float t = now();
        playAnim(weaponAnimator, "Reload");
        playAnim(cameraAnimator, "CamReloadSingle");
        // Scaled by the time scale, so the reload sounds lower and slower in slow motion.
        const float pitch = world().random().range(0.95f, 1.0f) * world().time().timeScale;
        // bulletsNeeded is from before this load and ammo from after it, so this asks whether
        // another cycle will follow: 2 needed at one per cycle goes on, 1 needed is the last.
        if (bulletsNeeded > perCycle && ammo > 0) {
            playOneShot(reloadSnd, 1.0f, pitch);
            playAnim(bodyAnimator, "ReloadSingle");
        } else {
            playOneShot(reloadLastSnd, 1.0f, pitch);
            playAnim(weaponAnimator, "Neutral");
            playAnim(bodyAnimator, "ReloadLast");
            if (gunType == GunName::shotgun) playAnim(shotgunBodyAnimator, "Pump");
            reloadLastStartTime = t;
            setReloading(false);
        }
        // Holds the moment this cycle began; shellCycleOver adds reloadTime to find its end.
        reloadEndTime = t;
        // The last shell clears the sights' flag but the cycle still runs out.
        if (!reloading) {
            co_await eng::Wait(reloadTime);
            break;
        }
    }
    setReloading(false);
    reloadState = false;
    bulletsReloaded = 0;
}

// Calls off a pulled throw without launching it, since the release branch in updateFireInput acts
// just while pullAnimState is set. If the trigger is still down, the next update may begin a new
// pull.
void WeaponBehavior::CancelWeaponPull(bool neutralAnim) {
    pullAnimState = false;
    doReleaseFire = false;
    fireHoldMult = 0;
    if (neutralAnim) playAnim(weaponAnimator, "Neutral");
}

// ---- cosmetic sequences ----------------------------------------------------------

eng::Sequence WeaponBehavior::MuzzFlash() {
    auto* flash = muzzleFlash.get();
    // Without a flash object there is no muzzle light or smoke either.
    if (!flash) co_return;
    if (auto* light = muzzleLightObj.get(); light && !thirdPerson()) {
        light->setEnabled(true);
        light->intensity = kMuzzleLightIntensity;
    }
    auto* body = walker();
    auto* inv = PlayerWeaponsComponent.get();
    // The inventory is part of the test because the underwater colour is read from it below.
    const bool underWater = body && body->holdingBreath && inv;
    if (auto* smoke = muzzleSmokeParticles.get(); smoke && useMuzzleSmoke) {
        eng::Color c = underWater ? inv->waterMuzzleFlashColor : muzzleSmokeColor;
        // Replaces the alpha of whichever colour was chosen, so the smoke is equally dense in air
        // and under water.
        c.a = muzzleSmokeAlpha;
        smoke->startColor = c;
        smoke->Emit(1);
    }
    if (useBarrelSmoke && bulletsJustFired >= barrelSmokeShots && !barrelSmoking_)
        startSequence("BarrelSmoke", BarrelSmoke());
    flash->setActive(true);
    co_await eng::Wait(kMuzzleFlashShown);
    // Looked up again, because the flash object may have gone during the wait.
    if (auto* f = muzzleFlash.get()) f->setActive(false);
}

eng::Sequence WeaponBehavior::BarrelSmoke() {
    // Set before the wait so that shots fired while the barrel smokes do not start a second run,
    // which the first would then cut short.
    barrelSmoking_ = true;
    auto* smoke = barrelSmokeParticles.get();
    if (smoke) smoke->Play();
    co_await eng::Wait(barrelSmokeDuration);
    if (auto* s = barrelSmokeParticles.get()) s->Stop();
    barrelSmoking_ = false;
}

eng::Sequence WeaponBehavior::SpawnShell() {
    if (shellEjectDelay > 0) co_await eng::Wait(shellEjectDelay);
    // The pool is fetched after the eject delay, and a weapon without one simply ejects nothing.
    auto* pool = effectsPool.get();
    if (!pool) co_return;
    eng::Transform& at = shellEjectPosition ? shellEjectPosition->transform() : transform();
    eng::GameObject* shell = pool->spawn(shellPoolIndex, at.position(), at.rotation());
    if (!shell) co_return;
    ++shellsSpawned;
    // Keeps a reference rather than the bare pointer across the wait: the shell may be destroyed
    // before it is due back, and the test at the end then skips the recycling.
    eng::Ref<eng::GameObject> shellRef = shell;
    auto& rnd = world().random();
    if (auto* rb = shell->getComponent<eng::Rigidbody>()) {
        // The side and up parts vary by a fifth either way, so the shells do not all fly alike;
        // the forward part is fixed.
        eng::Vec3 v = at.right() * (shellSide * rnd.range(0.8f, 1.2f)) + at.up() * (shellUp * rnd.range(0.8f, 1.2f)) +
                      at.forward() * shellForward;
        // A shellForce of 0.2 doubles the vector above, as 0.2 * 10 is 2.
        rb->setVelocity(v * shellForce * 10.0f);
        rb->setAngularVelocity(eng::Vec3{rnd.range(-shellRotateUp, shellRotateUp), rnd.range(-shellRotateSide, shellRotateSide), 0} * 40.0f);
    }
    co_await eng::Wait(shellDuration);
    if (auto* p = effectsPool.get(); p && shellRef) p->recycle(shellPoolIndex, shellRef.get());
}

eng::Sequence WeaponBehavior::EmitTracers(eng::Vec3 direction) {
    ++tracersEmitted;
    if (auto* fx = effects()) fx->BulletTracers(direction, origin_, tracerDist, tracerDistSwim, true);
    auto* pool = effectsPool.get();
    // A negative index turns the pooled tracer off, while 0 is a usable pool here, unlike
    // projectilePoolIndex. The tracer effect above is drawn either way.
    if (!pool || tracerPoolIndex < 0) co_return;
    eng::GameObject* tracer = pool->spawn(tracerPoolIndex, origin_, eng::Quat::lookRotation(direction));
    if (!tracer) co_return;
    eng::Ref<eng::GameObject> ref = tracer;
    co_await eng::Wait(tracerDuration);
    // Both the pool and the tracer are checked again after the wait, as either may have gone by
    // then.
    if (auto* p = effectsPool.get(); p && ref) p->recycle(tracerPoolIndex, ref.get());
}

}  // namespace sf
