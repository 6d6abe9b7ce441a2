#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/render/DesktopHud.hpp"
#include "engine/core/World.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "tests/common/GameWorldTest.hpp"

using namespace app;

namespace {

// The shipped tuning, a player, the view's camera and one enemy 5 m to its right.
class DesktopHudTest : public testsupport::GameWorldTest {
protected:
    DesktopHud hud;
    sf::FPSPlayer* player = nullptr;
    eng::GameObject* cam = nullptr;

    void SetUp() override {
        testsupport::GameWorldTest::SetUp();
        std::ifstream in(std::string(SF_SOURCE_DIR) + "/content/desktop/hud.json");
        std::string err;
        ASSERT_TRUE(hud.load(nlohmann::json::parse(in).at("feel"), err)) << err;
        cam = &world->createObject("Main Camera");
        cam->setTag("MainCamera");
        auto& p = world->createObject("Player");
        player = &p.addComponent<sf::FPSPlayer>();
        auto& enemy = world->createObject("Soldier");
        enemy.setTag("sniperEnemy");
        enemy.transform().setPosition({5, 0, 0});
    }
    void frames(int n, eng::Vec3 velocity = {}) {
        for (int i = 0; i < n; ++i) {
            world->step(testsupport::kFrame);
            player->transform().setPosition(player->transform().position() + velocity * testsupport::kFrame);
            hud.update(*world, testsupport::kFrame);
        }
    }
};

}  // namespace

TEST_F(DesktopHudTest, CrosshairRestsStandingAndOpensWhileMoving) {
    frames(30);
    ASSERT_TRUE(hud.shown().crosshair);
    const float rest = hud.shown().gap;
    EXPECT_FLOAT_EQ(rest, hud.tuning().gap);
    frames(60, {0, 0, 5});
    EXPECT_GT(hud.shown().gap, rest + 8);
    EXPECT_LE(hud.shown().gap, hud.tuning().gapMax);
    frames(120);
    EXPECT_NEAR(hud.shown().gap, rest, 0.5f);
    // A spawn or checkpoint jump is not running.
    player->transform().setPosition(player->transform().position() + eng::Vec3{50, 0, 0});
    frames(1);
    EXPECT_NEAR(hud.shown().gap, rest, 0.5f);
}

TEST_F(DesktopHudTest, HitMarkerShowsForAMomentAfterAHit) {
    frames(10);
    EXPECT_EQ(hud.shown().hitAlpha, 0);
    player->UpdateHitTime();
    frames(1);
    EXPECT_GT(hud.shown().hitAlpha, 0.5f);
    frames(30);  // half a second: gone
    EXPECT_EQ(hud.shown().hitAlpha, 0);
}

TEST_F(DesktopHudTest, HurtPointsAtTheAttackerAndTurnsWithTheView) {
    frames(10);
    EXPECT_EQ(hud.shown().hurtAlpha, 0);
    player->ApplyDamage(10);
    frames(1);
    EXPECT_GT(hud.shown().hurtAlpha, 0.5f);
    EXPECT_NEAR(hud.shown().hurtAngle, 3.14159f / 2, 0.05f);  // on the right
    cam->transform().setRotation(eng::Quat::euler(0, 90, 0));  // now facing it
    frames(1);
    EXPECT_NEAR(hud.shown().hurtAngle, 0, 0.05f);
    frames(120);
    EXPECT_EQ(hud.shown().hurtAlpha, 0);
}

TEST_F(DesktopHudTest, VignetteOnlyAtLowHealth) {
    struct Case {
        float health;
        bool shown;
    } cases[] = {{100, false}, {31, false}, {29, true}, {5, true}, {0, false} /* dead: the game's own screens */};
    for (const Case& c : cases) {
        player->hitPoints = c.health;
        frames(1);
        EXPECT_EQ(hud.shown().vignette > 0, c.shown) << c.health;
    }
}

TEST_F(DesktopHudTest, GunLagsTheLookAndSettles) {
    frames(10);
    EXPECT_EQ(hud.shown().gunRotation, eng::Quat{});
    // Turning right at 90 degrees a second: the gun trails to the left.
    for (int i = 0; i < 20; ++i) {
        cam->transform().setRotation(eng::Quat::euler(0, 1.5f * static_cast<float>(i + 1), 0));
        frames(1);
    }
    const eng::Vec3 muzzle = hud.shown().gunRotation * eng::Vec3::forward();
    EXPECT_LT(muzzle.x, -0.01f);
    frames(60);  // the look has stopped
    EXPECT_NEAR((hud.shown().gunRotation * eng::Vec3::forward()).x, 0, 0.005f);
}

// The gun's motion follows the weapon's own clocks, set here and read at once (the
// weapon's rules do not step in between).
TEST_F(DesktopHudTest, GunKicksWithAShotDipsToReloadAndRisesWhenDrawn) {
    auto& w = world->createObject("AK47").addComponent<sf::WeaponBehavior>();
    frames(1);
    const float now = static_cast<float>(world->time().time());
    struct Case {
        const char* what;
        float shot, drawn;
        bool reloading;
        float minBack, minDrop;  // how far back (−z) and down (−y) the gun must go at least
    } cases[] = {
        {"resting", -100, -100, false, 0, 0},
        {"just fired", now, -100, false, 0.04f, 0},
        {"half way through the reload", -100, -100, true, 0, 0.1f},
        {"just drawn", -100, now, false, 0, 0.2f},
    };
    for (const Case& c : cases) {
        w.shootStartTime = c.shot;
        w.startTime = c.drawn;
        w.reloadState = c.reloading;
        w.reloadStartTime = now - w.reloadTime / 2;
        hud.update(*world, 0);
        const eng::Vec3 o = hud.shown().gunOffset;
        EXPECT_LE(o.z, -c.minBack + 1e-4f) << c.what;
        EXPECT_LE(o.y, -c.minDrop + 1e-4f) << c.what;
        if (c.minBack == 0 && c.minDrop == 0) {
            EXPECT_EQ(o, eng::Vec3{}) << c.what;
        }
    }
}
