// The player's body on a small physics floor: walking speeds, running with stamina,
// jumps, walls and falls, pumped with a fixed 60 Hz frame step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/Globals.hpp"

namespace {

// Every step advances the world by this same amount, so a time given to run() always becomes the
// same number of frames.
constexpr float kFrame = 1.0f / 60.0f;

class FPSRigidBodyWalkerTest : public ::testing::Test {
protected:
    // Preferences, log and globals outlive a single world, so they are cleared before the new one
    // is built. The floor box is 1 thick with its centre at -0.5, which puts its top at y = 0.
    void SetUp() override {
        eng::Prefs::instance().openInMemory();
        eng::Log::clear();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
        floor(eng::Vec3{0, -0.5f, 0}, eng::Vec3{200, 1, 200});
    }
    void TearDown() override { world.reset(); }

    // Adds a box collider without a Rigidbody. The position is the middle of the box, so its top
    // lies at centre.y + size.y / 2. Tests also use it for walls and ledges.
    eng::GameObject& floor(eng::Vec3 centre, eng::Vec3 size) {
        auto& go = world->createObject("Floor");
        go.transform().setPosition(centre);
        go.addComponent<eng::BoxCollider>().size = size;
        return go;
    }

    // A player standing with its feet at `feet`.
    void spawn(eng::Vec3 feet = {0, 0, 0}) {
        auto& go = world->createObject("Player");
        go.setLayer(11);
        go.setTag("Player");
        // The capsule is 2 high and its origin is its middle, so the object sits 1 above the feet.
        go.transform().setPosition(feet + eng::Vec3{0, 1.0f, 0});
        auto& capsule = go.addComponent<eng::CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 2.0f;
        auto& body = go.addComponent<eng::Rigidbody>();
        body.mass = 1.0f;
        vitals = &go.addComponent<sf::FPSPlayer>();
        input = &go.addComponent<sf::InputControl>();
        walker = &go.addComponent<sf::FPSRigidBodyWalker>();
        // Both references are set before run() takes the first step with this player.
        walker->FPSPlayerComponent = vitals;
        walker->InputComponent = input;
        player = &go;
        run(0.5f);  // settle on the floor
    }

    void run(float seconds) {
        // Rounding matters because the float product can land just under a whole number: 4.2f * 60
        // gives about 251.99998, which a plain cast would cut to 251 frames instead of 252.
        int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    // Holds the movement buttons; the record's own update turns them into moveX/moveY.
    void hold(float x, float y) {
        // Each call replaces the whole movement state: hold(0, -1) after hold(0, 1) clears
        // forwardHold and sets backHold. A zero leaves both buttons of that axis up.
        input->leftHold = x < 0;
        input->rightHold = x > 0;
        input->forwardHold = y > 0;
        input->backHold = y < 0;
        input->moveX = x;
        input->moveY = y;
    }
    // This is the middle of the capsule, so a player standing on the floor reads y of about 1, not
    // 0.
    eng::Vec3 pos() const { return player->transform().position(); }

    // The world owns the objects and components, and the raw pointers below only borrow them.
    // Replacing the world leaves them dangling until spawn() fills them again.
    std::unique_ptr<eng::World> world;
    eng::GameObject* player = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    sf::InputControl* input = nullptr;
    sf::FPSRigidBodyWalker* walker = nullptr;
};

TEST_F(FPSRigidBodyWalkerTest, StartDerivesJumpSpeedAndSprintDelay) {
    spawn();
    // 4 / 1.12 is about 3.571.
    EXPECT_NEAR(walker->jumpSpeed, 4.0f / 1.12f, 1e-3f);
    EXPECT_FLOAT_EQ(walker->sprintDelay, 0.0f);  // hold mode
    EXPECT_FLOAT_EQ(walker->staminaForSprintAmt, 5.0f);
    EXPECT_TRUE(walker->grounded);
}

struct SpeedCase {
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    float x, y;
    float factor;  // of walkSpeed, per second, along the move
};

class FPSRigidBodyWalkerSpeedTest : public FPSRigidBodyWalkerTest,
                                    public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FPSRigidBodyWalkerSpeedTest, SettledSpeedFollowsTheDirectionFactors) {
    const SpeedCase& c = GetParam();
    spawn();
    hold(c.x, c.y);
    run(2.0f);  // factors move by 1 per second: settled after 0.4 s
    eng::Vec3 a = pos();
    run(1.0f);
    eng::Vec3 d = pos() - a;
    // Height is left out. The distance covered in exactly one second equals the speed, so backward
    // should give 4 * 0.6 = 2.4 units.
    float moved = std::sqrt(d.x * d.x + d.z * d.z);
    EXPECT_NEAR(moved, 4.0f * c.factor, 0.15f) << c.name;
    // The distance has no sign, so the direction along z is checked separately. The sideways case
    // has y = 0 and enters neither branch.
    if (c.y > 0) {
        EXPECT_GT(d.z, 0.0f);
    } else if (c.y < 0) {
        EXPECT_LT(d.z, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, FPSRigidBodyWalkerSpeedTest,
                         ::testing::Values(SpeedCase{"forward", 0, 1, 1.0f}, SpeedCase{"backward", 0, -1, 0.6f},
                                           SpeedCase{"sideways", 1, 0, 0.8f},
                                           // each axis 0.7071, speed 1 per axis: sqrt(2) * 0.7071
                                           SpeedCase{"diagonal", 1, 1, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FPSRigidBodyWalkerTest, RunningEmptiesStaminaAndWaitsBeforeRefilling) {
    spawn();
    hold(0, 1);
    input->sprintHold = true;
    run(1.0f);
    EXPECT_TRUE(walker->canRun);
    // 5.2 s of running in total, just over the 5 s of stamina.
    run(4.2f);
    EXPECT_TRUE(walker->staminaDepleted);
    EXPECT_FALSE(walker->sprintActive);
    input->sprintHold = false;
    run(2.5f);  // 3 s regeneration wait counted from the stop
    EXPECT_TRUE(walker->staminaDepleted);
    // 3.5 s since the button was released, now past the 3 s wait.
    run(1.0f);
    EXPECT_FALSE(walker->staminaDepleted);
    EXPECT_FLOAT_EQ(walker->staminaForSprintAmt, 5.0f);
}

TEST_F(FPSRigidBodyWalkerTest, BothModeTapKeepsRunningLongPressStopsOnRelease) {
    spawn();
    walker->sprintMode = sf::sprintType::both;
    // Set by hand because spawn() has already stepped the walker in hold mode, which left the
    // delay at 0. The 0.3 s press below counts as a tap, the 1 s press as a long one.
    walker->sprintDelay = 0.4f;
    hold(0, 1);
    input->sprintHold = true;
    run(0.3f);
    input->sprintHold = false;
    run(0.5f);
    EXPECT_TRUE(walker->sprintActive) << "a short tap toggles the run on";

    input->sprintHold = true;  // press again: toggles off, then on with the next press
    run(0.1f);
    input->sprintHold = false;
    run(0.2f);
    input->sprintHold = true;
    run(1.0f);
    EXPECT_TRUE(walker->sprintActive);
    input->sprintHold = false;
    run(0.2f);
    EXPECT_FALSE(walker->sprintActive) << "a long press runs only while held";
}

TEST_F(FPSRigidBodyWalkerTest, JumpNeedsReleaseAndWaitsAfterLanding) {
    spawn();
    float ground = pos().y;
    input->jumpPress = input->jumpHold = true;
    run(kFrame * 2);
    EXPECT_TRUE(walker->jumping);
    // Only the press ends here; jumpHold stays true through the landing and the second press.
    input->jumpPress = false;
    run(0.3f);
    EXPECT_GT(pos().y, ground + 0.3f);
    // Still holding jump: no new jump after landing.
    run(1.5f);
    EXPECT_FALSE(walker->jumping);
    input->jumpPress = true;
    run(0.2f);
    EXPECT_FALSE(walker->jumping) << "jump control never released";
    // Half a second with both flags down provides the release and lets the wait after landing
    // pass.
    input->jumpPress = input->jumpHold = false;
    run(0.5f);
    input->jumpPress = input->jumpHold = true;
    run(kFrame * 2);
    EXPECT_TRUE(walker->jumping);
}

TEST_F(FPSRigidBodyWalkerTest, PushingIntoAWallDropsForwardInputButBackingAwayWorks) {
    // The near face is at z = 1.2 - 0.2 = 1.0. With a capsule radius of 0.5 the player's middle
    // stops near z = 0.5, hence the 0.6 limit below.
    auto& wall = floor(eng::Vec3{0, 1.5f, 1.2f}, eng::Vec3{10, 3, 0.4f});
    (void)wall;
    spawn();
    hold(0, 1);
    run(1.0f);
    EXPECT_FLOAT_EQ(walker->inputY, 0.0f);
    EXPECT_LT(pos().z, 0.6f);
    hold(0, -1);
    run(0.5f);
    EXPECT_LT(walker->inputY, 0.0f);
    EXPECT_LT(pos().z, -0.3f);
}

TEST_F(FPSRigidBodyWalkerTest, CrouchControlDoesNothingOnTheGround) {
    spawn();
    float y = pos().y;
    input->crouchHold = true;
    run(1.0f);
    EXPECT_FALSE(walker->crouched);
    // The height is compared as well as the flag, with a little slack for the physics.
    EXPECT_NEAR(pos().y, y, 0.05f);
}

TEST_F(FPSRigidBodyWalkerTest, FallsBeyondTheThresholdHurtTheVitalsByTwicePerUnit) {
    struct Case {
        float drop;
        // Damage counts the whole drop, not just the part beyond the threshold: 8 units cost 8 * 2
        // = 16, while 5 units cost nothing.
        float damage;
    } cases[] = {{5.0f, 0.0f}, {8.0f, 16.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop);
        // A fresh world per drop, so the second case starts with an unhurt player and without the
        // first one's objects.
        world = std::make_unique<eng::World>();
        floor(eng::Vec3{0, -0.5f, 0}, eng::Vec3{200, 1, 200});
        auto& ledge = floor(eng::Vec3{0, c.drop - 0.5f, 0}, eng::Vec3{3, 1, 3});
        // The ledge's top is at c.drop, and spawn() settles the player there, so the fall starts
        // from rest.
        spawn({0, c.drop, 0});
        ledge.setActive(false);  // the ledge gives way
        run(3.0f);
        EXPECT_TRUE(walker->grounded);
        EXPECT_NEAR(pos().y, 1.0f, 0.1f);
        EXPECT_NEAR(100.0f - vitals->hitPoints, c.damage, 0.3f);
    }
}

TEST_F(FPSRigidBodyWalkerTest, TheGunIsLoweredForTheBodyAndForASpentThrowable) {
    spawn();
    // A dormant inventory and throwable in hand: only their fields are used.
    auto& invObj = world->createObject("Inventory");
    // Switched off before the component is added, so it stays dormant from the start.
    invObj.setActive(false);
    auto& inv = invObj.addComponent<sf::PlayerWeapons>();
    auto& grenObj = world->createObject("Grenade");
    grenObj.setActive(false);
    auto& gren = grenObj.addComponent<sf::WeaponBehavior>();
    gren.doReload = false;
    gren.ammo = 1;
    vitals->PlayerWeaponsComponent = &inv;
    vitals->WeaponBehaviorComponent = &gren;
    run(0.1f);
    EXPECT_FALSE(walker->hideWeapon);

    // Spent: put away, while the quick throw it ended is left for the inventory to finish.
    inv.grenadeThrownState = true;
    // With doReload false, no ammo left means the throwable is spent.
    gren.ammo = 0;
    run(0.1f);
    EXPECT_TRUE(walker->hideWeapon);
    EXPECT_TRUE(inv.grenadeThrownState);
    // grenadeThrownState is still true here, so the gun coming back depends on the ammo alone.
    gren.ammo = 1;
    run(0.1f);
    EXPECT_FALSE(walker->hideWeapon);

    // Carrying something: lowered, and a quick throw under way is called off.
    inv.pullGrenadeState = inv.offhandThrowActive = true;
    gren.pullAnimState = true;
    // Ammo is back at 1, so only the carried object can lower the gun now.
    walker->holdingObject = true;
    run(0.1f);
    EXPECT_TRUE(walker->hideWeapon);
    EXPECT_FALSE(inv.pullGrenadeState);
    // Left true by the spent step above, where it had to survive; carrying clears it.
    EXPECT_FALSE(inv.grenadeThrownState);
    EXPECT_FALSE(inv.offhandThrowActive);
    EXPECT_FALSE(gren.pullAnimState);
}

}  // namespace
