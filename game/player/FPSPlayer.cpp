/*
 * Keeps the player's health, hunger and thirst and turns each frame's input into pausing, slow
 * motion, aiming, crosshair state and use-button actions. Start must run first: it links the
 * companion components and records the text colours, the pain colour and the physics step that
 * later methods restore or scale. A hit goes through ApplyDamage, which blocks, subtracts, shows
 * and sounds the pain and then calls Die, while HealPlayer sends ordinary negative healing down
 * the same path. Under one hit point counts as dead. Die and Revive share firstTimeDie, which
 * allows a single continue, and PainFade draws the screen flash as a restartable sequence.
 */
#include "game/player/FPSPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/AmmoPickup.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/HealthPickup.hpp"
#include "game/player/Ironsights.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/player/WeaponPickup.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace sf {

namespace {

// In the fade's own time, which FadeIn advances 1.15 times as fast as the frame time, so the flash
// has gone after about 0.75 / 1.15 = 0.65 s.
constexpr float kPainFadeLength = 0.75f;
// How long a use tap may last, and how soon after a release it may come, to pick up.
constexpr float kUseTapTime = 0.4f;

// Shared with the hunger and thirst readouts, where the scale runs the other way: there a high
// number is the bad one.
const eng::Color kHealthRed = eng::Color::red();
const eng::Color kHealthYellow = eng::Color::yellow();

// A companion from its scene object when one is named, else from the player's own
// hierarchy, else the first in the scene.
template <class T>
void link(eng::Ref<T>& ref, eng::GameObject* named, eng::GameObject& self, eng::World& world) {
    // A reference that is already set wins, so calling this again does not swap a link.
    if (ref) return;
    // The named object is searched on itself, not in its children. If it lacks the component, the
    // search goes on below instead of giving up.
    if (named)
        if (T* c = named->getComponent<T>()) {
            ref = c;
            return;
        }
    if (T* c = self.getComponentInChildren<T>(true)) {
        ref = c;
        return;
    }
    // This may find nothing and leave the reference empty, so code that uses a companion has to
    // test it first.
    ref = world.findObjectOfType<T>(true);
}

}  // namespace

// Binds members to string names. Die and Revive use the string "freezeGame" to schedule and cancel
// that method, so a rename has to cover those calls as well.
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
    t.field("WeaponBehaviorComponent", &FPSPlayer::WeaponBehaviorComponent);
    t.field("walkerObj", &FPSPlayer::walkerObj);
    t.field("ironsightsObj", &FPSPlayer::ironsightsObj);
    t.field("cameraControlObj", &FPSPlayer::cameraControlObj);
    t.field("FPSWalkerComponent", &FPSPlayer::FPSWalkerComponent);
    t.field("IronsightsComponent", &FPSPlayer::IronsightsComponent);
    t.field("CameraControlComponent", &FPSPlayer::CameraControlComponent);
    t.field("MouseLookComponent", &FPSPlayer::MouseLookComponent);
    t.field("WeaponEffectsComponent", &FPSPlayer::WeaponEffectsComponent);
    t.field("otherfx", &FPSPlayer::otherfx);
    t.field("hitmarkfx", &FPSPlayer::hitmarkfx);
    t.op("ApplyDamageEmerald", &FPSPlayer::ApplyDamageEmerald);
    t.op("Die", &FPSPlayer::Die);
    t.op("Revive", &FPSPlayer::Revive);
    t.op("freezeGame", &FPSPlayer::freezeGame);
    t.op("RestartMap", &FPSPlayer::RestartMap);
    // The name leads to startBulletTime, not to the method of the same name: ActivateBulletTime
    // returns a sequence, and startBulletTime is what hands it to startSequence to run.
    t.op("ActivateBulletTime", &FPSPlayer::startBulletTime);
    t.op("UpdateHitTime", &FPSPlayer::UpdateHitTime);
    t.op("UpdateHunger", &FPSPlayer::UpdateHunger);
    t.op("UpdateThirst", &FPSPlayer::UpdateThirst);
}


float FPSPlayer::now() const { return static_cast<float>(world().time().time()); }

// Refreshes WeaponBehaviorComponent from the weapon in hand and keeps the last known weapon when
// there is none. Code that reads the member directly, such as kickFraction, relies on a caller
// having come through here first.
WeaponBehavior* FPSPlayer::currentWeapon() {
    if (PlayerWeaponsComponent)
        if (auto* w = PlayerWeaponsComponent->currentWeaponBehavior()) WeaponBehaviorComponent = w;
    return WeaponBehaviorComponent.get();
}

// Feeds the readouts only, while the rules use the unrounded value. Health of 0.6 is therefore
// shown as 1 although the player already counts as dead, and 42.5 is shown as 42.
int FPSPlayer::displayRound(float v) {
    if (!std::isfinite(v)) return 0;
    // The default rounding mode sends halves to the even neighbour. Health set huge in
    // content shows as the int limit rather than overflowing the conversion.
    const double r = std::nearbyint(static_cast<double>(v));
    // The limits are tested on the double, which holds both exactly, because converting an
    // out-of-range value to int is undefined behaviour.
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Without a camera control the view counts as first person.
bool FPSPlayer::thirdPerson() const {
    auto* cam = CameraControlComponent.get();
    return cam && cam->thirdPersonActive;
}

// Start settles PlayerWeaponsComponent and cameraObj before calling this: the mouse look is looked
// up on cameraObj, and the weapons reference is handed on to the effects.
void FPSPlayer::findCompanions() {
    link(FPSWalkerComponent, walkerObj.get(), gameObject(), world());
    link(IronsightsComponent, ironsightsObj.get(), gameObject(), world());
    link(CameraControlComponent, cameraControlObj.get(), gameObject(), world());
    link(MouseLookComponent, cameraObj.get(), gameObject(), world());
    link(WeaponEffectsComponent, nullptr, gameObject(), world());
    // The effects pick the impact volume from the weapon in hand.
    if (auto* fx = WeaponEffectsComponent.get(); fx && !fx->PlayerWeaponsComponent)
        fx->PlayerWeaponsComponent = PlayerWeaponsComponent;
}

// Death and a restart leave the body without movement input and out of a run.
void FPSPlayer::stopWalker() {
    if (auto* walker = FPSWalkerComponent.get()) {
        walker->inputX = walker->inputY = 0.0f;
        walker->cancelSprint = true;
    }
}

void FPSPlayer::setWalkSpeedMult(float mult) {
    if (auto* walker = FPSWalkerComponent.get()) walker->moveSpeedMult = mult;
}

// Null when there is no camera object. Callers then use the player's own position and forward
// direction, or leave the camera effect out.
eng::Transform* FPSPlayer::cameraTransform() const {
    if (auto* cam = cameraObj.get()) return &cam->transform();
    return nullptr;
}

void FPSPlayer::Start() {
    if (!InputComponent) InputComponent = getComponent<InputControl>();
    if (!PlayerWeaponsComponent) PlayerWeaponsComponent = gameObject().getComponentInChildren<PlayerWeapons>(true);
    if (!PlayerWeaponsComponent) PlayerWeaponsComponent = world().findObjectOfType<PlayerWeapons>(true);
    if (!cameraObj) cameraObj = world().findWithTag("fpsCamera");
    // The first audio source carries pain, block and slow-motion sounds, the second the hit
    // marker. With one source alone hitmarkfx stays empty and playOn skips its sound.
    auto sources = gameObject().getComponents<eng::AudioSource>();
    if (!otherfx && !sources.empty()) otherfx = sources[0];
    if (!hitmarkfx && sources.size() > 1) hitmarkfx = sources[1];
    findCompanions();

    if (auto* overlay = painFadeObj.get()) {
        // The colour given to the overlay in the scene replaces the PainColor field. It has to be
        // read before any flash, since FadeIn overwrites the image's colour.
        if (auto* img = overlay->getComponent<eng::Image>()) PainColor = img->color;
        overlay->setActive(false);
    }
    // Slow motion later multiplies this recorded step by the time scale, so it has to be taken
    // while the step is still the normal one.
    initialFixedTime = world().time().fixedDeltaTime;
    usePressTime = 0.0f;
    // Far enough in the past that a first press just after the start is not taken for a quick
    // second press by useTargeting, which compares the press with the last release.
    useReleaseTime = -8.0f;
    reticleColor.a = 0.95f;
    if (auto* img = crosshairImage.get()) img->color = reticleColor;
    // The three readouts' own colours are recorded before refreshHealthDisplay runs. Taken
    // afterwards, the normal health colour could be the red or yellow of a low start value.
    if (HealthText) healthTextColor_ = HealthText->color;
    if (HungerText) hungerTextColor_ = HungerText->color;
    if (ThirstText) thirstTextColor_ = ThirstText->color;

    refreshHealthDisplay();
    if (!usePlayerHunger) showWidgets(HungerText, HungerText2, false);
    if (!usePlayerThirst) showWidgets(ThirstText, ThirstText2, false);
    if (auto* wave = waveUiObj.get()) wave->setActive(GameConfiguration::GetIntegerGameKeyValue("Game Type") == 2);

    // Each pair holds two layer indices whose objects pass through each other; {12, 12} does this
    // for objects of one and the same layer. The setting is made on the world, so it reaches every
    // object on those layers, not just the player.
    static constexpr int kIgnoredPairs[][2] = {{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}};
    for (auto& pair : kIgnoredPairs) eng::Physics::IgnoreLayerCollision(world(), pair[0], pair[1], true);
}

void FPSPlayer::showWidgets(eng::Ref<eng::Text>& a, eng::Ref<eng::Text>& b, bool show) {
    if (a) a->gameObject().setActive(show);
    if (b) b->gameObject().setActive(show);
}

void FPSPlayer::refreshHealthDisplay() {
    std::string shown = std::to_string(displayRound(hitPoints));
    // The limits test the unrounded health: 25.4 is shown as 25 but in yellow, and red starts at
    // exactly 25. The second text takes the same colours, including the normal one recorded from
    // the first.
    eng::Color colour = hitPoints <= 25.0f ? kHealthRed : (hitPoints <= 40.0f ? kHealthYellow : healthTextColor_);
    for (auto* t : {HealthText.get(), HealthText2.get()}) {
        if (!t) continue;
        t->text = shown;
        t->color = colour;
    }
}

// An empty source or clip name simply means silence, so callers need no test of their own.
void FPSPlayer::playOn(eng::AudioSource* src, const std::string& clip) {
    if (src && !clip.empty()) src->PlayOneShot(clip);
}

// Start leaves the overlay switched off, so it is activated before its fade is started. The fade
// ends at zero alpha and does not switch the overlay off again.
void FPSPlayer::startPainFlash(eng::Color colour) {
    auto* overlay = painFadeObj.get();
    if (!overlay) return;
    overlay->setActive(true);
    if (auto* fade = overlay->getComponent<PainFade>()) fade->startFade(colour, kPainFadeLength);
}

// The order matters: a block reduces the damage before it is subtracted, the pain sound looks at
// the health that is left, and death comes last, when the display and the block state are settled.
// Without an attacker a hit cannot be blocked.
void FPSPlayer::ApplyDamage(float damage, eng::GameObject* attacker, bool isMeleeAttack) {
    // A NaN would stick in hitPoints and make every later comparison false, so the player could
    // not die any more.
    if (!std::isfinite(damage)) return;
    // A dead player takes no further damage, which keeps later hits from running Die again. With
    // showHpUnderZero the negative total of the killing hit is kept; otherwise the next hit sets
    // it to zero.
    if (hitPoints < 1.0f) {
        if (!showHpUnderZero) hitPoints = 0.0f;
        return;
    }
    const float t = now();
    WeaponBehavior* weapon = currentWeapon();
    eng::Transform* cam = cameraTransform();
    bool blocked = false;

    // A block needs a weapon whose zoom is a guard, the guard raised, and the last shot or swing
    // over: with shootStartTime 10.0 and fireRate 0.5, hits are blocked only after 10.5.
    if (attacker && weapon && weapon->zoomIsBlock && weapon->blockDefenseAmt > 0.0f && zoomed &&
        (!weapon->onlyBlockMelee || isMeleeAttack) && weapon->shootStartTime + weapon->fireRate < t) {
        eng::Vec3 toAttacker = (attacker->transform().position() - transform().position()).normalized();
        // Despite the name this is the cosine of the angle between the player's forward and the
        // direction to the attacker, from -1 behind to 1 straight ahead. A blockCoverage of 0.5
        // thus covers attackers less than 60 degrees off, and a larger value narrows the guard.
        blockAngle = eng::Vec3::dot(toAttacker, transform().forward());
        if (blockAngle > weapon->blockCoverage) {
            blocked = true;
            playOn(otherfx.get(), weapon->blockSound);
            if (auto* sparks = blockParticles.get()) {
                eng::Vec3 fwd = cam ? cam->forward() : transform().forward();
                // In third person the sparks are measured from the body and raised by 0.5; in
                // first person they are measured from the camera.
                if (thirdPerson()) {
                    sparks->transform().setPosition(transform().position() + fwd * blockParticlesPos +
                                                    transform().up() * 0.5f);
                } else {
                    auto* camCtl = CameraControlComponent.get();
                    // The camera's own zoom and current distances are added, so the sparks keep
                    // blockParticlesPos beyond them when the camera moves back.
                    float reach = blockParticlesPos + (camCtl ? camCtl->zoomDistance + camCtl->currentDistance : 0.0f);
                    eng::Vec3 origin = cam ? cam->position() : transform().position();
                    sparks->transform().setPosition(origin + fwd * reach);
                }
                // The emission rate serves as a burst size here: a rate of 20 throws out 20
                // particles at once for each blocked hit.
                for (auto* ps : sparks->getComponentsInChildren<eng::ParticleSystem>(true))
                    ps->Emit(static_cast<int>(std::lround(ps->emissionRate)));
            }
            // blockDefenseAmt is the share taken off: with 0.8, a hit of 50 costs 10. Everything
            // below works with the reduced damage.
            damage *= 1.0f - weapon->blockDefenseAmt;
            // While this is set, Update does not let the aim button raise the guard. The end of
            // this method decides whether it stays set.
            blockState = true;
        }
    }

    // Set for blocked hits and for an invulnerable player too, so each hit restarts the wait for
    // regeneration. Invulnerability spares the health alone; flash, sound and kick still follow.
    timeLastDamaged = t;
    if (!invulnerable) hitPoints -= damage;
    refreshHealthDisplay();

    if (!blocked) {
        // Starting from PainColor each time keeps the random extra alpha from adding up over
        // several hits. FadeIn clamps the sum to 1.
        painFadeColor = PainColor;
        painFadeColor.a += world().random().range(0.0f, 0.1f);
        startPainFlash(painFadeColor);
    }

    auto* walker = FPSWalkerComponent.get();
    if (walker && walker->holdingBreath) {
        // Under water only the drowning pain plays.
        if (t > gotHitTimer && !painDrown.empty()) {
            playOn(otherfx.get(), painDrown);
            // gotHitTimer is the earliest time for the next pain sound. Both branches share it, so
            // a burst of hits gives one sound every 0.5 to 0.75 s at most.
            gotHitTimer = t + world().random().range(0.5f, 0.75f);
        }
    } else if (!blocked && t > gotHitTimer && !painBig.empty() && !painLittle.empty()) {
        // Either a heavy hit or low remaining health picks the big sound: a hit of 20 that takes
        // the player from 55 to 35 plays painBig because 35 is under 40.
        playOn(otherfx.get(), (damage > 30.0f || hitPoints < 40.0f) ? painBig : painLittle);
        gotHitTimer = t + world().random().range(0.5f, 0.75f);
    }

    // The kick is for the first-person view only.
    if (cam && !thirdPerson()) {
        // Small values are pushed out to 50 in their own direction, so 12 becomes 50 and -30
        // becomes -50. Zero matches neither test and leaves that axis without a kick.
        auto kickAngle = [this] {
            int v = world().random().range(-100, 100);
            if (v > 0 && v < 50) v = 50;
            if (v < 0 && v > -50) v = -50;
            return static_cast<float>(v);
        };
        float kx = kickAngle();
        float ky = kickAngle();
        eng::Quat current = cam->localRotation();
        eng::Quat target = eng::Quat::euler(current.eulerAngles() - eng::Vec3{kx, ky, 0.0f});
        // The kick angles set a far target and the view goes only a fraction of the way. As
        // kickFraction returns 0.15 at most, a turn of 100 on one axis moves the view by about 15.
        cam->setLocalRotation(eng::Quat::slerp(current, target, kickFraction(damage, blocked)));
    }

    // With hitCancelsBlock any hit, blocked or not, lowers the guard, and the player has to let go
    // of the aim button before raising it again. Otherwise blockState is cleared at once, so the
    // guard stays up through Update's aim step.
    if (weapon && weapon->zoomIsBlock) {
        if (weapon->hitCancelsBlock)
            zoomed = false;
        else
            blockState = false;
    }

    if (hitPoints < 1.0f) Die();
}

// Gives the share of the kick to apply. With painScreenKickAmt 20, a hit of 10 gives 10 / 200 =
// 0.05, and a hit of 60 gives 0.3, cut to 0.15. A larger painScreenKickAmt means a softer kick;
// zero or less selects the flat 0.15.
float FPSPlayer::kickFraction(float damage, bool blocked) const {
    float f = painScreenKickAmt > 0.0f ? damage / (painScreenKickAmt * 10.0f) : 0.15f;
    WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    // Aiming steadies the view to a third of the kick, 0.05 becoming about 0.017. A raised guard
    // is also zoomed but gets no such cut; a blocked hit has its own fixed value below.
    if (zoomed && !(weapon && weapon->zoomIsBlock)) f /= 3.0f;
    if (blocked) f = 0.025f;
    return eng::mathf::clamp(f, 0.0f, 0.15f);
}

// Entry for callers that pass loosely typed arguments. Only the damage is required, as float or
// int; without a usable number the call is logged and dropped. An attacker or melee flag that is
// absent or of another type falls back to none and false.
void FPSPlayer::ApplyDamageEmerald(const eng::ValueList& args) {
    float damage = 0.0f;
    if (args.empty()) {
        eng::Log::write("ApplyDamageEmerald: expected [damage, attacker, isMeleeAttack], got nothing");
        return;
    }
    if (auto* f = args[0].as<float>())
        damage = *f;
    else if (auto* i = args[0].as<int>())
        damage = static_cast<float>(*i);
    else {
        eng::Log::write("ApplyDamageEmerald: damage " + args[0].describe() + " is not a number");
        return;
    }
    eng::GameObject* attacker = nullptr;
    // When this leaves the attacker empty the hit still counts, but ApplyDamage cannot treat it as
    // blocked.
    if (args.size() > 1)
        if (auto* r = args[1].as<eng::Ref<eng::GameObject>>()) attacker = r->get();
    bool melee = false;
    if (args.size() > 2)
        if (auto* b = args[2].as<bool>()) melee = *b;
    ApplyDamage(damage, attacker, melee);
}

// With a maximum of 100 and health at 95, healing 10 gives 100. An amount of -10 becomes an
// ordinary hit of 10, unless isHungryThirsty is set, when health drops to 85 without pain sound or
// kick. The dead cannot be healed; Revive is the way back.
void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
    if (hitPoints < 1.0f || !std::isfinite(healAmt)) return;
    if (hitPoints + healAmt > maximumHitPoints) {
        hitPoints = maximumHitPoints;
    } else if (healAmt >= 0.0f || isHungryThirsty) {
        hitPoints += healAmt;
    } else {
        ApplyDamage(-healAmt, nullptr, false);
        return;  // ApplyDamage refreshed the display
    }
    refreshHealthDisplay();
}

// Shared by hunger and thirst, where points count the need: they rise as time passes, and food or
// drink passes a negative amount.
void FPSPlayer::updateNeed(float& points, float maxPoints, float& lastTime, eng::Ref<eng::Text>& a,
                           eng::Ref<eng::Text>& b, eng::Color ownColour, float amount) {
    if (hitPoints < 1.0f || !std::isfinite(amount)) return;
    // Holds the points between 0 and the maximum: with a maximum of 100, 98 + 5 stops at 100 and
    // 10 - 30 at 0.
    points = std::max(std::min(points + amount, maxPoints), 0.0f);
    std::string shown = std::to_string(displayRound(points));
    for (auto* t : {a.get(), b.get()}) {
        if (!t) continue;
        t->text = shown;
        t->color = points <= 65.0f ? ownColour : (points <= 85.0f ? kHealthYellow : kHealthRed);
    }
    // Every change restarts the interval, so eating or drinking also puts off the next point that
    // needStep adds.
    lastTime = now();
}

void FPSPlayer::UpdateHunger(float amount) {
    updateNeed(hungerPoints, maxHungerPoints, lastHungerTime, HungerText, HungerText2, hungerTextColor_, amount);
}

void FPSPlayer::UpdateThirst(float amount) {
    updateNeed(thirstPoints, maxThirstPoints, lastThirstTime, ThirstText, ThirstText2, thirstTextColor_, amount);
}

// Does not look at the health itself; callers test for less than one point first. While
// firstTimeDie holds, the death ends in the continue offer and a frozen game, and after a revive
// the next one ends the mission.
void FPSPlayer::Die() {
    bulletTimeActive = false;
    auto* walker = FPSWalkerComponent.get();
    playOn(otherfx.get(), walker && walker->drowning ? dieDrown : die);

    if (firstTimeDie) {
        // The pending mission bonus is lost with the first death.
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::sniperAmmo, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::ak47Amo, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::PlayerHealth, 0);
        eng::Log::write("GO : " + std::to_string(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::sniperAmmo)));
        eng::Log::write("partial Gameover");
        if (auto* ui = UIController::instanse.get()) {
            if (auto* panel = ui->missionFailedPanel.get()) {
                panel->alpha = 1.0f;
                panel->blocksRaycasts = true;
                panel->interactable = true;
            }
            if (auto* parent = ui->gameOverParent.get()) parent->setActive(true);
        }
        // Cancelling first keeps a single freeze pending. The world runs on for 1.5 s after the
        // death before freezeGame stops it.
        cancelInvoke("freezeGame");
        invoke("freezeGame", 1.5f);
        if (auto* im = IntegrationManager::Instance.get()) {
            im->ShowInterstitial();
            if (auto* mission = MissionController::live()) im->SetEvent(mission->gameFailedEvent());
        }
        return;
    }

    eng::Log::write("total Gameover");
    // The final death schedules no freeze, so the walker has to be stopped here while time goes
    // on.
    stopWalker();
    if (auto* mission = MissionController::live()) mission->setGameOver();
}

void FPSPlayer::Revive() {
    // The continue offer revives once, and only a player lying dead from a first death;
    // under one point is dead (a hit can leave a fraction of a point).
    if (!firstTimeDie || hitPoints >= 1.0f) {
        eng::Log::write("Revive refused: " + std::string(!firstTimeDie ? "the continue was already used" : "the player is alive"));
        return;
    }
    // A revive can come before the 1.5 s are up. Without the cancel, the freeze from the death
    // would then stop the game after the player is back.
    cancelInvoke("freezeGame");
    world().time().timeScale = 1.0f;
    if (auto* ui = UIController::instanse.get()) {
        if (auto* panel = ui->missionFailedPanel.get()) {
            panel->alpha = 0.0f;
            panel->blocksRaycasts = false;
            panel->interactable = false;
        }
        if (auto* parent = ui->gameOverParent.get()) parent->setActive(false);
    }
    if (auto* gc = GameController::instance.get()) {
        int stage = gc->currentStageNum;
        // A stage number outside the list and an empty slot both give null, and the player is then
        // revived on the spot.
        eng::GameObject* spawn = stage >= 0 && stage < static_cast<int>(gc->spawnPoints.size())
                                     ? gc->spawnPoints[static_cast<std::size_t>(stage)].get()
                                     : nullptr;
        if (spawn)
            transform().setPosition(spawn->transform().position());
        else
            eng::Log::write("Revive: no spawn point for stage " + std::to_string(stage) + "; the player stays where it is");
    }
    hitPoints = 100.0f;
    refreshHealthDisplay();
    if (auto* ui = UIController::instanse.get()) ui->DoubleAmmo();
    // The walker switched the look off at the death. A camera tagged as the main camera
    // carries no "fpsCamera" tag, so the player's own camera link stands in for it.
    eng::GameObject* camObj = world().findWithTag("fpsCamera");
    if (!camObj) camObj = cameraObj.get();
    if (camObj)
        if (auto* look = camObj->getComponent<SmoothMouseLook>()) look->setEnabled(true);
    // The death dropped the gun in hand; a continue that left only the grenade would be no
    // continue at all, so that gun comes back first.
    if (!PlayerWeaponsComponent || !PlayerWeaponsComponent->restoreDroppedAtDeath())
        if (auto* weapon = world().findObjectOfType<WeaponBehavior>()) weapon->haveWeapon = true;
    // Cleared once the revive has gone through: the test at the top now refuses another one, and
    // the next Die takes the final branch.
    firstTimeDie = false;
}

void FPSPlayer::freezeGame() { world().time().timeScale = 0.0f; }

// Time is set running first, because the restart may come from a paused or frozen game. The
// restarting flag then keeps the slow-motion step in Update from changing the time scale again.
void FPSPlayer::RestartMap() {
    world().time().timeScale = 1.0f;
    restarting = true;
    stopWalker();
    if (auto* weapon = currentWeapon()) weapon->shooting = false;
}

// Sets the flag alone; Update eases the time scale towards slow motion and back. The time is
// checked every 0.1 s, so the effect ends at the first check after the duration has passed, a
// little late rather than early.
eng::Sequence FPSPlayer::ActivateBulletTime(float duration) {
    // A call while slow motion is on is dropped; it does not lengthen the running one.
    if (bulletTimeActive) co_return;
    bulletTimeActive = true;
    const float start = now();
    for (;;) {
        co_await eng::Wait(0.1);
        if (start + duration < now()) break;
    }
    bulletTimeActive = false;
}

void FPSPlayer::startBulletTime(float duration) { startSequence(ActivateBulletTime(duration)); }

// Records the time of a hit; UpdateHitmarker turns it into the marker on screen and its sound.
void FPSPlayer::UpdateHitTime() { hitTime = now(); }

// True means the plain crosshair with the use button off, false a usable target with the button
// on. crosshairTextureState keeps the opposite of the argument, so callers can test it and skip
// resetting a crosshair that is already plain.
void FPSPlayer::UpdateReticle(bool reticleType) {
    if (auto* img = crosshairImage.get()) {
        img->sprite = aimingReticle;
        img->color = reticleColor;
    }
    crosshairTextureState = !reticleType;
    if (auto* mission = MissionController::live()) mission->SetUseButton(!reticleType);
}

void FPSPlayer::UpdateHitmarker() {
    const float t = now();
    WeaponBehavior* weapon = currentWeapon();
    // The marker stays for 0.3 s after the last hit. A further hit in that time prolongs it
    // without a second sound, because hitMarkerState is still set.
    if (hitTime + 0.3f > t) {
        // Only a weapon without a swing delay, and not in the middle of a melee attack, brings up
        // the marker.
        if (!hitMarkerState && weapon && weapon->meleeSwingDelay == 0.0f && !weapon->meleeActive) {
            if (auto* img = hitmarkerImage.get()) {
                img->color = hitmarkerColor;
                img->setEnabled(true);
            }
            playOn(hitmarkfx.get(), hitMarker);
            hitMarkerState = true;
        }
    } else if (hitMarkerState) {
        if (auto* img = hitmarkerImage.get()) img->setEnabled(false);
        hitMarkerState = false;
    }
}

// The order of the steps counts: the zoom mode sets the threshold the aim button uses, and the hit
// marker, crosshair and use targeting run after the aim has been settled for the frame.
void FPSPlayer::Update() {
    const float t = now();
    auto& clock = world().time();
    InputControl* in = InputComponent.get();
    WeaponBehavior* weapon = currentWeapon();
    eng::Transform* cam = cameraTransform();
    const eng::Vec3 lookFrom = cam ? cam->position() : transform().position();
    const eng::Vec3 viewDir = cam ? cam->forward() : transform().forward();
    // A weapon that has not aimed yet has no look direction: the view's own forward serves.
    const eng::Vec3 lookDir =
        weapon && weapon->weaponLookDirection.sqrLength() > 1e-8f ? weapon->weaponLookDirection : viewDir;
    auto* sights = IronsightsComponent.get();
    auto* walker = FPSWalkerComponent.get();
    // The sights carry the reload flag; without sights the weapon's own flag serves.
    const bool sightsReloading = sights ? sights->reloading : (weapon && weapon->reloading);

    // 1. Automatic fire while the crosshair rests on an enemy.
    if (in && GameConfiguration::GetStringGameKeyValue(GameConfiguration::manualShootKey) != "YES") {
        eng::RaycastHit hit;
        // No automatic fire in the third-person view.
        bool onEnemy = !thirdPerson() && eng::Physics::Raycast(world(), lookFrom, lookDir, hit, 100.0f, bulletMask) &&
                       hit.gameObject && hit.gameObject->layer() == layers::kCharacters;
        // Written in both directions every frame, so with automatic fire the crosshair decides and
        // any earlier value of fireHold is replaced. With the manual setting it is left alone.
        in->fireHold = onEnemy;
    }

    // 2. Pause key.
    if (in && in->pausePress && pauseHidesCursor) {
        // The scale before the pause is kept, so a pause during slow motion at 0.4 goes back to
        // 0.4 and not to 1.
        if (clock.timeScale > 0.0f) {
            pausedTimeScale_ = clock.timeScale;
            clock.timeScale = 0.0f;
        } else {
            clock.timeScale = pausedTimeScale_;
        }
    }

    // 3. Slow motion.
    if (allowBulletTime) {
        if (in && in->bulletTimePress && canChangeTime) {
            bulletTimeActive = !bulletTimeActive;
            // Slow motion may speed the walker up but not slow it down: a sloMoMoveSpeed of 0.7 is
            // raised to 1.
            setWalkSpeedMult(bulletTimeActive ? std::max(sloMoMoveSpeed, 1.0f) : 1.0f);
        }
        for (auto* src : {otherfx.get(), hitmarkfx.get()})
            if (src) src->pitch = clock.timeScale;
        // Without the test for a scale above zero, a pause would set the physics step below to
        // zero.
        if (clock.timeScale > 0.0f && !restarting && canChangeTime) {
            // Shrinks the physics step along with time: a 0.02 s step at scale 0.5 becomes 0.01 s,
            // so slowed motion is still simulated finely. This uses the scale from before this
            // frame's easing.
            clock.fixedDeltaTime = initialFixedTime * clock.timeScale;
            const float step = 3.0f * clock.deltaTime();
            if (bulletTimeActive) {
                if (!bulletTimeFxState_) {
                    playOn(otherfx.get(), enterBulletTimeFx);
                    bulletTimeFxState_ = true;
                }
                clock.timeScale = eng::mathf::moveTowards(clock.timeScale, bulletTimeSpeed, step);
            } else {
                if (bulletTimeFxState_) {
                    playOn(otherfx.get(), exitBulletTimeFx);
                    bulletTimeFxState_ = false;
                    // Slow motion can also end through the timed sequence or through Die, which
                    // only clear the flag, so the walking speed is restored here as well as at the
                    // key press.
                    setWalkSpeedMult(1.0f);
                }
                // Close to normal the scale jumps to exactly 1: 0.94 is still eased, 0.96 is set
                // to 1 at once.
                if (1.0f - std::fabs(clock.timeScale) > 0.05f)
                    clock.timeScale = eng::mathf::moveTowards(clock.timeScale, 1.0f, step);
                else
                    clock.timeScale = 1.0f;
            }
        }
    }

    // 4. The aim button's hold threshold follows the sights' zoom mode.
    if (sights) {
        // The number is how long a press must last for its release to end the aim. With 0
        // practically any release does, with 999 practically none, so the next press ends it, and
        // with 0.4 a quick tap keeps the aim while a long hold ends with the release.
        switch (sights->zoomMode) {
            case zoomType::hold: zoomDelay = 0.0f; break;
            case zoomType::toggle: zoomDelay = 999.0f; break;
            case zoomType::both: zoomDelay = 0.4f; break;
        }
    }

    // 5. Regeneration.
    if (regenerateHealth && hitPoints < maxRegenHealth && timeLastDamaged + healthRegenDelay < t)
        HealPlayer(healthRegenRate * clock.deltaTime(), false);

    // 6. Hunger and thirst.
    needStep(usePlayerHunger, hungerPoints, maxHungerPoints, hungerInterval, lastHungerTime, starveInterval,
             lastStarveTime, starveDmgAmt, HungerText, HungerText2, true);
    needStep(usePlayerThirst, thirstPoints, maxThirstPoints, thirstInterval, lastThirstTime, thirstDmgInterval,
             lastThirstDmgTime, thirstDmgAmt, ThirstText, ThirstText2, false);

    // 7. Aim button.
    const bool zoomHeld = in && in->zoomHold;
    const bool bodyAllowsAim = !(walker && (walker->proneMove || walker->hideWeapon));
    if (zoomHeld && weapon && weapon->canZoom && !blockState && !sightsReloading && bodyAllowsAim) {
        // zoomStartState lets one press flip the aim once, however many frames the button is held.
        if (!zoomStartState) {
            zoomStart = t;
            zoomStartState = true;
            zoomEndState = false;
            zoomed = !zoomed;
        }
    } else {
        // After a blocked hit that cancels the guard, blockState lasts until the button is let go.
        if (!zoomHeld) blockState = false;
        // Reached on release, but also when a reload, prone movement or a block interrupts a held
        // button. zoomEndState makes it run once for each press.
        if (!zoomEndState) {
            zoomEnd = t;
            zoomEndState = true;
            zoomStartState = false;
            // With a threshold of 0.4 and time scale 1, a press at 10.0 let go at 10.2 keeps the
            // aim, and one let go at 10.7 ends it. At scale 0.5 the threshold shrinks to 0.2.
            if (zoomEnd - zoomStart > zoomDelay * clock.timeScale) zoomed = false;
        }
    }
    if (walker && walker->proneMove) zoomed = false;
    if (zoomed) {
        zoomBtnState = false;
    } else if (!zoomBtnState) {
        zoomBtnState = true;
        // Stamped once, on the first frame without aim. The crosshair step below waits 0.2 s from
        // here before showing the crosshair again.
        zoomStopTime = t;
    }

    // 8. Hit marker.
    UpdateHitmarker();

    // 9. Crosshair.
    if (auto* img = crosshairImage.get()) {
        bool show = crosshairEnabled && !(sightsReloading && weapon->meleeSwingDelay == 0.0f) && (!zoomed || (weapon && weapon->showZoomedCrosshair)) &&
                    !(weapon && weapon->reloadState) && t - zoomStopTime >= 0.2f;
        img->setEnabled(show);
        // Hidden controls (a third-person view, a result screen) hide it too; the
        // desktop's own crosshair follows this state.
        crosshairVisibleState = show && img->gameObject().activeInHierarchy();
        // A weapon without an aiming crosshair gets a transparent image rather than a disabled
        // one, so crosshairVisibleState does not change on its account.
        img->color.a = weapon && !weapon->showAimingCrosshair ? 0.0f : reticleColor.a;
    }

    // 10 and 11. Use button and use targeting.
    useTargeting(in, weapon, lookFrom, lookDir, t);
}

// Adds one point of need per interval and, once the need is full, hurts the player at
// damageInterval. UpdateHunger and UpdateThirst write lastStep through updateNeed: with an
// interval of 10 and a last step at 100, the next point comes on the first frame after 110.
void FPSPlayer::needStep(bool enabled, float& points, float maxPoints, float interval, float& lastStep,
                         float damageInterval, float& lastDamage, float damageAmt, eng::Ref<eng::Text>& a,
                         eng::Ref<eng::Text>& b, bool hunger) {
    if (!enabled) {
        showWidgets(a, b, false);
        return;
    }
    showWidgets(a, b, true);
    const float t = now();
    if (lastStep + interval < t) {
        if (hunger)
            UpdateHunger(1.0f);
        else
            UpdateThirst(1.0f);
    }
    if (points >= maxPoints && lastDamage + damageInterval < t && hitPoints > 0.0f) {
        // damageAmt is added to the health, so it has to be negative to hurt: -5 at 60 leaves 55.
        // This path bypasses ApplyDamage, so the flash, the death test and the restarted
        // regeneration wait have to follow here.
        HealPlayer(damageAmt, true);
        startPainFlash(PainColor);
        if (hitPoints < 1.0f) Die();
        timeLastDamaged = t;
        lastDamage = t;
    }
}

// Handles one frame of the use button: it notes the press and release, gives up while the player
// is busy, and then treats what the ray meets as a pickup, a follower to command or open ground.
// Update calls it last.
void FPSPlayer::useTargeting(InputControl* in, WeaponBehavior* weapon, eng::Vec3 from, eng::Vec3 dir, float t) {
    const bool useHeld = in && in->useHold;
    auto* walker = FPSWalkerComponent.get();
    const float reach = reachDistance + (walker ? walker->playerHeightMod : 0.0f);
    eng::RaycastHit hit;
    // Each call overwrites the shared hit, so the collider met at the press is kept separately in
    // objToPickup.
    auto castUse = [&] { return eng::Physics::Raycast(world(), from, dir, hit, reach, rayMask) && hit.collider; };

    if (useHeld && !useState) {
        usePressTime = t;
        objToPickup = castUse() ? hit.collider : nullptr;
    } else if (!useHeld && useState) {
        useReleaseTime = t;
    }
    // useState holds the previous frame's button. It is updated after the two tests above, which
    // find the press and the release by the difference.
    useState = useHeld;

    auto* sights = IronsightsComponent.get();
    bool busy = (PlayerWeaponsComponent && PlayerWeaponsComponent->switching) ||
                (sights ? sights->reloading : (weapon && weapon->reloading)) ||
                (weapon && weapon->reloadLastStartTime > 0.0f && t - weapon->reloadLastStartTime < weapon->reloadLastTime);
    if (walker) {
        const bool sprintingForward = walker->sprintActive && walker->inputY > 0.0f;
        // For 0.4 s after a sprint ends the player still counts as busy.
        const bool justStoppedRunning = walker->sprintStopTime > 0.0f && t - walker->sprintStopTime < 0.4f;
        busy = busy || walker->holdingObject || sprintingForward || justStoppedRunning;
    }
    if (busy) {
        if (crosshairTextureState) UpdateReticle(true);
        canBackstab = false;
        // Also updated on this early way out, so a press begun while busy is used up: when the
        // player is free again with the button still down, nothing happens until a new press.
        pickUpBtnState = !useHeld;
        return;
    }

    bool hitSomething = castUse();
    // The brain of a character the ray rests on, directly or through one of its body parts.
    AI* npc = nullptr;
    if (hitSomething && hit.gameObject && hit.gameObject->layer() == layers::kCharacters) {
        npc = hit.gameObject->getComponent<AI>();
        if (!npc)
            if (auto* part = hit.gameObject->getComponent<LocationDamage>()) npc = part->AIComponent.get();
    }
    // A backstab needs a blade and an unaware, living soldier.
    canBackstab = false;
    if (npc && weapon && weapon->meleeSwingDelay > 0.0f && npc->playerIsBehind) {
        CharacterDamage* body = npc->CharacterDamageComponent.get();
        // The brain's own link is preferred; the component on its object stands in when that link
        // is empty.
        if (!body) body = npc->gameObject().getComponent<CharacterDamage>();
        canBackstab = body && body->hitPoints > 0.0f;
    }

    if (hitSomething && hit.gameObject && hit.gameObject->compareTag("Usable")) {
        eng::GameObject* target = hit.gameObject;
        // A pickup normally comes on the frame after release: a press at 5.0 let go at 5.2 counts,
        // provided the ray still meets the collider it met at the press. Holding past 0.4 s is no
        // tap. A second press within 0.4 s of the last release picks up at once, without waiting
        // for its own release.
        if (pickUpBtnState && t - usePressTime < kUseTapTime && usePressTime - useReleaseTime < kUseTapTime &&
            objToPickup == hit.collider) {
            pickUpFrom(*target);
            // Cleared before the test below, so the use button is not offered for a target that
            // the pickup may just have destroyed.
            pickUpBtnState = false;
            if (walker) walker->cancelSprint = true;
            // Together with the emptied objToPickup this uses the tap up, so it cannot take a
            // second item on the next frame.
            usePressTime = -8.0f;
            objToPickup = nullptr;
        }
        if (pickUpBtnState) {
            offerUseButton(target);
            UpdateReticle(false);
        }
    } else if (npc && npc->factionNum == 1 && npc->followOnUse && npc->isActiveAndEnabled()) {
        // A friendly soldier that follows on use: the use button commands it.
        if (useHeld && pickUpBtnState) {
            // Unlike a pickup, the command is given at the press itself, once for each press.
            npc->CommandNPC();
            pickUpBtnState = false;
            if (walker) walker->cancelSprint = true;
        }
        UpdateReticle(false);
    } else {
        // Ground orders need a ray that met nothing within normal reach. They use a longer ray of
        // 500 with its own mask and are at least 0.5 s apart.
        if (!hitSomething && useHeld && pickUpBtnState && t - lastNpcMoveTime_ > 0.5f) {
            // A use press at open ground sends the followers there.
            eng::RaycastHit ground;
            if (eng::Physics::Raycast(world(), from, dir, ground, 500.0f, eng::Physics::DefaultRaycastLayers) && ground.gameObject &&
                ground.gameObject->layer() == layers::kWorld) {
                if (auto* registry = world().findObjectOfType<NPCRegistry>()) registry->MoveFolowingNpcs(ground.point);
                lastNpcMoveTime_ = t;
            }
        }
        if (crosshairTextureState) UpdateReticle(true);
    }
    // In effect "the button was up last frame": a held button is fresh for one frame only, and
    // every action above depends on that.
    pickUpBtnState = !useHeld;
}

// Climbs from the object met by the ray through its parents. Inactive objects and those about to
// be destroyed are passed over, but the climb goes on above them.
void FPSPlayer::pickUpFrom(eng::GameObject& target) {
    // Every pickup on the object or above it takes the tap; one may destroy its object.
    eng::Ref<eng::GameObject> at = &target;
    while (eng::GameObject* cur = at.get()) {
        if (cur->activeInHierarchy() && !cur->isDestroyPending()) {
            if (auto* w = cur->getComponent<WeaponPickup>()) w->PickUpItem();
            // The reference is tested again before each lookup, because the pickup handled just
            // before may have destroyed the object.
            if (auto* h = at ? at->getComponent<HealthPickup>() : nullptr) h->PickUpItem(&gameObject());
            if (auto* a = at ? at->getComponent<AmmoPickup>() : nullptr) a->PickUpItem();
        }
        // Read afresh from the reference instead of trusting the pointer taken before the pickups
        // ran; if the object has gone, the climb ends here.
        cur = at.get();
        at = cur ? cur->parent() : nullptr;
    }
}

// Looks through the parents just as pickUpFrom climbs them, so the button matches what a tap would
// take. A weapon comes first and is marked in every mission; other items only where the mission
// marks them. If nothing matches, the sprite is left as it was.
void FPSPlayer::offerUseButton(eng::GameObject* target) {
    auto* mission = MissionController::live();
    if (!mission) return;
    if (target->getComponentInParent<WeaponPickup>()) {
        mission->SetUseButtonSprite(weaponSprite);
        return;
    }
    if (!mission->marksItemPickups()) return;
    if (target->getComponentInParent<HealthPickup>())
        mission->SetUseButtonSprite(radarSprite);
    else if (auto* ammo = target->getComponentInParent<AmmoPickup>())
        mission->SetUseButtonSprite(ammo->weaponNumber == 10 ? grenadeSprite : amoSprite);
}

ENG_REGISTER_COMPONENT(PainFade) {
    t.field("image", &PainFade::image);
}


// Asked for again on every frame of the fade, so a fade goes on harmlessly when the image is gone.
eng::Image* PainFade::overlay() const { return image ? image.get() : getComponent<eng::Image>(); }

// In spite of the name, the flash starts near full strength and fades away. With length 0.75 and
// alpha 0.8, the alpha is 0.4 at t = 0.375 and 0 from t = 0.75 on; the loop runs on to 2.25 with
// nothing left to see. A length of zero skips the loop and leaves the image transparent.
eng::Sequence PainFade::FadeIn(eng::Color colour, float length) {
    colour.a = eng::mathf::clamp01(colour.a);
    if (auto* img = overlay()) img->color = eng::Color(colour.r, colour.g, colour.b, 0.0f);
    float t = 0.0f;
    while (t < 3.0f * length) {
        t += 1.15f * world().time().deltaTime();
        float left = length > 0.0f ? eng::mathf::clamp01(1.0f - t / length) : 0.0f;
        if (auto* img = overlay()) img->color.a = colour.a * left;
        co_await eng::NextFrame();
    }
}

void PainFade::startFade(eng::Color colour, float length) {
    // A new hit restarts the flash from full strength.
    stopSequence("FadeIn");
    // Started under the same name that is stopped above. If the names differed, an old and a new
    // fade would both write the image's alpha.
    startSequence("FadeIn", FadeIn(colour, length));
}

}  // namespace sf
