// The weapon inventory: ownership from the saved keys, the switch sequence and its
// refusals, cycling, the quick grenade throw, grenade display, drops and counts.
#include <string>
#include <vector>

#include "common/CaseName.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/Ironsights.hpp"
#include "tests/game/player/PlayerWeaponsFixture.hpp"

namespace {

using invtest::keyOf;
using sf::GameConfiguration;

// Drives the weapon inventory through whole game frames and checks which slot ends up in hand. A
// typical test writes ownership into the saved keys, builds the player, sets firstWeapon and calls
// begin, in that order, because the inventory takes all of these up as it starts. The tests then
// either act at once, while switches still complete inside the request, or call settle first,
// after which a switch stays pending for a short wait. That is why most checks of currentWeapon
// after settle follow a run of about 0.25 s.
class PlayerWeaponsTest : public invtest::PlayerWeaponsFixture {};

TEST_F(PlayerWeaponsTest, CreationNumbersWeaponsOwnsFromSavedTextAndDrawsFirstWeapon) {
    own(1);
    own(2);
    GameConfiguration::SetStringGameKeyValue(keyOf(3), "bought");  // any other text: not owned
    GameConfiguration::SetIntegerGameKeyValue(keyOf(4), 1);        // an integer is not the text
    buildPlayer(5);
    // Every number is spoiled first, so the check below proves that starting the inventory assigns
    // the slot index itself.
    for (auto* w : weapons) w->weaponNumber = 99;
    inv->firstWeapon = 2;
    begin();

    std::vector<bool> owned;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(weapons[i]->weaponNumber, i);
        owned.push_back(weapons[i]->haveWeapon);
    }
    // Drawing slot 2 took weapon 0 (never saved) out of the set.
    EXPECT_EQ(owned, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(inv->weaponBehaviors.size(), 5u);
    EXPECT_EQ(inv->currentWeapon, 2);
    EXPECT_TRUE(active(2));
    EXPECT_EQ(activeCount(), 1);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("playerWeapon"), 2);
    // The backup (slot 1) is never dropped and never counted.
    EXPECT_FALSE(weapons[1]->droppable);
    EXPECT_FALSE(weapons[1]->addsToTotalWeaps);
    // Slots 1 and 2 are owned, but slot 1 is the backup and is left out, which gives 1.
    EXPECT_EQ(inv->totalWeapons, 1);
    EXPECT_FALSE(inv->switching);
    EXPECT_EQ(started("switch"), 0);  // no switch sound in the first second
}

// Slot 1 is owned here, so the result shows that the fallback is slot 0 itself and not the first
// owned slot.
TEST_F(PlayerWeaponsTest, UnownedFirstWeaponFallsBackToSlotZero) {
    own(1);
    buildPlayer(3);
    inv->firstWeapon = 2;  // its key reads "null"
    begin();
    EXPECT_EQ(inv->currentWeapon, 0);
    EXPECT_TRUE(active(0));
    EXPECT_EQ(activeCount(), 1);
}

// currentGrenade counts throwables while grenadeWeapon is a slot in the weapon order. Starting
// with currentGrenade at 1 shows that begin puts it back to the first throwable, whatever it held
// before.
TEST_F(PlayerWeaponsTest, GrenadeDefaultsToFirstThrowable) {
    own(1);
    buildPlayer(3);
    int g0 = addGrenade(3);
    addGrenade(2);
    inv->currentGrenade = 1;
    begin();
    EXPECT_EQ(inv->currentGrenade, 0);
    EXPECT_EQ(inv->grenadeWeapon, g0);
    EXPECT_EQ(inv->GrenadeWeaponBehaviorComponent.get(), weapons[static_cast<std::size_t>(g0)]);
}

// One request made while slot 1 is in hand. An accepted request leaves target in hand, and a
// refused one leaves slot 1.
struct SelectWeaponRefusalsCase {
    const char* what;
    int target;
    bool offhand;
    bool endOffhand;
    // Written to slot 2 in every row, so it matters only where target is 2.
    bool targetCycles;
    bool pulling;
    bool accepted;
};
// The player has slots 0 to 3 and owns 1 and 2. Slot 3 therefore exists but is unowned, while 7
// and -1 lie outside the order. The last two pairs of rows differ in the off-hand arguments, which
// lift a refusal that the plain request meets.
const SelectWeaponRefusalsCase kSelectWeaponRefusalsCases[] = {
    {"owned weapon", 2, false, false, true, false, true},
    {"unowned weapon", 3, false, false, true, false, false},
    {"slot 0 even unowned", 0, false, false, true, false, true},
    {"out of range", 7, false, false, true, false, false},
    {"negative", -1, false, false, true, false, false},
    {"not cycle-selectable", 2, false, false, false, false, false},
    {"not cycle-selectable as off-hand throw", 2, true, false, false, false, true},
    {"during a grenade pull", 2, false, false, true, true, false},
    {"end of an off-hand throw during the pull", 2, false, true, true, true, true},
};
class SelectWeaponRefusals : public PlayerWeaponsTest,
                             public ::testing::WithParamInterface<SelectWeaponRefusalsCase> {};

// The request comes straight after begin, inside the early period where a switch completes within
// the call. The outcome can be read at once, and switching is false for accepted and refused rows
// alike.
TEST_P(SelectWeaponRefusals, EachCase) {
    const SelectWeaponRefusalsCase& c = GetParam();
    own(1);
    own(2);
    buildPlayer(4);
    inv->firstWeapon = 1;
    begin();
    ASSERT_EQ(inv->currentWeapon, 1);
    weapons[2]->cycleSelect = c.targetCycles;
    inv->pullGrenadeState = c.pulling;
    inv->startSelectWeapon(c.target, c.offhand, c.endOffhand);
    EXPECT_EQ(inv->currentWeapon, c.accepted ? c.target : 1);
    EXPECT_FALSE(inv->switching);
}
INSTANTIATE_TEST_SUITE_P(PlayerWeaponsTest, SelectWeaponRefusals, ::testing::ValuesIn(kSelectWeaponRefusalsCases),
                         testsupport::caseName<SelectWeaponRefusalsCase>(&SelectWeaponRefusalsCase::what));

// Covers the two timings of a switch. An early request swaps inside the call. A later one sets
// switching, plays the outgoing animation and keeps the old weapon in hand until the wait is over.
TEST_F(PlayerWeaponsTest, LateSwitchWaitsAndAnimatesEarlySwitchIsImmediate) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 2;
    auto& a1 = giveAnimator(1);
    auto& a2 = giveAnimator(2);
    begin();
    inv->startSelectWeapon(1);  // in the first two seconds: at once, no wait
    EXPECT_EQ(inv->currentWeapon, 1);
    EXPECT_FALSE(inv->switching);
    EXPECT_EQ(a1.currentStateName(0), "IdleForward");

    settle();
    // Zoom is turned on so that the request can be seen to cancel it at once, before the swap
    // happens.
    vitals->zoomed = true;
    const double t0 = now();
    inv->startSelectWeapon(2);
    EXPECT_TRUE(inv->switching);
    EXPECT_FLOAT_EQ(inv->switchTime, static_cast<float>(t0));
    EXPECT_FALSE(vitals->zoomed);
    EXPECT_EQ(started("switch"), 1);
    EXPECT_EQ(a1.currentStateName(0), "Switch");
    EXPECT_EQ(inv->currentWeapon, 1);

    // A second request during the switch is not accepted.
    inv->startSelectWeapon(0);
    // The swap comes about 0.2 s after the request. At 0.15 s the old weapon must still be up, and
    // the further 0.1 s brings the total to 0.25 s, just past the swap.
    run(0.15);
    EXPECT_EQ(inv->currentWeapon, 1);
    EXPECT_TRUE(active(1));
    run(0.1);
    EXPECT_EQ(inv->currentWeapon, 2);
    EXPECT_FALSE(inv->switching);
    EXPECT_TRUE(active(2));
    EXPECT_FALSE(active(1));
    EXPECT_EQ(a2.currentStateName(0), "SwitchReverse");
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("playerWeapon"), 2);
    // Slot 0 is a legal target even when unowned, so this also confirms that the request refused
    // above did not slip weapon 0 into the set.
    EXPECT_FALSE(weapons[0]->haveWeapon);
}

// The body and the sights are created before begin so that the vitals can find them. The steps
// build on one another: each starts with the weapon the previous one left in hand.
TEST_F(PlayerWeaponsTest, TheBodyAndTheSightsTakePartInSwitches) {
    own(1);
    own(2);
    buildPlayer(3);
    int g = addGrenade(1);
    inv->firstWeapon = 1;
    auto& a1 = giveAnimator(1);
    // Dormant body and sights: the vitals find them, only their fields are used.
    auto& bodyObj = world->createObject("Body");
    bodyObj.setActive(false);
    auto& body = bodyObj.addComponent<sf::FPSRigidBodyWalker>();
    auto& sightsObj = world->createObject("Sights");
    sightsObj.setActive(false);
    auto& sights = sightsObj.addComponent<sf::Ironsights>();
    begin();
    settle();
    // Stops here if the vitals found another body or none, since the flags set on body below would
    // then reach nothing.
    ASSERT_EQ(vitals->FPSWalkerComponent.get(), &body);

    // The sights lower the holder during the wait; a quick throw comes from further down.
    inv->startSelectWeapon(2);
    // The drop is 0.4 for an ordinary switch and 1.2 for an off-hand throw, and it returns to 0
    // once the swap is done.
    EXPECT_FLOAT_EQ(sights.switchDrop(), 0.4f);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
    EXPECT_FLOAT_EQ(sights.switchDrop(), 0.0f);
    inv->startSelectWeapon(g, true);
    EXPECT_FLOAT_EQ(sights.switchDrop(), 1.2f);
    run(0.25);
    ASSERT_EQ(inv->currentWeapon, g);

    // A lowered gun refuses switches, except putting away a spent throwable...
    body.hideWeapon = true;
    // With no ammo left the throwable may be put away although hideWeapon is set. The next request
    // starts from slot 2, which has no such exemption, and is refused.
    weapons[static_cast<std::size_t>(g)]->ammo = 0;
    inv->startSelectWeapon(2);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
    inv->startSelectWeapon(1);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2) << "a loaded gun stays lowered";
    // ...and the way back from a quick throw.
    inv->startSelectWeapon(1, false, true);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 1);
    body.hideWeapon = false;

    // Running, the outgoing weapon plays its sprint animation instead.
    body.sprintActive = true;
    inv->startSelectWeapon(2);
    EXPECT_EQ(a1.currentStateName(0), "SprintBack");
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
}

// Walks through the three periods after the start: before 1 s there is neither sound nor wait,
// from 1 s to 2 s there is sound but no wait, and later there are both. The off-hand request comes
// in the last period, so its silence is due to the off-hand flag and not to the clock.
TEST_F(PlayerWeaponsTest, SwitchSoundOnlyAfterFirstSecondAndNotForOffhandThrows) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    begin();
    inv->startSelectWeapon(2);  // before 1 s
    EXPECT_EQ(started("switch"), 0);
    run(1.0);
    inv->startSelectWeapon(1);  // between 1 s and 2 s: sound, but no wait
    EXPECT_EQ(started("switch"), 1);
    EXPECT_EQ(inv->currentWeapon, 1);
    settle();
    const double t0 = now();
    inv->startSelectWeapon(2, true, false);
    EXPECT_EQ(started("switch"), 1);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
    // Slot 2 is an ordinary weapon here, so the mark follows from how the switch was requested and
    // not from the kind of weapon.
    EXPECT_TRUE(weapons[2]->isOffhandThrow);
    // An off-hand throw counts as drawn half a second before its swap (0.2 s after the request).
    EXPECT_NEAR(inv->switchTime, t0 + 0.2 - 0.5, 0.02);
}

// A reload left running on a weapon that is put away would keep its state for the next draw, so
// the switch must clear both the flag and the count of rounds already loaded.
TEST_F(PlayerWeaponsTest, SwitchAbortsOutgoingShellReload) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    auto& a1 = giveAnimator(1);
    begin();
    weapons[1]->bulletsPerClip = 8;
    // One round per step against a clip of eight sets up a reload done shell by shell, stopped
    // here after three shells.
    weapons[1]->bulletsToReload = 1;
    weapons[1]->reloading = true;
    weapons[1]->bulletsReloaded = 3;
    inv->startSelectWeapon(2);  // early: no outgoing animation after the reload is cut
    EXPECT_FALSE(weapons[1]->reloading);
    EXPECT_EQ(weapons[1]->bulletsReloaded, 0);
    EXPECT_EQ(a1.currentStateName(0), "Neutral");
}

// One step of the cycle. Slot 0 exists in every row but is not in any owned list, so wrapping has
// to pass over it.
struct NextAndPreviousCycleOwnedSelectableWeaponsCase {
    const char* what;
    std::vector<int> owned;
    int current;
    int step;  // +1 next, -1 previous
    // Slots whose cycleSelect is turned off. They stay owned, which separates this reason for
    // skipping from not being owned.
    std::vector<int> notCycling;
    int expected;
};
// For example, "next wraps" starts at slot 3, the last one, passes over unowned slot 0 and stops
// at 1. "skips non-cycling" starts at 1, passes over owned slot 2 and stops at 3.
const NextAndPreviousCycleOwnedSelectableWeaponsCase kNextAndPreviousCycleOwnedSelectableWeaponsCases[] = {
    {"next", {1, 2, 3}, 1, 1, {}, 2},
    {"next wraps", {1, 2, 3}, 3, 1, {}, 1},
    {"previous", {1, 2, 3}, 2, -1, {}, 1},
    {"previous wraps", {1, 2, 3}, 1, -1, {}, 3},
    {"skips unowned", {1, 3}, 1, 1, {}, 3},
    {"skips non-cycling", {1, 2, 3}, 1, 1, {2}, 3},
    {"single owned weapon reselects nothing", {1}, 1, 1, {}, 1},
};
class NextAndPreviousCycleOwnedSelectableWeapons : public PlayerWeaponsTest,
                                                   public ::testing::WithParamInterface<NextAndPreviousCycleOwnedSelectableWeaponsCase> {};

TEST_P(NextAndPreviousCycleOwnedSelectableWeapons, EachCase) {
    const NextAndPreviousCycleOwnedSelectableWeaponsCase& c = GetParam();
    for (int s : c.owned) own(s);
    buildPlayer(4);
    inv->firstWeapon = c.current;
    begin();
    for (int s : c.notCycling) weapons[static_cast<std::size_t>(s)]->cycleSelect = false;
    settle();
    // Only the difference from this count is checked, so sounds made while starting do not matter.
    const int sounds = started("switch");
    if (c.step > 0)
        input->selectNextPress = true;
    else
        input->selectPrevPress = true;
    // A single frame must both act on the press and clear it. A press left set would cycle again
    // on a later frame.
    world->step(invtest::kFrame);
    EXPECT_FALSE(input->selectNextPress);
    EXPECT_FALSE(input->selectPrevPress);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, c.expected);
    // With a single owned weapon the search comes back to the slot in hand, and the missing sound
    // shows that no switch to the same weapon was started.
    EXPECT_EQ(started("switch") - sounds, c.expected == c.current ? 0 : 1);
}
INSTANTIATE_TEST_SUITE_P(PlayerWeaponsTest, NextAndPreviousCycleOwnedSelectableWeapons, ::testing::ValuesIn(kNextAndPreviousCycleOwnedSelectableWeaponsCases),
                         testsupport::caseName<NextAndPreviousCycleOwnedSelectableWeaponsCase>(&NextAndPreviousCycleOwnedSelectableWeaponsCase::what));

// The wheel is a value that the test resets itself after one frame, so that one notch gives one
// step. The weapon key is a press that the inventory clears when it takes it.
TEST_F(PlayerWeaponsTest, MouseWheelAndWeaponKeysSelect) {
    own(1);
    own(2);
    own(3);
    buildPlayer(4);
    inv->firstWeapon = 1;
    begin();
    settle();
    input->mouseWheel = 1;
    world->step(invtest::kFrame);
    input->mouseWheel = 0;
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
    input->selectWeap3Press = true;
    world->step(invtest::kFrame);
    EXPECT_FALSE(input->selectWeap3Press);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 3);
}

// A condition that holds back selection, and the way to lift it. The lambdas capture nothing, so
// they convert to plain function pointers, and they stand outside the fixture class, so they can
// touch only its public members.
struct PerFrameSelectionWaitsForItsGatesCase {
    const char* what;
    void (*block)(PlayerWeaponsTest&);
    void (*unblock)(PlayerWeaponsTest&);
};
const PerFrameSelectionWaitsForItsGatesCase kPerFrameSelectionWaitsForItsGatesCases[] = {
    {"camera toggle held", [](PlayerWeaponsTest& t) { t.input->toggleCameraHold = true; },
     [](PlayerWeaponsTest& t) { t.input->toggleCameraHold = false; }},
    // A shot that keeps going (the weapon clears `shooting` a moment after its last shot).
    {"weapon shooting",
     [](PlayerWeaponsTest& t) {
         t.weapons[1]->shooting = true;
         // A start time far in the future keeps the shot from ever looking finished, so the weapon
         // does not clear the flag during the run.
         t.weapons[1]->shootStartTime = 1e6f;
     },
     [](PlayerWeaponsTest& t) {
         t.weapons[1]->shooting = false;
         // Moves the start of the shot well into the past so that nothing recent is left to hold
         // the selection back.
         t.weapons[1]->shootStartTime = -16;
     }},
    {"time frozen", [](PlayerWeaponsTest& t) { t.world->time().timeScale = 0; },
     [](PlayerWeaponsTest& t) { t.world->time().timeScale = 1; }},
};
class PerFrameSelectionWaitsForItsGates : public PlayerWeaponsTest,
                                          public ::testing::WithParamInterface<PerFrameSelectionWaitsForItsGatesCase> {};

// A blocked press must be kept and not thrown away: the same press, set once, has to take effect
// after the gate opens.
TEST_P(PerFrameSelectionWaitsForItsGates, EachCase) {
    const PerFrameSelectionWaitsForItsGatesCase& c = GetParam();
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    begin();
    settle();
    c.block(*this);
    input->selectNextPress = true;
    // Half a second is more than twice the normal wait, so an unblocked switch would have finished
    // by now.
    run(0.5);
    EXPECT_EQ(inv->currentWeapon, 1);
    EXPECT_TRUE(input->selectNextPress);  // still pending
    c.unblock(*this);
    // Enough for one frame to take the press and for the 0.2 s wait that follows.
    run(0.3);
    EXPECT_EQ(inv->currentWeapon, 2);
}
INSTANTIATE_TEST_SUITE_P(PlayerWeaponsTest, PerFrameSelectionWaitsForItsGates, ::testing::ValuesIn(kPerFrameSelectionWaitsForItsGatesCases),
                         testsupport::caseName<PerFrameSelectionWaitsForItsGatesCase>(&PerFrameSelectionWaitsForItsGatesCase::what));

// The press is held until two seconds have passed and then goes through the usual wait. It is
// taken at about 2.0 s and the swap follows at about 2.2 s, inside the 2.3 s the test runs in
// total.
TEST_F(PlayerWeaponsTest, NoPerFrameSelectionInFirstTwoSeconds) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    begin();
    input->selectNextPress = true;
    run(1.5);
    EXPECT_EQ(inv->currentWeapon, 1);
    run(0.8);
    EXPECT_EQ(inv->currentWeapon, 2);
}

// Follows a quick throw from press to return. The state flags change in the frame that sees the
// button or the reported throw, while the weapon in hand changes only after the switch wait, so
// the two are checked at different times.
TEST_F(PlayerWeaponsTest, QuickThrowDrawsGrenadeThenReturnsToPreviousWeapon) {
    own(1);
    own(2);
    buildPlayer(3);
    int g = addGrenade(3);
    inv->firstWeapon = 2;
    begin();
    settle();

    input->grenadeHold = true;
    world->step(invtest::kFrame);
    EXPECT_TRUE(inv->pullGrenadeState);
    EXPECT_TRUE(inv->offhandThrowActive);
    // The slot to come back to is recorded before the grenade is drawn. Recorded later, it would
    // name the grenade itself.
    EXPECT_EQ(inv->prevWepToGrenIndex, 2);
    EXPECT_EQ(started("switch"), 0);  // off-hand throws switch silently
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, g);
    EXPECT_TRUE(weapons[static_cast<std::size_t>(g)]->isOffhandThrow);

    // Holding on does not start a second throw; a normal switch is refused mid-pull.
    input->selectNextPress = true;
    run(0.5);
    EXPECT_EQ(inv->currentWeapon, g);
    // Withdrawn by hand so that the press cannot be taken up once the pull is over and disturb the
    // return to slot 2.
    input->selectNextPress = false;

    // The grenade weapon reports its throw on release.
    input->grenadeHold = false;
    inv->grenadeThrownState = true;
    world->step(invtest::kFrame);
    EXPECT_FALSE(inv->pullGrenadeState);
    EXPECT_FALSE(inv->grenadeThrownState);
    EXPECT_FALSE(inv->offhandThrowActive);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
    EXPECT_FALSE(weapons[static_cast<std::size_t>(g)]->isOffhandThrow);
}

// Covers the two ways a pull ends without a reported throw: the button comes up with nothing
// thrown, or it comes up during a throw and the return waits for that to finish.
TEST_F(PlayerWeaponsTest, QuickThrowEndsWhenButtonIsUpAndNothingIsInFlight) {
    own(1);
    own(2);
    buildPlayer(3);
    int g = addGrenade(3);
    auto* gren = weapons[static_cast<std::size_t>(g)];
    inv->firstWeapon = 2;
    begin();
    settle();

    // Released before anything was thrown: straight back.
    input->grenadeHold = true;
    run(0.25);
    ASSERT_EQ(inv->currentWeapon, g);
    input->grenadeHold = false;
    world->step(invtest::kFrame);
    EXPECT_FALSE(inv->pullGrenadeState);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);

    // A throw still in flight keeps the grenade weapon up until it is over.
    input->grenadeHold = true;
    run(0.25);
    ASSERT_EQ(inv->currentWeapon, g);
    gren->shooting = true;
    // A start time of now makes the throw look fresh, so the weapon keeps its shooting flag for
    // the short run below.
    gren->shootStartTime = static_cast<float>(now());
    input->grenadeHold = false;
    run(0.05);
    // After 0.05 s a return that had wrongly begun would still have the grenade in hand, so
    // pullGrenadeState is the check that would show it.
    EXPECT_TRUE(inv->pullGrenadeState);
    EXPECT_EQ(inv->currentWeapon, g);
    gren->shooting = false;
    run(0.25);
    EXPECT_FALSE(inv->pullGrenadeState);
    EXPECT_EQ(inv->currentWeapon, 2);
}

// Unlike the tests above, nothing is reported by hand: the grenade weapon itself has to pull,
// throw on release and tell the inventory, which then goes back to slot 2.
TEST_F(PlayerWeaponsTest, GrenadeButtonPressAndReleaseThrowsAndReturnsToThePreviousWeapon) {
    own(1);
    own(2);
    buildPlayer(3);
    int g = addGrenade(3);
    auto* gren = weapons[static_cast<std::size_t>(g)];
    inv->firstWeapon = 2;
    begin();
    settle();

    // The phone's grenade button alone: the fire button stays up throughout.
    input->grenadeHold = true;
    run(1.0);  // drawn, ready and pulled
    ASSERT_EQ(inv->currentWeapon, g);
    EXPECT_TRUE(gren->pullAnimState);
    EXPECT_FALSE(input->fireHold);
    const int before = gren->ammo;  // the scene count plus the weapon's creation bonus

    input->grenadeHold = false;
    world->step(invtest::kFrame);
    EXPECT_EQ(gren->ammo, before - 1) << "released: thrown";
    EXPECT_FALSE(gren->pullAnimState);
    run(0.3);
    EXPECT_EQ(inv->currentWeapon, 2);
    EXPECT_FALSE(inv->pullGrenadeState);
    EXPECT_FALSE(inv->grenadeThrownState);
    EXPECT_FALSE(inv->offhandThrowActive);
    EXPECT_EQ(gren->ammo, before - 1) << "one throw per press";

    // The next press throws again.
    input->grenadeHold = true;
    run(1.0);
    input->grenadeHold = false;
    run(0.3);
    EXPECT_EQ(gren->ammo, before - 2);
    EXPECT_EQ(inv->currentWeapon, 2);
}

// If the pull state were set without a grenade to draw, no throw would ever end it and ordinary
// switches would stay refused.
TEST_F(PlayerWeaponsTest, QuickThrowNeedsAnOwnedGrenadeWeapon) {
    own(1);
    buildPlayer(2);
    addGrenade(3, false);
    inv->firstWeapon = 1;
    begin();
    settle();
    input->grenadeHold = true;
    run(0.5);
    EXPECT_FALSE(inv->pullGrenadeState);
    EXPECT_EQ(inv->currentWeapon, 1);
    // Nothing is left locked: ordinary switches still work.
    input->grenadeHold = false;
    // Slot 0 is a legal target although it is not owned, so the request shows that nothing blocks
    // switching.
    inv->startSelectWeapon(0);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 0);
}

// The throwables are numbered 0 frag, 1 flash and 2 smoke. The first press goes from 0 to 1; the
// second passes over the empty 2 and wraps to 0.
TEST_F(PlayerWeaponsTest, GrenadeSelectShowsNextUsableThrowableForOneSecond) {
    own(1);
    buildPlayer(2);
    int frag = addGrenade(2);
    int flash = addGrenade(1);
    int smoke = addGrenade(0);  // owned but empty: skipped
    // A display is an ordinary switch and not an off-hand throw, so it would be refused for a
    // weapon that cannot be cycled to.
    for (int s : {frag, flash, smoke}) weapons[static_cast<std::size_t>(s)]->cycleSelect = true;
    inv->firstWeapon = 1;
    begin();
    settle();

    input->selectGrenPress = true;
    world->step(invtest::kFrame);
    EXPECT_FALSE(input->selectGrenPress);
    EXPECT_EQ(inv->currentGrenade, 1);
    EXPECT_EQ(inv->grenadeWeapon, flash);
    EXPECT_TRUE(inv->displayingGrenade);
    EXPECT_EQ(inv->prevWepToGrenIndex, 1);
    EXPECT_EQ(started("switch"), 0);  // a grenade display switches silently
    run(0.3);
    EXPECT_EQ(inv->currentWeapon, flash);
    // With the 0.3 s before it this makes 1.3 s, enough for the one second display and the switch
    // back.
    run(1.0);
    EXPECT_EQ(inv->currentWeapon, 1);
    EXPECT_FALSE(inv->displayingGrenade);

    // Next press wraps past the empty one back to the first.
    input->selectGrenPress = true;
    world->step(invtest::kFrame);
    EXPECT_EQ(inv->currentGrenade, 0);
    EXPECT_EQ(inv->grenadeWeapon, frag);
}

// Death is noticed by the per-frame update, which drops the weapon in hand and sets deadDropped.
// That flag holds back further drops until a frame sees the player alive again.
TEST_F(PlayerWeaponsTest, DeathDropsWeaponInHandOncePerLife) {
    own(1);
    own(2);
    own(3);
    buildPlayer(4);
    inv->firstWeapon = 2;
    auto& flash = world->createObject("Flash", inv->weaponOrder[2].get());
    // The flash is made active on purpose: dropping the weapon has to hide it, or it would stay
    // lit.
    weapons[2]->muzzleFlash = &flash;
    weapons[2]->droppable = false;  // death makes it droppable anyway
    begin();
    settle();

    vitals->hitPoints = 0;
    world->step(invtest::kFrame);
    EXPECT_TRUE(inv->deadDropped);
    EXPECT_FALSE(weapons[2]->haveWeapon);
    EXPECT_TRUE(weapons[2]->droppable);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_EQ(inv->totalWeapons, 1);  // slot 3 (slot 1 is the backup)
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 3);  // the next owned weapon, passing over the backup

    // Still dead: nothing more is dropped.
    run(0.5);
    EXPECT_TRUE(weapons[3]->haveWeapon);

    // Revived: the next death drops again.
    vitals->hitPoints = 100;
    // This frame is needed. The drop is armed again only when an update sees positive hit points,
    // so going straight to -5 would count as the same death.
    world->step(invtest::kFrame);
    EXPECT_FALSE(inv->deadDropped);
    vitals->hitPoints = -5;
    world->step(invtest::kFrame);
    EXPECT_FALSE(weapons[3]->haveWeapon);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 1);  // only the backup is left
}

// Three refused drops come first and must leave the inventory as it was, and then an allowed one.
// With slot 2 gone only the backup is owned, so the count is 0 although slot 1 is drawn.
TEST_F(PlayerWeaponsTest, DropWeaponRules) {
    own(1);
    own(2);
    buildPlayer(4);
    inv->firstWeapon = 2;
    begin();
    settle();

    inv->DropWeapon(1);  // backup: never dropped
    EXPECT_TRUE(weapons[1]->haveWeapon);
    inv->DropWeapon(3);  // not owned
    EXPECT_FALSE(weapons[3]->haveWeapon);
    inv->DropWeapon(9);  // no such slot
    EXPECT_EQ(inv->currentWeapon, 2);

    inv->DropWeapon(2);
    EXPECT_FALSE(weapons[2]->haveWeapon);
    EXPECT_EQ(inv->totalWeapons, 0);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 1);
}

TEST_F(PlayerWeaponsTest, DropLeavesCopyOfDropObjectInFrontOfCamera) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 2;
    auto& prop = world->createObject("DroppedRifle");
    prop.addComponent<eng::Rigidbody>();
    prop.setActive(false);
    // Entries line up with the weapon slots, so the prop belongs to slot 2 and the other two have
    // nothing to leave behind.
    inv->weaponDropObjs = {nullptr, nullptr, &prop};
    begin();
    settle();
    const eng::Vec3 camPos = camera->transform().position();

    inv->DropWeapon(2);
    std::vector<eng::GameObject*> copies;
    world->forEachObject([&](eng::GameObject& g) {
        // The copy carries the "(Clone)" suffix, which keeps the inactive original out of the
        // list.
        if (g.name() == "DroppedRifle(Clone)") copies.push_back(&g);
    });
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->activeSelf());
    eng::Vec3 d = copies[0]->transform().position() - camPos;
    // The camera looks along z, so the whole offset shows up there and x stays 0.
    EXPECT_NEAR(d.z, inv->dropForward, 1e-4);
    EXPECT_NEAR(d.x, 0, 1e-4);
    // A weapon without a drop object just leaves the set.
    own(0);
    inv->InitWeapons();
    // The backup's flag is turned on by hand to get past the rule that it is not dropped, so that
    // the case of an empty drop entry is reached.
    weapons[1]->droppable = true;
    inv->DropWeapon(1);
    int n = 0;
    world->forEachObject([&](eng::GameObject& g) { n += g.name() == "DroppedRifle(Clone)"; });
    EXPECT_EQ(n, 1);
}

// One weapon starts low on ammo and another has its limit raised to 90, so filling must go by each
// weapon's own maxAmmo.
TEST_F(PlayerWeaponsTest, GiveAllWeaponsAndAmmoFillsEverything) {
    own(1);
    buildPlayer(4);
    begin();
    weapons[2]->ammo = 5;
    weapons[3]->maxAmmo = 90;
    inv->GiveAllWeaponsAndAmmo();
    for (auto* w : weapons) {
        EXPECT_TRUE(w->haveWeapon);
        EXPECT_EQ(w->ammo, w->maxAmmo);
    }
    EXPECT_EQ(inv->totalWeapons, 3);  // every slot but the backup
}

// The order holds two real weapons, then an object without a weapon component at 2 and a null at
// 3. Both are reported at start, firstWeapon at 2 falls back to slot 0, and both are refused as
// targets while cycling between the real ones goes on working.
TEST_F(PlayerWeaponsTest, BrokenWeaponOrderIsReportedAndNeverSelected) {
    own(1);
    buildPlayer(2);
    auto& bare = world->createObject("NotAWeapon", holder);
    inv->weaponOrder.push_back(&bare);
    inv->weaponOrder.push_back(nullptr);
    inv->firstWeapon = 2;
    begin();
    EXPECT_TRUE(eng::Log::contains("has no WeaponBehavior"));
    EXPECT_TRUE(eng::Log::contains("weaponOrder[3]"));
    EXPECT_EQ(inv->currentWeapon, 0);
    settle();
    inv->startSelectWeapon(3);
    inv->startSelectWeapon(2);
    run(0.3);
    EXPECT_EQ(inv->currentWeapon, 0);
    input->selectNextPress = true;
    run(0.3);
    EXPECT_EQ(inv->currentWeapon, 1);
}

// A switch request is refused while switching is set. If turning the holder off stopped the wait
// but left the flag behind, no later switch could get through.
TEST_F(PlayerWeaponsTest, DeactivatedMidSwitchAcceptsLaterSwitches) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    begin();
    settle();
    inv->startSelectWeapon(2);
    ASSERT_TRUE(inv->switching);
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_FALSE(inv->switching);
    // Slot 2 can be asked for again because the interrupted switch never put it in hand.
    inv->startSelectWeapon(2);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 2);
}

// Validation runs on the component's fields alone, without starting it. The defaults pass, and two
// bad values give both messages in one call, in a fixed order.
TEST_F(PlayerWeaponsTest, SceneChecksNameBadTuning) {
    auto& go = world->createObject("Holder");
    auto& w = go.addComponent<sf::PlayerWeapons>();
    EXPECT_TRUE(w.typeInfo().validate(w).empty());
    w.maxWeapons = 0;
    w.dropSpin = -1;
    auto errs = w.typeInfo().validate(w);
    EXPECT_EQ(errs, (std::vector<std::string>{"maxWeapons must be at least 1", "dropSpin must not be negative"}));
}

TEST_F(PlayerWeaponsTest, SelectWeaponByName) {
    own(1);
    own(2);
    buildPlayer(3);
    inv->firstWeapon = 1;
    begin();
    // The method is found by its name at run time and its argument arrives boxed in a Value. It is
    // called in the early period, so the swap is done when the call returns.
    EXPECT_TRUE(inv->call("SelectWeapon", eng::Value(2)));
    EXPECT_EQ(inv->currentWeapon, 2);
}

}  // namespace
