// Security machines: registering with the story controller, the door swing after the
// unlock, objectives, the main gate's closing, re-opening through the HUD, the gates
// that depend on objective 3 and the save offer, and the machine's scene data.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/minimap/Minimap.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace {

using devtest::DeviceTest;
using sf::DoorType;
using sf::SecurityMachine;

// Each call to machine makes a new machine with its own door and points right and left at that
// door's leaves. A test that builds two machines must reach the earlier leaves through the machine
// itself.
class SecurityMachineTest : public DeviceTest {
protected:
    // A machine beside its door; `fill` sets scene data before it wakes.
    template <class Fill>
    SecurityMachine& machine(bool isDoor, DoorType type, Fill fill) {
        // The object stays inactive while it is filled, because the machine looks up its collider
        // and leaves when it wakes.
        auto& go = hidden("Machine");
        auto& box = go.addComponent<eng::BoxCollider>();
        box.isTrigger = true;
        auto& m = go.addComponent<SecurityMachine>();
        m.isDoor = isDoor;
        m.doorName = type;
        m.doorNum = 5;
        // In degrees per second. The leaves open by 90 degrees, so a full swing lasts 1 second
        // unless a test changes the speed.
        m.speed = 90;
        m.waitTime = 2;
        m.count = 10;
        auto& door = obj("Door");
        // The order of creation counts: the machine takes the door's first child as the right leaf
        // and the second as the left.
        right = &obj("RightLeaf", &door);
        left = &obj("LeftLeaf", &door);
        m.movingObject = &door;
        auto& rightOpen = obj("RightOpen");
        // The targets are separate objects of which only the rotation matters here. The leaves
        // open in opposite directions, to 90 and -90 degrees.
        rightOpen.transform().setLocalEulerAngles({0, 90, 0});
        auto& leftOpen = obj("LeftOpen");
        leftOpen.transform().setLocalEulerAngles({0, -90, 0});
        m.targetPositionRightDoor = &rightOpen;
        m.targetPositionLeftDoor = &leftOpen;
        m.cameraPos = &obj("CamPos");
        m.thirdPersonPos = &obj("BodyPos");
        // The last chance to change scene data, after the defaults above and before the machine
        // wakes.
        fill(m);
        go.setActive(true);
        // One frame, so that the machine has started before the test touches it.
        run(kStartFrame);
        return m;
    }
    SecurityMachine& machine(bool isDoor, DoorType type) {
        return machine(isDoor, type, [](SecurityMachine&) {});
    }

    // Degrees between a leaf and its open rotation.
    static float fromOpen(eng::GameObject* leaf, float openYaw) {
        // Falls from 90 for a closed leaf to 0 for an open one, whichever way the leaf turns.
        return eng::Quat::angle(leaf->transform().localRotation(), eng::Quat::euler(0, openYaw, 0));
    }
    static float fromClosed(eng::GameObject* leaf) {
        return eng::Quat::angle(leaf->transform().localRotation(), eng::Quat::identity());
    }

    // Clears the marks, so that a second completion would show.
    void forgetCompleted() {
        for (auto& o : level->objectives) o.objectiveStatus = false;
    }

    static constexpr double kStartFrame = devtest::kFrame;
    // The leaves of the door built by the latest machine call.
    eng::GameObject* right = nullptr;
    eng::GameObject* left = nullptr;
};

TEST_F(SecurityMachineTest, TakesItsTriggerAndLeavesAtCreation) {
    auto& gate = machine(true, DoorType::MainGate);
    EXPECT_EQ(gate.myCollider.get(), gate.getComponent<eng::BoxCollider>());
    EXPECT_EQ(gate.initialPositionRightDoor.get(), right);
    EXPECT_EQ(gate.initialPositionLeftDoor.get(), left);
    EXPECT_EQ(gate.ui.get(), hud);
    EXPECT_FALSE(gate.isUnLocked || gate.isRegisteredToGC || gate.isMoving);

    auto& door = machine(true, DoorType::SimpleDoor);
    EXPECT_EQ(door.initialPositionRightDoor.get(), right);
    // The door object has two children here as well, so the null comes from the door type and not
    // from a leaf that is absent.
    EXPECT_EQ(door.initialPositionLeftDoor.get(), nullptr);  // a simple door has one leaf
}

// Follows one gate through its whole cycle: register, unlock, swing open, complete the objective,
// wait, swing shut and become ready for another visit.
TEST_F(SecurityMachineTest, MainGateSwingsOpenCompletesItsObjectiveAndClosesAfterTheWait) {
    auto& a = hidden("ToShow");
    auto& b = obj("ToHide");
    auto& gate = machine(true, DoorType::MainGate, [&](SecurityMachine& m) {
        m.isObjectiveMachine = true;
        m.objectiveIndex = 2;
        m.doorNum = 3;
        // The empty entry checks that a gap in the list is skipped and does not stop the rest.
        m.objectsToActive = {&a, nullptr};
        m.objectsToDeActive = {&b};
    });
    // Registering is what makes this gate the story's currentMachine, and the unlock below reaches
    // the gate through that pointer.
    gate.OnTriggerEnter(*player);
    EXPECT_TRUE(gate.isRegisteredToGC);
    hudObj->getComponents<eng::AudioSource>()[6]->setEnabled(true);  // the hack was running

    // The story controller tells the machine it stands for, as the unlock bar completes.
    ASSERT_EQ(story->currentMachine.get(), &gate);
    story->UnLockTheSecurity();
    // The trigger is off while the gate is in motion and comes back once it has closed.
    EXPECT_FALSE(gate.myCollider->enabled());
    EXPECT_TRUE(gate.isMoving && gate.isUnLocked);

    run(0.5);
    // Half a second at 90 degrees per second leaves 45 of the 90 still to go. The tolerance leaves
    // room for the swing starting a frame early or late.
    EXPECT_NEAR(fromOpen(right, 90), 45, 2.0f);
    EXPECT_NEAR(fromOpen(left, -90), 45, 2.0f);
    EXPECT_TRUE(hudSound(2)) << "gate opening sound";
    EXPECT_FALSE(hudSound(6)) << "hacking sound stops when the gate moves";
    EXPECT_TRUE(logged("opening 1"));
    EXPECT_TRUE(completedObjectives().empty()) << "the objective waits for the leaf to arrive";

    double took = runUntil([&] { return !gate.isMoving; });
    // The remaining 45 degrees take 45 / 90 = 0.5 seconds.
    EXPECT_NEAR(took, 0.5, 0.05);
    EXPECT_LT(fromOpen(right, 90), 0.01f);
    EXPECT_LT(fromOpen(left, -90), 0.01f);
    EXPECT_EQ(completedObjectives(), std::vector<int>{2});
    // The story's stage number is taken from the machine's doorNum, which this test set to 3.
    EXPECT_EQ(story->currentStageNum, 3);
    // The first completion has been checked. With the marks wiped, a second one during the closing
    // would show up at the end.
    forgetCompleted();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_FALSE(hudSound(2));
    EXPECT_TRUE(logged("after unlock"));

    // Open for `waitTime`, then the closing sound and the swing back.
    run(1.9);
    // 1.9 seconds is just short of the waitTime of 2, and the further 0.15 below goes just past
    // it.
    EXPECT_FALSE(gate.closeDoor);
    EXPECT_FALSE(hudSound(3));
    run(0.15);
    EXPECT_TRUE(gate.closeDoor);
    EXPECT_TRUE(hudSound(3));
    EXPECT_TRUE(logged("close door= True"));

    took = runUntil([&] { return !gate.closeDoor; });
    // Closing runs at the same speed as opening, 90 degrees in 1 second.
    EXPECT_NEAR(took, 1.0, 0.05);
    EXPECT_TRUE(logged("closing"));
    EXPECT_LT(fromClosed(right), 0.01f);
    EXPECT_LT(fromClosed(left), 0.01f);
    EXPECT_FALSE(hudSound(3));
    EXPECT_TRUE(gate.myCollider->enabled());
    EXPECT_TRUE(gate.gameObject().activeSelf()) << "an objective machine stays for the next visit";
    // Long enough for another wait of 2 seconds and most of a swing, so a cycle that restarted by
    // itself would be noticed.
    run(3);
    EXPECT_TRUE(completedObjectives().empty()) << "the objective is completed once";
}

TEST_F(SecurityMachineTest, SimpleDoorStaysOpenWithItsOwnSound) {
    // At 180 degrees per second the 90 degree swing takes half a second, so the door is still
    // moving when the sound is checked after 0.1.
    auto& door = machine(true, DoorType::SimpleDoor, [](SecurityMachine& m) { m.speed = 180; });
    door.OnTriggerEnter(*player);
    door.UnlockedSecurity();
    run(0.1);
    EXPECT_TRUE(hudSound(5));
    // The HUD keeps a source for each sound: 5 is for a simple door and 2 for a main gate.
    EXPECT_FALSE(hudSound(2));

    runUntil([&] { return !door.isMoving; });
    EXPECT_FALSE(hudSound(5));
    // Five times the waitTime of 2, so a simple door that closed like a main gate would have done
    // so by now.
    run(10);
    EXPECT_LT(fromOpen(right, 90), 0.01f);
    EXPECT_FALSE(door.closeDoor);
    EXPECT_FALSE(logged("after unlock"));
    EXPECT_FALSE(logged("closing"));
    EXPECT_TRUE(door.gameObject().activeSelf());
    EXPECT_TRUE(completedObjectives().empty());
}

// Without an objective the machine has no further use once it is shut, so it deactivates its own
// object. Compare the main cycle above, where an objective machine stays active.
TEST_F(SecurityMachineTest, GateThatIsNoObjectiveGoesAwayOnceClosed) {
    auto& gate = machine(true, DoorType::MainGate, [](SecurityMachine& m) { m.waitTime = 0.5f; });
    gate.UnlockedSecurity();
    runUntil([&] { return gate.closeDoor; });
    ASSERT_TRUE(gate.closeDoor);
    runUntil([&] { return !gate.gameObject().activeSelf(); });
    EXPECT_FALSE(gate.gameObject().activeSelf());
    // The collider is switched back on even though the object itself has gone inactive.
    EXPECT_TRUE(gate.myCollider->enabled());
    EXPECT_TRUE(completedObjectives().empty());
}

// With isDoor false there is no swing to wait for, so the objective, the stage number and the
// disappearance all come within a single frame. The door type and the leaves are set but play no
// part.
TEST_F(SecurityMachineTest, MachineWithoutADoorDisappearsWhenUnlocked) {
    auto& m = machine(false, DoorType::MainGate, [](SecurityMachine& s) {
        s.isObjectiveMachine = true;
        s.objectiveIndex = 1;
        s.doorNum = 4;
    });
    m.OnTriggerEnter(*player);
    m.UnlockedSecurity();
    run(devtest::kFrame);
    EXPECT_FALSE(m.gameObject().activeSelf());
    EXPECT_EQ(completedObjectives(), std::vector<int>{1});
    EXPECT_EQ(story->currentStageNum, 4);
    // Exact equality is fine here because the leaf must not have been rotated at all.
    EXPECT_EQ(fromClosed(right), 0.0f) << "nothing turns";
    forgetCompleted();
    run(1);
    EXPECT_TRUE(completedObjectives().empty()) << "the objective is completed once";
}

TEST_F(SecurityMachineTest, ReactsOnlyToThePlayerAndRegistersOnce) {
    auto& m = machine(true, DoorType::MainGate, [](SecurityMachine& s) { s.nextStageNum = 2; });
    // A stranger must cause neither the registration nor the stage change, which is why both are
    // checked before the player arrives.
    m.OnTriggerEnter(*stranger);
    EXPECT_FALSE(m.isRegisteredToGC);
    EXPECT_FALSE(story->stage[2]->activeSelf());

    m.OnTriggerEnter(*player);
    EXPECT_TRUE(m.isRegisteredToGC);
    EXPECT_TRUE(story->stage[2]->activeSelf());
    // Entering again without leaving must change nothing.
    m.OnTriggerEnter(*player);
    EXPECT_TRUE(m.isRegisteredToGC);
    EXPECT_FALSE(m.readyToBeOpened) << "a locked machine offers no open-door button";
    EXPECT_FALSE(shown(hud->btn_openDoorBtn));

    m.OnTriggerExit(*stranger);
    EXPECT_TRUE(m.isRegisteredToGC);
    // Leaving withdraws the registration only. The machine is still locked and can be registered
    // again.
    m.OnTriggerExit(*player);
    EXPECT_FALSE(m.isRegisteredToGC);
    EXPECT_FALSE(m.isUnLocked);
}

TEST_F(SecurityMachineTest, StageIndexOutsideTheListIsSkipped) {
    // One index below the list, one just past its end and one far past it. Each is skipped without
    // a stage being shown, and the machine registers all the same.
    for (int stage : {-1, 3, 99}) {
        SCOPED_TRACE(stage);
        auto& m = machine(true, DoorType::MainGate, [&](SecurityMachine& s) { s.nextStageNum = stage; });
        m.OnTriggerEnter(*player);
        EXPECT_TRUE(m.isRegisteredToGC);
        for (auto& s : story->stage) EXPECT_FALSE(s->activeSelf());
    }
}

// A machine with doorNum 2 does not register until objective 3 is complete. Until then it shows
// the generic popup, but the stage change has already happened, so a refused entry is not free of
// effects.
TEST_F(SecurityMachineTest, DoorTwoWaitsForTheCamerasObjective) {
    auto& m = machine(true, DoorType::MainGate, [](SecurityMachine& s) {
        s.doorNum = 2;
        s.nextStageNum = 1;
    });
    m.OnTriggerEnter(*player);
    EXPECT_TRUE(shown(hud->genericPopup));
    EXPECT_FALSE(m.isRegisteredToGC);
    EXPECT_TRUE(story->stage[1]->activeSelf()) << "the stage is shown before the check";

    m.OnTriggerExit(*player);
    // Closed by hand, so that a popup seen after the second entry could only have come from that
    // entry.
    hud->genericPopup->setActive(false);
    level->SetLevelObjectiveStatus(3, true);
    m.OnTriggerEnter(*player);
    EXPECT_FALSE(shown(hud->genericPopup));
    EXPECT_TRUE(m.isRegisteredToGC);
}

TEST_F(SecurityMachineTest, DoorTwoStaysShutWhenTheLevelHasNoThirdObjective) {
    // Objective 3 no longer exists in the level. The check must count that as not completed and
    // must not read past the end of the list.
    level->objectives.resize(2);
    auto& m = machine(true, DoorType::MainGate, [](SecurityMachine& s) { s.doorNum = 2; });
    m.OnTriggerEnter(*player);
    EXPECT_TRUE(shown(hud->genericPopup));
    EXPECT_FALSE(m.isRegisteredToGC);
}

TEST_F(SecurityMachineTest, SaveOfferFollowsTheDoorNumberAndTheSavedFlag) {
    struct Case {
        int doorNum;
        int gameSaved;
        bool shownOnEnter;
        bool hiddenOnExit;
    };
    // The offer belongs to two doors and only matters while gameSaved is 0: door 2 shows it on
    // entry, and door 1 takes it away on exit. With gameSaved at 1 neither of them touches the
    // popup, and door 0 never does.
    const Case cases[] = {
        {2, 0, true, false}, {2, 1, false, false}, {1, 0, false, true}, {1, 1, false, false}, {0, 0, false, false},
    };
    // Door 2 would otherwise stop at its objective check, and its cases would not reach the save
    // offer.
    level->SetLevelObjectiveStatus(3, true);
    for (const auto& c : cases) {
        SCOPED_TRACE("door " + std::to_string(c.doorNum) + ", saved " + std::to_string(c.gameSaved));
        sf::GameConfiguration::SetIntegerGameKeyValue("gameSaved", c.gameSaved);
        hud->saveGamePopup->setActive(false);
        auto& m = machine(true, DoorType::MainGate, [&](SecurityMachine& s) { s.doorNum = c.doorNum; });
        m.OnTriggerEnter(*player);
        EXPECT_EQ(shown(hud->saveGamePopup), c.shownOnEnter);
        // Shown by force before the exit, so that hiding can be observed in every case, whatever
        // the entry did.
        hud->saveGamePopup->setActive(true);
        m.OnTriggerExit(*player);
        EXPECT_EQ(!shown(hud->saveGamePopup), c.hiddenOnExit);
    }
}

TEST_F(SecurityMachineTest, FirstGateStretchesTheViewDistance) {
    auto& camObj = obj("MainCamera");
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<eng::Camera>();
    // Only door number 0 writes the far clip plane, and it sets 100. The start value of 1000 is
    // different, so the write can be seen, and it is put back in each pass.
    for (int door : {1, 0}) {
        SCOPED_TRACE(door);
        cam.farClipPlane = 1000;
        auto& m = machine(true, DoorType::MainGate, [&](SecurityMachine& s) { s.doorNum = door; });
        // A stranger goes first, to show that the change depends on who enters.
        m.OnTriggerEnter(*stranger);
        EXPECT_EQ(cam.farClipPlane, 1000);
        m.OnTriggerEnter(*player);
        EXPECT_EQ(cam.farClipPlane, door == 0 ? 100 : 1000);
    }
}

// After one full cycle the gate is shut but stays unlocked. A new visit offers the HUD button
// instead of the hack, and the button runs the swing and the closing again.
TEST_F(SecurityMachineTest, UnlockedMachineReopensFromTheHudsOpenDoorButton) {
    auto& gate = machine(true, DoorType::MainGate, [](SecurityMachine& m) {
        m.isObjectiveMachine = true;
        m.objectiveIndex = 1;
        m.waitTime = 1;
    });
    auto& other = machine(true, DoorType::MainGate);  // locked, elsewhere
    gate.UnlockedSecurity();
    // The first wait ends when the closing starts and the second when it has finished, so the gate
    // is shut before the second visit.
    runUntil([&] { return gate.closeDoor; });
    runUntil([&] { return !gate.closeDoor; });
    ASSERT_LT(fromClosed(right) + fromClosed(left), 1.0f);
    ASSERT_TRUE(gate.gameObject().activeSelf());
    ASSERT_EQ(completedObjectives(), std::vector<int>{1});
    forgetCompleted();

    gate.OnTriggerEnter(*player);
    EXPECT_TRUE(gate.readyToBeOpened);
    EXPECT_TRUE(shown(hud->btn_openDoorBtn));
    EXPECT_FALSE(gate.isRegisteredToGC) << "an unlocked machine does not ask for the hack again";

    // The first opening also logged "after unlock". Clearing the log makes the count below cover
    // the reopening alone.
    eng::Log::clear();
    // The click goes to the HUD and not to the gate. Only the machine that is ready to be opened
    // may respond, so the locked one must stay as it is.
    hud->OnOPenDoorClicked();
    EXPECT_TRUE(gate.openDoorAgain);
    EXPECT_FALSE(other.openDoorAgain);
    EXPECT_FALSE(shown(hud->btn_openDoorBtn));
    double took = runUntil([&] { return !gate.openDoorAgain; });
    EXPECT_TRUE(logged("opening 2"));
    EXPECT_FALSE(gate.myCollider->enabled());
    EXPECT_NEAR(took, 1.0, 0.05);
    // Reads the leaf from the gate itself, because right now refers to the door of the other
    // machine.
    EXPECT_LT(fromOpen(gate.initialPositionRightDoor.get(), 90), 0.01f);
    EXPECT_EQ(loggedCount("after unlock"), 1) << "the closing sequence starts again";
    EXPECT_TRUE(completedObjectives().empty()) << "the objective is not completed twice";

    gate.OnTriggerExit(*player);
    EXPECT_FALSE(gate.readyToBeOpened);
    // The player has left, so the closing depends on the waitTime of 1 second and not on anyone
    // standing there.
    runUntil([&] { return gate.closeDoor; });
    runUntil([&] { return !gate.closeDoor; });
    EXPECT_TRUE(gate.myCollider->enabled());
}

TEST_F(SecurityMachineTest, LeavingAnUnlockedMachineHidesTheOpenDoorButton) {
    auto& door = machine(true, DoorType::SimpleDoor);
    // Sets the unlocked state directly, so the test needs neither a hack nor a swing before the
    // button can appear.
    door.SetSecurityMachineStatus(true);
    door.OnTriggerEnter(*player);
    EXPECT_TRUE(shown(hud->btn_openDoorBtn));
    door.OnTriggerExit(*player);
    EXPECT_FALSE(shown(hud->btn_openDoorBtn));
    EXPECT_FALSE(door.readyToBeOpened);
    // Leaving only takes back the offer. The unlock itself is permanent.
    EXPECT_TRUE(door.IsSecurityUnlocked());
}

TEST_F(SecurityMachineTest, UnlockSwitchesOffTheMachinesMapMarker) {
    auto& door = machine(true, DoorType::SimpleDoor, [](SecurityMachine& m) {
        m.gameObject().addComponent<eng::MinimapMarker>();
        // At 900 degrees per second the swing takes 0.1 seconds, longer than the single frame run
        // below, so the marker can be checked in the middle of it.
        m.speed = 900;
    });
    auto* marker = door.getComponent<eng::MinimapMarker>();
    door.UnlockedSecurity();
    run(devtest::kFrame);
    EXPECT_TRUE(marker->enabled()) << "still swinging";
    runUntil([&] { return !door.isMoving; });
    EXPECT_FALSE(marker->enabled());
}

TEST_F(SecurityMachineTest, OffersItsPosesAndOffsetForTheThirdPersonView) {
    auto& m = machine(true, DoorType::MainGate, [](SecurityMachine& s) { s.animOffset = 3; });
    eng::Value cam, body, offset;
    // The methods are called by name through reflection, so the names and the returned types are
    // both part of what callers rely on.
    ASSERT_TRUE(m.call("GetCamTransform", {}, &cam, nullptr));
    ASSERT_TRUE(m.call("GetCharacterTransform", {}, &body, nullptr));
    ASSERT_TRUE(m.call("GetAnimOffset", {}, &offset, nullptr));
    // as gives a null pointer when the stored type is a different one, so this has to hold before
    // the values are dereferenced.
    ASSERT_TRUE(cam.as<eng::Ref<eng::GameObject>>() && body.as<eng::Ref<eng::GameObject>>());
    EXPECT_EQ(cam.as<eng::Ref<eng::GameObject>>()->get(), m.cameraPos.get());
    EXPECT_EQ(body.as<eng::Ref<eng::GameObject>>()->get(), m.thirdPersonPos.get());
    ASSERT_TRUE(offset.as<float>());
    EXPECT_EQ(*offset.as<float>(), 3.0f);
}

// ---- scene data ----

class SecurityMachineSceneTest : public SecurityMachineTest {
protected:
    // Loads a scene with a two-leaf door and a machine that has a trigger collider and the given
    // fields. It returns null when the scene is refused, with the reasons in errors, and otherwise
    // the machine after it has woken.
    SecurityMachine* load(const nlohmann::json& fields, std::vector<eng::ContentError>& errors) {
        nlohmann::json doc = {
            {"name", "Gameplay"},
            {"objects",
             {{{"id", "door"}, {"name", "Door"}, {"children", {{{"name", "Right"}}, {{"name", "Left"}}}}},
              {{"name", "Machine"},
               {"components",
                {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                 {{"type", "SecurityMachine"}, {"fields", fields}}}}}}}};
        eng::ContentStore store;
        if (!eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/gate.json", nullptr, errors))
            return nullptr;
        // Wakes the loaded objects, so the machine has already picked up its leaves by the time it
        // is returned.
        world->endLoad();
        auto* go = world->find("/Machine");
        return go ? go->getComponent<SecurityMachine>() : nullptr;
    }
};

TEST_F(SecurityMachineSceneTest, ReadsTheDoorTypeByNameOrNumber) {
    // The type may be given as a name or as the enum's number, where 1 stands for SimpleDoor.
    const std::pair<nlohmann::json, DoorType> types[] = {
        {"MainGate", DoorType::MainGate}, {"SimpleDoor", DoorType::SimpleDoor}, {1, DoorType::SimpleDoor}};
    for (auto& [given, want] : types) {
        SCOPED_TRACE(given.dump());
        std::vector<eng::ContentError> errors;
        auto* m = load({{"doorName", given},
                        {"isDoor", true},
                        {"movingObject", {{"ref", "door"}}},
                        {"speed", 45},
                        {"waitTime", 3},
                        {"isObjectiveMachine", true},
                        {"objectiveIndex", 2}},
                       errors);
        ASSERT_NE(m, nullptr) << (errors.empty() ? "" : errors.front().text());
        EXPECT_EQ(m->doorName, want);
        EXPECT_EQ(m->speed, 45);
        EXPECT_EQ(m->initialPositionRightDoor.get(), world->find("/Door/Right"));
        // The scene has both leaves in every pass, so only the door type decides whether the left
        // one is taken.
        EXPECT_EQ(m->initialPositionLeftDoor.get(), want == DoorType::MainGate ? world->find("/Door/Left") : nullptr);
        // Each pass needs an empty world, or the find calls could return the objects of an earlier
        // pass. The old world is destroyed before its successor is created, so the two never exist
        // together.
        world.reset();
        world = std::make_unique<eng::World>();
    }
}

TEST_F(SecurityMachineSceneTest, RefusesBrokenMachineDataNamingTheField) {
    struct Case {
        const char* what;
        nlohmann::json fields;
        const char* mentions;
    };
    // Each case breaks one rule. Two are about a pair of fields: an objective machine needs an
    // objectiveIndex, and a door needs a movingObject with leaves. Such an error names the field
    // that has to be supplied, not the flag that asks for it.
    const Case cases[] = {
        {"unknown door type", {{"doorName", "Portcullis"}}, "doorName"},
        {"negative speed", {{"speed", -10}}, "speed"},
        {"objective without a number", {{"isObjectiveMachine", true}}, "objectiveIndex"},
        {"door without leaves", {{"isDoor", true}}, "movingObject"},
        {"count not a number", {{"count", "ten"}}, "count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        world = std::make_unique<eng::World>();
        std::vector<eng::ContentError> errors;
        EXPECT_EQ(load(c.fields, errors), nullptr);
        // All messages are joined, so the field may be named in any of them and their order does
        // not matter.
        std::string all;
        for (auto& e : errors) all += e.text() + "\n";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
        // The error must also give the scene's path, so that the broken data can be found.
        EXPECT_NE(all.find("scenes/gate.json"), std::string::npos) << all;
    }
}

}  // namespace
