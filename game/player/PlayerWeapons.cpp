/*
 * Keeps the weapons the player owns and decides which one is in hand. Slots are indices into
 * weaponOrder, and Awake numbers each weapon by its slot. Update handles a finished quick throw
 * first, then death, then input, and requests go through startSelectWeapon to the SelectWeapon
 * sequence. That sequence asks canSelect, raises `switching`, lowers the old weapon, and lets
 * swapTo activate the new one and deactivate the rest. Quick throws and the grenade display both
 * store the slot to return to in prevWepToGrenIndex.
 */
#include "game/player/PlayerWeapons.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/Ironsights.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

constexpr const char* kEquipped = "equipped";

// Skips a missing or inactive animator, so callers need not check first.
void playAnim(const eng::Ref<eng::Animator>& ref, const std::string& state) {
    eng::Animator* a = ref.get();
    if (a && a->isActiveAndEnabled()) a->Play(state);
}

void stopSound(const eng::Ref<eng::AudioSource>& ref) {
    if (eng::AudioSource* s = ref.get()) s->Stop();
}

}  // namespace

ENG_REGISTER_COMPONENT(PlayerWeapons) {
    t.field("firstWeapon", &PlayerWeapons::firstWeapon);
    t.field("maxWeapons", &PlayerWeapons::maxWeapons);
    t.field("backupWeapon", &PlayerWeapons::backupWeapon);
    t.field("grenadeWeapon", &PlayerWeapons::grenadeWeapon);
    t.field("totalWeapons", &PlayerWeapons::totalWeapons);
    t.field("currentWeapon", &PlayerWeapons::currentWeapon);
    t.field("currentGrenade", &PlayerWeapons::currentGrenade);
    t.field("weaponOrder", &PlayerWeapons::weaponOrder);
    t.field("weaponBehaviors", &PlayerWeapons::weaponBehaviors);
    t.field("grenadeOrder", &PlayerWeapons::grenadeOrder);
    t.field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    t.field("switchTime", &PlayerWeapons::switchTime);
    t.field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    t.field("switching", &PlayerWeapons::switching);
    t.field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    t.field("displayingGrenade", &PlayerWeapons::displayingGrenade);
    t.field("grenDisplayTime", &PlayerWeapons::grenDisplayTime);
    t.field("dropWeapon", &PlayerWeapons::dropWeapon);
    t.field("deadDropped", &PlayerWeapons::deadDropped);
    t.field("changesnd", &PlayerWeapons::changesnd);
    t.field("prevWepToGrenIndex", &PlayerWeapons::prevWepToGrenIndex);
    t.field("pullGrenadeState", &PlayerWeapons::pullGrenadeState);
    t.field("grenadeThrownState", &PlayerWeapons::grenadeThrownState);
    t.field("offhandThrowActive", &PlayerWeapons::offhandThrowActive);
    t.field("GrenadeWeaponBehaviorComponent", &PlayerWeapons::GrenadeWeaponBehaviorComponent);
    t.field("shellParentTime", &PlayerWeapons::shellParentTime);
    t.field("shellDzParentTime", &PlayerWeapons::shellDzParentTime);
    t.field("shellBtParentTime", &PlayerWeapons::shellBtParentTime);
    t.field("gc", &PlayerWeapons::gc);
    t.field("weaponDropObjs", &PlayerWeapons::weaponDropObjs);
    t.field("dropForward", &PlayerWeapons::dropForward);
    t.field("dropForce", &PlayerWeapons::dropForce);
    t.field("dropSpin", &PlayerWeapons::dropSpin);
    t.field("input", &PlayerWeapons::input);
    t.field("player", &PlayerWeapons::player);
    t.field("cameraObj", &PlayerWeapons::cameraObj);
    t.field("aSource", &PlayerWeapons::aSource);
    t.validate([](const PlayerWeapons& w, std::vector<std::string>& errs) {
        if (w.maxWeapons < 1) errs.push_back("maxWeapons must be at least 1");
        // Written as a negated comparison so that NaN is rejected too; `dropForce < 0` would let
        // it through.
        if (!(w.dropForce >= 0)) errs.push_back("dropForce must not be negative");
        if (!(w.dropSpin >= 0)) errs.push_back("dropSpin must not be negative");
    });
    t.op("SelectWeapon", &PlayerWeapons::selectWeaponByName);
    t.op("InitWeapons", &PlayerWeapons::InitWeapons);
    t.op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons);
    t.op("DropWeapon", &PlayerWeapons::DropWeapon);
    t.op("DisplayGrenadeSwitch", &PlayerWeapons::startDisplayGrenadeSwitch);
    t.op("GiveAllWeaponsAndAmmo", &PlayerWeapons::GiveAllWeaponsAndAmmo);
}

// ---- lookups ---------------------------------------------------------------

WeaponBehavior* PlayerWeapons::weaponAt(int index) const {
    // Null stands for an index out of range, an empty slot and an object without a WeaponBehavior
    // alike, so callers check one pointer. An index of -1, used here for "none", is covered as
    // well.
    if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
    eng::GameObject* go = weaponOrder[static_cast<std::size_t>(index)].get();
    return go ? go->getComponent<WeaponBehavior>() : nullptr;
}

bool PlayerWeapons::owns(int index) const {
    WeaponBehavior* w = weaponAt(index);
    return w && w->haveWeapon;
}

// The walker, the sights and the camera controller are reached through the player and may be null,
// so each use checks.
FPSRigidBodyWalker* PlayerWeapons::walker() const {
    FPSPlayer* p = player.get();
    return p ? p->FPSWalkerComponent.get() : nullptr;
}

Ironsights* PlayerWeapons::sights() const {
    FPSPlayer* p = player.get();
    return p ? p->IronsightsComponent.get() : nullptr;
}

CameraControl* PlayerWeapons::cameraControl() const {
    FPSPlayer* p = player.get();
    return p ? p->CameraControlComponent.get() : nullptr;
}

bool PlayerWeapons::sprinting() const {
    FPSRigidBodyWalker* body = walker();
    // Crawling counts as sprinting here, so a switch while crawling plays the sprint animation on
    // the old weapon.
    return body && (body->sprintActive || body->proneMove);
}

float PlayerWeapons::now() const { return static_cast<float>(world().time().time()); }

// Fills in only what is still empty, so references set in the scene win. The player comes first
// because the input and the camera fall back on it. Update calls this again each frame, which
// picks up companions that appear later.
void PlayerWeapons::findCompanions() {
    if (!player) {
        if (auto* p = gameObject().getComponentInParent<FPSPlayer>()) player = p;
        else player = world().findObjectOfType<FPSPlayer>(true);
    }
    if (!input) {
        if (auto* i = gameObject().getComponentInParent<InputControl>()) input = i;
        else if (FPSPlayer* p = player.get(); p && p->InputComponent) input = p->InputComponent;
        else input = world().findObjectOfType<InputControl>(true);
    }
    if (!cameraObj) {
        // Without a player's camera, the parent object stands in as the origin for dropped
        // weapons.
        if (FPSPlayer* p = player.get(); p && p->cameraObj) cameraObj = p->cameraObj;
        else cameraObj = gameObject().parent();
    }
    if (!aSource) aSource = gameObject().getComponent<eng::AudioSource>();
    if (!gc) gc = GameController::instance;
}

// ---- creation --------------------------------------------------------------

void PlayerWeapons::Awake() {
    findCompanions();
    // The list is a registered field and may arrive filled, so it is rebuilt from the children to
    // avoid duplicates.
    weaponBehaviors.clear();
    for (WeaponBehavior* w : gameObject().getComponentsInChildren<WeaponBehavior>(true)) weaponBehaviors.push_back(w);
    for (std::size_t i = 0; i < weaponOrder.size(); ++i) {
        if (!weaponOrder[i]) {
            eng::Log::write("PlayerWeapons: weaponOrder[" + std::to_string(i) + "] of \"" + gameObject().name() +
                            "\" is empty");
            continue;
        }
        if (WeaponBehavior* w = weaponAt(static_cast<int>(i))) {
            // The slot number must be set before setGrenade below, which copies weaponNumber into
            // grenadeWeapon.
            w->weaponNumber = static_cast<int>(i);
            if (!w->PlayerWeaponsComponent) w->PlayerWeaponsComponent = this;
        } else {
            eng::Log::write("PlayerWeapons: weaponOrder[" + std::to_string(i) + "] \"" + weaponOrder[i]->name() +
                            "\" has no WeaponBehavior");
        }
    }

    currentGrenade = 0;
    setGrenade(0);

    // Ownership has to be loaded before the first weapon is chosen, since owns() reads haveWeapon.
    // If the first weapon is not owned, slot 0 is drawn.
    InitWeapons();
    // The weapon drawn at start is chosen before the backup flags are set, like the
    // rest of the set-up order; the flags only matter to later drops and counts.
    startSelectWeapon(owns(firstWeapon) ? firstWeapon : 0);

    if (WeaponBehavior* backup = weaponAt(backupWeapon)) {
        backup->droppable = false;
        backup->addsToTotalWeaps = false;
    }
    // Counted after the flags above, so the backup weapon is left out of the total.
    UpdateTotalWeapons();
}

void PlayerWeapons::OnDisable() {
    // Deactivation stops a running switch; an unfinished one must not lock out later ones.
    switching = false;
}

void PlayerWeapons::setGrenade(int grenadeIndex) {
    // An invalid index or a slot without a weapon leaves the previous grenade selected.
    if (grenadeIndex < 0 || grenadeIndex >= static_cast<int>(grenadeOrder.size())) return;
    eng::GameObject* go = grenadeOrder[static_cast<std::size_t>(grenadeIndex)].get();
    WeaponBehavior* w = go ? go->getComponent<WeaponBehavior>() : nullptr;
    if (!w) return;
    GrenadeWeaponBehaviorComponent = w;
    // This is a slot in weaponOrder, not the position in grenadeOrder, so it can go straight to
    // startSelectWeapon.
    grenadeWeapon = w->weaponNumber;
}

void PlayerWeapons::InitWeapons() {
    for (auto& ref : weaponBehaviors)
        if (WeaponBehavior* w = ref.get()) {
            // Ownership comes from the stored configuration: a weapon is owned when the value
            // under its key is exactly "equipped".
            const bool owned = GameConfiguration::GetStringGameKeyValue(w->weaponKey) == kEquipped;
            w->InitWeaponAttributes(owned);
            w->haveWeapon = owned;
        }
}

void PlayerWeapons::UpdateTotalWeapons() {
    int n = 0;
    // Counts owned weapons that take up a place, walking the slots and not weaponBehaviors, so a
    // child weapon without a slot is left out.
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (WeaponBehavior* w = weaponAt(i); w && w->haveWeapon && w->addsToTotalWeaps) ++n;
    totalWeapons = n;
}

void PlayerWeapons::GiveAllWeaponsAndAmmo() {
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (WeaponBehavior* w = weaponAt(i)) {
            w->haveWeapon = true;
            w->ammo = w->maxAmmo;
        }
    // haveWeapon was changed directly, so the total has to be brought up to date.
    UpdateTotalWeapons();
}

// ---- switching -------------------------------------------------------------

bool PlayerWeapons::canSelect(int index, bool isOffhandThrow, bool endOffhandThrow) const {
    // One switch at a time: a second request during the wait is refused, not queued.
    if (switching) return false;
    WeaponBehavior* target = weaponAt(index);
    if (!target) return false;
    // Slot 0 can be selected without being owned. SelectWeapon clears its haveWeapon when another
    // weapon is chosen, and dropImpl relies on it as the last resort.
    if (!target->haveWeapon && index != 0) return false;
    // A weapon left out of cycling can still be drawn for a quick throw.
    if (!target->cycleSelect && !isOffhandThrow) return false;
    // A walker that lowers the gun refuses switches, except the way back from a quick
    // throw and putting away a throwable that is empty.
    if (FPSRigidBodyWalker* body = walker(); body && body->hideWeapon && !endOffhandThrow) {
        WeaponBehavior* cur = currentWeaponBehavior();
        const bool emptyThrowable = cur && !cur->doReload && !cur->nonReloadWeapon && cur->ammo <= 0;
        if (!emptyThrowable) return false;
    }
    // The way back from a quick throw skips these checks, because Update asks for it while
    // pullGrenadeState is still up.
    if (!endOffhandThrow) {
        if (pullGrenadeState) return false;
        if (WeaponBehavior* cur = currentWeaponBehavior(); cur && cur->pullAnimState && !isOffhandThrow) return false;
    }
    return true;
}

void PlayerWeapons::startSelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
    // Sequences run on an active object, so a request made while inactive is dropped.
    if (!gameObject().activeInHierarchy()) return;
    startSequence("SelectWeapon", SelectWeapon(index, isOffhandThrow, endOffhandThrow));
}

void PlayerWeapons::abortReload(WeaponBehavior& w) {
    // The flag and the sequence are both checked, since either one alone means there is something
    // to clean up.
    if (!w.reloading && !w.isSequenceRunning("Reload")) return;
    w.stopSequence("Reload");
    // Weapons that load less than a full clip per step return to the neutral animation and lose
    // their count of loaded rounds; others just have the sequence stopped.
    if (w.bulletsToReload != w.bulletsPerClip) {
        playAnim(w.weaponAnimator, "Neutral");
        w.bulletsReloaded = 0;
    }
    w.reloading = false;
    // The sights keep a reload flag of their own that blocks the aim pose. Left up, it would stop
    // the next weapon from aiming.
    if (Ironsights* s = sights()) s->reloading = false;
}

eng::Sequence PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
    if (!canSelect(index, isOffhandThrow, endOffhandThrow)) co_return;
    // Raised before the wait so that canSelect refuses overlapping requests. It comes down at the
    // end of this sequence, or in OnDisable if the sequence is cut short.
    switching = true;
    // Read once before the wait, so the 0.2 s spent there cannot change which branches below are
    // taken.
    const float levelTime = world().time().timeSinceLevelLoad();

    // Choosing another weapon gives up slot 0, so cycling no longer stops there; canSelect still
    // admits it by direct request.
    if (index != 0)
        if (WeaponBehavior* w0 = weaponAt(0)) w0->haveWeapon = false;

    // Ends the aim before the weapon changes, so the sights start back towards the normal view
    // during the wait.
    if (FPSPlayer* p = player.get()) p->zoomed = false;
    // Weapons of this game carry no flashlight, so there is none to switch off.
    eng::Ref<WeaponBehavior> outgoing = currentWeaponBehavior();
    if (WeaponBehavior* out = outgoing.get()) abortReload(*out);
    // The ready time of the new weapon runs from here, so the wait below is part of it.
    switchTime = now();

    // Sound and animations are skipped in the first second of a level, for quick throws and during
    // the grenade display. DisplayGrenadeSwitch keeps its flag up until it has asked for the way
    // back, so that is quiet too.
    if (levelTime > 1 && !isOffhandThrow && !displayingGrenade) {
        playSwitchSound();
        // With no weapon in hand, the camera animation is taken from the incoming weapon.
        WeaponBehavior* camSource = outgoing ? outgoing.get() : weaponAt(index);
        if (camSource) playAnim(camSource->cameraAnimator, "CamSwitch");
        if (WeaponBehavior* out = outgoing.get()) playAnim(out->weaponAnimator, sprinting() ? "SprintBack" : "Switch");
    }

    // In the first two seconds there is no wait and no lowering, so the starting weapon appears
    // without a switch.
    const bool late = levelTime > 2;
    if (late) {
        // The sights lower the weapon during the wait; a quick throw comes from further down.
        if (Ironsights* s = sights()) s->lowerForSwitch(isOffhandThrow ? 1.2f : 0.4f);
        co_await eng::Wait(0.2);
    }

    swapTo(index, isOffhandThrow, late);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::selectedWeapon, index);
    switching = false;
}

void PlayerWeapons::swapTo(int index, bool isOffhandThrow, bool late) {
    eng::GameObject* next = index >= 0 && index < static_cast<int>(weaponOrder.size())
                                ? weaponOrder[static_cast<std::size_t>(index)].get()
                                : nullptr;
    if (!next) return;  // removed during the wait
    // Activated before anything is played on it, because playAnim ignores an inactive animator.
    next->setActive(true);
    currentWeapon = index;
    // The vitals, the sights and the camera controller read the weapon in hand from
    // this inventory, so they follow currentWeapon on their own.
    if (WeaponBehavior* w = next->getComponent<WeaponBehavior>()) {
        w->isOffhandThrow = isOffhandThrow;
        // Back-dates the switch by half a second so a thrown weapon is ready sooner: with a ready
        // time of 0.6 s, just over 0.1 s is left from here.
        if (isOffhandThrow) switchTime = now() - 0.5f;
        w->InitializeWeapon();
        // Puts the gun holder 0.3 below its rest position and clears the drop set before the wait;
        // the sights then ease it up.
        if (Ironsights* s = sights()) s->raiseAfterSwitch(0.3f);
        const char* anim = late ? "SwitchReverse" : "IdleForward";
        // Sprinting replaces either of the two entrance animations.
        if (FPSRigidBodyWalker* body = walker(); body && body->sprintActive) anim = "SprintBack";
        playAnim(w->weaponAnimator, anim);
    }
    for (std::size_t i = 0; i < weaponOrder.size(); ++i) {
        eng::GameObject* go = weaponOrder[i].get();
        if (!go || go == next) continue;
        if (WeaponBehavior* w = go->getComponent<WeaponBehavior>()) w->isOffhandThrow = false;
        // Holstered weapons are switched off, so nothing of them shows or runs.
        go->setActive(false);
    }
}

void PlayerWeapons::playSwitchSound() {
    if (changesnd.empty()) return;
    // An inactive source cannot play, so the clip is then placed at this object's position
    // instead.
    if (eng::AudioSource* s = aSource.get(); s && s->isActiveAndEnabled()) {
        s->PlayOneShot(changesnd, 1.0f);
        return;
    }
    eng::AudioSource::PlayClipAtPoint(world(), changesnd, transform().position(), 1.0f);
}

// Walks the slots from `from` in steps of 1 or -1, wrapping at both ends, and returns the first
// one that is owned and open to cycling, or -1 if there is none. `from` itself is never returned.
int PlayerWeapons::nextSelectable(int from, int step, bool skipBackup) const {
    const int n = static_cast<int>(weaponOrder.size());
    if (n == 0) return -1;
    for (int k = 1; k < n; ++k) {
        // In C++ the remainder of a negative number is negative, hence the added n: with 5 slots,
        // from 0 and step -1, -1 % 5 is -1, and -1 + 5 gives slot 4.
        int i = ((from + step * k) % n + n) % n;
        if (i == from) continue;
        if (skipBackup && i == backupWeapon) continue;
        WeaponBehavior* w = weaponAt(i);
        if (w && w->haveWeapon && w->cycleSelect) return i;
    }
    return -1;
}

// ---- grenades --------------------------------------------------------------

eng::Sequence PlayerWeapons::DisplayGrenadeSwitch() {
    // The chosen grenade is shown for one second before the previous weapon is asked for.
    co_await eng::Wait(1.0);
    // Requested while displayingGrenade is still up, which is what keeps the return switch silent.
    startSelectWeapon(prevWepToGrenIndex);
    displayingGrenade = false;
}

void PlayerWeapons::startDisplayGrenadeSwitch() {
    if (!gameObject().activeInHierarchy()) return;
    startSequence("DisplayGrenadeSwitch", DisplayGrenadeSwitch());
}

void PlayerWeapons::selectNextGrenade() {
    const int n = static_cast<int>(grenadeOrder.size());
    if (n == 0) return;
    // A grenade can be shown when it is owned and has at least one left.
    auto usable = [this](int g) {
        eng::GameObject* go = grenadeOrder[static_cast<std::size_t>(g)].get();
        WeaponBehavior* w = go ? go->getComponent<WeaponBehavior>() : nullptr;
        return w && w->haveWeapon && w->ammo >= 1;
    };
    int chosen = 0;  // nothing usable: back to the first throwable
    // Runs up to and including n, so the current grenade is tried last: with 3 grenades and the
    // current one at 1, the order is 2, 0, 1.
    for (int k = 1; k <= n; ++k) {
        int g = (currentGrenade + k) % n;
        if (usable(g)) {
            chosen = g;
            break;
        }
    }
    currentGrenade = chosen;
    setGrenade(chosen);
    if (!usable(chosen)) return;
    // When a grenade is already being shown the old value is kept; overwriting it would make the
    // display return to the grenade itself.
    if (currentWeapon != grenadeWeapon) prevWepToGrenIndex = currentWeapon;
    // Set before the switch is requested, since SelectWeapon reads it to leave out sound and
    // animations.
    displayingGrenade = true;
    grenDisplayTime = now();
    startSelectWeapon(grenadeWeapon);
    startDisplayGrenadeSwitch();
}

// A quick throw whose grenade button is up again with nothing in flight counts as over
// even when the grenade weapon never reported a throw (released too early, no grenades
// left): the player must not be left holding it. A pull still showing is released by
// the weapon this same frame, and a release throw goes even while switching back.
void PlayerWeapons::finishUnreportedThrow() {
    if (!pullGrenadeState || !offhandThrowActive || grenadeThrownState || switching) return;
    InputControl* in = input.get();
    if (!in || in->grenadeHold || currentWeapon != grenadeWeapon) return;
    WeaponBehavior* g = currentWeaponBehavior();
    if (g && (g->shooting || g->isSequenceRunning("FireOneShot"))) return;
    grenadeThrownState = true;
}

// ---- dropping --------------------------------------------------------------

void PlayerWeapons::DropWeapon(int weapon) { dropImpl(weapon, true); }

// Gives back the weapon lost at death and draws it again. The stored slot is cleared before the
// check, so this works once per drop; with nothing stored it returns false.
bool PlayerWeapons::restoreDroppedAtDeath() {
    WeaponBehavior* w = weaponAt(droppedAtDeath);
    const int weapon = droppedAtDeath;
    droppedAtDeath = -1;
    if (!w) return false;
    // Ownership must come back before the selection, because canSelect refuses a weapon that is
    // not owned.
    w->haveWeapon = true;
    UpdateTotalWeapons();
    startSelectWeapon(weapon);
    return true;
}

bool PlayerWeapons::dropImpl(int weapon, bool selectAnother) {
    WeaponBehavior* w = weaponAt(weapon);
    // Refused drops return before anything has changed, and the result lets Update record only a
    // drop that took place.
    if (!w || !w->haveWeapon || !w->droppable) return false;
    w->haveWeapon = false;
    stopSound(w->aSource);
    stopSound(w->firefx);
    stopSound(w->otherfx);
    UpdateTotalWeapons();
    spawnDropObject(weapon);
    if (selectAnother) {
        dropWeapon = true;
        // Looks for a replacement in three stages: another weapon apart from the backup, then the
        // backup as well, and finally slot 0, which needs no ownership.
        int next = nextSelectable(weapon, 1, true);
        if (next < 0) next = nextSelectable(weapon, 1, false);
        startSelectWeapon(next < 0 ? 0 : next);
        dropWeapon = false;
    }
    return true;
}

void PlayerWeapons::spawnDropObject(int weapon) {
    // weaponDropObjs runs parallel to weaponOrder. A slot without an entry still loses its weapon,
    // but no object appears in the world.
    if (weapon < 0 || weapon >= static_cast<int>(weaponDropObjs.size())) return;
    eng::GameObject* original = weaponDropObjs[static_cast<std::size_t>(weapon)].get();
    if (!original) return;
    eng::Transform& cam = cameraObj ? cameraObj->transform() : transform();
    eng::GameObject& drop = world().instantiate(*original);
    drop.transform().setPosition(cam.position() + cam.forward() * dropForward);
    drop.transform().setRotation(cam.rotation());
    // The copy may come from an inactive template, so it is switched on explicitly.
    drop.setActive(true);
    if (auto* body = drop.getComponent<eng::Rigidbody>()) {
        auto& rnd = world().random();
        // A negative setting would turn the range below upside down; the absolute value keeps it
        // running from low to high.
        const float dropSpin = std::fabs(this->dropSpin);
        body->AddForce(cam.forward() * dropForce, eng::ForceMode::Impulse);
        body->AddTorque(eng::Vec3{rnd.range(-dropSpin, dropSpin), rnd.range(-dropSpin, dropSpin),
                                  rnd.range(-dropSpin, dropSpin)},
                        eng::ForceMode::Impulse);
    }
}

// ---- every frame -----------------------------------------------------------

void PlayerWeapons::Update() {
    findCompanions();
    InputControl* in = input.get();
    FPSPlayer* fp = player.get();

    // Must come before the check below: it raises grenadeThrownState, which is then handled in
    // this same frame.
    finishUnreportedThrow();
    // End of a quick throw: back to the weapon held before it.
    if (grenadeThrownState) {
        // Passing endOffhandThrow lets this switch through although pullGrenadeState is lowered
        // only afterwards.
        startSelectWeapon(prevWepToGrenIndex, false, true);
        pullGrenadeState = false;
        grenadeThrownState = false;
        offhandThrowActive = false;
    }

    // Death drops the weapon in hand, once per life.
    if (fp) {
        if (fp->hitPoints < 1) {
            if (!deadDropped) {
                if (WeaponBehavior* w = currentWeaponBehavior()) {
                    // dropImpl refuses weapons that are not droppable, such as the backup weapon
                    // marked in Awake, so death lifts the restriction on the weapon in hand.
                    w->droppable = true;
                    if (eng::GameObject* flash = w->muzzleFlash.get()) flash->setActive(false);
                }
                // Stops the following frames of the same death from dropping the replacement
                // weapons one after another; it clears once hit points are back to 1 or more.
                deadDropped = true;
                const int held = currentWeapon;
                // The slot is copied beforehand because the drop also asks for another weapon,
                // which changes currentWeapon. restoreDroppedAtDeath uses the stored slot.
                if (dropImpl(held, true)) droppedAtDeath = held;
            }
        } else {
            deadDropped = false;
        }
    }

    // The end of a throw and the drop at death are handled above, so they work without an input
    // component.
    if (!in) return;
    const auto& time = world().time();
    bool ready = time.timeSinceLevelLoad() > 2 && time.timeScale > 0 && !switching && !in->toggleCameraHold;
    // No switching while running in the air or carrying an object.
    if (FPSRigidBodyWalker* body = walker();
        body && ((!body->grounded && body->sprintActive) || body->holdingObject))
        ready = false;
    // A living player cannot switch while the weapon is shooting.
    if (WeaponBehavior* w = currentWeaponBehavior(); w && w->shooting && fp && fp->hitPoints >= 1) ready = false;
    if (!ready) return;

    // Quick throw: hold the grenade button to pull, release to throw.
    if (in->grenadeHold && !pullGrenadeState) {
        CameraControl* cam = cameraControl();
        WeaponBehavior* gren = GrenadeWeaponBehaviorComponent.get();
        // Checks that the grenade slot still holds this weapon, since the slot number and the
        // reference are separate fields that can be set apart.
        if (gren && gren->haveWeapon && weaponAt(grenadeWeapon) == gren && !(cam && cam->rotating)) {
            if (WeaponBehavior* cur = currentWeaponBehavior()) cur->CancelWeaponPull(false);
            // Remembered before the switch, as the slot to return to when the throw is over.
            prevWepToGrenIndex = currentWeapon;
            offhandThrowActive = true;
            // Requested before pullGrenadeState goes up, because canSelect refuses a switch while
            // that flag is set.
            startSelectWeapon(grenadeWeapon, true, false);
            pullGrenadeState = true;
            return;
        }
    }

    if (in->selectGrenPress) {
        // The press is used up here, so one press moves on by one grenade.
        in->selectGrenPress = false;
        selectNextGrenade();
        return;
    }

    const bool next = in->selectNextPress || in->mouseWheel > 0;
    const bool prev = in->selectPrevPress || in->mouseWheel < 0;
    if (next || prev) {
        // If both directions are asked for in one frame, forward wins.
        int target = nextSelectable(currentWeapon, next ? 1 : -1, dropWeapon);
        if (target >= 0) startSelectWeapon(target);
        // Cleared even when no other weapon was found, so the press does not linger and act later.
        in->selectNextPress = false;
        in->selectPrevPress = false;
        return;
    }

    // Pointers to the flags let the loop clear the one it handles; the position in the array is
    // the weapon slot.
    bool* keys[10] = {&in->selectWeap0Press, &in->selectWeap1Press, &in->selectWeap2Press, &in->selectWeap3Press,
                      &in->selectWeap4Press, &in->selectWeap5Press, &in->selectWeap6Press, &in->selectWeap7Press,
                      &in->selectWeap8Press, &in->selectWeap9Press};
    for (int k = 0; k < 10; ++k) {
        if (!*keys[k]) continue;
        *keys[k] = false;
        // Pressing the key of the weapon in hand does nothing. A number beyond the last slot is
        // turned away by canSelect, and when several keys are down the lowest number wins.
        if (k != currentWeapon) startSelectWeapon(k);
        return;
    }
}

}  // namespace sf
