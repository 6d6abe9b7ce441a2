// Ledges: the pull and the walker's climbing while the player stays, one visit per
// arming, and the activator that re-arms it.
#include "MissionTestWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/mission/EdgeClimbTrigger.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"

namespace missiontest {
namespace {

// Puts a player, a main camera and a ledge in one world and checks what the ledge does to the
// player's body and walker. Most cases call the trigger methods directly, which makes the number
// of pulls exact; the last one lets physics steps deliver them. Leaving switches the ledge's box
// off, and an activator switches it on again.
class EdgeClimbTriggerTest : public MissionWorldTest {
protected:
    void SetUp() override {
        MissionWorldTest::SetUp();
        // The load stays open until everything is wired, so the ledge finds a complete player and
        // camera.
        world->beginLoad();
        player = &obj("Player");
        player->setTag("Player");
        rb = &player->addComponent<eng::Rigidbody>();
        // Without gravity a change in vertical speed can come only from the pull.
        rb->useGravity = false;
        playerCollider = &player->addComponent<eng::CapsuleCollider>();
        walker = &player->addComponent<sf::FPSRigidBodyWalker>();
        walker->setEnabled(false);  // only its fields matter here
        auto& cam = obj("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<eng::Camera>();
        auto& control = cam.addComponent<sf::CameraControl>();
        control.setEnabled(false);
        // The ledge gets its player through this reference on the main camera.
        control.playerObj = player;
        ledgeObj = &obj("Ledge");
        ledgeObj->transform().setPosition({0, 0, 50});  // away from the player until a case moves it
        ledgeBox = &ledgeObj->addComponent<eng::BoxCollider>();
        ledgeBox->isTrigger = true;
        ledge = &ledgeObj->addComponent<sf::EdgeClimbTrigger>();
        world->endLoad(false);
        world->step(kFrame);  // first frame: the ledge finds the player
    }

    eng::GameObject* player = nullptr;
    eng::Rigidbody* rb = nullptr;
    eng::Collider* playerCollider = nullptr;
    sf::FPSRigidBodyWalker* walker = nullptr;
    eng::GameObject* ledgeObj = nullptr;
    eng::BoxCollider* ledgeBox = nullptr;
    sf::EdgeClimbTrigger* ledge = nullptr;
};

TEST_F(EdgeClimbTriggerTest, TakesThePlayerFromTheMainCamera) {
    EXPECT_EQ(ledge->playerObj.get(), player);
    EXPECT_FLOAT_EQ(ledge->upwardPullForce, 0.3f);
}

TEST_F(EdgeClimbTriggerTest, StayingPullsUpAndClimbsForward) {
    // Cleared first, so the true value checked below must have been set by the ledge.
    walker->jumpBtn = false;
    eng::Vec3 before = rb->velocity();
    ledge->OnTriggerStay(*playerCollider);
    ledge->OnTriggerStay(*playerCollider);
    // Each call adds 0.3 to the upward speed at once, so two calls give 0.6 with no physics step
    // between them.
    EXPECT_NEAR(rb->velocity().y - before.y, 0.6f, 1e-4);
    EXPECT_TRUE(walker->climbing);
    EXPECT_TRUE(walker->noClimbingSfx);
    EXPECT_FLOAT_EQ(walker->inputY, 1.0f);
    EXPECT_TRUE(walker->grounded);
    EXPECT_TRUE(walker->jumpBtn);
}

TEST_F(EdgeClimbTriggerTest, OthersInTheTriggerAreIgnored) {
    eng::Collider& crate = collider("Untagged", "Crate");
    ledge->OnTriggerStay(crate);
    ledge->OnTriggerExit(crate);
    EXPECT_FALSE(walker->climbing);
    EXPECT_TRUE(ledgeBox->enabled());
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6);
}

TEST_F(EdgeClimbTriggerTest, LeavingStopsClimbingAndDisarmsUntilTheActivator) {
    ledge->OnTriggerStay(*playerCollider);
    ledge->OnTriggerExit(*playerCollider);
    EXPECT_FALSE(walker->climbing);
    EXPECT_FALSE(walker->noClimbingSfx);
    // With its box off the ledge gets no more trigger events, so one visit cannot turn into a
    // second climb.
    EXPECT_FALSE(ledgeBox->enabled());

    auto& activator = obj("Activator").addComponent<sf::EdgeClimbTriggerActivate>();
    activator.triggerToActivate = ledgeBox;
    // An untagged collider is enough: the activator does not ask who entered.
    activator.OnTriggerEnter(collider("Untagged", "Anything"));
    EXPECT_TRUE(ledgeBox->enabled());
}

TEST_F(EdgeClimbTriggerTest, PhysicsStepsDeliverThePullWhileThePlayerIsInside) {
    // The ledge is moved to the player, so the body's own motion comes from the pull alone.
    ledgeObj->transform().setPosition(player->transform().position());
    run(0.2);
    EXPECT_TRUE(walker->climbing);
    // More than 0.5 takes at least two pulls of 0.3, which shows that the stay event repeats.
    EXPECT_GT(rb->velocity().y, 0.5f);  // about 0.3 every physics step
    // Moving the ledge away makes physics report the exit, with the same result as the direct
    // call.
    ledgeObj->transform().setPosition({0, 0, 50});
    run(0.1);
    EXPECT_FALSE(walker->climbing);
    EXPECT_FALSE(ledgeBox->enabled());
}

}  // namespace
}  // namespace missiontest
