// The bomb pickup: the player's touch shows the bomb button through the level and the
// bomb on the ground disappears.
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"
#include "game/mission/BombCollisionController.hpp"

namespace {

using devtest::DeviceTest;
using sf::BombCollisionController;

// Touches a bomb by direct calls and checks that it switches itself off and that showBombBtn
// reaches the recording story. bomb can hang it under a level, whose gc is that story, or leave it
// without one.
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
    // Fills in a collision by hand, with all three references taken from the same toucher, so no
    // physics step is needed.
    static eng::Collision touch(eng::BoxCollider* by) {
        eng::Collision c;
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
    EXPECT_EQ(story->count("showBombBtn"), 0);

    b.OnCollisionEnter(touch(player));
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(story->count("showBombBtn"), 1);
    // A direct call arrives even though the object is inactive, so the count stays at 1 only if
    // the bomb itself turns the second touch down.
    b.OnCollisionEnter(touch(player));
    EXPECT_EQ(story->count("showBombBtn"), 1) << "a taken bomb is not picked up twice";
}

TEST_F(BombCollisionControllerTest, TriggerPickupWorksTheSame) {
    auto& b = bomb(true);
    b.OnTriggerEnter(*stranger);
    EXPECT_TRUE(b.gameObject().activeSelf());
    b.OnTriggerEnter(*player);
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(story->count("showBombBtn"), 1);
}

TEST_F(BombCollisionControllerTest, BombOutsideALevelIsTakenAndLogged) {
    // With no parent there is no level to pass the pickup on, but the bomb must still disappear.
    auto& b = bomb(false);
    b.OnCollisionEnter(touch(player));
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(story->count("showBombBtn"), 0);
    EXPECT_TRUE(eng::Log::contains("no level controller"));
}

}  // namespace
