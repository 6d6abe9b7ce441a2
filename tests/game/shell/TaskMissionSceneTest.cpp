// The story task mission in the compound, reached from the menu and played through
// its devices by HUD touches: the keypads held, the terminals typed at, the alarm
// switch, the map taken with USE, the dock's ledge climbed with the stick, the cable
// climbed, and the exit paying the task reward.
#include <cmath>
#include <string>

#include "SceneFixture.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/path/PathFollower.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/SecurityMachine.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

constexpr const char* kHud = "/StoryMode/HUD/";
constexpr const char* kLevel = "/StoryMode/Levels/StoryLevel3/";
// The compound stands this far north of the scene's origin (tools/gameplay/compound.py).
constexpr float kCompoundZ = 130.0f;

class TaskMissionSceneTest : public SceneTest {
protected:
    sf::GameController* gc() const { return sf::GameController::instance.get(); }
    sf::LevelController* level() const { return gc() ? gc()->level.get() : nullptr; }
    sf::FPSPlayer* player() const { return world->findObjectOfType<sf::FPSPlayer>(); }
    bool shown(const std::string& path) const {
        auto* go = object(path);
        return go && go->activeInHierarchy();
    }
    std::string text(const std::string& path) const {
        auto* go = object(path);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    bool done(int objective) const {
        auto* l = level();
        return l && objective >= 1 && objective <= static_cast<int>(l->objectives.size()) &&
               l->objectives[static_cast<std::size_t>(objective - 1)].objectiveStatus;
    }
    std::string control(const char* name) const { return std::string(kHud) + "Controls/" + name; }

    // The story mission from the menu by touches, started with START; enemy fire cannot
    // end it while the devices are tried.
    void startMission() {
        reachMenu();
        launchStory(/*byTouch=*/true);
        world->step(kFrame);
        tap(std::string(kHud) + "Briefing/StartMissionButton");
        ASSERT_EQ(world->time().timeScale, 1.0f);
        ASSERT_NE(player(), nullptr);
        player()->invulnerable = true;
    }
    // The player put down at a spot of the compound (x, z in its own coordinates), as
    // if walked there; a few frames let the triggers see the arrival.
    void stand(float x, float y, float z) {
        auto& body = player()->gameObject();
        body.transform().setPosition({x, y, z + kCompoundZ});
        run(0.2);
    }
    void standAt(const std::string& path) {
        auto* go = object(std::string(kLevel) + path);
        ASSERT_NE(go, nullptr) << path;
        const eng::Vec3 p = go->transform().position();
        // Out of the last device's reach first, as a walk there would be.
        stand(-4.0f, 1.0f, 4.0f);
        stand(p.x, p.y, p.z - kCompoundZ);
    }
    // Holds UNLOCK until the bar fills: the third-person view shows while it does.
    void holdUnlock() {
        const std::string unlock = std::string(kHud) + "UnlockSecurityButton";
        ASSERT_TRUE(runUntil([&] { return shown(unlock); }, 1.0)) << "UNLOCK offered at the keypad";
        int finger = touchDown(unlock);
        run(0.5);
        EXPECT_TRUE(gc()->thirdPersonCam->activeSelf()) << "the third-person camera watches the hack";
        EXPECT_TRUE(gc()->thirdPersonModel->activeSelf());
        EXPECT_FALSE(shown(std::string(kHud) + "Controls/ShootButton")) << "the controls are hidden meanwhile";
        EXPECT_FALSE(player()->crosshairVisibleState) << "no crosshair over the third-person view";
        EXPECT_TRUE(shown(std::string(kHud) + "UnlockSecurityBar"));
        ASSERT_TRUE(runUntil([&] { return !shown(unlock); }, 8.0)) << "the bar fills while UNLOCK is held";
        lift(finger);
        EXPECT_FALSE(gc()->thirdPersonCam->activeSelf());
        EXPECT_TRUE(shown(std::string(kHud) + "Controls/ShootButton"));
        EXPECT_TRUE(runUntil([&] { return player()->crosshairVisibleState; }, 0.5)) << "the crosshair back with the controls";
    }
    // Taps TYPE and waits out the typing at the terminal.
    void typeAt(const std::string& terminal) {
        standAt(terminal);
        const std::string typing = control("TypingButton");
        ASSERT_TRUE(runUntil([&] { return shown(typing); }, 1.0)) << "TYPE offered at " << terminal;
        tap(typing);
        EXPECT_TRUE(gc()->thirdPersonCam->activeSelf());
        ASSERT_TRUE(runUntil([&] { return !shown(std::string(kLevel) + terminal); }, 6.0)) << terminal << " done";
        EXPECT_FALSE(gc()->thirdPersonCam->activeSelf()) << "back in first person after typing";
    }
    sf::UIController* hud() const { return sf::UIController::instanse.get(); }
    // Drags the look pad until the view faces `yaw` degrees (0 north, 90 east).
    void turnTo(float yaw) {
        auto* cam = player()->cameraObj.get();
        ASSERT_NE(cam, nullptr);
        auto off = [&] {
            float d = std::fmod(cam->transform().eulerAngles().y - yaw + 540.0f, 360.0f) - 180.0f;
            return d;
        };
        const eng::Vec2 at = centre(control("UI_Aim")) + eng::Vec2{-150, 0};
        const int finger = ++touchId_;
        eng::Input::of(*world).beginTouch(finger, at);
        fingers_[finger] = at;
        world->step(kFrame);
        for (int i = 0; i < 600 && std::fabs(off()) > 4.0f; ++i) slide(finger, {off() > 0 ? -2.0f : 2.0f, 0}, 1);
        lift(finger);
        run(0.3);
        EXPECT_LT(std::fabs(off()), 8.0f) << "the view turned to " << yaw;
    }
    sf::SecurityMachine* machine(const std::string& path) const {
        auto* go = object(std::string(kLevel) + path);
        return go ? go->getComponent<sf::SecurityMachine>() : nullptr;
    }
};

// The whole mission, device by device, in the order the route takes them.
TEST_F(TaskMissionSceneTest, TheCompoundIsWonDeviceByDeviceAndPaysTheTaskRewardInDollars) {
    startMission();
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject().name(), "StoryLevel3");
    EXPECT_EQ(level()->levelType, sf::LevelType::ObjectiveType);
    ASSERT_GE(level()->objectives.size(), 5u) << "the exit completes objective 5";
    const int dollarsBefore = sf::GameConfiguration::GetIntegerGameKeyValue("Dollars");

    // The main gate: UNLOCK held at its keypad swings both leaves in and completes objective 1.
    standAt("GateKeypad");
    holdUnlock();
    auto* gate = machine("GateKeypad");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isUnLocked);
    ASSERT_TRUE(runUntil([&] { return done(1); }, 4.0)) << "objective 1 once the gate stands open";
    EXPECT_TRUE(shown(std::string(kHud) + "ObjectivePanel"));
    ASSERT_TRUE(runUntil([&] { return text(std::string(kHud) + "ObjectivePanel/Description") ==
                                      "Congrats!\n\nObjective 1 is completed."; }, 3.0));
    EXPECT_TRUE(shown(std::string(kLevel) + "Stage1Courtyard")) << "the courtyard wakes at the gate";
    // The breach: the player, through the gate, is run in behind the barrier and three
    // soldiers appear.
    stand(0.0f, 1.0f, -18.5f);
    ASSERT_TRUE(runUntil([&] { return level()->currentPointIndex == 0; }, 6.0));
    const eng::Vec3 rail = object(std::string(kLevel) + "RailPoint0")->transform().position();
    ASSERT_TRUE(runUntil([&] { return eng::Vec3::distance(player()->gameObject().transform().position(), rail) < 1.5f; },
                         6.0)) << "run to the rail point";
    ASSERT_TRUE(runUntil([&] { return level()->playerIndexWise[0] == 0; }, 10.0)) << "the group woke";
    EXPECT_TRUE(shown(std::string(kLevel) + "Stage1Courtyard/Soldier"));
    // The gate shuts behind the player after its wait.
    ASSERT_TRUE(runUntil([&] { return !gate->closeDoor && gate->myCollider->enabled(); }, 45.0));

    // The map on the guard post's wall: turn until USE shows, tap it (objective 2).
    stand(-23.0f, 1.0f, -3.6f);
    const std::string use = control("PickButton");
    turnTo(0.0f);
    {
        // Then up and down a little until the sight rests on it.
        const eng::Vec2 at = centre(control("UI_Aim")) + eng::Vec2{-150, 0};
        const int finger = ++touchId_;
        eng::Input::of(*world).beginTouch(finger, at);
        fingers_[finger] = at;
        world->step(kFrame);
        for (int i = 0; i < 30 && !shown(use); ++i) slide(finger, {0, -1.0f}, 1);
        for (int i = 0; i < 90 && !shown(use); ++i) slide(finger, {0, 1.0f}, 1);
        lift(finger);
    }
    ASSERT_TRUE(shown(use)) << "USE offered looking at the map";
    tap(use);
    ASSERT_TRUE(runUntil([&] { return done(2); }, 1.0)) << "the map completes objective 2";

    // A shot at a sentry sounds the alarm; the switch in the guard post ends it.
    auto* siren = hud()->gameObject().getComponents<eng::AudioSource>().at(8);
    auto sentry = object(std::string(kLevel) + "Stage1Courtyard")->getComponentsInChildren<sf::CharacterDamage>();
    sf::CharacterDamage* sentryDamage = nullptr;
    for (auto* cd : sentry)
        if (!cd->gameObject().children().empty() && cd->gameObject().children().front()->name() == "Sentry")
            sentryDamage = cd;
    ASSERT_NE(sentryDamage, nullptr);
    sentryDamage->ApplyDamage(10.0f, {}, player()->gameObject().transform().position(), &player()->gameObject(), true,
                              false, nullptr, 0.0f);
    EXPECT_TRUE(gc()->alarm);
    EXPECT_TRUE(siren->enabled());
    standAt("AlarmSwitch");
    ASSERT_TRUE(runUntil([&] { return shown(control("AlarmOffButton")); }, 1.0));
    tap(control("AlarmOffButton"));
    EXPECT_FALSE(gc()->alarm);
    EXPECT_FALSE(siren->enabled());

    // The HQ door before the cameras are off: the popup sends the player to the green room.
    standAt("HQDoorKeypad");
    auto* popup = find<sf::GenericPopUp>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(shown(std::string(kHud) + "GenericPopup"));
    EXPECT_EQ(text(std::string(kHud) + "GenericPopup/Title"), "Objective Incomplete");
    EXPECT_EQ(text(std::string(kHud) + "GenericPopup/Message"),
              "Disable cameras first.      Hint: Cameras can be disabled from the green room.");
    EXPECT_FALSE(shown(std::string(kHud) + "UnlockSecurityButton")) << "no UNLOCK while the cameras watch";
    EXPECT_TRUE(shown(std::string(kHud) + "GameSavedPopup")) << "the checkpoint is offered at the HQ door";
    tap(std::string(kHud) + "GenericPopup/OkButton");
    EXPECT_FALSE(shown(std::string(kHud) + "GenericPopup"));

    // The barracks door, then the camera terminal in the green room (objective 3).
    standAt("BarracksDoorKeypad");
    holdUnlock();
    ASSERT_TRUE(runUntil([&] { return machine("BarracksDoorKeypad")->isUnLocked && !machine("BarracksDoorKeypad")->isMoving; },
                         3.0));
    EXPECT_EQ(gc()->currentStageNum, 1);
    EXPECT_TRUE(shown(std::string(kLevel) + "Stage2Barracks"));
    typeAt("CameraTerminal");
    EXPECT_TRUE(done(3)) << "the green room's terminal switches the cameras off";
    EXPECT_FALSE(done(4));

    // Back at the HQ door the keypad answers, and SAVE keeps the checkpoint.
    stand(0.0f, 1.0f, 18.0f);
    standAt("HQDoorKeypad");
    tap(std::string(kHud) + "GameSavedPopup/SaveButton");
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("gameSaved"), 1);
    holdUnlock();
    ASSERT_TRUE(runUntil([&] { return gc()->currentStageNum == 2; }, 3.0));
    EXPECT_TRUE(shown(std::string(kLevel) + "Stage3HQ"));
    EXPECT_TRUE(shown(control("DistanceMarker"))) << "past the HQ door the marker shows the way out";
    run(0.1);
    EXPECT_NE(text(control("DistanceMarker/Text")).find(" M"), std::string::npos);

    // The server room's door and its terminal cut the alarm network (objective 4).
    standAt("ServerDoorKeypad");
    holdUnlock();
    ASSERT_TRUE(runUntil([&] { return gc()->currentStageNum == 3; }, 3.0));
    EXPECT_TRUE(shown(std::string(kLevel) + "Stage3HQ/Reinforcements")) << "the waves come once it opens";
    // Walking in to the terminal trips the flashbang wired across the room.
    stand(-10.5f, 1.0f, 45.0f);
    EXPECT_TRUE(shown(std::string(kHud) + "FlashEffect")) << "the tripwire's flash blinds the player";
    EXPECT_TRUE(runUntil([&] { return !shown(std::string(kHud) + "FlashEffect"); }, 3.0)) << "and fades away";
    typeAt("AlarmTerminal");
    EXPECT_TRUE(done(4));

    // The dock's ledge: facing it and walking into it pulls the player up on top.
    stand(17.2f, 1.0f, 54.5f);
    turnTo(90.0f);
    {
        // Looking up the ledge climbs it faster, as on a ladder.
        const eng::Vec2 at = centre(control("UI_Aim")) + eng::Vec2{-150, -100};
        const int finger = ++touchId_;
        eng::Input::of(*world).beginTouch(finger, at);
        fingers_[finger] = at;
        world->step(kFrame);
        slide(finger, {0, 120}, 20);
        lift(finger);
    }
    const float below = player()->gameObject().transform().position().y;
    int stick = touchDown(control("Joystick"));
    slide(stick, {0, 90}, 6);
    ASSERT_TRUE(runUntil([&] { return player()->gameObject().transform().position().y > below + 1.5f; }, 4.0))
        << "the ledge pulls the player onto the dock";
    lift(stick);

    // The tower: CLIMB rides the cable to the ridge, which lands on the extraction pad
    // (objective 5) and ends the mission.
    standAt("Rope");
    EXPECT_FALSE(done(5));
    ASSERT_TRUE(runUntil([&] { return shown(control("ClimbButton")); }, 1.0));
    tap(control("ClimbButton"));
    auto* climber = object(std::string(kLevel) + "RopeClimber");
    ASSERT_NE(climber, nullptr);
    EXPECT_TRUE(climber->activeSelf());
    EXPECT_TRUE(gc()->thirdPersonCam->activeInHierarchy());
    EXPECT_EQ(gc()->thirdPersonCam->parent(), climber) << "the camera rides with the climber";
    EXPECT_FALSE(shown(std::string(kHud) + "Controls/ShootButton"));
    ASSERT_TRUE(runUntil([&] { return !climber->activeSelf(); }, 10.0)) << "the cable's 151 m climbed";
    EXPECT_GE(climber->getComponent<eng::PathFollower>()->distanceTravelled, 151.0f);
    EXPECT_TRUE(runUntil([&] { return done(5); }, 1.0)) << "the cable ends on the extraction pad";
    EXPECT_FALSE(shown(std::string(kLevel) + "ExtractionPad/Smoke")) << "its smoke goes out";
    EXPECT_FALSE(shown(std::string(kLevel) + "Stage2Barracks")) << "the barracks are left behind";

    // The task result: the reward at child 3, paid into "Dollars", and a way out.
    ASSERT_TRUE(runUntil([&] { return shown(std::string(kHud) + "ObjectiveLevelComplete"); }, 3.0));
    EXPECT_EQ(text(std::string(kHud) + "ObjectiveLevelComplete/RewardValue"), std::to_string(level()->levelReward));
    run(0.3);
    EXPECT_FALSE(player()->crosshairVisibleState) << "no crosshair over the result screen";
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("Dollars"), dollarsBefore + level()->levelReward);
    tap(std::string(kHud) + "ObjectiveLevelComplete/Buttons/HomeButton");
    ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 6.0));
}

// USE offers one pickup after another: the map and then the rifle rounds on the guard
// post's rack, each taken by a tap. The button goes from under the finger with what it
// took, and a release that never came kept it from being offered again.
TEST_F(TaskMissionSceneTest, UseTakesThePickupsOneAfterAnother) {
    startMission();
    standAt("GateKeypad");
    holdUnlock();  // the courtyard wakes at the gate
    // Through the gate the player is run in behind the barrier first.
    stand(0.0f, 1.0f, -18.5f);
    ASSERT_TRUE(runUntil([&] { return level()->currentPointIndex == 0; }, 6.0));
    const eng::Vec3 rail = object(std::string(kLevel) + "RailPoint0")->transform().position();
    ASSERT_TRUE(runUntil([&] { return eng::Vec3::distance(player()->gameObject().transform().position(), rail) < 1.5f; },
                         6.0));
    run(1.0);
    const std::string use = control("PickButton");
    // Turns to `yaw`, then the sight up and down a little until USE shows.
    auto lookForUse = [&](float yaw) {
        turnTo(yaw);
        const eng::Vec2 at = centre(control("UI_Aim")) + eng::Vec2{-150, 0};
        const int finger = ++touchId_;
        eng::Input::of(*world).beginTouch(finger, at);
        fingers_[finger] = at;
        world->step(kFrame);
        for (int i = 0; i < 40 && !shown(use); ++i) slide(finger, {0, -1.0f}, 1);
        for (int i = 0; i < 120 && !shown(use); ++i) slide(finger, {0, 1.0f}, 1);
        lift(finger);
    };
    stand(-23.0f, 1.0f, -3.6f);
    lookForUse(0.0f);
    ASSERT_TRUE(shown(use)) << "USE offered looking at the map";
    // A finger's tap lasts a few frames.
    const int finger = touchDown(use);
    run(0.1);
    lift(finger);
    ASSERT_TRUE(runUntil([&] { return done(2); }, 1.0)) << "the map taken";

    auto* ak = player()->PlayerWeaponsComponent->currentWeaponBehavior();
    ASSERT_NE(ak, nullptr);
    const int reserve = ak->ammo;
    stand(-20.5f, 1.0f, -10.3f);  // before the rack, which stands by the wall to the south
    lookForUse(180.0f);
    ASSERT_TRUE(shown(use)) << "USE offered again looking at the rounds on the rack";
    lift(touchDown(use));
    run(0.2);
    EXPECT_EQ(ak->ammo, reserve + 120) << "the rounds taken";
    EXPECT_FALSE(shown(use));
}

}  // namespace
}  // namespace shelltest
