// The player's weapon: ammunition at creation, the fire gates and clock, pellets and
// hits, magazine and shell reloads, the store when everything is spent, and what the
// weapon publishes to the mission controller and the saved settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/pool/ObjectPool.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/AppleFall.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/AmmoPickup.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponPickup.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/Globals.hpp"

namespace {

// One simulated step at 60 frames a second, about 16.7 ms. The fire clock's shortest gap, 0.8 x
// 0.097 s = 0.0776 s, therefore takes five whole frames, which is why a single step never holds
// more than one shot.
constexpr float kFrame = 1.0f / 60.0f;

// A player rig without its own behaviours running: the input record and the vitals sit
// on an inactive object, so only the weapon acts on them. The camera looks down +z
// from the origin; the weapon hangs under a holder below the camera.
class WeaponBehaviorTest : public testsupport::GameWorldTest {
protected:
    // Field values may be assigned after addComponent because the weapon does its creation work in
    // the first world step, not when it is added. Everything it needs at creation has to be in
    // place before a test steps the world.
    void SetUp() override {
        GameWorldTest::SetUp();

        auto& rig = world->createObject("Rig");
        // Switched off before the components are added, so neither gets a frame of its own. The
        // tests write the input record directly and nothing overwrites it between steps.
        rig.setActive(false);
        input = &rig.addComponent<sf::InputControl>();
        fps = &rig.addComponent<sf::FPSPlayer>();

        camera = &world->createObject("Camera");
        auto& holder = world->createObject("WeaponHolder", camera);
        weaponObj = &world->createObject("Rifle", &holder);
        weapon = &weaponObj->addComponent<sf::WeaponBehavior>();
        weapon->InputComponent = input;
        weapon->FPSPlayerComponent = fps;
        weapon->cameraObj = camera;
        // Layers 13, 0 and 1 stop bullets. A target on another layer is passed through, which the
        // floor on layer 10 in the physics test relies on.
        weapon->bulletMask = 1u << 13 | 1u << 0 | 1u << 1;
        weapon->useTracers = false;
        // Without a draw delay a weapon can fire as soon as it is armed. The readiness test brings
        // the delay back through readyTime and InitializeWeapon.
        weapon->readyTimeAmt = 0;
    }

    // Past the level's settling time, so reloads are allowed.
    void settle() { run(2.1); }

    // A magazine rifle with the given rounds and reserve (after the creation bonus).
    void arm(int inClip, int reserve, int clip = 30) {
        // Slot 3 gets the fixed bonus of a hundred at creation, so no saved ammunition value can
        // change the figures a test asks for.
        weapon->weaponNumber = 3;
        weapon->bulletsPerClip = clip;
        // A reload size equal to the magazine selects the magazine reload. Shell tests must set
        // bulletsToReload to 1 after calling arm, or this line undoes it.
        weapon->bulletsToReload = clip;
        weapon->bulletsLeft = clip;  // full while settling, so nothing reloads early
        // The first call also runs the creation step, which adds the hundred to the reserve.
        // Writing both counts afterwards makes them exact: arm(17, 60) leaves 60, not 160. No step
        // follows, so an empty magazine has not yet started its own reload when arm returns.
        settle();
        weapon->bulletsLeft = inClip;
        weapon->ammo = reserve;
    }

    // One tap of the fire button: held for a frame, then released for long enough that
    // the fire clock has run out.
    void tap() {
        // The shot is decided inside this one held frame. The 0.2 s that follow are about twice
        // the 0.097 s fire interval, so the next tap is not refused by the clock. The idle frames
        // leave lastShotHits alone, so a test can still read the hits after tap returns.
        input->fireHold = true;
        world->step(kFrame);
        input->fireHold = false;
        run(0.2);
    }

    // The box is centred on pos, so a ray along +z meets it at pos.z minus half its depth: the
    // default size at z = 10 is hit at 9.5. The object stays in the world and in the line of fire
    // until a test deactivates or destroys it.
    eng::GameObject& target(eng::Vec3 pos, int layer, const std::string& tag = "Untagged",
                            eng::Vec3 size = {4, 4, 1}) {
        auto& go = world->createObject("Target");
        go.transform().setPosition(pos);
        go.setLayer(layer);
        go.setTag(tag);
        go.addComponent<eng::BoxCollider>().size = size;
        return go;
    }

    // Plain pointers to things created in the world during SetUp. The fixture neither deletes them
    // nor may use them before SetUp has run.
    eng::GameObject* camera = nullptr;
    eng::GameObject* weaponObj = nullptr;
    sf::InputControl* input = nullptr;
    sf::FPSPlayer* fps = nullptr;
    sf::WeaponBehavior* weapon = nullptr;
};

// ---- creation -------------------------------------------------------------------

TEST_F(WeaponBehaviorTest, StartingReserveFollowsTheWeaponSlot) {
    // Each row makes a fresh gun, because the starting reserve is worked out once, in the gun's
    // first step, from its slot number, the ammunition set in the scene and the saved values.
    struct Case {
        int weaponNumber;
        int sceneAmmo;
        int grenades, akBonus, sniperBonus;
        int expected;
    };
    // Traced through: slot 2 gives 150 + 40 = 190, slot 1 gives 20 + 30 = 50, slot 3 gives 150 +
    // 100 = 250. In the limit rows the sum leaves the int range and must stay at the nearest end.
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {7, 150, 5, 40, 30, 5},    // the grenade count replaces the scene value
        {2, 150, 5, 40, 30, 190},  // AK: plus the pending pack bonus
        {1, 20, 5, 40, 30, 50},    // sniper: plus its own bonus
        {3, 150, 5, 40, 30, 250},  // anything else: a fixed hundred more
        {0, 0, 5, 40, 30, 100},
        // Saved bonuses at the int limits (a damaged save) stop there instead of wrapping.
        {2, 150, 5, 2147483647, 30, 2147483647},
        {1, -20, 5, 40, -2147483647 - 1, -2147483647 - 1},
        {3, 2147483647, 5, 40, 30, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("weaponNumber " + std::to_string(c.weaponNumber));
        auto& prefs = eng::Prefs::instance();
        // The saved values must be stored before the step below, since that step is when the gun
        // reads them. All three are set in each row, so a gun that used another slot's bonus would
        // give a different sum.
        prefs.setInt("grenadeAmo", c.grenades);
        prefs.setInt("AK47Ammo", c.akBonus);
        prefs.setInt("SniperAmmo", c.sniperBonus);
        auto& go = world->createObject("Gun");
        auto& w = go.addComponent<sf::WeaponBehavior>();
        w.weaponNumber = c.weaponNumber;
        w.ammo = c.sceneAmmo;
        world->step(kFrame);
        EXPECT_EQ(w.ammo, c.expected);
        // Removes the row's gun so that it does not go on running beside the next one.
        world->destroy(&go);
    }
    EXPECT_TRUE(eng::Log::contains("ak ; 40"));
}

// The saved number is an index into gunSkins, read under a key chosen by the gun type: 1 picks
// "snip_b". When the type has no skins, or the index is outside the three entries on either side,
// the material keeps the texture from the scene.
TEST_F(WeaponBehaviorTest, SavedSkinIsAppliedToTheGunRenderer) {
    struct Case {
        sf::GunName gun;
        const char* key;
        int saved;
        const char* expected;
    };
    const Case cases[] = {
        {sf::GunName::sniper, "snipSkin", 1, "snip_b"},
        {sf::GunName::shotgun, "shotgunskin", 2, "snip_c"},
        {sf::GunName::ak47, "akSkin", 0, "snip_a"},
        {sf::GunName::m4, "akSkin", 1, "scene"},       // no skins for this gun
        {sf::GunName::ak47, "akSkin", 9, "scene"},     // a skin this build does not have
        {sf::GunName::sniper, "snipSkin", -3, "scene"},  // damaged save
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
        // Rows share keys (three of them use akSkin), so old values are cleared first. Otherwise a
        // row could pass on a number left behind by an earlier one.
        eng::Prefs::instance().deleteAll();
        eng::Prefs::instance().setInt(c.key, c.saved);
        auto& go = world->createObject("Gun");
        auto& r = go.addComponent<eng::Renderer>();
        // A marker texture that is not in gunSkins, so "left untouched" can be told apart from
        // "skin 0 applied".
        r.material.mainTexture = "scene";
        auto& w = go.addComponent<sf::WeaponBehavior>();
        w.gunType = c.gun;
        w.gunSkins = {"snip_a", "snip_b", "snip_c"};
        w.gunTexture = &r;
        world->step(kFrame);
        EXPECT_EQ(r.material.mainTexture, c.expected);
        world->destroy(&go);
    }
    EXPECT_TRUE(eng::Log::contains(" app2"));
    // An index past the end is not just ignored: the number is reported in the log.
    EXPECT_TRUE(eng::Log::contains("saved skin 9"));
}

// Scene data reaches the field through its reflected setter, which takes either the enumerator's
// name or its number. An unknown number makes the setter return false and must leave the earlier
// value in place, so the last check still finds sniper.
TEST_F(WeaponBehaviorTest, GunNameReadsByNameOrNumberFromSceneData) {
    const auto& ti = sf::WeaponBehavior::staticType();
    const auto* f = ti.findField("gunType");
    ASSERT_NE(f, nullptr);
    std::string err;
    EXPECT_TRUE(f->set(*weapon, eng::json("shotgun"), nullptr, err)) << err;
    EXPECT_EQ(weapon->gunType, sf::GunName::shotgun);
    EXPECT_TRUE(f->set(*weapon, eng::json(6), nullptr, err)) << err;
    EXPECT_EQ(weapon->gunType, sf::GunName::sniper);
    EXPECT_FALSE(f->set(*weapon, eng::json(42), nullptr, err));
    EXPECT_EQ(weapon->gunType, sf::GunName::sniper);
}

// The water sheet is 0.2 deep at z = 5 and the diver stands behind it at z = 8. One pellet
// therefore yields two records, the surface first and then the body reached by the second cast.
TEST_F(WeaponBehaviorTest, ShotIntoWaterCarriesOnBelowTheSurface) {
    target({0, 0, 5}, 4, "Water", {10, 10, 0.2f});
    auto& diver = target({0, 0, 8}, 13, "Flesh");
    arm(30, 0);
    // The kick turns the camera and the spread bends the ray. With both off the shot runs exactly
    // along +z.
    weapon->useWeaponKick = false;
    weapon->shotSpread = 0;
    // The first mask includes the water layer, so the surface itself counts as a hit. The liquid
    // mask leaves layer 4 out, so the continued ray cannot stop at the same water again.
    weapon->bulletMask = 1u << 4 | 1u << 13;
    weapon->liquidMask = 1u << 13;
    weapon->semiAuto = true;
    tap();
    ASSERT_EQ(weapon->lastShotHits.size(), 2u);
    EXPECT_EQ(weapon->lastShotHits[0].layer, 4);
    EXPECT_TRUE(weapon->lastShotHits[0].impactDrawn);  // the splash
    EXPECT_EQ(weapon->lastShotHits[1].target.get(), &diver);
    EXPECT_TRUE(weapon->lastShotHits[1].isSecondCast);
    EXPECT_FALSE(weapon->lastShotHits[1].impactDrawn);  // no effects under water
    // hitCount follows the flesh effects drawn, not the bodies struck, so a hit without effects
    // leaves it at zero.
    EXPECT_EQ(weapon->hitCount, 0);
}

TEST_F(WeaponBehaviorTest, SceneDataChecksRejectNegativeSizes) {
    // The default values must pass, so the two errors below can come from nothing but the two
    // fields changed here, one error each.
    EXPECT_TRUE(sf::WeaponBehavior::staticType().validate(*weapon).empty());
    weapon->bulletsPerClip = -1;
    weapon->projectileCount = -2;
    auto errs = sf::WeaponBehavior::staticType().validate(*weapon);
    EXPECT_EQ(errs.size(), 2u);
    // Even unchecked, a negative pellet count fires no rays rather than failing.
    arm(30, 0, 30);
    weapon->projectileCount = -2;
    weapon->semiAuto = true;
    tap();
    EXPECT_TRUE(weapon->lastShotHits.empty());
    // The shot still costs its round, 30 to 29, even though the pellet loop has nothing to do.
    EXPECT_EQ(weapon->bulletsLeft, 29);
}

// ---- publishing -------------------------------------------------------------------

TEST_F(WeaponBehaviorTest, AmmunitionIsPublishedToTheLiveMissionController) {
    // The controllers sit on an inactive object and are made current by setting the static
    // instance pointers by hand. This keeps their own behaviour out, so the values found in them
    // were written by the weapon.
    auto& ctl = world->createObject("Controllers");
    ctl.setActive(false);
    auto& gc = ctl.addComponent<sf::GameController>();
    auto& lm = ctl.addComponent<sf::GameManagerLevelMode>();
    auto& textObj = world->createObject("AmmoText");
    weapon->ammoUiText = &textObj.addComponent<eng::Text>();
    sf::GameManagerLevelMode::instance = &lm;

    arm(17, 60);
    world->step(kFrame);
    // Without a story controller the level-mode controller gets the figures.
    EXPECT_EQ(lm.ammo, 60);
    // 17 in the magazine and 60 in reserve go to separate fields. The 30 below does not tell
    // magazine size from reload size, because arm makes them equal.
    EXPECT_EQ(lm.bulletLeft, 17);
    EXPECT_EQ(lm.bulletToRelod, 30);
    EXPECT_EQ(weapon->ammoUiText->text, "17 / 60");

    // From here both instances are set, and the story controller takes precedence. The level-mode
    // one must keep its old 60 while the reserve is 44, which shows it was not written a second
    // time.
    sf::GameController::instance = &gc;
    weapon->ammo = 44;
    world->step(kFrame);
    EXPECT_EQ(gc.ammo, 44);
    EXPECT_EQ(gc.bulletLeft, 17);
    EXPECT_EQ(gc.bulletToRelod, 30);
    EXPECT_EQ(lm.ammo, 60);  // only one controller is fed
}

// For slot 7 the ammunition count is the grenade count, and the weapon writes it back to the saved
// settings and to the HUD as it runs.
TEST_F(WeaponBehaviorTest, GrenadeCountIsSavedAndShownEveryFrame) {
    auto& hudObj = world->createObject("HUD");
    hudObj.setActive(false);
    auto& hud = hudObj.addComponent<sf::UIController>();
    auto& countObj = world->createObject("GrenadeCount");
    hud.grenadeCountText = &countObj.addComponent<eng::Text>();
    sf::UIController::instanse = &hud;

    eng::Prefs::instance().setInt("grenadeAmo", 4);
    weapon->weaponNumber = 7;
    weapon->gunNumber = 7;
    weapon->doReload = false;
    world->step(kFrame);
    EXPECT_EQ(weapon->ammo, 4);
    // The counts go down, to zero and then up, so a version that saved only when a grenade was
    // used, or skipped zero, would fail here.
    for (int n : {3, 0, 12}) {
        weapon->ammo = n;
        world->step(kFrame);
        EXPECT_EQ(eng::Prefs::instance().getInt("grenadeAmo"), n);
        EXPECT_EQ(hud.grenadeCountText->text, std::to_string(n));
    }
}

// ---- firing -------------------------------------------------------------------------

TEST_F(WeaponBehaviorTest, EmptyingEverythingFreezesTheGameAndOpensTheStore) {
    // Running dry and opening the store are two separate moments. The thirtieth shot empties the
    // weapon and the game keeps running; it is the next press on an empty weapon with no reserve
    // that sets the time scale to zero and activates the store.
    auto& hudObj = world->createObject("HUD");
    hudObj.setActive(false);
    auto& hud = hudObj.addComponent<sf::UIController>();
    auto& store = world->createObject("Store");
    store.setActive(false);
    hud.store = &store;
    sf::UIController::instanse = &hud;

    // One round per press, so thirty taps spend exactly the thirty rounds. With a reserve of zero
    // the empty magazine cannot reload itself and refill the count.
    weapon->semiAuto = true;
    arm(30, 0);
    for (int i = 0; i < 30; ++i) tap();
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_EQ(weapon->ammo, 0);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
    EXPECT_FALSE(store.activeSelf());

    input->fireHold = true;
    world->step(kFrame);
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f);
    EXPECT_TRUE(store.activeSelf());
    EXPECT_EQ(weapon->bulletsLeft, 0);
}

TEST_F(WeaponBehaviorTest, AutomaticFireKeepsToItsRateAndRestartsAfterAPause) {
    // Two hundred rounds outlast the test, so no reload interrupts the timing being measured.
    arm(200, 0, 200);
    std::vector<double> shots;
    input->fireHold = true;
    int last = weapon->bulletsLeft;
    for (int i = 0; i < 60; ++i) {
        world->step(kFrame);
        if (weapon->bulletsLeft != last) {
            // A frame may take one round at most. Without this check, two shots in one frame would
            // be recorded as a single entry in shots and the gap test would miss them.
            EXPECT_EQ(last - weapon->bulletsLeft, 1);
            shots.push_back(world->time().time());
            last = weapon->bulletsLeft;
        }
    }
    // The bounds come from whole frames in one second. The shortest allowed gap of 0.0776 s rounds
    // up to five frames, which gives 12 shots in 60 frames; a gap of seven frames still gives 9.
    // The small 1e-6 covers rounding in the time sums.
    ASSERT_GE(shots.size(), 9u);
    EXPECT_LE(shots.size(), 13u);  // about ten a second, never faster than 0.8 x fireRate
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.097 * 0.8 - 1e-6);

    // A pause longer than the minimum restarts the schedule: the next press fires at once.
    input->fireHold = false;
    // 0.1 s without the trigger is longer than the 0.0776 s minimum, so the very next held frame
    // has to fire.
    run(0.1);
    int before = weapon->bulletsLeft;
    input->fireHold = true;
    world->step(kFrame);
    EXPECT_EQ(weapon->bulletsLeft, before - 1);
}

// The button stays down for a full second in each row, so the number of rounds gone shows where
// the mode itself stops: after one, after burstShots, or not at all.
TEST_F(WeaponBehaviorTest, FireModesDecideShotsPerPress) {
    struct Case {
        const char* name;
        bool semi, burst;
        int expectedShots;
    };
    const Case cases[] = {
        {"semi-automatic", true, false, 1},
        {"burst of three", false, true, 3},
        {"automatic", false, false, -1},  // keeps firing while held
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        weapon->semiAuto = c.semi;
        weapon->burstFire = c.burst;
        weapon->burstShots = 3;
        // A hundred rounds cover a second of automatic fire, about ten shots, with plenty left. No
        // reload can add rounds and spoil the subtraction below.
        weapon->bulletsLeft = 100;
        weapon->bulletsPerClip = weapon->bulletsToReload = 100;
        weapon->ammo = 0;
        weapon->weaponNumber = 3;
        run(0.5);
        input->fireHold = true;
        run(1.0);
        int fired = 100 - weapon->bulletsLeft;
        // A negative expectation marks the open-ended mode, where the exact count depends on frame
        // rounding and more than five shots is enough to tell it from the burst.
        if (c.expectedShots >= 0) EXPECT_EQ(fired, c.expectedShots);
        else EXPECT_GT(fired, 5);
        input->fireHold = false;
        // Releases the trigger long enough that the next row starts with a new press instead of
        // continuing this one.
        run(0.3);
    }
}

TEST_F(WeaponBehaviorTest, NoShotBeforeTheWeaponIsReadyOrWhileFrozen) {
    arm(30, 0);
    weapon->readyTime = 0.6f;
    // Starts a new wait of readyTime, 0.6 s, in place of the zero delay from SetUp. The trigger is
    // already down at 0.5 s without effect, and by 0.7 s the weapon has fired with no second
    // press.
    weapon->InitializeWeapon();
    input->fireHold = true;
    run(0.5);
    EXPECT_EQ(weapon->bulletsLeft, 30);
    run(0.2);
    EXPECT_LT(weapon->bulletsLeft, 30);

    int before = weapon->bulletsLeft;
    // The trigger is still held here. Frames go on being stepped, but game time stands still, so
    // the refusal comes from the freeze and not from a released button.
    world->time().timeScale = 0;
    run(0.5);
    EXPECT_EQ(weapon->bulletsLeft, before);
}

TEST_F(WeaponBehaviorTest, StraightShotHitsTheTargetWhereTheCameraLooks) {
    // The wall is shifted half a unit sideways but is 4 wide, so it still covers x = 0. A hit
    // reported at the object's centre would show x = 0.5; the real ray point is x = 0 on the near
    // face at z = 9.5.
    auto& wall = target({0.5f, 0, 10}, 0);
    arm(30, 0);
    weapon->useWeaponKick = false;  // nothing turns the camera back in this rig
    weapon->shotSpread = 0;
    weapon->semiAuto = true;
    tap();
    ASSERT_EQ(weapon->lastShotHits.size(), 1u);
    const auto& h = weapon->lastShotHits[0];
    EXPECT_EQ(h.target.get(), &wall);
    EXPECT_NEAR(h.point.x, 0, 1e-3);
    EXPECT_NEAR(h.point.y, 0, 1e-3);
    EXPECT_NEAR(h.point.z, 9.5f, 1e-3);
    EXPECT_NEAR(h.normal.z, -1, 1e-3);
    EXPECT_FLOAT_EQ(h.damage, 10.0f);
    EXPECT_TRUE(h.impactDrawn);

    // Out of range nothing is hit.
    weapon->range = 5;
    tap();
    EXPECT_TRUE(weapon->lastShotHits.empty());
    EXPECT_EQ(weapon->bulletsLeft, 28);
}

TEST_F(WeaponBehaviorTest, ShotgunPelletsAreIndependentRaysWithAtMostThreeFleshEffects) {
    // The body is 8 wide with its face at z = 5.5. A spread of 0.05 moves a pellet only about 0.28
    // sideways at that distance, so all six must land.
    auto& soldier = target({0, 0, 6}, 13, "Flesh", {8, 8, 1});
    arm(8, 0, 8);
    weapon->projectileCount = 6;
    weapon->shotSpread = 0.05f;
    weapon->semiAuto = true;
    tap();
    ASSERT_EQ(weapon->lastShotHits.size(), 6u);
    int drawn = 0;
    for (const auto& h : weapon->lastShotHits) {
        EXPECT_EQ(h.target.get(), &soldier);
        EXPECT_EQ(h.layer, 13);
        // All six pellets are recorded as hits, but the effects are limited to three per shot. The
        // list and the drawn effects therefore have to be counted separately.
        drawn += h.impactDrawn ? 1 : 0;
        if (h.impactDrawn) {
            EXPECT_NEAR(h.impactPoint.z, h.point.z - 0.2f, 2e-3);  // in front of the body
        }
    }
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(weapon->hitCount, 3);
    EXPECT_EQ(weapon->bulletsLeft, 7);  // one shell for all six pellets
    // Six independent draws land in more than one place.
    const auto& first = weapon->lastShotHits[0].point;
    bool spread = false;
    for (const auto& h : weapon->lastShotHits)
        if (eng::Vec3::distance(h.point, first) > 1e-3f) spread = true;
    EXPECT_TRUE(spread);
}

// Calls SprayDirection directly, without firing. The factors are not simply multiplied together:
// zoom gives a third, selectable semi-automatic a half, but both at once give a fifth. Crouching
// does scale what is there, so zoomed and crouched is 1/3 x 0.75 = 0.25.
TEST_F(WeaponBehaviorTest, SpreadShrinksWhenZoomedOrCrouched) {
    struct Case {
        bool zoomed, selectableSemi, crouched;
        float expected;  // of a base spread of 1
    };
    const Case cases[] = {
        {false, false, false, 1.0f},  {true, false, false, 1.0f / 3},  {true, true, false, 0.2f},
        {false, true, false, 0.5f},   {false, false, true, 0.75f},     {true, false, true, 0.25f},
    };
    weapon->shotSpread = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoomed) + std::to_string(c.selectableSemi) + std::to_string(c.crouched));
        fps->zoomed = c.zoomed;
        // Both fields take the same value, so the middle column means a weapon with selectable
        // modes that is switched to semi-automatic, not any semi-automatic weapon.
        weapon->fireModeSelectable = weapon->semiAuto = c.selectableSemi;
        input->crouchHold = c.crouched;
        // The direction is random, so one draw proves little. Each of the twenty must stay within
        // the expected spread in x and y, while z stays 1 because the spread is added across the
        // view and the result is not normalised.
        for (int i = 0; i < 20; ++i) {
            eng::Vec3 d = weapon->SprayDirection();
            EXPECT_NEAR(weapon->shotSpreadAmt, c.expected, 1e-5);
            EXPECT_LE(std::fabs(d.x), c.expected + 1e-5);
            EXPECT_LE(std::fabs(d.y), c.expected + 1e-5);
            EXPECT_NEAR(d.z, 1.0f, 1e-5);
        }
    }
}

TEST_F(WeaponBehaviorTest, RecoilGrowsInLongBursts) {
    weapon->shotSpread = 1;
    weapon->useRecoilIncrease = true;
    weapon->shotsBeforeRecoil = 4;
    weapon->aimDirRecoilIncrease = 2;
    // Returns the largest sideways component among 400 random directions. It serves both ways: the
    // maximum may never pass the limit, and with 800 components drawn it should come close enough
    // to show that the spread really grew.
    auto maxSpread = [&](int justFired) {
        weapon->bulletsJustFired = justFired;
        float m = 0;
        for (int i = 0; i < 400; ++i) {
            eng::Vec3 d = weapon->SprayDirection();
            m = std::max({m, std::fabs(d.x), std::fabs(d.y)});
        }
        return m;
    };
    // Four shots is exactly shotsBeforeRecoil, not yet past it, so the spread reaches 1.2 at most
    // and the long-burst growth has not begun.
    EXPECT_LE(maxSpread(4), 1.2f + 1e-4f);
    EXPECT_GT(maxSpread(4), 1.0f);
    // Sixteen shots give 13 to the power 1.2 / 2, about 4.66, where 2 is aimDirRecoilIncrease. A
    // larger value of that field therefore makes the growth gentler.
    float late = std::pow(16.0f + 1 - 4, 1.2f / 2);
    EXPECT_LE(maxSpread(16), late + 1e-4f);
    EXPECT_GT(maxSpread(16), 1.2f * 1.5f);
}

TEST_F(WeaponBehaviorTest, KickPitchesTheCameraUp) {
    arm(30, 0);
    weapon->semiAuto = true;
    tap();
    // Nothing in this rig brings the camera back, so the kick can still be read after the tap. A
    // forward z above 0.9 means the view has turned less than about 26 degrees in total.
    eng::Vec3 f = camera->transform().forward();
    EXPECT_GT(f.y, 0.0f);
    EXPECT_GT(f.z, 0.9f);  // a tenth of the way: a nudge, not a jump
}

// Dormant body, camera controller and look control reached through the vitals.
class WeaponCompanionTest : public WeaponBehaviorTest {
protected:
    // Adds a component to an inactive object, so it works as a plain record: the weapon can read
    // and write its fields while its own update never changes them.
    template <class T>
    T& dormant(const char* name) {
        auto& go = world->createObject(name);
        go.setActive(false);
        return go.addComponent<T>();
    }
    // Must run before the first shot of a test that needs these parts. The weapon finds all three
    // through the player's vitals, and the tests of the base fixture show that it also fires
    // without them.
    void companions() {
        body = &dormant<sf::FPSRigidBodyWalker>("Body");
        cam = &dormant<sf::CameraControl>("CameraController");
        look = &dormant<sf::SmoothMouseLook>("Look");
        fps->FPSWalkerComponent = body;
        fps->CameraControlComponent = cam;
        fps->MouseLookComponent = look;
    }
    sf::FPSRigidBodyWalker* body = nullptr;
    sf::CameraControl* cam = nullptr;
    sf::SmoothMouseLook* look = nullptr;
};

TEST_F(WeaponCompanionTest, TheBodyAndTheCameraHoldShotsBack) {
    eng::AudioSystem::of(*world).clips().add("click", 0.1f);
    // The source must not start by itself, or its own playback could disturb the count of clicks.
    weaponObj->addComponent<eng::AudioSource>().playOnAwake = false;
    weapon->noammoSnd = "click";
    companions();
    arm(30, 0);
    weapon->semiAuto = true;
    // Each row switches one condition on and then off again, so a refused shot has a single cause.
    struct Case {
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"camera turning", [&] { cam->rotating = true; }, [&] { cam->rotating = false; }},
        {"third person without firing",
         [&] { cam->thirdPersonActive = cam->disableFiring = true; },
         [&] { cam->thirdPersonActive = cam->disableFiring = false; }},
        {"under water", [&] { body->holdingBreath = true; }, [&] { body->holdingBreath = false; }},
    };
    for (const auto& c : cases) {
        c.change();
        tap();
        EXPECT_EQ(weapon->bulletsLeft, 30) << c.name;
        c.undo();
    }
    // Three presses were refused but just one made a sound: the two camera conditions hold the
    // shot back silently.
    EXPECT_EQ(eng::AudioSystem::of(*world).recorder()->countStarted("click"), 1) << "the dry click under water";
    // With every condition undone the same press fires, which shows that the refusals above came
    // from those conditions and not from a weapon unable to shoot.
    tap();
    EXPECT_EQ(weapon->bulletsLeft, 29);

    // A weapon made for it fires under water while the body keeps the gun up.
    weapon->fireableUnderwater = true;
    body->lowerGunForSwim = false;
    body->holdingBreath = true;
    tap();
    EXPECT_EQ(weapon->bulletsLeft, 28);
}

TEST_F(WeaponCompanionTest, ViewClimbRaisesTheLookRecoilAndProneKicksLess) {
    companions();
    arm(30, 0);
    weapon->semiAuto = true;
    weapon->useViewClimb = true;
    tap();
    // The limits work out to about 0.459 and 0.613, the random kick being the only thing that
    // varies.
    const float climb = look->recoilY;
    // Up kick in [1.5, 2] x kickUp x 1.75 (standing), then 0.125 x 1.2 / 6 of it.
    EXPECT_GE(climb, 1.5f * 7.0f * 1.75f * 0.125f * 1.2f / 6.0f - 1e-4f);
    EXPECT_LE(climb, 2.0f * 7.0f * 1.75f * 0.125f * 1.2f / 6.0f + 1e-4f);

    body->prone = true;  // prone: the plain kick and less climb
    tap();
    // The dormant look control never lets recoilY sink back, so it adds up over shots and the
    // difference is this shot alone. Prone allows about 0.109 to 0.146, which does not overlap the
    // standing range.
    const float proneClimb = look->recoilY - climb;
    EXPECT_GE(proneClimb, 1.5f * 7.0f * 0.125f * 0.5f / 6.0f - 1e-4f);
    EXPECT_LE(proneClimb, 2.0f * 7.0f * 0.125f * 0.5f / 6.0f + 1e-4f);

    look->dzAiming = true;  // dead-zone aiming keeps the view still
    const float before = look->recoilY;
    tap();
    EXPECT_FLOAT_EQ(look->recoilY, before);
}

TEST_F(WeaponBehaviorTest, HitPushesPhysicsBodiesAndDropsHangingProps) {
    // The floor's top is at y = -0.5, exactly under the crate. It does not reach the lamp at z =
    // 4, which is left free to fall, and its layer 10 is outside the bullet mask, so it cannot
    // take a shot.
    target({0, -1, 8}, 10, "Stone", {2, 1, 2});  // a floor under the crate only
    auto& crate = target({0, 0, 8}, 1, "Wood", {1, 1, 1});
    auto& rb = crate.addComponent<eng::Rigidbody>();
    auto& lamp = target({0, 0, 4}, 0, "Metal", {0.5f, 0.5f, 0.5f});
    auto& lampBody = lamp.addComponent<eng::Rigidbody>();
    // Added after the Rigidbody, and gravity is already off in the next check with no step between
    // them: the prop takes over the body at once, not in its first frame.
    auto& apple = lamp.addComponent<sf::AppleFall>();
    EXPECT_FALSE(lampBody.useGravity);  // hangs until hit

    arm(30, 0);
    weapon->useWeaponKick = false;
    weapon->shotSpread = 0;
    weapon->semiAuto = true;
    tap();
    ASSERT_EQ(weapon->lastShotHits.size(), 1u);
    // The lamp and the crate lie on the same line, and the nearer one takes the shot. The crate's
    // speed of zero further down confirms that nothing passed through.
    EXPECT_EQ(weapon->lastShotHits[0].target.get(), &lamp);
    EXPECT_TRUE(weapon->lastShotHits[0].delivered);
    EXPECT_TRUE(apple.fallen);
    EXPECT_TRUE(lampBody.useGravity);
    run(0.5);
    EXPECT_LT(lamp.transform().position().y, -0.2f);

    // With the prop gone from the line of fire the crate is hit and pushed.
    lamp.setActive(false);
    run(0.1);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-3);
    // Fires by hand instead of with tap, whose 0.2 s wait would let the crate slide on the floor
    // before its speed is read. Here it is measured 0.05 s after the shot.
    input->fireHold = true;
    world->step(kFrame);
    input->fireHold = false;
    ASSERT_EQ(weapon->lastShotHits.size(), 1u);
    EXPECT_EQ(weapon->lastShotHits[0].target.get(), &crate);
    run(0.05);
    EXPECT_GT(rb.velocity().z, 0.5f);
}

// ---- sounds and effects ------------------------------------------------------------------

TEST_F(WeaponBehaviorTest, ShotSoundsAlternateTwoSourcesOnTheAudioClock) {
    auto& audio = eng::AudioSystem::of(*world);
    // The clip lasts 0.4 s, longer than the gap between shots. Using two sources in turn lets one
    // shot go on sounding while the next one starts.
    audio.clips().add("rifle_shot", 0.4f);
    auto addSource = [&](const char* name) {
        auto& go = world->createObject(name, weaponObj);
        auto& src = go.addComponent<eng::AudioSource>();
        src.playOnAwake = false;
        return &src;
    };
    weapon->firefx = addSource("FireA");
    weapon->otherfx = addSource("FireB");
    weapon->fireSnd = "rifle_shot";
    arm(100, 0, 100);

    // Held for half a second to get several shots in a row; the alternation and the spacing below
    // need at least four.
    input->fireHold = true;
    run(0.5);
    input->fireHold = false;
    const int fired = 100 - weapon->bulletsLeft;
    std::vector<eng::AudioVoice> shots;
    for (auto& v : audio.recorder()->started)
        if (v.clip == "rifle_shot") shots.push_back(v);
    // One sound for each round fired, so a shot that was silent or doubled shows up before the
    // order is checked.
    ASSERT_EQ(static_cast<int>(shots.size()), fired);
    ASSERT_GE(shots.size(), 4u);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        // Even shots belong to firefx and odd ones to otherfx, counted from the first shot.
        EXPECT_EQ(shots[i].source, (i % 2 == 0 ? weapon->firefx : weapon->otherfx)->instanceId());
        EXPECT_GE(shots[i].pitch, 0.96f);
        EXPECT_LE(shots[i].pitch, 1.0f);
        EXPECT_NEAR(shots[i].volume, 0.9f, 1e-5);
        // Scheduled on the audio clock, each at least 0.8 x fireRate after the last.
        if (i > 0) {
            EXPECT_GE(shots[i].startDspTime - shots[i - 1].startDspTime, 0.097 * 0.8 - 1e-6);
        }
    }
}

TEST_F(WeaponBehaviorTest, MuzzleFlashShowsBrieflyAndItsLightFades) {
    auto& flash = world->createObject("Muzzle", weaponObj);
    flash.setActive(false);
    auto& lightObj = world->createObject("MuzzleLight", weaponObj);
    auto& light = lightObj.addComponent<eng::Light>();
    light.intensity = 0;
    weapon->muzzleFlash = &flash;
    weapon->muzzleLightObj = &light;
    // The delay and the fade that follows it both have to be over within the 0.2 s the test waits.
    // A longer delay or a slower reduction here would make the last checks fail.
    weapon->muzzleLightDelay = 0.05f;
    weapon->muzzleLightReduction = 100;
    arm(30, 0);
    input->fireHold = true;
    world->step(kFrame);
    // The weapon is automatic in this test, so a trigger left down would fire again and light the
    // flash anew before the fade could be seen.
    input->fireHold = false;
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_FLOAT_EQ(light.intensity, 8.0f);
    run(0.2);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_FLOAT_EQ(light.intensity, 0.0f);
    EXPECT_FALSE(light.enabled());
}

TEST_F(WeaponBehaviorTest, ShellsComeFromThePoolAndGoBackAfterTheirTime) {
    auto& shellTemplate = world->createObject("ShellTemplate");
    shellTemplate.setActive(false);
    auto& poolObj = world->createObject("EffectsPool");
    // Kept inactive until its list is filled, so that the pool is switched on with its entry
    // already there.
    poolObj.setActive(false);
    auto& pool = poolObj.addComponent<eng::ObjectPool>();
    // One entry, reached as index 0, holding the inactive template and a count of 2.
    pool.pools = {{&shellTemplate, 2}};
    poolObj.setActive(true);

    weapon->effectsPool = &pool;
    weapon->spawnShell = true;
    weapon->shellDuration = 0.5f;
    weapon->useTracers = true;
    weapon->projectileCount = 2;
    arm(30, 0);
    weapon->semiAuto = true;
    input->fireHold = true;
    world->step(kFrame);
    input->fireHold = false;
    EXPECT_EQ(pool.activeCount(0), 1);  // one shell per shot, whatever the pellets
    EXPECT_EQ(weapon->shellsSpawned, 1);
    EXPECT_EQ(weapon->tracersEmitted, 2);  // one tracer per pellet
    // Just past the shellDuration of 0.5 s, when the shell has to be back in the pool and no
    // longer counted as active.
    run(0.6);
    EXPECT_EQ(pool.activeCount(0), 0);
}

TEST_F(WeaponBehaviorTest, ThrownWeaponLaunchesItsProjectileOnRelease) {
    auto& grenadeTemplate = world->createObject("GrenadeTemplate");
    grenadeTemplate.addComponent<eng::SphereCollider>().radius = 0.1f;
    auto& body = grenadeTemplate.addComponent<eng::Rigidbody>();
    // Without gravity the grenade flies straight, so its distance along z is a simple measure of
    // the throw.
    body.useGravity = false;
    // The template stays switched off and in place. What flies is a copy, recognised further down
    // by the "(Clone)" ending of its name.
    grenadeTemplate.setActive(false);

    weapon->weaponNumber = 7;
    weapon->gunNumber = 7;
    weapon->doReload = false;
    weapon->fireOnRelease = true;
    weapon->projectilePoolIndex = 1;
    weapon->projectile = &grenadeTemplate;
    weapon->projectileForce = 12;
    // Stored before settle, whose first step loads the count into the weapon.
    eng::Prefs::instance().setInt("grenadeAmo", 2);
    settle();
    ASSERT_EQ(weapon->ammo, 2);

    input->fireHold = true;
    run(0.5);
    EXPECT_TRUE(weapon->pullAnimState);
    EXPECT_EQ(weapon->ammo, 2);  // holding only pulls
    input->fireHold = false;
    world->step(kFrame);
    EXPECT_FALSE(weapon->pullAnimState);
    EXPECT_EQ(weapon->ammo, 1);
    // Within a frame the count is saved before the throw takes effect, so the stored number lags
    // one frame behind ammo. A test that reads the setting straight after a throw must step once
    // more.
    EXPECT_EQ(eng::Prefs::instance().getInt("grenadeAmo"), 2);  // saved on the next frame
    world->step(kFrame);
    EXPECT_EQ(eng::Prefs::instance().getInt("grenadeAmo"), 1);

    std::vector<eng::GameObject*> thrown;
    world->forEachObject([&](eng::GameObject& g) {
        if (g.name() == "GrenadeTemplate(Clone)") thrown.push_back(&g);
    });
    ASSERT_EQ(thrown.size(), 1u);
    run(0.2);
    EXPECT_GT(thrown[0]->transform().position().z, 1.0f);  // flying away from the camera

    // A cancelled pull throws nothing.
    input->fireHold = true;
    run(0.2);
    // Cancelled while the button is still down. The release that follows would normally throw, but
    // with the pull gone it must not cost a grenade.
    weapon->CancelWeaponPull(true);
    input->fireHold = false;
    world->step(kFrame);
    EXPECT_EQ(weapon->ammo, 1);
}

// The offhand flag decides which button drives the pull. The same weapon is tried with the wrong
// button, with the grenade button and then as a normally drawn weapon, and grenadeThrownState must
// report just the offhand throw.
TEST_F(WeaponBehaviorTest, AQuickThrowPullsOnTheGrenadeButtonAndReportsTheThrow) {
    auto& invObj = world->createObject("Inventory");
    invObj.setActive(false);  // only its quick-throw flags are used
    auto& inv = invObj.addComponent<sf::PlayerWeapons>();
    weapon->PlayerWeaponsComponent = &inv;
    weapon->weaponNumber = 7;
    weapon->doReload = false;
    weapon->fireOnRelease = true;
    weapon->isOffhandThrow = true;
    // Two grenades cover both real throws: the first press, on the wrong button, spends none, and
    // the count then goes 2, 1, 0.
    eng::Prefs::instance().setInt("grenadeAmo", 2);
    settle();

    input->fireHold = true;  // the fire button does not pull a quick throw
    run(0.3);
    EXPECT_FALSE(weapon->pullAnimState);
    input->fireHold = false;
    world->step(kFrame);
    EXPECT_EQ(weapon->ammo, 2);
    EXPECT_FALSE(inv.grenadeThrownState);

    input->grenadeHold = true;
    run(0.3);
    EXPECT_TRUE(weapon->pullAnimState);
    input->grenadeHold = false;
    world->step(kFrame);
    EXPECT_EQ(weapon->ammo, 1);
    EXPECT_TRUE(inv.grenadeThrownState);

    // Drawn normally, the same weapon is thrown with the fire button.
    inv.grenadeThrownState = false;
    weapon->isOffhandThrow = false;
    input->fireHold = true;
    run(0.3);
    input->fireHold = false;
    world->step(kFrame);
    EXPECT_EQ(weapon->ammo, 0);
    EXPECT_FALSE(inv.grenadeThrownState);
}

TEST_F(WeaponBehaviorTest, MeleeWeaponStrikesAfterItsSwingDelayWithoutAmmunition) {
    // The near face is at z = 1.0, inside the reach of 2 set below.
    auto& soldier = target({0, 0, 1.2f}, 13, "Flesh", {1, 2, 0.4f});
    weapon->meleeSwingDelay = 0.3f;
    weapon->range = 2;
    weapon->damage = 50;
    weapon->fireRate = 0.5f;
    weapon->doReload = false;
    settle();
    // Emptied after settling, because the creation step would add its bonus to a zero written
    // earlier.
    weapon->ammo = 0;
    weapon->bulletsLeft = 0;
    weapon->semiAuto = true;
    input->fireHold = true;
    world->step(kFrame);
    input->fireHold = false;
    EXPECT_TRUE(weapon->lastShotHits.empty());  // still swinging
    // With the first frame this comes to about 0.37 s: past the swing delay of 0.3 s but short of
    // the 0.5 s fire rate. The strike has landed once, although the button was released long
    // before.
    run(0.35);
    ASSERT_EQ(weapon->lastShotHits.size(), 1u);
    EXPECT_EQ(weapon->lastShotHits[0].target.get(), &soldier);
    EXPECT_FLOAT_EQ(weapon->lastShotHits[0].damage, 50.0f);
    EXPECT_TRUE(weapon->silentShots);
}

TEST_F(WeaponBehaviorTest, SlowMotionAndLandingRecoveryHoldShotsBack) {
    arm(100, 0, 100);
    // Landing recovery: no shot until recoveryTime + recoveryTimeAmt.
    weapon->recoveryTime = static_cast<float>(world->time().time());
    weapon->recoveryTimeAmt = 0.3f;
    input->fireHold = true;
    run(0.25);
    EXPECT_EQ(weapon->bulletsLeft, 100);
    run(0.1);
    EXPECT_LT(weapon->bulletsLeft, 100);
    input->fireHold = false;
    run(0.3);

    // In slow motion shots are also spaced by fireRate of game time.
    world->time().timeScale = 0.5f;
    const int before = weapon->bulletsLeft;
    input->fireHold = true;
    run(1.0);  // half a second of game time
    const int fired = before - weapon->bulletsLeft;
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 6);  // 0.5 s / 0.097 s, first shot at once
}

// ---- reloading ------------------------------------------------------------------------

TEST_F(WeaponBehaviorTest, MagazineReloadTransfersWhatTheReserveHas) {
    struct Case {
        int inClip, reserve;
        int expectClip, expectReserve;
    };
    // Traced through: 12 rounds with 10 in reserve take all ten and stop at 22; 12 with 100 need
    // 18, which leaves 82; 29 with none in reserve never starts.
    const Case cases[] = {{12, 10, 22, 0}, {12, 100, 30, 82}, {29, 0, 29, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inClip) + "+" + std::to_string(c.reserve));
        arm(c.inClip, c.reserve);
        input->reloadPress = true;
        world->step(kFrame);
        input->reloadPress = false;
        EXPECT_EQ(weapon->reloading, c.reserve > 0);  // an empty reserve is refused quietly
        // The rounds move in one go at the end, which falls between about 1.6 and 1.9 s. Until
        // then a reload that is broken off has taken nothing from the reserve.
        run(1.6);
        EXPECT_EQ(weapon->bulletsLeft, c.inClip);  // nothing moves before the reload ends
        run(0.3);
        EXPECT_FALSE(weapon->reloading);
        EXPECT_EQ(weapon->bulletsLeft, c.expectClip);
        EXPECT_EQ(weapon->ammo, c.expectReserve);
    }
}

// CheckForReload is not a plain question: when it returns true the reload has begun. The refusals
// therefore come first, each with one condition unmet, and the accepted call comes last.
TEST_F(WeaponBehaviorTest, ReloadIsRefusedWithoutReserveOrFullMagazineOrEarlyInTheLevel) {
    weapon->weaponNumber = 3;
    weapon->bulletsToReload = weapon->bulletsPerClip;
    weapon->bulletsLeft = 10;
    // Runs the creation step, so that its bonus does not land on top of the reserve written next.
    world->step(kFrame);
    weapon->ammo = 50;
    EXPECT_FALSE(weapon->CheckForReload());  // the level is still settling
    settle();
    weapon->ammo = 0;
    EXPECT_FALSE(weapon->CheckForReload());
    weapon->ammo = 50;
    weapon->bulletsLeft = 30;
    EXPECT_FALSE(weapon->CheckForReload());
    weapon->bulletsLeft = 10;
    EXPECT_TRUE(weapon->CheckForReload());
    EXPECT_FALSE(weapon->CheckForReload());  // one at a time
}

// The tap spends the last round and the weapon starts reloading with no button pressed. The full
// magazine then takes 30 from the reserve of 40 and leaves 10.
TEST_F(WeaponBehaviorTest, EmptyMagazineReloadsByItself) {
    arm(1, 40);
    weapon->semiAuto = true;
    tap();
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_TRUE(weapon->reloading);
    run(2.0);
    EXPECT_EQ(weapon->bulletsLeft, 30);
    EXPECT_EQ(weapon->ammo, 10);
}

TEST_F(WeaponBehaviorTest, CancelledMagazineReloadFinishesOnlyPastHalfWayAndNotFromASprint) {
    // The reload takes somewhat over 1.6 s, so 1.2 s is past the middle and 0.5 s is not. The
    // third row has run just as long as the first and differs only in how the reload was started.
    struct Case {
        float ranFor;
        bool fromPress;  // a reload-button reload counts as a sprint reload
        int expectClip;
    };
    const Case cases[] = {{1.2f, false, 30}, {0.5f, false, 5}, {1.2f, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ranFor) + (c.fromPress ? " press" : " auto"));
        arm(5, 100);
        if (c.fromPress) {
            input->reloadPress = true;
            world->step(kFrame);
            input->reloadPress = false;
        } else {
            ASSERT_TRUE(weapon->CheckForReload());
        }
        run(c.ranFor);
        weapon->CancelReload();
        EXPECT_FALSE(weapon->reloading);
        EXPECT_EQ(weapon->bulletsLeft, c.expectClip);
        // Longer than a whole reload, so a sequence that was still running after the cancel would
        // have filled the magazine by now.
        run(2.0);
        EXPECT_EQ(weapon->bulletsLeft, c.expectClip);  // the stopped reload stays stopped
    }
}

TEST_F(WeaponBehaviorTest, ShellReloadLoadsOneShellPerCycle) {
    arm(5, 10, 8);
    // A reload size of one below a magazine of eight selects the shell-by-shell reload. It has to
    // come after arm, which sets the two sizes equal.
    weapon->bulletsToReload = 1;
    weapon->reloadTime = 0.5f;
    ASSERT_TRUE(weapon->CheckForReload());
    const float start = static_cast<float>(world->time().time());
    EXPECT_EQ(weapon->bulletsLeft, 6);  // the first shell goes in at once
    // Shells go in at 0, 0.5 and 1.0 s. The extra 0.01 s keeps the check clear of the exact moment
    // a cycle turns over.
    run(0.51);
    EXPECT_EQ(weapon->bulletsLeft, 7);
    EXPECT_TRUE(weapon->reloading);
    run(0.5);
    EXPECT_EQ(weapon->bulletsLeft, 8);
    // Three shells fill the magazine from 5 to 8, so the reserve goes from 10 to 7.
    EXPECT_EQ(weapon->ammo, 7);
    // The third shell is the last one: its set starts on the third cycle.
    EXPECT_NEAR(weapon->reloadLastStartTime, start + 1.0f, 0.05f);
    // The last shell's cycle has to run out too. After that the sequence ends, its shell counter
    // is back at zero and no ninth shell is loaded.
    run(0.5);
    EXPECT_FALSE(weapon->isSequenceRunning("Reload"));
    EXPECT_EQ(weapon->bulletsReloaded, 0);
    EXPECT_EQ(weapon->bulletsLeft, 8);
}

TEST_F(WeaponBehaviorTest, FiringBreaksIntoAShellReloadOnceTwoShellsAreIn) {
    // arm leaves the magazine empty without stepping, so the direct call below starts the reload
    // before the weapon could do it by itself.
    arm(0, 10, 8);
    weapon->bulletsToReload = 1;
    weapon->reloadTime = 0.5f;
    ASSERT_TRUE(weapon->CheckForReload());
    const double start = world->time().time();
    // The trigger stays down from here to the end, so the break comes from the number of shells
    // loaded and not from a new press.
    input->fireHold = true;
    run(0.3);
    EXPECT_EQ(weapon->bulletsLeft, 1);  // one shell is not enough to shoot
    EXPECT_TRUE(weapon->reloading);
    // At most 90 frames, 1.5 s, so a reload that never gave way would fail the checks instead of
    // hanging the test.
    for (int i = 0; i < 90 && weapon->reloading; ++i) world->step(kFrame);
    // Two shells in and their cycle over: the trigger wins and the reload is dropped.
    EXPECT_FALSE(weapon->reloading);
    // Two cycles of 0.5 s must pass first: the shot waits for the second shell's cycle to finish,
    // not just for the shell to be counted.
    EXPECT_GT(world->time().time() - start, 1.0);
    EXPECT_FALSE(weapon->isSequenceRunning("Reload"));
    EXPECT_EQ(weapon->bulletsLeft, 1);  // two loaded, one fired at once
    EXPECT_EQ(weapon->ammo, 8);
    EXPECT_FLOAT_EQ(weapon->reloadStartTime, -16.0f);
}

// The weapon keys in scene data must be the saved-key table's texts: a slip of one
// letter would read and write a key nothing else in the game knows.
TEST(WeaponKeysInSceneData, AreTheSavedKeyTablesTexts) {
    // The expected errors are listed in the order in which validation reports them, weapon key
    // before ammunition key. An empty key is accepted and adds no error.
    struct Case {
        const char* weaponKey;
        const char* ammoKey;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"amSniper", "amSniperAmmo", {}},
        {"", "", {}},  // unarmed: no keys
        {"smg", "AK47Ammo", {}},
        {"grenade", "grenadeAmo", {}},
        // Case matters: stored data depends on the exact text.
        {"amsniper", "", {"weaponKey \"amsniper\" is not a saved weapon key"}},
        {"ak47", "ak47Ammo", {"weaponKey \"ak47\" is not a saved weapon key",
                              "weaponAmoKey \"ak47Ammo\" is not a saved ammunition key"}},
    };
    // True when there are exactly as many messages as expected and each begins with its expected
    // text. The rest of a message may vary, so its wording can be extended without touching the
    // table.
    auto starts = [](const std::vector<std::string>& got, const std::vector<std::string>& want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i].rfind(want[i], 0) != 0) return false;
        return true;
    };
    for (const auto& c : cases) {
        // Built without a world or an object, because the check looks at the fields alone.
        sf::WeaponBehavior w;
        w.weaponKey = c.weaponKey;
        w.weaponAmoKey = c.ammoKey;
        auto errs = sf::WeaponBehavior::staticType().validate(w);
        EXPECT_TRUE(starts(errs, c.errors)) << c.weaponKey << " / " << c.ammoKey << ": "
                                            << (errs.empty() ? "no error" : errs.front());
        // A pickup carries the same two keys and must give the same errors for the same text, so
        // the gun and the item that grants it cannot drift apart.
        sf::WeaponPickup pickup;
        pickup.weaponKey = c.weaponKey;
        pickup.weaponAmoKey = c.ammoKey;
        EXPECT_TRUE(starts(sf::WeaponPickup::staticType().validate(pickup), c.errors)) << c.weaponKey;
    }
    sf::AmmoPickup ammo;
    ammo.amoKey = "sniperammo";
    auto errs = sf::AmmoPickup::staticType().validate(ammo);
    // Stops here if there is not exactly one error, since the next line reads the first entry.
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].rfind("amoKey \"sniperammo\" is not a saved ammunition key", 0), 0u) << errs[0];
}

}  // namespace
