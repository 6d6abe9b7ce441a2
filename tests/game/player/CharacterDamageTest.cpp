// Damage receivers of characters and props, and the impact effects of shots, in
// small worlds with a story controller, a level controller and the HUD object.
#include <gtest/gtest.h>

#include <memory>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/BreakableObject.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/shell/Globals.hpp"

namespace {

// Every explicit world step in these tests has this length, so twelve of them come to 0.2 s.
constexpr float kFrame = 1.0f / 60.0f;

// A test builds only what it asks for: mission() fills gc, level and ui, and soldier() fills ai
// and headPart. Until those calls the pointers are null.
class CharacterDamageTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
    }
    // The three instances are static and would carry over into the next test, so they are cleared
    // before the base class tears down.
    void TearDown() override {
        sf::GameController::instance.reset();
        sf::UIController::instanse.reset();
        sf::KelObjectPool::instance.reset();
        GameWorldTest::TearDown();
    }

    // A story controller with its level controller, and the HUD object with nine sources.
    void mission() {
        auto& gcObj = world->createObject("GameController");
        gc = &gcObj.addComponent<sf::GameController>();
        // The instance is set by hand here, and for the HUD below, so both can be found before the
        // first world step.
        sf::GameController::instance = gc;
        auto& lvObj = world->createObject("Level");
        level = &lvObj.addComponent<sf::LevelController>();
        gc->level = level;
        auto& hud = world->createObject("HUD");
        ui = &hud.addComponent<sf::UIController>();
        sf::UIController::instanse = ui;
        // The sources start disabled, so one found enabled later was switched on by the code under
        // test. Their order of creation matters, because the siren is looked up by index 8.
        for (int i = 0; i < 9; ++i) hud.addComponent<eng::AudioSource>().setEnabled(false);
    }

    // A soldier root with brain and damage receiver, and a head part under it.
    sf::CharacterDamage& soldier(const std::string& firstChildTag = "Untagged") {
        auto& root = world->createObject("Soldier");
        root.setLayer(13);
        // The marker must be created before the health bar and the head, so that it is the root's
        // first child. Its tag sets the kind of soldier: "sniperEnemy" gives one whose wounds
        // raise no alarm.
        auto& marker = world->createObject("Marker", &root);
        marker.setTag(firstChildTag);
        world->createObject("HealthBar", &root);
        ai = &root.addComponent<sf::AI>();
        auto& cd = root.addComponent<sf::CharacterDamage>();
        // Brain and damage receiver point at each other, and the head part below points only at
        // the brain, through which its hits reach the receiver.
        ai->CharacterDamageComponent = &cd;
        cd.AIComponent = ai;
        auto& head = world->createObject("Head", &root);
        head.setLayer(13);
        head.setTag("EnemyHead");
        headPart = &head.addComponent<sf::LocationDamage>();
        headPart->AIComponent = ai;
        headPart->isHeadShot = true;
        headPart->damageMultiplier = 4.0f;
        // The links, tags and layers are all set before this first step, and the caller gets a
        // soldier that has already run one frame.
        world->step(kFrame);
        return cd;
    }

    sf::GameController* gc = nullptr;
    sf::LevelController* level = nullptr;
    sf::UIController* ui = nullptr;
    // Both pointers belong to the soldier made last. A test with two soldiers has to keep its own
    // reference to the first.
    sf::AI* ai = nullptr;
    sf::LocationDamage* headPart = nullptr;
};

TEST_F(CharacterDamageTest, HeadPartAppliesItsMultiplierAndCountsTheHeadShot) {
    mission();
    auto& cd = soldier();
    auto& player = world->createObject("Player");
    headPart->ApplyDamage(10.0f, {0, 0, 1}, {0, 0, -5}, &player, true, false);
    // The head multiplies 10 by 4, so 40 of the 100 points are lost.
    EXPECT_FLOAT_EQ(cd.hitPoints, 60.0f);
    EXPECT_EQ(gc->headShots, 1);
    // Hits from others skip the multiplier.
    headPart->ApplyDamage(10.0f, {0, 0, 1}, {0, 0, -5}, nullptr, false, false);
    // Without the player flag the same hit costs a plain 10, from 60 to 50, and the head shot
    // count stays at 1.
    EXPECT_FLOAT_EQ(cd.hitPoints, 50.0f);
    EXPECT_EQ(gc->headShots, 1);
}

TEST_F(CharacterDamageTest, DeathReportsTheKillOnceAndLaterHitsDoNothing) {
    mission();
    auto& cd = soldier();
    cd.ApplyDamage(150.0f, {0, 0, 1}, {}, nullptr, true, false, nullptr, 0.0f);
    // The hit is larger than the 100 points left, and the result stops at 0 instead of going to
    // -50.
    EXPECT_FLOAT_EQ(cd.hitPoints, 0.0f);
    EXPECT_TRUE(cd.killReported());
    EXPECT_TRUE(eng::Log::contains("e k charcter damage Die()"));
    // The count is compared with its own earlier value, so the test does not depend on whether
    // this untagged soldier adds to it.
    int killsAfterFirst = level->enemiesKilled;
    // The dead soldier is still there until the next world step, so this second hit reaches a
    // receiver that has already reported its kill. After that step cd must not be used.
    cd.ApplyDamage(50.0f, {0, 0, 1}, {}, nullptr, true, false, nullptr, 0.0f);
    EXPECT_EQ(level->enemiesKilled, killsAfterFirst);
    world->step(kFrame);
    EXPECT_EQ(world->findObjectOfType<sf::CharacterDamage>(), nullptr) << "the character is removed";
}

TEST_F(CharacterDamageTest, FirstHitRaisesTheAlarmOnceButNotForSnipers) {
    mission();
    // The sniper has to be hit first. Once the guard has raised the alarm, the flag could no
    // longer show that the sniper left it alone.
    auto& sniper = soldier("sniperEnemy");
    sniper.ApplyDamage(1.0f, {}, {}, nullptr, true, false, nullptr, 0.0f);
    EXPECT_FALSE(gc->alarm);
    auto& guard = soldier();
    guard.ApplyDamage(1.0f, {}, {}, nullptr, true, false, nullptr, 0.0f);
    EXPECT_TRUE(gc->alarm);
    auto sources = ui->gameObject().getComponents<eng::AudioSource>();
    EXPECT_TRUE(sources[8]->enabled()) << "the siren is the ninth source";
}

TEST_F(CharacterDamageTest, PlayerAttackerBecomesTheTargetBelowTheReactionThreshold) {
    mission();
    auto& cd = soldier();
    auto& player = world->createObject("Player");
    // The threshold is read before each hit lands: 100 and 70 are above 65% of 100.
    cd.ApplyDamage(30.0f, {}, {}, &player, true, false, nullptr, 0.0f);
    // This hit reads 70 points, still above 65, and only then lowers them to 60. That is why the
    // soldier has not reacted yet on the next line.
    cd.ApplyDamage(10.0f, {}, {}, &player, true, false, nullptr, 0.0f);
    EXPECT_FALSE(ai->playerAttacked);
    // Now 60 is read, which is below 65, so even a hit of 1 makes the player the target.
    cd.ApplyDamage(1.0f, {}, {}, &player, true, false, nullptr, 0.0f);
    EXPECT_TRUE(ai->playerAttacked);
    EXPECT_EQ(ai->target.get(), &player);
    EXPECT_TRUE(ai->damaged);
}

TEST_F(CharacterDamageTest, BodyPartWithoutBrainLogsAndIgnoresTheHit) {
    // AIComponent is left unset on purpose. The hit must end in a log line and not follow the
    // empty link.
    auto& part = world->createObject("Loose").addComponent<sf::LocationDamage>();
    world->step(kFrame);
    part.ApplyDamage(10.0f, {}, {}, nullptr, true, false);
    EXPECT_TRUE(eng::Log::contains("NPC body part hit without reference to its main AI.cs script component"));
}

TEST_F(CharacterDamageTest, BreakablePropBreaksOnTheFifteenthHitAndIgnoresLaterOnes) {
    auto& prop = world->createObject("Crate");
    auto& box = prop.addComponent<eng::BoxCollider>();
    auto& breakable = prop.addComponent<sf::BreakableObject>();
    world->step(kFrame);
    // The prop starts with 150 points, so fourteen hits of 10 leave 10 and the fifteenth brings it
    // to 0.
    for (int i = 0; i < 14; ++i) breakable.ApplyDamage(10.0f);
    EXPECT_FALSE(breakable.broken);
    breakable.ApplyDamage(10.0f);
    EXPECT_TRUE(breakable.broken);
    // Breaking also switches the collider off.
    EXPECT_FALSE(box.enabled());
    breakable.ApplyDamage(10.0f);
    // A sixteenth hit would give -10 if broken props still took damage.
    EXPECT_FLOAT_EQ(breakable.hitPoints, 0.0f);
}

class WeaponEffectsTest : public CharacterDamageTest {
protected:
    // Each sound list holds a single name, so the sound picked for a surface is known in advance.
    sf::WeaponEffects& effects() {
        auto& fx = world->createObject("Effects").addComponent<sf::WeaponEffects>();
        fx.metalImpactSounds = {"metal1"};
        fx.defaultImpactSounds = {"dirt1"};
        return fx;
    }
    sf::PlayerWeapons& inventoryWith(int pellets, bool semiAuto) {
        auto& inv = world->createObject("Inventory").addComponent<sf::PlayerWeapons>();
        auto& gun = world->createObject("Gun");
        auto& w = gun.addComponent<sf::WeaponBehavior>();
        w.projectileCount = pellets;
        w.semiAuto = semiAuto;
        inv.weaponOrder = {&gun};
        // currentWeapon is an index into weaponOrder, so with one gun in the list 0 is the only
        // valid value.
        inv.currentWeapon = 0;
        return inv;
    }
};

TEST_F(WeaponEffectsTest, PlayerImpactVolumeFollowsTheWeapon) {
    // The shotgun is semi-automatic too, yet expects 0.2 and not 1.0, so the pellet count decides
    // before the firing mode does.
    struct Case {
        const char* name;
        int pellets;
        bool semiAuto;
        float volume;
    } cases[] = {{"shotgun", 6, true, 0.2f}, {"pistol", 1, true, 1.0f}, {"rifle", 1, false, 0.8f}};
    auto& target = world->createObject("Plate");
    target.setTag("Metal");
    auto& col = target.addComponent<eng::BoxCollider>();
    for (const auto& c : cases) {
        auto& fx = effects();
        fx.PlayerWeaponsComponent = &inventoryWith(c.pellets, c.semiAuto);
        EXPECT_TRUE(fx.ImpactEffects(&col, {0, 0, 0}, false, false, {0, 1, 0}));
        EXPECT_FLOAT_EQ(fx.hitVolumeAmt, c.volume) << c.name;
        EXPECT_EQ(fx.hitSound, "metal1") << c.name;
        // The third argument marks a soldier's shot, which ignores the player's weapon: after the
        // shotgun's 0.2 the volume goes back to 1.0.
        EXPECT_TRUE(fx.ImpactEffects(&col, {0, 0, 0}, true, false, {0, 1, 0}));
        EXPECT_FLOAT_EQ(fx.hitVolumeAmt, 1.0f) << "soldier shots are always full volume";
    }
}

TEST_F(WeaponEffectsTest, MarksOnlyOnMarkableSurfaces) {
    auto& markTemplate = world->createObject("Mark");
    markTemplate.setActive(false);
    auto& poolObj = world->createObject("Pool");
    // The pool object stays inactive until its list is filled, so the component wakes with the
    // mark template already in place.
    poolObj.setActive(false);
    auto& pool = poolObj.addComponent<sf::KelObjectPool>();
    pool.pools.push_back({&markTemplate, 2});
    poolObj.setActive(true);
    auto& fx = effects();
    // The ID is the position in the pool's list, and the mark template is entry 0.
    fx.metalMarksID = 0;
    auto& wall = world->createObject("Wall");
    wall.setTag("Metal");
    auto& flesh = world->createObject("Body");
    flesh.setTag("Flesh");
    // No ray is cast here. The hit is filled in by hand with just the object and the normal.
    eng::RaycastHit hit;
    hit.gameObject = &wall;
    hit.normal = {0, 0, -1};
    EXPECT_NE(fx.BulletMarks(hit, false), nullptr);
    hit.gameObject = &flesh;
    EXPECT_EQ(fx.BulletMarks(hit, false), nullptr);
}

// ---- what a player shot meets ----

// The player's gun at the origin looking down +z. Its vitals and input record sit on
// an object that never wakes, so only the gun acts; one press fires one shot.
class PlayerShotTest : public CharacterDamageTest {
protected:
    void SetUp() override {
        CharacterDamageTest::SetUp();
        rig = &world->createObject("PlayerRig");
        rig->setActive(false);
        input = &rig->addComponent<sf::InputControl>();
        vitals = &rig->addComponent<sf::FPSPlayer>();
        auto& camera = world->createObject("Camera");
        auto& holder = world->createObject("Holder", &camera);
        gun = &world->createObject("Pistol", &holder).addComponent<sf::WeaponBehavior>();
        gun->InputComponent = input;
        gun->FPSPlayerComponent = vitals;
        gun->playerObj = rig;
        gun->cameraObj = &camera;
        // One bit per layer: 13 for the soldiers, 1 and 0 for props and walls. A target on another
        // layer would not be hit.
        gun->bulletMask = 1u << 13 | 1u << 1 | 1u << 0;
        gun->weaponNumber = 3;
        gun->semiAuto = true;
        // With no spread the shot runs straight along z, so the impact positions can be worked out
        // exactly.
        gun->shotSpread = 0;
        gun->useWeaponKick = false;
        gun->useTracers = false;
        gun->readyTimeAmt = 0;
        gun->bulletsLeft = 30;
    }
    // One press after the fire clock has run out; the story controller's briefing
    // freeze is lifted as its start button would.
    void shoot() {
        world->time().timeScale = 1.0f;
        for (int i = 0; i < 12; ++i) world->step(kFrame);
        // The trigger is held for a single step, and the gun is semi-automatic, so each call gives
        // one shot. The steps afterwards let its results take effect, such as the removal of a
        // dead soldier.
        input->fireHold = true;
        world->step(kFrame);
        input->fireHold = false;
        for (int i = 0; i < 12; ++i) world->step(kFrame);
    }
    eng::GameObject& wall(const std::string& name, float z, int layer, const std::string& tag = "Untagged") {
        auto& go = world->createObject(name);
        go.transform().setPosition({0, 0, z});
        go.setLayer(layer);
        go.setTag(tag);
        // The box is 1 deep and centred on the object, so its near face lies at z - 0.5.
        go.addComponent<eng::BoxCollider>().size = {4, 4, 1};
        return go;
    }

    eng::GameObject* rig = nullptr;
    sf::InputControl* input = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    sf::WeaponBehavior* gun = nullptr;
};

TEST_F(PlayerShotTest, ABodyPartShotHurtsTheSoldierByThePartsMultiplierAndTheKillIsReportedOnce) {
    mission();
    // The soldier dies during this test, so it is held by a Ref, which turns false on removal. A
    // plain reference would be left dangling.
    eng::Ref<sf::CharacterDamage> cd = &soldier("sniperEnemy");  // a counted enemy
    auto& chest = world->createObject("Chest", &cd->gameObject());
    chest.transform().setPosition({0, 0, 10});
    chest.setLayer(13);
    chest.addComponent<eng::BoxCollider>().size = {2, 2, 1};
    auto& part = chest.addComponent<sf::LocationDamage>();
    part.AIComponent = ai;
    part.damageMultiplier = 2.5f;
    world->step(kFrame);

    shoot();
    // The gun's damage of 10 times 2.5 takes 25 from 100.
    EXPECT_FLOAT_EQ(cd->hitPoints, 75.0f);
    ASSERT_EQ(gun->lastShotHits.size(), 1u);
    EXPECT_TRUE(gun->lastShotHits[0].delivered);
    EXPECT_GT(vitals->hitTime, 0.0f) << "the hit marker is due";

    // A soldier whose brain is switched off takes no hits.
    ai->setEnabled(false);
    shoot();
    EXPECT_FLOAT_EQ(cd->hitPoints, 75.0f);
    ai->setEnabled(true);

    // The soldier has 75 points left, so 40 times 2.5 is enough to kill in one shot.
    gun->damage = 40;  // 100 through the part
    shoot();
    EXPECT_FALSE(cd) << "the dead soldier is removed";
    EXPECT_EQ(level->enemiesKilled, 1);
    // The chest went with the soldier, so this shot finds nothing to hit and the count stays at 1.
    shoot();
    EXPECT_EQ(level->enemiesKilled, 1);
}

TEST_F(PlayerShotTest, ShotsDamageBreakablePropsOnBothPropLayers) {
    for (int layer : {1, 0}) {
        auto& crate = wall("Crate", 6, layer);
        auto& prop = crate.addComponent<sf::BreakableObject>();
        world->step(kFrame);
        shoot();
        // One shot of 10 from the prop's 150 points.
        EXPECT_FLOAT_EQ(prop.hitPoints, 140.0f) << "layer " << layer;
        // The crate must be gone before the next round, which puts its own crate in the same
        // place. The step carries out the removal.
        world->destroy(&crate);
        world->step(kFrame);
    }
}

TEST_F(PlayerShotTest, ImpactsAndBulletMarksAreAskedOfTheEffects) {
    auto& markTemplate = world->createObject("Mark");
    markTemplate.setActive(false);
    auto& poolObj = world->createObject("Pool");
    poolObj.setActive(false);
    auto& pool = poolObj.addComponent<sf::KelObjectPool>();
    pool.pools.push_back({&markTemplate, 2});
    poolObj.setActive(true);
    auto& fx = world->createObject("Effects").addComponent<sf::WeaponEffects>();
    fx.metalMarksID = 0;
    fx.metalImpactSounds = {"metal1"};
    auto& metalFx = world->createObject("MetalImpact");
    metalFx.addComponent<eng::ParticleSystem>();
    fx.metalImpact = &metalFx;
    auto& fleshFx = world->createObject("FleshImpact");
    fx.fleshImpact = &fleshFx;
    // The gun has no link of its own to the effects here; it reaches them through the player's
    // vitals.
    vitals->WeaponEffectsComponent = &fx;

    auto& plate = wall("Plate", 10, 0, "Metal");
    world->step(kFrame);
    shoot();
    // The plate's centre is at 10 and its near face at 9.5, which is where the impact is placed.
    EXPECT_NEAR(metalFx.transform().position().z, 9.5f, 1e-3f);
    EXPECT_EQ(fx.hitSound, "metal1");
    EXPECT_EQ(pool.activeCount(0), 1) << "one mark on the plate";

    // Flesh: the impact is pulled back towards the shooter and leaves no mark.
    plate.transform().setPosition({50, 0, 10});  // out of the way; its mark goes with it
    wall("Body", 10, 0, "Flesh");
    world->step(kFrame);
    shoot();
    // The body's face is also at 9.5, and the pull of 0.2 towards the shooter gives 9.3.
    EXPECT_NEAR(fleshFx.transform().position().z, 9.3f, 1e-3f);
    // The one active mark is still the plate's, which was moved aside and not destroyed.
    EXPECT_EQ(pool.activeCount(0), 1);
}

}  // namespace
