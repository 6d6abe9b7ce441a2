// Mines: who sets one off, that it goes off only once, the full-strength blast
// inside its radius, shots and blasts detonating it, and settling onto the ground.
#include <gtest/gtest.h>

#include "common/CaseName.hpp"
#include "ExplosiveObjectFixture.hpp"
#include "engine/core/Reflect.hpp"

namespace {

using blasttest::kFrame;
using blasttest::kToughHitPoints;

// Builds mines in the blast test world and follows them from contact to explosion. Some tests call
// the mine's handlers directly to see the immediate change of state, while others step the world
// so that movement, physics and the blast delay take part. The arming volume and the blast radius
// are separate distances: touching the first sets the mine off, and the second decides who is
// hurt. Detonation is recorded at once but damage lands a moment later, so the tests check the
// flags first and hit points only after running on. The last tests cover placement on the ground
// and the setup checks.
class MineExplosionTest : public blasttest::BlastFixture {
protected:
    // A mine with a solid casing and its arming volume on the same object.
    sf::MineExplosion& mine(eng::Vec3 pos, float radius = 5.0f) {
        auto& go = world->createObject("Mine");
        go.transform().setPosition(pos);
        go.addComponent<eng::BoxCollider>().size = {0.4f, 0.1f, 0.4f};
        go.addComponent<eng::Renderer>();
        auto& volume = go.addComponent<eng::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 1.0f;
        // The mine sits on the same object as its trigger sphere. That sphere reaches 1 unit,
        // against a default blast radius of 5, so a character can be hurt well outside the
        // distance that arms the mine.
        auto& m = go.addComponent<sf::MineExplosion>();
        m.isRadiusCollider = &volume;
        m.radius = radius;
        m.explosionFX = "boom";
        m.beepFx = "beep";
        return m;
    }
    eng::Collider& volumeOf(sf::MineExplosion& m) { return *m.isRadiusCollider.get(); }
};

TEST_F(MineExplosionTest, WhoSetsItOff) {
    struct Case {
        const char* what;
        int layer;
        bool trigger;
        bool body;
        bool arms;
    };
    // Layers 11 and 13 arm the mine with a plain collider, while layer 0 needs a Rigidbody. Being
    // a trigger rules out the player's bodiless volume but not the layer 4 volume, which has a
    // body.
    const Case cases[] = {
        {"the player", 11, false, false, true},
        {"a character", 13, false, false, true},
        {"the player's trigger volume", 11, true, false, false},
        {"a still prop", 0, false, false, false},
        {"a rolling crate", 0, false, true, true},
        {"a thrown object's volume", 4, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& m = mine(at(0, 0));
        auto& other = world->createObject(c.what);
        other.setLayer(c.layer);
        auto& col = other.addComponent<eng::SphereCollider>();
        col.isTrigger = c.trigger;
        if (c.body) other.addComponent<eng::Rigidbody>().useGravity = false;
        m.OnTriggerEnter(col);
        EXPECT_EQ(m.triggered, c.arms);
        EXPECT_EQ(m.detonated, c.arms);
        EXPECT_EQ(volumeOf(m).enabled(), !c.arms);
        // Both objects go at once, before the next case puts a new mine and visitor in the same
        // world.
        world->destroyImmediate(&m.gameObject());
        world->destroyImmediate(&other);
    }
}

TEST_F(MineExplosionTest, ItsOwnBodyDoesNotSetItOff) {
    auto& m = mine(at(0, 0));
    // A body alone makes a layer 0 object arm a mine, as the rolling crate shows, so giving the
    // mine one proves that it is its own hierarchy that gets ignored, for the child spike and the
    // casing alike.
    m.gameObject().addComponent<eng::Rigidbody>().isKinematic = true;
    auto& spike = world->createObject("Spike", &m.gameObject());
    auto& col = spike.addComponent<eng::BoxCollider>();
    m.OnTriggerEnter(col);
    m.OnTriggerEnter(*m.gameObject().getComponent<eng::BoxCollider>());
    EXPECT_FALSE(m.triggered);
}

TEST_F(MineExplosionTest, APasserByDetonatesItOnceAndEveryoneInsideTakesTheFullBlast) {
    auto& m = mine(at(0, 0));
    auto& p = player(at(4.5f, 0));
    auto& walker = p.gameObject().addComponent<eng::Rigidbody>();
    walker.isKinematic = true;
    // The blast radius is 5, so 4.8 is just inside and 5.6 just outside. The near one still loses
    // the full 200, which shows that damage does not fall off with distance.
    auto& nearEdge = character(at(0, 4.8f), "NearTheEdge");
    auto& outside = character(at(0, -5.6f), "Outside");
    world->step(kFrame);

    // The player walks towards the mine at 3 units a second.
    float x = 4.5f;
    // The bound on x ends the walk at the mine's centre if nothing triggers, so a failure reaches
    // the assertion below instead of looping forever.
    while (!m.triggered && x > 0.0f) {
        x -= 3.0f * kFrame;
        p.transform().setPosition(at(x, 0));
        world->step(kFrame);
    }
    ASSERT_TRUE(m.triggered);
    EXPECT_GT(x, 1.0f);  // at the volume's edge, not on the mine
    EXPECT_FALSE(volumeOf(m).enabled());
    EXPECT_EQ(played("beep"), 1);
    EXPECT_FLOAT_EQ(p.hitPoints, kToughHitPoints);  // the delay is the warning
    run(0.25);
    EXPECT_FLOAT_EQ(p.hitPoints, kToughHitPoints - 200.0f);
    EXPECT_FLOAT_EQ(nearEdge.hitPoints, kToughHitPoints - 200.0f);
    EXPECT_FLOAT_EQ(outside.hitPoints, kToughHitPoints);
    EXPECT_EQ(played("boom"), 1);
    EXPECT_TRUE(m.audioPlayed);
    ASSERT_TRUE(blastEffect()->activeSelf());
    EXPECT_EQ(blastEffect()->transform().position(), at(0, 0));
    EXPECT_FALSE(m.gameObject().getComponent<eng::Renderer>()->enabled());

    // Walking over the spent mine, or shooting it, does nothing more.
    for (int i = 0; i < 40; ++i) {
        x -= 3.0f * kFrame;
        p.transform().setPosition(at(x, 0));
        world->step(kFrame);
    }
    m.ApplyDamage(50.0f);
    run(0.5);
    EXPECT_FLOAT_EQ(p.hitPoints, kToughHitPoints - 200.0f);
    EXPECT_EQ(played("boom"), 1);
}

TEST_F(MineExplosionTest, AShotOrABlastDetonatesItWithoutAPasserBy) {
    auto& shot = mine(at(0, 0));
    auto& crateNearby = crate(at(2, 0), 2.0f);
    world->step(kFrame);
    shot.ApplyDamage(1.0f);
    EXPECT_TRUE(shot.detonated);
    EXPECT_FALSE(shot.triggered);
    // A shot skips the warning beep and leaves triggered false, because that flag records a
    // passer-by and not the detonation itself.
    EXPECT_EQ(played("beep"), 0);
    EXPECT_FALSE(volumeOf(shot).enabled());
    run(0.25);
    EXPECT_GT(crateNearby.velocity().x, 1.0f);

    // A barrel's blast reaching a second mine.
    auto& chained = mine(at(20, 0));
    // The barrel stands 3 units from the second mine and 23 from the first, which is already
    // spent, so only the barrel can set the second one off.
    auto& b = barrel(at(23, 0));
    world->step(kFrame);
    b.ApplyDamage(100.0f);
    run(0.25);
    EXPECT_TRUE(chained.detonated);
    // The first wait lets the barrel's blast reach the mine, and this one covers the mine's own
    // delay before its sound is counted.
    run(0.25);
    EXPECT_EQ(played("boom"), 3);  // the first mine, the barrel, the second mine
}

struct ItSettlesOntoTheGroundBelowAndTiltsWithItCase {
    const char* what;
    float slopeDeg;
    float startHeight;
    bool settles;
};
const ItSettlesOntoTheGroundBelowAndTiltsWithItCase kItSettlesOntoTheGroundBelowAndTiltsWithItCases[] = {
    {"flat ground", 0.0f, 1.3f, true},
    {"a slope", 20.0f, 1.3f, true},
    {"ground out of reach", 0.0f, 8.0f, false},
};
class ItSettlesOntoTheGroundBelowAndTiltsWithIt : public MineExplosionTest,
                                                  public ::testing::WithParamInterface<ItSettlesOntoTheGroundBelowAndTiltsWithItCase> {};

TEST_P(ItSettlesOntoTheGroundBelowAndTiltsWithIt, EachCase) {
    const ItSettlesOntoTheGroundBelowAndTiltsWithItCase& c = GetParam();
    // The slab is 1 unit thick and centred at -0.5, so its top face lies at height 0 when flat.
    auto& ground = wall({0, 0, 0}, {20, 1, 20});
    ground.transform().setPosition({0, -0.5f, 0});
    ground.transform().setRotation(eng::Quat::euler(0, 0, c.slopeDeg));
    world->step(kFrame);
    auto& m = mine({0, c.startHeight, 0});
    world->step(kFrame);  // Start
    EXPECT_EQ(m.inPosition, c.settles);
    eng::Vec3 up = m.transform().up();
    // Tilting about the slab's centre raises the top face above the origin to -0.5 + 0.5 /
    // cos(angle). At 20 degrees that is -0.5 + 0.532, or about 0.032, and at 0 degrees it is
    // exactly 0.
    if (c.settles) {
        // On the top face, which passes through the origin's neighbourhood.
        EXPECT_NEAR(m.transform().position().y, -0.5f + 0.5f / std::cos(c.slopeDeg * 3.14159265f / 180.0f), 0.02f);
        EXPECT_NEAR(eng::Vec3::angle(up, eng::Vec3::up()), c.slopeDeg, 0.5f);
    } else {
        EXPECT_FLOAT_EQ(m.transform().position().y, c.startHeight);
        EXPECT_NEAR(eng::Vec3::angle(up, eng::Vec3::up()), 0.0f, 0.01f);
    }
    // The blast centre must match the final position whether or not the mine found ground.
    EXPECT_EQ(m.explodePos, m.transform().position());
}
INSTANTIATE_TEST_SUITE_P(MineExplosionTest, ItSettlesOntoTheGroundBelowAndTiltsWithIt, ::testing::ValuesIn(kItSettlesOntoTheGroundBelowAndTiltsWithItCases),
                         testsupport::caseName<ItSettlesOntoTheGroundBelowAndTiltsWithItCase>(&ItSettlesOntoTheGroundBelowAndTiltsWithItCase::what));

TEST_F(MineExplosionTest, AnArmingVolumeTheMineCannotHearIsReported) {
    auto& good = mine(at(0, 0));
    EXPECT_TRUE(good.typeInfo().validate(good).empty());

    auto& solid = mine(at(10, 0));
    solid.isRadiusCollider->isTrigger = false;
    EXPECT_EQ(solid.typeInfo().validate(solid).size(), 1u);

    // On a child: heard only through a Rigidbody on the mine itself.
    auto& remote = mine(at(20, 0));
    remote.gameObject().getComponent<eng::SphereCollider>()->setEnabled(false);  // only the child's volume
    auto& zone = world->createObject("Zone", &remote.gameObject());
    auto& volume = zone.addComponent<eng::SphereCollider>();
    volume.isTrigger = true;
    remote.isRadiusCollider = &volume;
    auto errs = remote.typeInfo().validate(remote);
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("Rigidbody"), std::string::npos);
    remote.gameObject().addComponent<eng::Rigidbody>().isKinematic = true;
    EXPECT_TRUE(remote.typeInfo().validate(remote).empty());
    // And then a crate rolling into the child volume does set it off.
    volume.radius = 1.0f;
    // The crate starts 3 units from the zone's centre, so at 4 units a second its centre reaches
    // the 1 unit edge in about half a second, well within the run.
    auto& rolling = crate(at(23, 0), 1.0f);
    rolling.setVelocity({-4, 0, 0});
    run(1.0);
    EXPECT_TRUE(remote.triggered);
}

}  // namespace
