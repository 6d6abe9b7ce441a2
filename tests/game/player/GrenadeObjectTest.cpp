// Thrown grenades: the fuse runs from the moment the grenade becomes active, the
// throwing weapon shortens it by how long the throw was pulled, and a reused copy
// starts a fresh fuse.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "ExplosiveObjectFixture.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/GrenadeObject.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace {

using blasttest::kFrame;

class GrenadeObjectTest : public blasttest::BlastFixture {
protected:
    // A grenade: a small ball with the explosive and the fuse.
    eng::GameObject& grenade(eng::Vec3 pos, const std::string& name = "Grenade") {
        auto& go = world->createObject(name);
        go.transform().setPosition(pos);
        go.addComponent<eng::SphereCollider>().radius = 0.1f;
        go.addComponent<sf::ExplosiveObject>();
        go.addComponent<sf::GrenadeObject>();
        return go;
    }
    float now() const { return static_cast<float>(world->time().time()); }
};

TEST_F(GrenadeObjectTest, TheFuseRunsFromActivationAndDetonatesItsExplosive) {
    run(1.0);  // the fuse counts from activation, not from the level start
    auto& go = grenade(at(0, 0));
    auto* fuse = go.getComponent<sf::GrenadeObject>();
    auto* explosive = go.getComponent<sf::ExplosiveObject>();
    EXPECT_FLOAT_EQ(fuse->startTime, now());
    EXPECT_EQ(fuse->ExplosiveObjectComponent.get(), nullptr);  // looked up at Start
    auto& soldier = character(at(0, 3.5f));
    fuse->fuseTimeAmt = 0.5f;
    run(0.45);
    EXPECT_EQ(fuse->ExplosiveObjectComponent.get(), explosive);
    EXPECT_FALSE(explosive->detonated);
    run(0.1);
    EXPECT_TRUE(explosive->detonated);
    EXPECT_FLOAT_EQ(explosive->hitPoints, -1.0f);  // its hit points plus one
    run(0.25);
    EXPECT_NEAR(soldier.hitPoints, blasttest::kToughHitPoints - 100.0f, 1e-3f);
}

TEST_F(GrenadeObjectTest, AGrenadeWithoutAnExplosiveSaysSoAndNeverGoesOff) {
    auto& go = world->createObject("Dud");
    auto& fuse = go.addComponent<sf::GrenadeObject>();
    fuse.fuseTimeAmt = 0.1f;
    run(0.5);
    EXPECT_TRUE(eng::Log::contains("grenade \"Dud\": no ExplosiveObject on it"));
}

// The player's grenade weapon throwing copies from the effects pool, as in a level.
class GrenadeObjectThrowTest : public GrenadeObjectTest {
protected:
    void SetUp() override {
        GrenadeObjectTest::SetUp();
        eng::Application::resetQuitting();
        auto& rig = world->createObject("Rig");
        rig.setActive(false);
        input = &rig.addComponent<sf::InputControl>();
        auto& fps = rig.addComponent<sf::FPSPlayer>();
        auto& camera = world->createObject("Camera");
        auto& holder = world->createObject("WeaponHolder", &camera);
        auto& weaponObj = world->createObject("Grenades", &holder);
        weapon = &weaponObj.addComponent<sf::WeaponBehavior>();
        weapon->InputComponent = input;
        weapon->FPSPlayerComponent = &fps;
        weapon->cameraObj = &camera;
        weapon->useTracers = false;
        weapon->readyTimeAmt = 0;
        weapon->weaponNumber = 7;
        weapon->gunNumber = 7;
        weapon->doReload = false;
        weapon->fireOnRelease = true;
        weapon->pullProjectileForce = false;
        weapon->projectileForce = 0;  // the grenade stays where it was let go
        weapon->fuseTime = 2.0f;
        weapon->maxHoldTime = 3.0f;

        auto& tmpl = grenade(at(0, 0), "GrenadeTemplate");
        tmpl.getComponent<sf::ExplosiveObject>()->objectPoolIndex = 1;
        tmpl.setActive(false);
        auto& poolObj = world->createObject("EffectsPool");
        poolObj.setActive(false);
        pool = &poolObj.addComponent<eng::ObjectPool>();
        pool->pools.resize(2);
        pool->pools[1].prefab = &tmpl;
        pool->pools[1].initialCount = 1;
        poolObj.setActive(true);
        weapon->effectsPool = pool;
        weapon->projectilePoolIndex = 1;
        eng::Prefs::instance().setInt("grenadeAmo", 3);
        run(2.1);  // past the level's settling time
    }

    // Holds the throw for `seconds`, lets go, and returns the grenade that flew.
    sf::GrenadeObject* throwAfter(double seconds) {
        input->fireHold = true;
        run(seconds);
        input->fireHold = false;
        world->step(kFrame);
        for (auto* g : world->findObjectsOfType<sf::GrenadeObject>())
            if (g->gameObject().parent() == &pool->gameObject()) return g;
        return nullptr;
    }

    sf::InputControl* input = nullptr;
    sf::WeaponBehavior* weapon = nullptr;
    eng::ObjectPool* pool = nullptr;
};

TEST_F(GrenadeObjectThrowTest, ALongerPullLeavesAShorterFuse) {
    const float pullStarted = now();
    sf::GrenadeObject* g = throwAfter(1.5);
    ASSERT_NE(g, nullptr);
    const float held = weapon->fireHoldMult;
    EXPECT_GT(held, 0.4f);
    EXPECT_LT(held, 0.6f);
    EXPECT_NEAR(g->fuseTimeAmt, 2.0f * (1.0f - held) + 0.2f, 1e-4f);
    EXPECT_GT(g->startTime, pullStarted + 1.4f);  // lit when it was let go
    auto* explosive = g->gameObject().getComponent<sf::ExplosiveObject>();
    run(g->fuseTimeAmt - 0.1);
    EXPECT_FALSE(explosive->detonated);
    run(0.15);
    EXPECT_TRUE(explosive->detonated);
}

TEST_F(GrenadeObjectThrowTest, ASpentGrenadeReturnsToThePoolAndTheNextThrowLightsAFreshFuse) {
    sf::GrenadeObject* first = throwAfter(0.1);
    ASSERT_NE(first, nullptr);
    auto* explosive = first->gameObject().getComponent<sf::ExplosiveObject>();
    run(first->fuseTimeAmt + 0.5);
    EXPECT_TRUE(explosive->audioPlayed);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(pool->activeCount(1), 0);

    run(1.0);
    sf::GrenadeObject* second = throwAfter(0.1);
    ASSERT_EQ(second, first);  // the same copy, reused
    EXPECT_FALSE(explosive->detonated);
    EXPECT_FLOAT_EQ(explosive->hitPoints, 100.0f);
    EXPECT_GT(second->startTime, static_cast<float>(world->time().time()) - 0.1f);
    run(second->fuseTimeAmt - 0.1);
    EXPECT_FALSE(explosive->detonated);
}

}  // namespace
