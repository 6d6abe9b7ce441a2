#pragma once
// A security machine beside a gate or door. The player stands in its trigger and holds
// the HUD's unlock button; when the bar fills the story controller tells the machine it
// is unlocked, and the machine swings its door leaves open, completes its objective if
// it has one and, for a main gate, closes again after a wait. Standing in the trigger
// of an unlocked machine offers the HUD's open-door button to swing it open again.
// A machine without a door simply disappears once unlocked.
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class BoxCollider;
class Collider;
}  // namespace eng

namespace sf {

class GameController;
class UIController;

enum class DoorType {
    MainGate = 0,    // two leaves; closes again after `waitTime`
    SimpleDoor = 1,  // one leaf; stays open
};

class SecurityMachine : public eng::Component {
    ENG_COMPONENT(SecurityMachine, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    float waitTime = 0;     // seconds a main gate stays open
    int doorNum = 0;        // 0 widens the radar, 1 and 2 drive the save offer, 2 needs objective 3
    int nextStageNum = 0;   // stage of the story controller shown on entry
    bool isObjectiveMachine = false;
    int objectiveIndex = 0;  // 1-based
    bool isDoor = false;
    eng::Ref<eng::GameObject> movingObject;  // child 0 right (or only) leaf, child 1 left leaf
    eng::Ref<eng::GameObject> targetPositionLeftDoor;   // local rotation = open left leaf
    eng::Ref<eng::GameObject> targetPositionRightDoor;  // local rotation = open right leaf
    eng::Ref<eng::GameObject> cameraPos;
    eng::Ref<eng::GameObject> thirdPersonPos;
    float speed = 0;  // degrees per second
    int count = 0;    // unlock bar maximum
    float animOffset = 0;  // body "State" while hacking
    std::vector<eng::Ref<eng::GameObject>> objectsToActive;
    std::vector<eng::Ref<eng::GameObject>> objectsToDeActive;
    eng::Ref<eng::GameObject> initialPositionLeftDoor;   // the left leaf (set at creation)
    eng::Ref<eng::GameObject> initialPositionRightDoor;  // the right leaf (set at creation)
    eng::Ref<UIController> ui;  // set at the first frame
    bool isUnLocked = false;
    bool isRegisteredToGC = false;
    bool isMoving = false;
    bool openDoorAgain = false;  // set by the HUD's open-door button
    bool readyToBeOpened = false;
    bool closeDoor = false;
    eng::Ref<eng::BoxCollider> myCollider;
    DoorType doorName = DoorType::MainGate;

    // ---- lifecycle ----
    void Awake() override;  // collider, InitMachine
    void Start() override;  // ui
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // ---- operations ----
    void InitMachine();
    void UnlockedSecurity();  // the unlock bar completed
    bool IsSecurityUnlocked();
    void SetSecurityMachineStatus(bool status);
    eng::GameObject* GetCamTransform();
    eng::GameObject* GetCharacterTransform();
    float GetAnimOffset();
    void AfterUnLockMachine();
    void ActiveDeactiveObjects();

private:
    eng::Sequence closingSequence();
    GameController* story() const;
    UIController* hud() const;
    // Turns the leaves toward their open rotations; true when leaf 0 is open.
    bool rotateOpen(float maxDegrees);
    void finishUnlock();  // marker, objective, story controller
    bool objectiveThreeComplete() const;
    void showBlockedPopup();
};

}  // namespace sf
