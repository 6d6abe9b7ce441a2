// The bomb pickup: the player's touch shows the mission's bomb button and the bomb on
// the ground disappears.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "game/mission/BombCollisionController.hpp"

namespace {

using devtest::DeviceTest;
using sf::BombCollisionController;

// Lets a stranger and then the player touch a bomb, by collision and by trigger, and checks that
// only the player takes it and gets the bomb button. The bomb hangs under a level whose controller
// leads to the story, or stands alone when the test wants no mission.
class BombCollisionControllerTest : public DeviceTest {
protected:
    BombCollisionController& bomb(bool onLevel) {
        eng::GameObject* parent = nullptr;
        if (onLevel) {
            auto& levelObj = obj("BombLevel");
            auto& l = levelObj.addComponent<sf::LevelController>();
            l.gc = story;
            parent = &levelObj;
        }
        auto& go = obj("Bomb", parent);
        go.addComponent<eng::BoxCollider>();
        return go.addComponent<BombCollisionController>();
    }
    bool bombButtonShown() const { return hud->bombBtn->gameObject().activeSelf(); }
    static eng::Collision touch(eng::BoxCollider* by) {
        eng::Collision c;
        // The collision is filled in by hand, with collider, object and transform all taken from
        // the same toucher.
        c.collider = by;
        c.gameObject = &by->gameObject();
        c.transform = &by->gameObject().transform();
        return c;
    }
};

TEST_F(BombCollisionControllerTest, PlayerTouchShowsTheBombButtonAndTakesTheBomb) {
    auto& b = bomb(true);
    b.OnCollisionEnter(touch(stranger));
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_FALSE(bombButtonShown());

    b.OnCollisionEnter(touch(player));
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_TRUE(bombButtonShown());
    // The bomb is already inactive here; a repeated touch must not undo the pickup.
    b.OnCollisionEnter(touch(player));
    EXPECT_TRUE(bombButtonShown());
}

TEST_F(BombCollisionControllerTest, TriggerPickupWorksTheSame) {
    auto& b = bomb(true);
    b.OnTriggerEnter(*stranger);
    EXPECT_TRUE(b.gameObject().activeSelf());
    b.OnTriggerEnter(*player);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_TRUE(bombButtonShown());
}

TEST_F(BombCollisionControllerTest, BombWithoutAMissionIsTakenAndLogged) {
    auto& b = bomb(false);
    // The fixture registers a story controller globally, so it has to be cleared as well for the
    // bomb to find none.
    sf::GameController::instance.reset();
    b.OnCollisionEnter(touch(player));
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FALSE(bombButtonShown());
    EXPECT_TRUE(eng::Log::contains("no mission controller"));
}

}  // namespace
