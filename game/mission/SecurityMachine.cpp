/*
 * Takes a security machine or door from locked to open and, for main gates, closed again. A player
 * entering the trigger registers a locked machine with the story controller, or is offered the
 * open button when it is unlocked. UnlockedSecurity only raises flags; Update reads them each
 * frame, turns the leaves and calls finishUnlock, which reports to the story controller.
 * AfterUnLockMachine then starts a timed sequence for a main gate, which raises closeDoor for
 * Update to act on. Story controller and HUD may both be absent.
 */
#include "game/mission/SecurityMachine.hpp"

#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "game/mission/DeviceCommon.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/MapCanvasController.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/menu/GenericPopUp.hpp"

namespace sf {

ENG_REGISTER_ENUM(DoorType, {"MainGate", 0}, {"SimpleDoor", 1});

ENG_REGISTER_COMPONENT(SecurityMachine) {
    t.field("waitTime", &SecurityMachine::waitTime);
    t.field("doorNum", &SecurityMachine::doorNum);
    t.field("nextStageNum", &SecurityMachine::nextStageNum);
    t.field("isObjectiveMachine", &SecurityMachine::isObjectiveMachine);
    t.field("objectiveIndex", &SecurityMachine::objectiveIndex);
    t.field("isDoor", &SecurityMachine::isDoor);
    t.field("movingObject", &SecurityMachine::movingObject);
    t.field("targetPositionLeftDoor", &SecurityMachine::targetPositionLeftDoor);
    t.field("targetPositionRightDoor", &SecurityMachine::targetPositionRightDoor);
    t.field("cameraPos", &SecurityMachine::cameraPos);
    t.field("thirdPersonPos", &SecurityMachine::thirdPersonPos);
    t.field("speed", &SecurityMachine::speed);
    t.field("count", &SecurityMachine::count);
    t.field("animOffset", &SecurityMachine::animOffset);
    t.field("objectsToActive", &SecurityMachine::objectsToActive);
    t.field("objectsToDeActive", &SecurityMachine::objectsToDeActive);
    t.field("initialPositionLeftDoor", &SecurityMachine::initialPositionLeftDoor);
    t.field("initialPositionRightDoor", &SecurityMachine::initialPositionRightDoor);
    t.field("ui", &SecurityMachine::ui);
    t.field("isUnLocked", &SecurityMachine::isUnLocked);
    t.field("isRegisteredToGC", &SecurityMachine::isRegisteredToGC);
    t.field("isMoving", &SecurityMachine::isMoving);
    t.field("openDoorAgain", &SecurityMachine::openDoorAgain);
    t.field("readyToBeOpened", &SecurityMachine::readyToBeOpened);
    t.field("closeDoor", &SecurityMachine::closeDoor);
    t.field("myCollider", &SecurityMachine::myCollider);
    t.field("doorName", &SecurityMachine::doorName);
    t.op("InitMachine", &SecurityMachine::InitMachine);
    t.op("UnlockedSecurity", &SecurityMachine::UnlockedSecurity);
    t.op("IsSecurityUnlocked", &SecurityMachine::IsSecurityUnlocked);
    t.op("SetSecurityMachineStatus", &SecurityMachine::SetSecurityMachineStatus);
    t.op("GetCamTransform", &SecurityMachine::GetCamTransform);
    t.op("GetCharacterTransform", &SecurityMachine::GetCharacterTransform);
    t.op("GetAnimOffset", &SecurityMachine::GetAnimOffset);
    t.op("AfterUnLockMachine", &SecurityMachine::AfterUnLockMachine);
    t.op("ActiveDeactiveObjects", &SecurityMachine::ActiveDeactiveObjects);
    t.validate([](const SecurityMachine& m, std::vector<std::string>& errs) {
        if (m.speed < 0) errs.push_back("speed is " + std::to_string(m.speed) + "; a door cannot turn backwards");
        if (m.isObjectiveMachine && m.objectiveIndex < 1)
            errs.push_back("objectiveIndex is " + std::to_string(m.objectiveIndex) + "; objectives count from 1");
        if (m.isDoor && !m.movingObject) errs.push_back("isDoor is set but movingObject is empty");
    });
}

namespace {

const std::string kGameSavedKey = "gameSaved";
constexpr float kOpenRadarDistance = 200.0f;
constexpr float kOpenFarClip = 100.0f;
// Leaf rotations closer than this (degrees) count as reached.
constexpr float kReachedDegrees = 1e-3f;

// Gives null for an empty object or a missing child, so a door with one leaf is handled like any
// other.
eng::GameObject* child(eng::GameObject* go, std::size_t i) {
    return go && i < go->children().size() ? go->children()[i] : nullptr;
}

// Turns `leaf` toward `target` by at most `maxDegrees`; true once there.
bool turnToward(eng::GameObject* leaf, eng::Quat target, float maxDegrees) {
    // A missing leaf never counts as arrived, so callers have to decide for themselves what an
    // absent leaf means.
    if (!leaf) return false;
    auto& t = leaf->transform();
    eng::Quat next = eng::Quat::rotateTowards(t.localRotation(), target, maxDegrees);
    // Snaps onto the exact target once within the tolerance. The closing test in Update compares a
    // rotation component with exactly zero and relies on this.
    if (eng::Quat::angle(next, target) < kReachedDegrees) next = target;
    t.setLocalRotation(next);
    return eng::Quat::angle(t.localRotation(), target) < kReachedDegrees;
}

// An empty target reads as the identity rotation, the same one that closing turns the leaves to.
eng::Quat localRotationOf(const eng::Ref<eng::GameObject>& go) {
    return go ? go->transform().localRotation() : eng::Quat::identity();
}

// The open radar's range, on every radar panel (shown or not).
void widenRadar(eng::World& w) {
    for (auto* radar : w.findObjectsOfType<MapCanvasController>(true)) radar->radarDistance = kOpenRadarDistance;
}

}  // namespace

// ---- lifecycle ----

void SecurityMachine::Awake() {
    myCollider = getComponent<eng::BoxCollider>();
    InitMachine();
}

void SecurityMachine::Start() {
    if (!ui) ui = UIController::instanse;
}

// Clears the run-time flags even if the scene stored them as set; closeDoor, openDoorAgain and
// readyToBeOpened keep their values.
void SecurityMachine::InitMachine() {
    isUnLocked = false;
    isRegisteredToGC = false;
    isMoving = false;
    if (!isDoor) return;
    // The order of the children matters: the first is the right leaf, the second the left, which
    // only a main gate uses.
    initialPositionRightDoor = child(movingObject.get(), 0);
    if (doorName == DoorType::MainGate) initialPositionLeftDoor = child(movingObject.get(), 1);
}

GameController* SecurityMachine::story() const { return GameController::instance.get(); }

// Prefers the stored reference and falls back to the live HUD when it is empty. The result can
// still be null.
UIController* SecurityMachine::hud() const {
    if (auto* u = ui.get()) return u;
    return UIController::instanse.get();
}

// Runs up to three steps in order: finish an unlock, close, open again. The flags choose which of
// them act in a frame.
void SecurityMachine::Update() {
    // Degrees allowed this frame: a speed of 60 over 0.02 s gives 1.2, so a leaf needs 75 such
    // frames for 90 degrees.
    const float step = speed * world().time().deltaTime();
    UIController* u = hud();

    if (isDoor && isUnLocked && isMoving) {
        eng::Log::write("opening 1");
        // For a main gate the enabled source doubles as a marker: once the opening sound is on,
        // this block is skipped on later frames.
        if (auto* gate = devices::hudAudio(u, devices::kGateOpeningSound); gate && !gate->enabled()) {
            if (doorName == DoorType::MainGate) {
                devices::setHudAudio(u, devices::kHackingSound, false);
                gate->setEnabled(true);
            } else {
                devices::setHudAudio(u, devices::kSimpleDoorSound, true);
            }
        }
        // Until the leaf arrives nothing is reported; finishUnlock then clears isMoving, so this
        // branch stops running.
        if (rotateOpen(step)) finishUnlock();
    } else if (!isDoor && isUnLocked) {
        finishUnlock();
        // A machine without a door has nothing to turn, so it finishes in one frame. Hiding it
        // keeps the unlock from being reported again on the next one.
        gameObject().setActive(false);
        return;
    }

    // Both leaves turn back to the identity rotation, which is therefore the closed pose whatever
    // rotation the scene gave them.
    if (closeDoor) {
        eng::Log::write("closing");
        turnToward(initialPositionRightDoor.get(), eng::Quat::identity(), step);
        turnToward(initialPositionLeftDoor.get(), eng::Quat::identity(), step);
        auto* leaf = initialPositionRightDoor.get();
        // The right leaf alone decides that the door is closed, and a door without one counts as
        // closed at once.
        if (!leaf || leaf->transform().localRotation().y == 0.0f) {
            devices::setHudAudio(u, devices::kGateClosingSound, false);
            closeDoor = false;
            // UnlockedSecurity switched the collider off; with it back on, the player can trigger
            // the machine again.
            if (auto* c = myCollider.get()) c->setEnabled(true);
            // An objective machine stays active and unlocked after closing, so the next entry
            // offers the open button. Others are hidden here.
            if (!isObjectiveMachine) {
                gameObject().setActive(false);
                return;
            }
        }
    }

    if (isUnLocked && openDoorAgain) {
        eng::Log::write("opening 2");
        // The collider stays off while the door reopens; for a main gate the next close turns it
        // on again.
        if (auto* c = myCollider.get()) c->setEnabled(false);
        if (rotateOpen(step)) {
            openDoorAgain = false;
            // Runs the follow-up steps without finishUnlock, so reopening does not complete the
            // objective a second time.
            AfterUnLockMachine();
        }
    }
}

bool SecurityMachine::rotateOpen(float maxDegrees) {
    // A door without leaves has nothing to turn: it counts as open at once.
    bool open = initialPositionRightDoor
                    ? turnToward(initialPositionRightDoor.get(), localRotationOf(targetPositionRightDoor), maxDegrees)
                    : true;
    // The left leaf turns by the same step, but its progress is not part of the result.
    if (doorName == DoorType::MainGate && initialPositionLeftDoor)
        turnToward(initialPositionLeftDoor.get(), localRotationOf(targetPositionLeftDoor), maxDegrees);
    return open;
}

// Shared end of both unlock paths. The objective is completed before the machine is unregistered,
// and both are skipped when there is no story controller.
void SecurityMachine::finishUnlock() {
    devices::deactivateMapMarker(gameObject());
    isUnLocked = true;
    AfterUnLockMachine();
    if (GameController* gc = story()) {
        if (isObjectiveMachine) gc->CompleteObjective(objectiveIndex);
        gc->UnRegisterThisSecurityMachine(this);
    }
    isMoving = false;
}

// ---- player in the trigger ----

void SecurityMachine::OnTriggerEnter(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    GameController* gc = story();
    UIController* u = hud();

    if (doorNum == 0) {
        widenRadar(world());
        if (auto* cam = eng::Camera::main(world())) cam->farClipPlane = kOpenFarClip;
    }
    if (doorNum == 2 && GameConfiguration::GetIntegerGameKeyValue(kGameSavedKey) == 0 && u)
        eng::show(u->saveGamePopup.get(), true);
    // A negative nextStageNum means no stage is shown, and the sign is tested before the cast to
    // an unsigned type. With five stages, 4 is accepted and 5 is ignored.
    if (gc && nextStageNum >= 0 && static_cast<std::size_t>(nextStageNum) < gc->stage.size())
        eng::show(gc->stage[static_cast<std::size_t>(nextStageNum)].get(), true);

    // Returns before registering, so this door cannot reach the story controller until the third
    // objective is done. The test is repeated on each entry.
    if (doorNum == 2 && !objectiveThreeComplete()) {
        showBlockedPopup();
        return;
    }
    if (!isUnLocked) {
        // A second player collider entering the same trigger must not register the machine twice;
        // OnTriggerExit clears the flag for the next visit.
        if (isRegisteredToGC) return;
        isRegisteredToGC = true;
        if (gc) gc->RegisterThisSecurityMachineAttributes(this, cameraPos.get(), thirdPersonPos.get(), myCollider.get(),
                                                          count);
        return;
    }
    readyToBeOpened = true;
    if (u) eng::show(u->btn_openDoorBtn.get(), true);
}

// Unregisters on each exit, so a machine the player has walked away from does not stay registered.
void SecurityMachine::OnTriggerExit(eng::Collider& other) {
    if (!devices::isPlayer(other)) return;
    UIController* u = hud();
    isRegisteredToGC = false;
    if (auto* gc = story()) gc->UnRegisterThisSecurityMachine(this);
    if (isUnLocked) {
        readyToBeOpened = false;
        if (u) eng::show(u->btn_openDoorBtn.get(), false);
    }
    if (doorNum == 1 && GameConfiguration::GetIntegerGameKeyValue(kGameSavedKey) == 0 && u)
        eng::show(u->saveGamePopup.get(), false);
}

// Asks the story controller's level first, then the global one. With neither, the answer is false
// and door 2 stays blocked.
bool SecurityMachine::objectiveThreeComplete() const {
    GameController* gc = story();
    LevelController* level = gc ? gc->level.get() : nullptr;
    if (!level) level = LevelController::instance.get();
    if (!level) return false;
    const auto& objectives = level->objectives;
    // The size is checked before index 2, the third objective, is read: a level with two
    // objectives gives false.
    return objectives.size() >= 3 && objectives[2].objectiveStatus;
}

void SecurityMachine::showBlockedPopup() {
    UIController* u = hud();
    eng::GameObject* popup = u ? u->genericPopup.get() : nullptr;
    if (!popup) return;
    // The text is filled in before the popup is shown, so an old message does not appear.
    if (auto* p = popup->getComponent<GenericPopUp>())
        p->setPopUp("Objective Incomplete",
                    "Disable cameras first.      Hint: Cameras can be disabled from the green room.", "OK", "ok");
    popup->setActive(true);
}

// ---- operations ----

void SecurityMachine::UnlockedSecurity() {
    if (auto* c = myCollider.get()) c->setEnabled(false);
    isMoving = true;
    isUnLocked = true;
}

bool SecurityMachine::IsSecurityUnlocked() { return isUnLocked; }

// Setting true on a machine without a door makes the next Update finish and hide it, while a door
// needs isMoving too.
void SecurityMachine::SetSecurityMachineStatus(bool status) { isUnLocked = status; }

eng::GameObject* SecurityMachine::GetCamTransform() { return cameraPos.get(); }

eng::GameObject* SecurityMachine::GetCharacterTransform() { return thirdPersonPos.get(); }

float SecurityMachine::GetAnimOffset() { return animOffset; }

// Follows each completed opening, the first as well as a reopening, so a main gate gets a new
// closing timer each time.
void SecurityMachine::AfterUnLockMachine() {
    if (auto* gc = story()) gc->currentStageNum = doorNum;
    UIController* u = hud();
    // Both opening sounds are switched off because either may have been playing, depending on the
    // door type.
    devices::setHudAudio(u, devices::kGateOpeningSound, false);
    devices::setHudAudio(u, devices::kSimpleDoorSound, false);
    ActiveDeactiveObjects();
    if (doorName == DoorType::MainGate) startSequence("CloseDoor", closingSequence());
}

// The wait starts once the gate is fully open: with waitTime 3 the leaves begin to turn back 3 s
// later, moved by Update.
eng::Sequence SecurityMachine::closingSequence() {
    eng::Log::write("after unlock");
    co_await eng::Wait(waitTime);
    // The HUD is looked up after the wait, since one fetched earlier could have gone by then.
    devices::setHudAudio(hud(), devices::kGateClosingSound, true);
    closeDoor = true;
    eng::Log::write(std::string("close door= ") + (closeDoor ? "True" : "False"));
}

void SecurityMachine::ActiveDeactiveObjects() {
    // Activation comes first, so an object in both lists ends up hidden.
    for (auto& go : objectsToActive) eng::show(go.get(), true);
    for (auto& go : objectsToDeActive) eng::show(go.get(), false);
}

}  // namespace sf
