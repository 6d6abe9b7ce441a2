// The enemy muzzle flash goes out 0.1 s after it was last shown.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/enemies/EnemyGunMuzzelController.hpp"

namespace {

// Runs a small world at a hundredth of a second per frame to check the controller that switches
// its own flash object off a tenth of a second after it is shown. The fixture hangs the flash
// under a gun point, and the tests show it, count frames and read whether it is still active.
constexpr float kFrame = 1.0f / 100.0f;

class EnemyGunMuzzelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<eng::World>();
        auto& gun = world->createObject("BulletPoint");
        flash = &world->createObject("MuzzleFlash", &gun);
        // Hidden before the controller is added, so the delay runs from a test's own
        // setActive(true) and not from the set-up.
        flash->setActive(false);
        flash->addComponent<sf::EnemyGunMuzzelController>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(kFrame);
    }
    std::unique_ptr<eng::World> world;
    eng::GameObject* flash = nullptr;
};

TEST_F(EnemyGunMuzzelControllerTest, AShownFlashGoesOutAfterATenthOfASecond) {
    frames(5);
    EXPECT_FALSE(flash->activeSelf());
    flash->setActive(true);
    // Nine frames make 0.09 s and two more 0.11 s, so neither check lands on the 0.1 s mark, where
    // float rounding could decide.
    frames(9);
    EXPECT_TRUE(flash->activeSelf());
    frames(2);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(EnemyGunMuzzelControllerTest, ShowingItAgainRestartsTheTenth) {
    flash->setActive(true);
    frames(6);
    // The next shot hides and shows it again.
    flash->setActive(false);
    flash->setActive(true);
    // By now 0.12 s have passed since the first showing but 0.06 s since the second, so a leftover
    // first timer would already have hidden the flash.
    frames(6);
    EXPECT_TRUE(flash->activeSelf()) << "the first shot's hide was called off";
    frames(5);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(EnemyGunMuzzelControllerTest, TheHideCanBeCalledByName) {
    flash->setActive(true);
    auto* c = flash->getComponent<sf::EnemyGunMuzzelController>();
    ASSERT_TRUE(c->call("disableObj"));
    EXPECT_FALSE(flash->activeSelf());
}

}  // namespace
