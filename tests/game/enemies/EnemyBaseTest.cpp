// The scripted enemy with kinds: waking, the shot along its facing, bullet and
// grenade deaths, flashbang blindness and each kind's loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Reflect.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyKinds.hpp"
#include "tests/game/enemies/SimpleEnemyFixture.hpp"

namespace {

using simpleenemy::kPlayerPos;

// The tests build one enemy with make, wake it through sawPlayerInRange, step time with run and
// then read the results: damageTaken, the animator's state and triggers, the level's kill count
// and the log. The shared setup is a fire interval of 0.5 s and 10 points a shot, so total damage
// divided by ten is the number of shots that landed. Run lengths mostly end 0.05 s before or after
// an expected event, so frame rounding cannot tip a check. The fixtures of the single kinds derive
// from this one and differ only in the kind they attach.
class EnemyBaseTest : public simpleenemy::SimpleEnemyFixture {
protected:
    // An enemy of kind K with fire interval 0.5 s and shots of 10.
    template <class K, class Fill>
    sf::EnemyBase& make(Fill fill, K** kindOut = nullptr) {
        sf::EnemyBase* b = nullptr;
        K* k = nullptr;
        // Everything is set inside this callback because start-up reads it: the ragdoll test finds
        // the hit volumes already off when make returns, and the strafer test finds its end points
        // worked out.
        enemy([&](eng::GameObject& go) {
            b = &go.addComponent<sf::EnemyBase>();
            k = &go.addComponent<K>();
            // K alone decides the flags, so exactly one is true for the four kinds and kind()
            // finds the component added above.
            b->isStationary = std::is_same_v<K, sf::EnemyStationary>;
            b->isStraffer = std::is_same_v<K, sf::EnemyStrafer>;
            b->isRunner = std::is_same_v<K, sf::EnemyRunner>;
            b->isHider = std::is_same_v<K, sf::EnemyHider>;
            b->fireSpeed = 0.5f;
            b->fireStrength = 10;
            b->bulletPoint = muzzle;
            b->fireSound = "shot";
            b->colliders.push_back(box);
            // Runs last, so a test can override any of the defaults above.
            fill(*b, *k);
        });
        if (kindOut) *kindOut = k;
        return *b;
    }
    // A K** argument would also fit Fill in the overload above. This one is chosen because K** is
    // the more specialised parameter.
    template <class K>
    sf::EnemyBase& make(K** kindOut = nullptr) {
        return make<K>([](sf::EnemyBase&, K&) {}, kindOut);
    }
    int oneShotSounds() const {
        int n = 0;
        // The comparison adds 1 for each object with that name and 0 for the others.
        world->forEachObject([&](eng::GameObject& g) { n += g.name() == "One shot audio"; }, true);
        return n;
    }
};

// fireAtPlayer is called directly on an enemy that was never woken, so no timer takes part and
// each call stands for exactly one attempt.
TEST_F(EnemyBaseTest, AShotThatMissesThePlayerDoesNothingAndOneThatLandsDoesEverything) {
    auto& b = make<sf::EnemyStationary>();
    b.target = playerObj;
    faceAway(b.gameObject());
    b.fireAtPlayer();
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(trigger("Fire"));
    EXPECT_EQ(oneShotSounds(), 0);

    // With no rotation the enemy looks along +z, where the player stands. Only the facing changes
    // between the two calls, so it alone decides between a miss and a hit.
    b.transform().setRotation(eng::Quat::identity());
    b.fireAtPlayer();
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f);
    EXPECT_TRUE(flash->activeSelf()) << "muzzle flash shown";
    EXPECT_TRUE(trigger("Fire"));
    EXPECT_EQ(oneShotSounds(), 1);

    // Without a target nothing is fired at all.
    b.target.reset();
    // The facing is still right here, so the unchanged total of 10 is due to the missing target.
    b.fireAtPlayer();
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f);
}

TEST_F(EnemyBaseTest, AnIdleEnemyDoesNotShootAndAWokenOneTurnsAndFiresAtItsRate) {
    sf::EnemyStationary* k = nullptr;
    auto& b = make<sf::EnemyStationary>(&k);
    faceAway(b.gameObject());
    EXPECT_EQ(anim->currentStateName(0), "IdleUnAware");
    // Four fire intervals pass, enough for several shots if an idle enemy ran its fire loop.
    run(2.0);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);

    b.sawPlayerInRange(playerObj);
    EXPECT_TRUE(k->canLookAtPlayer);
    EXPECT_TRUE(anim->GetBool("aimPlayer"));
    EXPECT_EQ(b.target.get(), playerObj);
    // The clock starts at waking: 0.45 s is just before the first shot at 0.5 s, and the next step
    // to 0.55 s is just after it.
    run(0.45);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f) << "first shot after fireSpeed";
    // Facing has turned onto the player: one shot per 0.5 s from then on.
    run(0.1);
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f);
    // From 0.55 s to 1.55 s the shots at 1.0 s and 1.5 s land, which takes the total from 10 to
    // 30.
    run(1.0);
    EXPECT_FLOAT_EQ(damageTaken(), 30.0f);
    EXPECT_NEAR(b.transform().forward().z, 1.0f, 1e-3f);
}

// All four kind components sit on one object, so the flags decide which is used, in the order
// stationary, strafer, runner, hider.
TEST_F(EnemyBaseTest, TheFirstSetKindFlagPicksTheBehaviour) {
    struct Case {
        bool stationary, strafer, runner, hider;
        const char* want;
    };
    // Each row clears one more flag from the front, so the expected kind is the first one still
    // set. The last row has none and expects no kind.
    const std::vector<Case> cases = {
        {true, true, true, true, "EnemyStationary"},
        {false, true, true, true, "EnemyStrafer"},
        {false, false, true, true, "EnemyRunner"},
        {false, false, false, true, "EnemyHider"},
        {false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        sf::EnemyBase* b = nullptr;
        enemy([&](eng::GameObject& go) {
            b = &go.addComponent<sf::EnemyBase>();
            go.addComponent<sf::EnemyStationary>();
            go.addComponent<sf::EnemyStrafer>();
            go.addComponent<sf::EnemyRunner>();
            go.addComponent<sf::EnemyHider>();
            b->isStationary = c.stationary;
            b->isStraffer = c.strafer;
            b->isRunner = c.runner;
            b->isHider = c.hider;
        });
        sf::EnemyKind* k = b->kind();
        // kind() may return null, so the name is read only when there is a kind.
        EXPECT_EQ(k ? k->typeInfo().name : std::string(), c.want);
        b->sawPlayerInRange(playerObj);  // never crashes, with or without a kind
        if (k) {
            EXPECT_TRUE(k->canLookAtPlayer) << c.want;
        }
    }
}

// Health starts at 100 and goes 60, 20, -20. Bullet damage is not cut off at zero, and death comes
// with the hit that takes it below zero.
TEST_F(EnemyBaseTest, TheThirdHitOfFortyKillsOnceAndReportsOneKill) {
    sf::EnemyStationary* k = nullptr;
    auto& b = make<sf::EnemyStationary>(&k);
    b.sawPlayerInRange(playerObj);
    // The hit object matters for the kill count. Here it is the enemy itself and one kill is
    // reported, while the ragdoll test hits a limb without children and none is.
    eng::GameObject& self = b.gameObject();
    b.takeHit(40, &self, {0, 0, -1});
    b.takeHit(40, &self, {0, 0, -1});
    EXPECT_EQ(b.HP, 20);
    EXPECT_FALSE(b.isDead);
    b.takeHit(40, &self, {0, 0, -1});
    EXPECT_TRUE(b.isDead);
    EXPECT_EQ(b.HP, -20);
    EXPECT_EQ(level->enemiesKilled, 1);
    EXPECT_TRUE(eng::Log::contains("dieEnemy() enemybase"));
    EXPECT_TRUE(trigger("dieByBullet"));
    EXPECT_FALSE(box->enabled()) << "hit volumes off";
    EXPECT_FALSE(k->canLookAtPlayer);

    // A dead enemy takes no hits, reports nothing more and never fires again.
    b.takeHit(40, &self, {0, 0, -1});
    EXPECT_EQ(b.HP, -20);
    EXPECT_EQ(level->enemiesKilled, 1);
    // The enemy was awake when it died, so six fire intervals without damage show that death ended
    // its fire loop. Waking it again below must not start a new one.
    run(3.0);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
    b.sawPlayerInRange(playerObj);
    run(1.0);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
}

// With a ragdoll, death hands the body to physics: the animator goes off, the limbs stop being
// kinematic and no death trigger is set.
TEST_F(EnemyBaseTest, ARagdollEnemySwitchesItsVolumesOffAtStartAndGoesLimpAtDeath) {
    eng::Rigidbody* limb = nullptr;
    eng::GameObject* limbObj = nullptr;
    auto& b = make<sf::EnemyStationary>([&](sf::EnemyBase& e, sf::EnemyStationary&) {
        e.hasRagdoll = true;
        // The limb is created during setup so that it is already part of the enemy when start-up
        // runs.
        limbObj = &world->createObject("Limb", &e.gameObject());
        limb = &limbObj->addComponent<eng::Rigidbody>();
        limb->isKinematic = true;
        limbObj->addComponent<eng::SphereCollider>();
    });
    EXPECT_FALSE(box->enabled());
    b.takeHit(500, limbObj, {0, 0, -1});
    EXPECT_TRUE(b.isDead);
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(limb->isKinematic);
    EXPECT_FALSE(trigger("dieByBullet")) << "a ragdoll plays no death animation";
    EXPECT_EQ(level->enemiesKilled, 0) << "the hit limb's first child is not the counted marker";
    // The push shows up as velocity only once physics has stepped. The shot direction is -z, so
    // the limb's z velocity must be clearly negative.
    run(0.1);
    EXPECT_LT(limb->velocity().z, -0.1f) << "pushed along the shot";
}

// The rows fit |1200 / distance - 120|: 240 - 120 = 120 at 5, nothing at 10, and 12 - 120 = -108,
// taken as 108, at 100. Damage therefore falls to zero at 10 and rises again beyond it.
TEST_F(EnemyBaseTest, GrenadeDamageFollowsTheDistance) {
    struct Case {
        float distance;
        int damage;
    };
    for (const Case& c : std::vector<Case>{{5, 120}, {10, 0}, {20, 60}, {100, 108}, {2.5f, 360}}) {
        EXPECT_EQ(sf::EnemyBase::grenadeDamageAt(c.distance), c.damage) << c.distance;
        // 1000 points keep the enemy alive through the largest row, 360, so the loss can be read
        // off exactly. A grenade death would set HP to 0 and hide it.
        auto& b = make<sf::EnemyStationary>([](sf::EnemyBase& e, sf::EnemyStationary&) { e.HP = 1000; });
        // The enemy stands at the origin, so the blast's x is its distance. The 500 has no part in
        // the damage, which equals the distance table's value.
        b.hitByGrenade(500.0f, {c.distance, 0, 0});
        EXPECT_EQ(b.HP, 1000 - c.damage) << c.distance;
    }
    // A blast at the enemy's feet is the worst, not a crash.
    EXPECT_GT(sf::EnemyBase::grenadeDamageAt(0.0f), 100000);
}

TEST_F(EnemyBaseTest, AGrenadeDeathIsSilentToTheLevelAndClearsTheTarget) {
    sf::EnemyStationary* k = nullptr;
    auto& b = make<sf::EnemyStationary>(&k);
    b.sawPlayerInRange(playerObj);
    // At distance 5 the blast takes 120 of 100 points. HP ends at 0, not -20 as it would after
    // bullets.
    b.hitByGrenade(0.0f, {5, 0, 0});
    EXPECT_TRUE(b.isDead);
    EXPECT_EQ(b.HP, 0);
    EXPECT_EQ(b.target.get(), nullptr);
    EXPECT_EQ(level->enemiesKilled, 0);
    // Either of two death animations may play, so the pair of checks asks for exactly one without
    // fixing which.
    EXPECT_TRUE(trigger("dieByGrenade1") || trigger("dieByGrenade2"));
    EXPECT_FALSE(trigger("dieByGrenade1") && trigger("dieByGrenade2"));
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(eng::Log::contains("120"));
    run(2.0);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
}

// Nearer bangs blind for longer and higher levels lengthen the effect: at distance 20 level 1
// gives 2 s and level 5 gives 10 s. At level 1, distances 3 and 6 both give 10 s.
TEST_F(EnemyBaseTest, FlashbangBlindnessFollowsTheDistanceAndTheLevel) {
    struct Case {
        float distance;
        int level;
        float seconds;
    };
    for (const Case& c : std::vector<Case>{{8.7f, 1, 8}, {20, 1, 2}, {3, 1, 10}, {6, 1, 10}, {7, 3, 9}, {20, 5, 10}}) {
        EXPECT_FLOAT_EQ(sf::EnemyBase::flashDurationAt(c.distance, c.level), c.seconds) << c.distance;
        // hitByFlash takes no level argument. It reads this global, which must be set before the
        // call.
        sf::Globals::currentLevelNumber = c.level;
        auto& b = make<sf::EnemyStationary>();
        b.hitByFlash({0, 0, c.distance});
        EXPECT_FLOAT_EQ(b.flashDuration, c.seconds) << c.distance;
    }
}

// Blindness stops the fire loop and the turning, and sawPlayerInRange is ignored until it ends.
// Recovery then sets the target itself, so the enemy fights on even though its target was cleared
// meanwhile.
TEST_F(EnemyBaseTest, ABlindedEnemyStopsFiringIgnoresThePlayerAndThenOnlyFires) {
    sf::EnemyStationary* k = nullptr;
    auto& b = make<sf::EnemyStationary>(&k);
    b.sawPlayerInRange(playerObj);
    run(0.55);
    ASSERT_FLOAT_EQ(damageTaken(), 10.0f);

    b.hitByFlash({0, 0, 20});  // 2 s
    EXPECT_TRUE(b.isFlashed);
    EXPECT_TRUE(eng::Log::contains("Hit by flash"));
    EXPECT_FALSE(k->canLookAtPlayer);
    run(0.55);
    EXPECT_TRUE(flashOverlay->activeSelf()) << "the player sees the flash";
    EXPECT_FALSE(anim->GetBool("aimPlayer"));
    EXPECT_TRUE(trigger("flashed"));
    // Cleared first, so that a target found after the next call could only have come from that
    // call.
    b.target.reset();
    b.sawPlayerInRange(playerObj);
    EXPECT_EQ(b.target.get(), nullptr) << "ignored while blinded";
    // This brings the time since the bang to 1.85 s, still inside the 2 s of blindness.
    run(1.3);
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f) << "no shots while blinded";
    EXPECT_TRUE(b.isFlashed);

    run(0.2);  // 2 s after the bang
    EXPECT_FALSE(b.isFlashed);
    EXPECT_EQ(b.target.get(), playerObj) << "the mission's player";
    EXPECT_TRUE(k->canLookAtPlayer);
    EXPECT_TRUE(anim->GetBool("aimPlayer"));
    run(1.6);  // turned back and firing again
    // A lower bound, because the enemy must first turn back: two more shots on top of the first 10
    // are enough.
    EXPECT_GE(damageTaken(), 30.0f);
}

TEST_F(EnemyBaseTest, GrenadesAndFlashbangsOnACorpseChangeNothing) {
    auto& b = make<sf::EnemyStationary>();
    b.takeHit(500, &b.gameObject(), {});
    // Read after the killing hit, as bullets leave a negative value that the later blast must not
    // change, not even to 0.
    int hp = b.HP;
    b.hitByGrenade(0.0f, {5, 0, 0});
    b.hitByFlash({0, 0, 3});
    // Longer than the 10 s a flash at distance 3 lasts, so a recovery that woke the corpse would
    // show up as damage.
    run(11.0);
    EXPECT_EQ(b.HP, hp);
    EXPECT_FALSE(b.isFlashed);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
}

// takeHitOn and blastOn are static and look for the enemy from whatever part was struck. Their
// result says whether an enemy was found and the input accepted, not whether points were lost: the
// repeated blast returns true and changes nothing.
TEST_F(EnemyBaseTest, HitsAndBlastsReachTheEnemyFromAnyOfItsParts) {
    auto& b = make<sf::EnemyStationary>();
    eng::GameObject* part = &box->gameObject();
    EXPECT_TRUE(sf::EnemyBase::takeHitOn(part, 30, {0, 0, -1}));
    EXPECT_EQ(b.HP, 70);
    // 20 units away costs 60 points, from 70 to 10. The 200 does not set the damage.
    EXPECT_TRUE(sf::EnemyBase::blastOn(part, 200.0f, b.transform().position() + eng::Vec3{20, 0, 0}));
    EXPECT_EQ(b.HP, 10) << "a grenade";
    EXPECT_TRUE(sf::EnemyBase::blastOn(&b.gameObject(), 200.0f, b.transform().position() + eng::Vec3{20, 0, 0}));
    EXPECT_EQ(b.HP, 10) << "the same blast on another part of the same enemy counts once";
    // Repeated blasts are dropped only within one frame. Without this step the flashbang below
    // would count as the same blast.
    run(simpleenemy::kFrame);
    // blastOn uses this global to choose between grenade and flashbang, so HP must stay at 10 from
    // here.
    sf::Globals::isFlashSelected = true;
    EXPECT_TRUE(sf::EnemyBase::blastOn(part, 200.0f, b.transform().position() + eng::Vec3{20, 0, 0}));
    EXPECT_EQ(b.HP, 10);
    EXPECT_TRUE(b.isFlashed) << "a flashbang";

    auto& stranger = world->createObject("Crate");
    EXPECT_FALSE(sf::EnemyBase::takeHitOn(&stranger, 30, {}));
    EXPECT_FALSE(sf::EnemyBase::blastOn(&stranger, 30, {}));
    EXPECT_FALSE(sf::EnemyBase::takeHitOn(nullptr, 30, {}));
    // A damage that is not a number is refused before it can reach HP, which holds whole points.
    EXPECT_FALSE(sf::EnemyBase::takeHitOn(part, std::nanf(""), {}));
    // 9.9 is cut to 9, not rounded to 10, so 10 points become 1 and the enemy lives.
    EXPECT_TRUE(sf::EnemyBase::takeHitOn(part, 9.9f, {}));
    EXPECT_EQ(b.HP, 1) << "whole points only";
}

// Calls by name get their arguments as one list. If its shape does not match, the entry logs what
// it expects and leaves HP alone.
TEST_F(EnemyBaseTest, ByNameEntriesTakeTheirArgumentListsAndRefuseBadOnes) {
    auto& b = make<sf::EnemyStationary>();
    auto& go = b.gameObject();
    go.sendMessage("takeHit", eng::ValueList{eng::Value(40), eng::Value(&go), eng::Value(eng::Vec3{0, 0, -1})});
    EXPECT_EQ(b.HP, 60);
    go.sendMessage("takeHit", eng::Value(12.5f));
    EXPECT_EQ(b.HP, 60);
    EXPECT_TRUE(eng::Log::contains("takeHit expects"));
    // 60 points lost at distance 20 leave exactly 0, and that already counts as dead.
    go.sendMessage("hitByGrenade", eng::ValueList{eng::Value(1.0f), eng::Value(eng::Vec3{20, 0, 0})});
    EXPECT_EQ(b.HP, 0);
    EXPECT_TRUE(b.isDead);
    // The enemy is dead by now and the complaint still appears, so the arguments are checked
    // before the dead state ends the call.
    go.sendMessage("hitByGrenade", eng::Value("nowhere"));
    EXPECT_TRUE(eng::Log::contains("hitByGrenade expects"));
}

TEST_F(EnemyBaseTest, SceneDataSetsUpAnEnemyUnderItsLevelAndRefusesBadValues) {
    // The enemy sits below the level object because it finds its LevelController among its
    // parents. Nothing in the data links the two.
    auto doc = nlohmann::json::parse(R"({"name": "S", "objects": [
        {"id": "lv", "name": "Lv", "components": [{"type": "LevelController", "fields": {}}], "children": [
        {"id": "e", "name": "E", "position": [1, 0, 0], "components": [
            {"type": "EnemyBase", "fields": {"isRunner": true, "fireSpeed": 0.25, "fireStrength": 7, "HP": 30}},
            {"type": "EnemyRunner", "fields": {"moveToPoints": [[5, 5, 5], [3, 0, 0]], "stopAtLast": true}}]}]}]})");
    eng::ContentStore content;
    eng::SceneInstantiator scenes(*world, content);
    std::vector<eng::ContentError> errors;
    // The streamed text is evaluated only if the check fails, so errors[0] is not touched after a
    // successful load.
    ASSERT_TRUE(scenes.instantiateScene(doc, "S.json", nullptr, errors)) << errors[0].text();
    world->endLoad(false);
    auto* go = world->find("/Lv/E");
    ASSERT_NE(go, nullptr);
    auto* b = go->getComponent<sf::EnemyBase>();
    auto* r = go->getComponent<sf::EnemyRunner>();
    EXPECT_EQ(b->levelController.get(), world->find("/Lv")->getComponent<sf::LevelController>());
    EXPECT_EQ(b->kind(), r);
    EXPECT_EQ(r->enemyBase.get(), b);
    // The scene's first point, 5 5 5, is replaced by the enemy's own position.
    EXPECT_EQ(r->moveToPoints[0], (eng::Vec3{1, 0, 0}));
    EXPECT_EQ(b->fireStrength, 7);

    struct Case {
        const char* component;
        const char* fields;
        const char* named;
    };
    // Each row breaks a single field, by range, by type ("lots") or by length (two numbers for a
    // point), and the error must name that field.
    for (const Case& c : {Case{"EnemyBase", R"({"fireSpeed": 0})", "fireSpeed"},
                          Case{"EnemyBase", R"({"fireStrength": -3})", "fireStrength"},
                          Case{"EnemyBase", R"({"HP": "lots"})", "HP"},
                          Case{"EnemyStrafer", R"({"strafeSpeed": -1})", "strafeSpeed"},
                          Case{"EnemyController", R"({"fireSpeed": -0.5})", "fireSpeed"},
                          Case{"EnemyController", R"({"bulletDamage": -1})", "bulletDamage"},
                          Case{"EnemyRunner", R"({"moveToPoints": [[1, 2]]})", "moveToPoints"}}) {
        SCOPED_TRACE(c.named);
        auto bad = nlohmann::json::parse(std::string(R"({"name": "B", "objects": [{"id": "a", "name": "Bad",
            "components": [{"type": ")") + c.component + R"(", "fields": )" + c.fields + "}]}]}");
        // The list is shared by all rows, so an error left from the row before would satisfy the
        // checks below.
        errors.clear();
        EXPECT_FALSE(scenes.instantiateScene(bad, "B.json", nullptr, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].text().find(c.named), std::string::npos) << errors[0].text();
        // A refused scene must leave no half-built object in the world.
        EXPECT_EQ(world->find("/Bad"), nullptr);
    }
}

// ---- kinds ----------------------------------------------------------------------------

class EnemyStraferTest : public EnemyBaseTest {};

// Timeline from waking: wait until 0.5 s, walk until 1.5 s, pause until 2.5 s, then walk again.
// Shots come only in pauses, and each pause starts the fire interval afresh, so the first falls at
// 2.0 s.
TEST_F(EnemyStraferTest, WalksInSpellsBetweenFiringPausesAndTurnsAtTheEnds) {
    sf::EnemyStrafer* s = nullptr;
    auto& b = make<sf::EnemyStrafer>(
        [](sf::EnemyBase&, sf::EnemyStrafer& k) {
            k.strafeSpeed = 1.0f;
            k.startWait = 0.5f;
            // Equal minimum and maximum take the chance out of the intervals, which makes the
            // times below exact.
            k.strafIntervalMin = k.strafIntervalMax = 1.0f;
            k.fireIntervalMin = k.fireIntervalMax = 1.0f;
            k.maxMoveToPos = {1.5f, 0, 0};
        },
        &s);
    EXPECT_EQ(s->initialPos, eng::Vec3{});
    EXPECT_EQ(s->targetPos, (eng::Vec3{1.5f, 0, 0}));
    b.sawPlayerInRange(playerObj);
    run(0.45);
    EXPECT_FALSE(s->canMove);
    run(0.1);  // walk 1 begins at 0.5 s
    EXPECT_TRUE(s->canMove);
    EXPECT_TRUE(anim->GetBool("walkLeftWhileAiming"));
    EXPECT_FALSE(anim->GetBool("walkRightWhileAiming"));
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f) << "no shots while walking";

    run(1.0);  // 1.55 s: the walk ended at 1.5 s, one unit along
    EXPECT_FALSE(s->canMove);
    EXPECT_FALSE(anim->GetBool("walkLeftWhileAiming"));
    EXPECT_NEAR(b.transform().position().x, 1.0f, 0.05f);
    run(0.5);  // 2.05 s: the pause's shot
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f);

    // The pause's second shot would be due at 2.5 s, just as walk 2 begins, which is why the
    // damage stays at 10. From x = 1.0 the walk needs 0.3 s to reach 1.3.
    run(0.5);  // 2.55 s: walk 2 reaches 1.3 (within 0.2 of the end) and heads back
    run(0.3);
    EXPECT_TRUE(s->canMove);
    EXPECT_TRUE(s->isMoveRight);
    EXPECT_EQ(s->targetPos, eng::Vec3{});
    EXPECT_TRUE(anim->GetBool("walkRightWhileAiming"));
    EXPECT_FALSE(anim->GetBool("walkLeftWhileAiming"));
    float x = b.transform().position().x;
    run(0.3);
    EXPECT_LT(b.transform().position().x, x) << "walking back";
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f) << "the pending shot was cancelled by the walk";
}

TEST_F(EnemyStraferTest, AfterAFlashItOnlyFiresFromWhereItStands) {
    sf::EnemyStrafer* s = nullptr;
    auto& b = make<sf::EnemyStrafer>(
        [](sf::EnemyBase&, sf::EnemyStrafer& k) {
            k.strafIntervalMin = k.strafIntervalMax = 5.0f;
            // The end point is far enough away that no turn happens during the test, so the stop
            // can only come from the flash.
            k.maxMoveToPos = {-100.0f, 0, 0};
        },
        &s);
    b.sawPlayerInRange(playerObj);
    run(0.5);
    ASSERT_TRUE(s->canMove);
    b.hitByFlash({0, 0, 20});
    EXPECT_FALSE(s->canMove);
    run(2.1);
    EXPECT_TRUE(eng::Log::contains("REcovered"));
    float x = b.transform().position().x;
    // Twelve fire intervals, of which at least eight must give a hit. Walks would have cut into
    // them and changed x.
    run(6.0);
    EXPECT_FLOAT_EQ(b.transform().position().x, x) << "no walks after the flash";
    EXPECT_GE(damageTaken(), 80.0f);
}

class EnemyRunnerTest : public EnemyBaseTest {
protected:
    // Point 0 is filled with 9 9 9 only to show that start-up overwrites it. The stay at each
    // point is fixed at 1 s.
    sf::EnemyBase& runner(bool stopAtLast, sf::EnemyRunner** out) {
        return make<sf::EnemyRunner>(
            [stopAtLast](sf::EnemyBase&, sf::EnemyRunner& k) {
                k.moveToPoints = {{9, 9, 9}, {2, 0, 0}, {4, 0, 0}};
                k.stopAtLast = stopAtLast;
                k.stayTimeMin = k.stayTimeMax = 1.0f;
            },
            out);
    }
};

// Each leg is 2 units at 4 per second, so it takes 0.5 s, followed by a stay of 1 s. While running
// the enemy faces the point and not the player, and it looks at the player again on arrival.
TEST_F(EnemyRunnerTest, WithStopAtLastItRunsToEachPointAndStaysAtTheLastFiring) {
    sf::EnemyRunner* r = nullptr;
    auto& b = runner(true, &r);
    EXPECT_EQ(r->moveToPoints[0], eng::Vec3{}) << "point 0 is the start position";
    b.sawPlayerInRange(playerObj);
    run(0.1);
    EXPECT_EQ(r->currentPointIndex, 1);
    EXPECT_TRUE(anim->GetBool("Run"));
    EXPECT_FALSE(r->canLookAtPlayer);
    EXPECT_NEAR(b.transform().forward().x, 1.0f, 1e-4f) << "faces the point";
    run(0.5);  // 2 units at 4 per second
    EXPECT_NEAR(b.transform().position().x, 2.0f, 0.1f);
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_TRUE(r->canLookAtPlayer);
    run(1.1);
    EXPECT_EQ(r->currentPointIndex, 2);
    run(0.6);
    EXPECT_NEAR(b.transform().position().x, 4.0f, 0.1f);
    run(1.5);
    // When the stay at the last point ends, the index wraps to 0 although the enemy does not run
    // there. The index alone does not show where it stands.
    EXPECT_EQ(r->currentPointIndex, 0);
    eng::Vec3 stay = b.transform().position();
    float before = damageTaken();
    run(3.0);
    EXPECT_EQ(b.transform().position(), stay) << "stays at the last point";
    EXPECT_GE(damageTaken() - before, 50.0f) << "and fires for good";
    // The running loop has to end, not just idle, once the enemy stays for good.
    EXPECT_EQ(b.gameObject().getComponent<sf::EnemyRunner>()->runningSequenceCount(), 0);
}

TEST_F(EnemyRunnerTest, WithoutStopAtLastItRunsBackToItsStartAndGoesRoundAgain) {
    sf::EnemyRunner* r = nullptr;
    auto& b = runner(false, &r);
    b.sawPlayerInRange(playerObj);
    // Two legs and two stays. The way back from x = 4 is twice as long as a leg and takes about 1
    // s.
    run(0.6 + 1.1 + 0.6 + 1.1);  // at point 2, then the run back begins
    EXPECT_EQ(r->currentPointIndex, 0);
    run(1.1);
    EXPECT_NEAR(b.transform().position().x, 0.0f, 0.1f);
    run(1.1);
    EXPECT_EQ(r->currentPointIndex, 1);

    // Death stops the running for good.
    b.takeHit(500, &b.gameObject(), {});
    // Taken while the run to point 1 is under way, so any loop that outlived the death would move
    // the enemy from here.
    eng::Vec3 at = b.transform().position();
    run(2.0);
    EXPECT_EQ(b.transform().position(), at);
}

class EnemyHiderTest : public EnemyBaseTest {};

TEST_F(EnemyHiderTest, CrouchesComesUpToFireAndCrouchesAgain) {
    sf::EnemyHider* h = nullptr;
    auto& b = make<sf::EnemyHider>(
        [](sf::EnemyBase&, sf::EnemyHider& k) {
            k.hideTimeMin = k.hideTimeMax = 1.0f;
            k.fireTimeMin = k.fireTimeMax = 2.2f;
        },
        &h);
    // The runner has this link as soon as its scene is loaded, but the hider gets it from
    // sawPlayerInRange and must not use it earlier.
    EXPECT_EQ(h->enemyBase.get(), nullptr) << "taken only when woken";
    b.sawPlayerInRange(playerObj);
    EXPECT_EQ(h->enemyBase.get(), &b);
    EXPECT_TRUE(anim->GetBool("crouch"));
    run(0.95);
    EXPECT_TRUE(anim->GetBool("crouch"));
    run(0.1);
    EXPECT_FALSE(anim->GetBool("crouch"));
    run(0.9);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f) << "the first shot comes 1 s after coming up";
    run(0.1);
    EXPECT_FLOAT_EQ(damageTaken(), 10.0f);
    run(1.0);  // 3.05 s: down again at 3.2 s
    EXPECT_FLOAT_EQ(damageTaken(), 30.0f);
    EXPECT_FALSE(anim->GetBool("crouch"));
    run(0.2);
    EXPECT_TRUE(anim->GetBool("crouch"));
    // Ends at 4.15 s, just before the hider would come up again at 4.2 s.
    run(0.9);
    EXPECT_FLOAT_EQ(damageTaken(), 30.0f) << "no shots from cover";
}

}  // namespace
