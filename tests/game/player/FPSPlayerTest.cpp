// The player's vitals on a small world built in code: a player root with the vitals,
// the input record and two sound sources, a first-person camera, the red overlay,
// health widgets and, where a test needs them, a weapon and dormant mission and HUD
// controllers (objects that never wake, so only their fields and operations are used).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemies/AI.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/HealthPickup.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/Ironsights.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/SmoothMouseLook.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/Globals.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Neither red nor yellow, so a widget showing this colour can be told from one coloured by a
// warning level.
const eng::Color kOwnHealthColour{0.2f, 0.8f, 0.2f, 1.0f};
const eng::Color kOverlayColour{0.8f, 0.0f, 0.0f, 0.5f};

// The live controllers are kept in static references, which outlast a world. They are cleared
// before and after each test, so a test that sets none meets none.
void clearLiveInstances() {
    sf::GameController::instance = nullptr;
    sf::GameManagerLevelMode::instance = nullptr;
    sf::UIController::instanse = nullptr;
    sf::IntegrationManager::Instance = nullptr;
}

class FPSPlayerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        eng::Prefs::instance().setString("isManualShoot", "YES");  // the fire button owns fireHold
        clearLiveInstances();
        auto& clips = eng::AudioSystem::of(*world).clips();
        for (const char* c : {"painBig", "painLittle", "painDrown", "die", "hit", "enterBt", "exitBt", "block"})
            clips.add(c, 0.5f);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        clearLiveInstances();
        // The log is shared between tests, and countLines() would otherwise count messages of
        // earlier ones.
        eng::Log::clear();
    }

    // Builds the player; `fill` may change the vitals' scene values before they wake.
    template <class Fill>
    sf::FPSPlayer& makePlayer(Fill fill) {
        // Everything is built between beginLoad() and endLoad(), so no component wakes until the
        // objects are made and linked. The step at the end runs Start, so the returned player has
        // already read its scene values.
        world->beginLoad();
        player = &world->createObject("Player");
        player->setTag("Player");
        vitals = &player->addComponent<sf::FPSPlayer>();
        input = &player->addComponent<sf::InputControl>();
        for (int i = 0; i < 2; ++i) player->addComponent<eng::AudioSource>().playOnAwake = false;
        camera = &world->createObject("Camera", player);
        camera->setTag("fpsCamera");
        camera->transform().setLocalPosition({0, 1.6f, 0});
        overlay = &world->createObject("PainOverlay");
        overlay->addComponent<eng::Image>().color = kOverlayColour;
        overlay->addComponent<sf::PainFade>();
        healthText = &world->createObject("HealthText").addComponent<eng::Text>();
        healthText2 = &world->createObject("HealthText2").addComponent<eng::Text>();
        // Set before Start, which takes this as the colour to return to when health is no longer
        // low.
        healthText->color = healthText2->color = kOwnHealthColour;
        hungerText = &world->createObject("HungerText").addComponent<eng::Text>();
        crosshair = &world->createObject("Crosshair").addComponent<eng::Image>();
        hitmarker = &world->createObject("HitMarker").addComponent<eng::Image>();
        wave = &world->createObject("Waves");

        vitals->painFadeObj = overlay;
        vitals->HealthText = healthText;
        vitals->HealthText2 = healthText2;
        vitals->HungerText = hungerText;
        vitals->crosshairImage = crosshair;
        vitals->hitmarkerImage = hitmarker;
        vitals->waveUiObj = wave;
        vitals->painBig = "painBig";
        vitals->painLittle = "painLittle";
        vitals->die = "die";
        vitals->hitMarker = "hit";
        vitals->enterBulletTimeFx = "enterBt";
        vitals->exitBulletTimeFx = "exitBt";
        vitals->rayMask = eng::Physics::AllLayers;
        vitals->bulletMask = eng::Physics::AllLayers;
        // Called last before the load ends, so the caller can override the fields set above as
        // well as the defaults.
        fill(*vitals);
        world->endLoad(false);
        world->step(kFrame);  // Start
        return *vitals;
    }
    sf::FPSPlayer& makePlayer() {
        return makePlayer([](sf::FPSPlayer&) {});
    }

    // A component on an object that never wakes: its fields and operations only.
    template <class T>
    T& dormant(const char* name) {
        // Making the object inactive before the component is added, inside the load, is what keeps
        // the component from waking. Its Start never links it to anything, so tests must set its
        // fields and static instances themselves.
        world->beginLoad();
        auto& go = world->createObject(name);
        go.setActive(false);
        auto& c = go.addComponent<T>();
        world->endLoad(false);
        return c;
    }
    // A weapon in the player's hand.
    sf::WeaponBehavior& giveWeapon() {
        // Needs makePlayer() first, because it writes to the vitals. The vitals read the weapon's
        // fields as they run, so a test may change the gun between steps.
        auto& w = dormant<sf::WeaponBehavior>("Gun");
        vitals->WeaponBehaviorComponent = &w;
        return w;
    }
    eng::GameObject& box(const char* name, eng::Vec3 at, int layer) {
        auto& go = world->createObject(name);
        go.transform().setPosition(at);
        go.setLayer(layer);
        go.addComponent<eng::BoxCollider>();
        return go;
    }

    int played(const std::string& clip) { return eng::AudioSystem::of(*world).recorder()->countStarted(clip); }
    // Game time, which slows with the time scale and stands still at zero, unlike the seconds
    // given to run().
    float now() const { return static_cast<float>(world->time().time()); }
    static int countLines(const std::string& text) {
        int n = 0;
        for (auto& l : eng::Log::lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    // Null until makePlayer() has run; a second call points them at the new player and its
    // widgets.
    eng::GameObject* player = nullptr;
    eng::GameObject* camera = nullptr;
    eng::GameObject* overlay = nullptr;
    eng::GameObject* wave = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    sf::InputControl* input = nullptr;
    eng::Text* healthText = nullptr;
    eng::Text* healthText2 = nullptr;
    eng::Text* hungerText = nullptr;
    eng::Image* crosshair = nullptr;
    eng::Image* hitmarker = nullptr;
};

// ---- start ----

TEST_F(FPSPlayerTest, StartPreparesOverlayWidgetsAndLayerCollisions) {
    // Stored before makePlayer(), because the game type is read while the player starts, to decide
    // whether the wave widget shows.
    eng::Prefs::instance().setInt("Game Type", 2);
    auto& v = makePlayer();
    EXPECT_EQ(v.PainColor, kOverlayColour);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(v.initialFixedTime, world->time().fixedDeltaTime);
    EXPECT_EQ(v.usePressTime, 0.0f);
    // -8 stands for no release so far; a finished pick-up sets the press time to the same value.
    EXPECT_EQ(v.useReleaseTime, -8.0f);
    EXPECT_FLOAT_EQ(v.reticleColor.a, 0.95f);
    EXPECT_EQ(healthText->text, "100");
    EXPECT_EQ(healthText2->text, "100");
    EXPECT_FALSE(hungerText->gameObject().activeSelf());  // hunger is off
    EXPECT_TRUE(wave->activeSelf());
    EXPECT_EQ(input->FPSPlayerComponent.get(), &v);
    for (auto [a, b] : {std::pair{11, 12}, {12, 12}, {8, 2}, {8, 13}, {8, 12}, {8, 11}, {8, 10}})
        EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(*world, a, b)) << a << "," << b;
    EXPECT_FALSE(eng::Physics::GetIgnoreLayerCollision(*world, 11, 13));
}

TEST_F(FPSPlayerTest, WaveWidgetsStayHiddenInOtherGameTypes) {
    makePlayer();
    EXPECT_FALSE(wave->activeSelf());
}

// ---- damage ----

TEST_F(FPSPlayerTest, DamageLowersHealthWithoutAFloorAndShowsItRounded) {
    struct Case {
        // The rows sit around two limits: 25 is red and 26 yellow, 39.5 is yellow and 40.5 has the
        // widget's own colour. Damage of 60.5 and 59.5 leaves those last two values, and both are
        // shown as 40, so the text alone could not tell them apart.
        float damage;
        float hp;
        const char* shown;
        eng::Color colour;
    } cases[] = {
        {150.0f, -50.0f, "-50", eng::Color::red()},
        {60.5f, 39.5f, "40", eng::Color::yellow()},  // halves to even
        {59.5f, 40.5f, "40", kOwnHealthColour},  // the colour follows the value, not the text
        {75.0f, 25.0f, "25", eng::Color::red()},
        {74.0f, 26.0f, "26", eng::Color::yellow()},
        {59.0f, 41.0f, "41", kOwnHealthColour},
    };
    auto& v = makePlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Each row starts from full health; after the first one the player is at -50, and a dead
        // player would ignore the next hit.
        v.hitPoints = 100.0f;
        v.ApplyDamage(c.damage);
        EXPECT_FLOAT_EQ(v.hitPoints, c.hp);
        EXPECT_EQ(healthText->text, c.shown);
        EXPECT_EQ(healthText2->text, c.shown);
        EXPECT_EQ(healthText->color, c.colour);
    }
}

TEST_F(FPSPlayerTest, HealthBeyondTheIntRangeShowsTheLimitInsteadOfOverflowing) {
    // Content may give any health; the shown number saturates, the value is kept.
    struct Case {
        float hp;
        int shown;
    } cases[] = {{2.5e9f, 2147483647}, {1e30f, 2147483647}, {-1e30f, -2147483647 - 1}, {2147483520.0f, 2147483520}};
    // The last row of the table is the largest float below the int limit and must pass through
    // unchanged. The lower limit is written as -2147483647 - 1 because 2147483648 does not fit an
    // int literal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        EXPECT_EQ(sf::FPSPlayer::displayRound(c.hp), c.shown);
    }
    auto& v = makePlayer([](sf::FPSPlayer& p) { p.hitPoints = 1e30f; });
    // At 1e30 a float cannot resolve a loss of 1, so the health stays as it was while the text
    // stops at the int limit.
    v.ApplyDamage(1.0f);
    EXPECT_EQ(healthText->text, "2147483647");
}

TEST_F(FPSPlayerTest, TheDeadTakeNoMoreDamageAndCanBeClampedToZero) {
    auto& v = makePlayer();
    v.ApplyDamage(150.0f);
    ASSERT_FLOAT_EQ(v.hitPoints, -50.0f);
    const int sounds = played("painBig");
    v.ApplyDamage(10.0f);
    EXPECT_FLOAT_EQ(v.hitPoints, -50.0f);
    // With this off, a hit on a dead player takes no health but pulls the value up from -50 to 0.
    v.showHpUnderZero = false;
    v.ApplyDamage(10.0f);
    EXPECT_EQ(v.hitPoints, 0.0f);
    EXPECT_EQ(played("painBig"), sounds);  // no effects
    // The later hits must not run the death again, so its message appears once for three hits.
    EXPECT_EQ(countLines("partial Gameover"), 1);
}

TEST_F(FPSPlayerTest, InvulnerablePlayerFeelsTheHitButKeepsHealth) {
    auto& v = makePlayer();
    v.invulnerable = true;
    run(1.0);
    const eng::Quat before = camera->transform().localRotation();
    v.ApplyDamage(20.0f);
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    EXPECT_NEAR(v.timeLastDamaged, now(), 1e-4);
    EXPECT_EQ(played("painLittle"), 1);
    EXPECT_TRUE(overlay->activeSelf());
    // The kick turns the camera even though no health is lost; 0.5 is far above rounding noise.
    EXPECT_GT(eng::Quat::angle(before, camera->transform().localRotation()), 0.5f);
}

TEST_F(FPSPlayerTest, PainSoundDependsOnDamageAndRemainingHealth) {
    struct Case {
        // The big sound plays for more than 30 damage or when fewer than 40 points remain: 31 from
        // 100 is big by its size, 10 from 49 leaves 39 and is big by what remains, 30 from 100 is
        // neither.
        float hp, damage;
        const char* clip;
    } cases[] = {
        {100.0f, 31.0f, "painBig"},
        {50.0f, 10.0f, "painLittle"},  // 40 left
        {49.0f, 10.0f, "painBig"},     // 39 left
        {100.0f, 30.0f, "painLittle"},
    };
    auto& v = makePlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << " - " << c.damage);
        const int big = played("painBig"), little = played("painLittle");
        v.hitPoints = c.hp;
        // Clears the wait after the last pain sound; without this the rows after the first would
        // be silent.
        v.gotHitTimer = -1.0f;
        v.ApplyDamage(c.damage);
        const bool wantBig = std::string(c.clip) == "painBig";
        EXPECT_EQ(played("painBig") - big, wantBig ? 1 : 0);
        EXPECT_EQ(played("painLittle") - little, wantBig ? 0 : 1);
        // The next pain sound is allowed after a wait of 0.5 to 0.75 s, so the check gives a range
        // and not one value.
        EXPECT_GE(v.gotHitTimer, now() + 0.5f - 1e-4);
        EXPECT_LE(v.gotHitTimer, now() + 0.75f + 1e-4);
    }
}

TEST_F(FPSPlayerTest, HitsCloserThanHalfASecondPlayOnePainSound) {
    auto& v = makePlayer();
    v.ApplyDamage(5.0f);
    run(0.3);
    v.ApplyDamage(5.0f);
    EXPECT_EQ(played("painLittle"), 1);
    // Now 0.8 s after the first hit, past the longest wait of 0.75 s, so the third hit is heard
    // again.
    run(0.5);
    v.ApplyDamage(5.0f);
    EXPECT_EQ(played("painLittle"), 2);
}

TEST_F(FPSPlayerTest, CameraKickFractionIsScaledAndClamped) {
    auto& v = makePlayer();
    auto& blockingGun = dormant<sf::WeaponBehavior>("Sword");
    blockingGun.zoomIsBlock = true;
    auto& plainGun = dormant<sf::WeaponBehavior>("Rifle");
    struct Case {
        // The fraction is damage / 0.16, held between 0 and 0.15: 0.016 gives 0.1, while 2 gives
        // 12.5 and is cut to 0.15. Aiming divides it by three unless the weapon blocks when
        // zoomed, and a blocked hit of 2 gives 0.025.
        float damage;
        bool zoomed;
        sf::WeaponBehavior* weapon;
        bool blocked;
        float fraction;
    } cases[] = {
        {2.0f, false, nullptr, false, 0.15f},  // 2 / 0.16 = 12.5
        {0.016f, false, nullptr, false, 0.1f},
        {0.016f, true, &plainGun, false, 0.1f / 3.0f},
        {0.016f, true, &blockingGun, false, 0.1f},
        {2.0f, true, &blockingGun, true, 0.025f},
        {-5.0f, false, nullptr, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        v.zoomed = c.zoomed;
        v.WeaponBehaviorComponent = c.weapon;
        EXPECT_NEAR(v.kickFraction(c.damage, c.blocked), c.fraction, 1e-6);
    }
}

TEST_F(FPSPlayerTest, RedFlashFadesOutOverTheOverlay) {
    auto& v = makePlayer();
    v.ApplyDamage(10.0f);
    ASSERT_TRUE(overlay->activeSelf());
    auto* img = overlay->getComponent<eng::Image>();
    EXPECT_GE(v.painFadeColor.a, kOverlayColour.a);
    EXPECT_LE(v.painFadeColor.a, kOverlayColour.a + 0.1f + 1e-6f);
    EXPECT_EQ(img->color.r, kOverlayColour.r);
    run(0.3);
    EXPECT_GT(img->color.a, 0.0f);
    EXPECT_LT(img->color.a, v.painFadeColor.a);
    run(0.4);  // 0.75 / 1.15 s after the hit nothing is left
    EXPECT_EQ(img->color.a, 0.0f);
}

TEST_F(FPSPlayerTest, DamageByMessageUnpacksItsArguments) {
    auto& v = makePlayer();
    auto& attacker = world->createObject("Soldier");
    // The list holds the damage, the attacker and the melee flag, in the order ApplyDamage takes
    // them.
    eng::ValueList args{eng::Value(25.0f), eng::Value(eng::Ref<eng::GameObject>(&attacker)), eng::Value(false)};
    ASSERT_TRUE(v.call("ApplyDamageEmerald", eng::Value(args)));
    EXPECT_FLOAT_EQ(v.hitPoints, 75.0f);
    ASSERT_TRUE(v.call("ApplyDamageEmerald", eng::Value(eng::ValueList{eng::Value(5)})));
    EXPECT_FLOAT_EQ(v.hitPoints, 70.0f);
    // The message is still delivered, so call() answers true, but text in place of a number and an
    // empty list cost no health and leave a line in the log.
    ASSERT_TRUE(v.call("ApplyDamageEmerald", eng::Value(eng::ValueList{eng::Value(std::string("lots"))})));
    ASSERT_TRUE(v.call("ApplyDamageEmerald", eng::Value(eng::ValueList{})));
    EXPECT_FLOAT_EQ(v.hitPoints, 70.0f);
    EXPECT_TRUE(eng::Log::contains("ApplyDamageEmerald"));
}

// ---- blocking ----

TEST_F(FPSPlayerTest, ABlockingWeaponTurnsAsideHitsFromTheFront) {
    auto& v = makePlayer();
    auto& sword = giveWeapon();
    sword.zoomIsBlock = true;
    // Half of a blocked hit is turned aside: of 20 points 10 get through, so health ends at 90
    // instead of 80.
    sword.blockDefenseAmt = 0.5f;
    sword.blockCoverage = 0.45f;
    sword.blockSound = "block";
    sword.hitCancelsBlock = false;
    auto& front = world->createObject("Front");
    front.transform().setPosition({0, 0, 5});
    auto& behind = world->createObject("Behind");
    behind.transform().setPosition({0, 0, -5});

    struct Case {
        // onlyMelee is the weapon's limit and melee the kind of hit. A weapon that blocks melee
        // alone lets a shot from the front through; a hit without an attacker has no direction and
        // is not blocked.
        bool onlyMelee, melee;
        eng::GameObject* attacker;
        bool blocked;
    } cases[] = {
        {false, false, &front, true},  {false, false, &behind, false}, {false, false, nullptr, false},
        {true, false, &front, false},  {true, true, &front, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.onlyMelee << c.melee << (c.attacker ? c.attacker->name() : "none"));
        sword.onlyBlockMelee = c.onlyMelee;
        // Aim, health, pain wait and overlay are put back for each row. The camera kicks are left
        // to add up and are undone further down, before positions are compared.
        v.zoomed = true;
        v.hitPoints = 100.0f;
        v.gotHitTimer = -1.0f;
        overlay->setActive(false);
        const int blocks = played("block"), pains = played("painLittle");
        v.ApplyDamage(20.0f, c.attacker, c.melee);
        EXPECT_FLOAT_EQ(v.hitPoints, c.blocked ? 90.0f : 80.0f);
        EXPECT_EQ(played("block") - blocks, c.blocked ? 1 : 0);
        EXPECT_EQ(played("painLittle") - pains, c.blocked ? 0 : 1);
        EXPECT_EQ(overlay->activeSelf(), !c.blocked);
        EXPECT_FALSE(v.blockState);  // this weapon keeps blocking after a hit
        EXPECT_TRUE(v.zoomed);
    }
    EXPECT_NEAR(v.blockAngle, 1.0f, 1e-5);

    // Sparks in front of the camera: every child effect bursts its (rounded) rate at once.
    auto& sparks = world->createObject("Sparks");
    auto& burst = world->createObject("Burst", &sparks).addComponent<eng::ParticleSystem>();
    burst.emissionRate = 10.4f;
    v.blockParticles = &sparks;
    v.blockParticlesPos = 0.5f;
    v.zoomed = true;
    sword.onlyBlockMelee = false;
    camera->transform().setLocalRotation(eng::Quat::identity());  // undo the earlier kicks
    v.ApplyDamage(10.0f, &front, false);
    EXPECT_EQ(burst.totalEmitted(), 10);
    // The camera sits at height 1.6 and looks along z, so half a unit ahead of it is (0, 1.6,
    // 0.5).
    EXPECT_LT(eng::Vec3::distance(sparks.transform().position(), {0, 1.6f, 0.5f}), 1e-4f);

    sword.hitCancelsBlock = true;
    v.ApplyDamage(10.0f, &front, false);
    EXPECT_FALSE(v.zoomed);
}

// ---- healing ----

TEST_F(FPSPlayerTest, HealingClampsAtTheMaximumAndSkipsTheDead) {
    struct Case {
        // Less than one point counts as dead, so 0.5 stays as it is. Health of 150 with 10 more
        // comes down to 100: the limit applies to the result, even when the start was above it.
        float hp, amount;
        bool hungry;
        float expected;
        bool pain;
    } cases[] = {
        {95.0f, 100.0f, false, 100.0f, false},
        {50.0f, 10.0f, false, 60.0f, false},
        {0.5f, 10.0f, false, 0.5f, false},    // dead
        {50.0f, -10.0f, false, 40.0f, true},  // a negative heal is damage
        {50.0f, -10.0f, true, 40.0f, false},  // starvation: no pain sound
        {150.0f, 10.0f, false, 100.0f, false},
    };
    auto& v = makePlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << " + " << c.amount);
        v.hitPoints = c.hp;
        v.gotHitTimer = -1.0f;
        const int pains = played("painLittle");
        v.HealPlayer(c.amount, c.hungry);
        EXPECT_FLOAT_EQ(v.hitPoints, c.expected);
        EXPECT_EQ(played("painLittle") - pains, c.pain ? 1 : 0);
        // Healing the dead is refused, so the text is checked just for rows in which the player
        // lives.
        if (c.hp >= 1.0f) {
            EXPECT_EQ(healthText->text, std::to_string(sf::FPSPlayer::displayRound(c.expected)));
        }
    }
}

TEST_F(FPSPlayerTest, HealthRegeneratesAfterTheDelay) {
    auto& v = makePlayer([](sf::FPSPlayer& p) { p.regenerateHealth = true; });
    v.ApplyDamage(50.0f);
    // Still inside the delay after the hit. The next run ends 8 s after it, and about 25 points
    // gained at 25 per second place the start of healing near 7 s.
    run(6.9);
    EXPECT_FLOAT_EQ(v.hitPoints, 50.0f);
    run(1.1);  // about one second of regeneration at 25 per second
    EXPECT_NEAR(v.hitPoints, 75.0f, 2.0f);
    run(5.0);
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);  // stops at the regeneration limit
}

// ---- hunger and thirst ----

TEST_F(FPSPlayerTest, HungerIsClampedAndColouredByLevel) {
    auto& v = makePlayer();
    hungerText->color = kOwnHealthColour;
    v.Start();  // remember the widget's own colour
    struct Case {
        // The text is yellow above 65 and red above 85: 65 keeps the own colour, 66 is yellow, 85
        // is still yellow and 86 is red. The last two rows run past the ends and are held at 100
        // and 0.
        float start, amount, expected;
        eng::Color colour;
    } cases[] = {
        {60.0f, 5.0f, 65.0f, kOwnHealthColour}, {60.0f, 6.0f, 66.0f, eng::Color::yellow()},
        {80.0f, 5.0f, 85.0f, eng::Color::yellow()}, {80.0f, 6.0f, 86.0f, eng::Color::red()},
        {90.0f, 50.0f, 100.0f, eng::Color::red()},  {10.0f, -30.0f, 0.0f, kOwnHealthColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.amount);
        v.hungerPoints = c.start;
        v.UpdateHunger(c.amount);
        EXPECT_FLOAT_EQ(v.hungerPoints, c.expected);
        EXPECT_EQ(hungerText->text, std::to_string(static_cast<int>(c.expected)));
        EXPECT_EQ(hungerText->color, c.colour);
        EXPECT_NEAR(v.lastHungerTime, now(), 1e-4);
    }
    v.hitPoints = 0.0f;
    v.hungerPoints = 10.0f;
    v.UpdateHunger(5.0f);  // the dead do not get hungry
    EXPECT_FLOAT_EQ(v.hungerPoints, 10.0f);
}

TEST_F(FPSPlayerTest, HungerGrowsEachIntervalAndStarvationHurts) {
    auto& v = makePlayer([](sf::FPSPlayer& p) {
        p.usePlayerHunger = true;
        p.hungerInterval = 1.0f;
    });
    EXPECT_TRUE(hungerText->gameObject().activeSelf());
    run(1.1);
    EXPECT_FLOAT_EQ(v.hungerPoints, 1.0f);
    run(1.0);
    EXPECT_FLOAT_EQ(v.hungerPoints, 2.0f);

    v.hungerPoints = v.maxHungerPoints;
    // Starts the starvation wait at this moment, so the 3 s between losses can be timed: nothing
    // after 2.9 s, 5 points by 3.1 s, 5 more by 6.1 s.
    v.lastStarveTime = now();
    run(2.9);
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    run(0.2);
    EXPECT_FLOAT_EQ(v.hitPoints, 95.0f);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(played("painLittle") + played("painBig"), 0);
    // A starvation loss also counts as damage taken, so it stamps the same time as a hit does.
    EXPECT_NEAR(v.timeLastDamaged, v.lastStarveTime, 1e-4);
    run(3.0);
    EXPECT_FLOAT_EQ(v.hitPoints, 90.0f);
}

TEST_F(FPSPlayerTest, ThirstFollowsTheSameRules) {
    auto& v = makePlayer([](sf::FPSPlayer& p) {
        p.usePlayerThirst = true;
        p.thirstInterval = 1.0f;
        p.thirstPoints = 100.0f;
    });
    v.lastThirstDmgTime = now();
    run(3.1);
    EXPECT_FLOAT_EQ(v.hitPoints, 95.0f);
    // Thirst keeps growing each second but is held at 100, and at that level the loss of 5 points
    // after 3 s matches starvation.
    EXPECT_FLOAT_EQ(v.thirstPoints, 100.0f);
    v.UpdateThirst(-40.0f);
    EXPECT_FLOAT_EQ(v.thirstPoints, 60.0f);
}

// ---- death and revival ----

class FPSPlayerDeathTest : public FPSPlayerTest {
protected:
    // The controllers never wake, so this sets by hand the static instances and links that the
    // vitals go through. Tests call it after makePlayer() and may change the stage before the
    // player dies.
    void makeMission() {
        gc = &dormant<sf::GameController>("GameController");
        sf::GameController::instance = gc;
        for (eng::Vec3 p : {eng::Vec3{0, 0, 0}, eng::Vec3{10, 0, 20}}) {
            auto& sp = world->createObject("Spawn");
            sp.transform().setPosition(p);
            gc->spawnPoints.push_back(&sp);
        }
        // The stage number is used as an index from zero, so stage 1 picks the second spawn point,
        // (10, 0, 20).
        gc->currentStageNum = 1;
        ui = &dormant<sf::UIController>("HUD");
        sf::UIController::instanse = ui;
        auto& panelObj = world->createObject("MissionFailed");
        panel = &panelObj.addComponent<eng::CanvasGroup>();
        panel->alpha = 0.0f;
        panel->blocksRaycasts = false;
        ui->missionFailedPanel = panel;
        gameOver = &world->createObject("GameOver");
        gameOver->setActive(false);
        ui->gameOverParent = gameOver;
    }
    sf::GameController* gc = nullptr;
    sf::UIController* ui = nullptr;
    eng::CanvasGroup* panel = nullptr;
    eng::GameObject* gameOver = nullptr;
};

TEST_F(FPSPlayerDeathTest, FirstDeathOffersAContinueRevivalRestoresAndTheNextDeathIsFinal) {
    auto& v = makePlayer();
    makeMission();
    // The stored values are set to 5 so that a reset shows, and read below with a default of -1 so
    // that a missing key is not taken for zero.
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) eng::Prefs::instance().setInt(key, 5);

    v.ApplyDamage(120.0f);
    EXPECT_EQ(played("die"), 1);
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) EXPECT_EQ(eng::Prefs::instance().getInt(key, -1), 0) << key;
    EXPECT_TRUE(eng::Log::contains("GO : 0"));
    EXPECT_TRUE(eng::Log::contains("partial Gameover"));
    EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
    EXPECT_TRUE(panel->blocksRaycasts);
    EXPECT_TRUE(gameOver->activeSelf());
    run(1.4);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    run(0.2);
    EXPECT_EQ(world->time().timeScale, 0.0f);  // frozen 1.5 s after the death
    // run() goes on in real seconds while game time is stopped; the health stays at 100 - 120 =
    // -20.
    run(2.0);
    EXPECT_FLOAT_EQ(v.hitPoints, -20.0f);  // frozen, nothing changes

    v.Revive();
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
    EXPECT_FALSE(panel->blocksRaycasts);
    EXPECT_FALSE(gameOver->activeSelf());
    EXPECT_EQ(player->transform().position(), (eng::Vec3{10, 0, 20}));
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    EXPECT_EQ(healthText->text, "100");
    EXPECT_FALSE(v.firstTimeDie);
    run(0.5);

    // The continue is spent, so this death takes the other path: the total game over is logged,
    // and the panel stays hidden.
    v.ApplyDamage(100.0f);
    EXPECT_TRUE(eng::Log::contains("total Gameover"));
    EXPECT_EQ(countLines("partial Gameover"), 1);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);  // no second continue offer
    EXPECT_FALSE(gameOver->activeSelf());
    run(2.0);
    // The final death hands over to the story controller's game over, which freezes
    // the game 1.5 s later.
    EXPECT_EQ(world->time().timeScale, 0.0f);
}

TEST_F(FPSPlayerDeathTest, TheContinueRevivesOnceAndNeverALivingPlayer) {
    auto& v = makePlayer();
    makeMission();
    v.Revive();
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    EXPECT_TRUE(v.firstTimeDie) << "a living player is not revived and keeps the continue";
    EXPECT_TRUE(eng::Log::contains("Revive refused: the player is alive"));
    // The refused call above did not use up the continue, so this death can still be undone.
    v.ApplyDamage(120.0f);
    v.Revive();
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    v.ApplyDamage(30.0f);
    v.Revive();  // a second video finishing late
    EXPECT_FLOAT_EQ(v.hitPoints, 70.0f);
    // The player is alive with 70 points here, so both reasons to refuse hold; the log shows that
    // the spent continue is the one reported.
    EXPECT_TRUE(eng::Log::contains("Revive refused: the continue was already used"));
}

// A hit that leaves a fraction of a point kills; the continue must revive that player too.
TEST_F(FPSPlayerDeathTest, TheContinueRevivesAPlayerKilledWithAFractionOfAPointLeft) {
    auto& v = makePlayer();
    makeMission();
    // Leaves 0.5, and less than one point counts as dead. Revive() has to judge by the same limit:
    // if it tested for zero or less, it would take this player for living and refuse.
    v.ApplyDamage(99.5f);
    EXPECT_TRUE(eng::Log::contains("partial Gameover"));
    v.Revive();
    EXPECT_FALSE(eng::Log::contains("Revive refused"));
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    EXPECT_FALSE(v.firstTimeDie);
}

TEST_F(FPSPlayerDeathTest, RevivalWithoutASpawnPointForTheStageStaysPut) {
    auto& v = makePlayer();
    makeMission();
    // There are two spawn points, so index 5 is out of range. The revival then skips the move,
    // logs it and still restores the health.
    gc->currentStageNum = 5;
    player->transform().setPosition({1, 0, 1});
    v.ApplyDamage(200.0f);
    v.Revive();
    EXPECT_EQ(player->transform().position(), (eng::Vec3{1, 0, 1}));
    EXPECT_FLOAT_EQ(v.hitPoints, 100.0f);
    EXPECT_TRUE(eng::Log::contains("no spawn point for stage 5"));
}

TEST_F(FPSPlayerDeathTest, DeathAndRevivalWithoutControllersDoNotCrash) {
    // Without makeMission() the static instances are null, and death, freeze and revival must work
    // with no panels or spawn points.
    auto& v = makePlayer();
    v.ApplyDamage(200.0f);
    run(1.6);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    v.Revive();
    EXPECT_EQ(world->time().timeScale, 1.0f);
    v.ApplyDamage(200.0f);
    EXPECT_TRUE(eng::Log::contains("total Gameover"));
}

TEST_F(FPSPlayerDeathTest, RevivingBeforeTheFreezeCancelsIt) {
    auto& v = makePlayer();
    v.ApplyDamage(200.0f);
    // One second before the freeze would come. The 2 s that follow the revival pass that moment,
    // so a freeze left pending would show as a time scale of zero.
    run(0.5);
    v.Revive();
    run(2.0);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(FPSPlayerTest, RestartMapRunsTimeAndStopsTheWeapon) {
    auto& v = makePlayer();
    auto& gun = giveWeapon();
    gun.shooting = true;
    world->time().timeScale = 0.0f;
    input->fireHold = true;
    v.RestartMap();
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_TRUE(v.restarting);
    EXPECT_FALSE(gun.shooting);
    world->step(kFrame);
    EXPECT_FALSE(input->fireHold);
}

// ---- slow motion ----

TEST_F(FPSPlayerTest, BulletTimeSlowsTimeForItsDurationAndThenRecovers) {
    auto& v = makePlayer();
    // The physics step at normal speed. Slow motion scales it along with time, and it must return
    // to this value afterwards.
    const float step1 = v.initialFixedTime;
    v.startBulletTime(1.0f);
    EXPECT_TRUE(v.bulletTimeActive);
    run(0.5);
    const float ts = world->time().timeScale;
    EXPECT_LT(ts, 1.0f);
    // The time scale glides down, so after half a second it may have reached the slow speed or
    // still be above it.
    EXPECT_GE(ts, v.bulletTimeSpeed);
    EXPECT_NEAR(world->time().fixedDeltaTime, step1 * ts, step1 * 0.1f);
    EXPECT_EQ(played("enterBt"), 1);
    // A second call while slow motion is on is ignored: the ten seconds are not taken over and the
    // entry sound is not played again.
    v.startBulletTime(10.0f);  // already on: does not extend it
    run(4.0);                  // at most ~1 s of slowed game time
    EXPECT_FALSE(v.bulletTimeActive);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, step1);
    EXPECT_EQ(played("enterBt"), 1);
    EXPECT_EQ(played("exitBt"), 1);
}

TEST_F(FPSPlayerTest, BulletTimeKeyTogglesAndSoundPitchFollowsTime) {
    auto& v = makePlayer();
    input->bulletTimePress = true;
    world->step(kFrame);
    // The press is given for a single frame; left set, it would toggle again in the next one.
    input->bulletTimePress = false;
    EXPECT_TRUE(v.bulletTimeActive);
    run(2.0);
    EXPECT_NEAR(world->time().timeScale, v.bulletTimeSpeed, 1e-4);
    EXPECT_NEAR(v.otherfx->pitch, v.bulletTimeSpeed, 0.05f);
    input->bulletTimePress = true;
    world->step(kFrame);
    input->bulletTimePress = false;
    EXPECT_FALSE(v.bulletTimeActive);
    run(2.0);
    EXPECT_EQ(world->time().timeScale, 1.0f);

    v.canChangeTime = false;  // the invulnerability power-up holds time
    input->bulletTimePress = true;
    // The press is held for half a second here, and each frame of it must be refused while time is
    // held.
    run(0.5);
    EXPECT_FALSE(v.bulletTimeActive);
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(FPSPlayerTest, PauseKeyFreezesAndRestoresTime) {
    auto& v = makePlayer();
    input->pausePress = true;
    world->step(kFrame);
    EXPECT_EQ(world->time().timeScale, 1.0f);  // only when the pause key is wanted
    v.pauseHidesCursor = true;
    // The press flag is still set from the frame before, and this time it is obeyed because
    // pauseHidesCursor is on.
    world->step(kFrame);
    input->pausePress = false;
    EXPECT_EQ(world->time().timeScale, 0.0f);
    run(0.5);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    input->pausePress = true;
    // A frame with the time scale at zero must still read the input, or the pause could never be
    // ended.
    world->step(kFrame);
    input->pausePress = false;
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

// ---- aiming ----

TEST_F(FPSPlayerTest, AimButtonFollowsTheZoomMode) {
    struct Press {
        // The delay splits short presses from long ones: releasing before it keeps the aim up, so
        // a second press is needed to drop it; releasing after it drops the aim. With 0 these
        // presses are all long, with 999 they are all short, and with 0.4 a hold of 0.2 s toggles
        // and one of 0.6 s does not.
        double hold;
        bool zoomedAfterRelease;
    };
    struct Case {
        const char* mode;
        float delay;
        Press presses[2];
    } cases[] = {
        {"hold", 0.0f, {{0.2, false}, {1.0, false}}},
        {"toggle", 999.0f, {{1.0, true}, {0.2, false}}},
        {"both", 0.4f, {{0.2, true}, {0.2, false}}},
        {"both long", 0.4f, {{0.6, false}, {0.6, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new player for each mode, so no aim state is carried over; the fixture's pointers,
        // input included, now belong to it.
        auto& v = makePlayer();
        giveWeapon().canZoom = true;
        v.zoomDelay = c.delay;
        for (const auto& p : c.presses) {
            input->zoomHold = true;
            world->step(kFrame);
            EXPECT_TRUE(v.zoomStartState);
            run(p.hold);
            input->zoomHold = false;
            world->step(kFrame);
            EXPECT_TRUE(v.zoomEndState);
            EXPECT_EQ(v.zoomed, p.zoomedAfterRelease);
            EXPECT_EQ(v.zoomBtnState, !v.zoomed);
            run(0.1);
        }
    }
}

TEST_F(FPSPlayerTest, AimNeedsAZoomableWeapon) {
    auto& v = makePlayer();
    input->zoomHold = true;
    run(0.2);
    EXPECT_FALSE(v.zoomed);  // nothing in hand
    auto& gun = giveWeapon();
    gun.canZoom = false;
    run(0.2);
    EXPECT_FALSE(v.zoomed);
    // The button is released for a frame and pressed again, so that the aim below starts from a
    // new press and not from the hold that was refused.
    input->zoomHold = false;
    world->step(kFrame);
    gun.canZoom = true;
    input->zoomHold = true;
    world->step(kFrame);
    EXPECT_TRUE(v.zoomed);
    const float zoomedAt = now();
    input->zoomHold = false;
    v.zoomDelay = 0.0f;
    world->step(kFrame);
    EXPECT_FALSE(v.zoomed);
    EXPECT_GT(v.zoomStopTime, zoomedAt);
}

TEST_F(FPSPlayerTest, AReloadingWeaponCannotAimHidesTheCrosshairAndSkipsTheUseRay) {
    auto& v = makePlayer();
    auto& gun = giveWeapon();
    // In front of the camera, at its height and within reach, so the use ray would find it if the
    // reload did not stop it.
    auto& item = box("Ammo", {0, 1.6f, 1.5f}, 0);
    item.setTag("Usable");
    run(0.3);
    ASSERT_TRUE(v.crosshairTextureState);
    gun.reloading = true;
    input->zoomHold = true;
    world->step(kFrame);
    EXPECT_FALSE(v.zoomed);
    EXPECT_FALSE(crosshair->enabled());
    EXPECT_FALSE(v.crosshairTextureState);  // the plain crosshair is back
    gun.reloading = false;
    input->zoomHold = false;
    world->step(kFrame);
    input->zoomHold = true;
    world->step(kFrame);
    EXPECT_TRUE(v.zoomed);
}

TEST_F(FPSPlayerTest, CrosshairHidesWhileZoomedAndComesBackAfterAPause) {
    auto& v = makePlayer();
    auto& gun = giveWeapon();
    run(0.3);
    EXPECT_TRUE(crosshair->enabled());
    input->zoomHold = true;
    world->step(kFrame);
    ASSERT_TRUE(v.zoomed);
    EXPECT_FALSE(crosshair->enabled());
    gun.showZoomedCrosshair = true;
    world->step(kFrame);
    EXPECT_TRUE(crosshair->enabled());
    gun.showZoomedCrosshair = false;
    input->zoomHold = false;
    v.zoomDelay = 0.0f;
    world->step(kFrame);
    ASSERT_FALSE(v.zoomed);
    run(0.1);
    EXPECT_FALSE(crosshair->enabled());  // under 0.2 s since the unzoom
    // Now about 0.25 s after the unzoom, past the wait of 0.2 s, so the crosshair is back.
    run(0.15);
    EXPECT_TRUE(crosshair->enabled());
    gun.reloadState = true;
    world->step(kFrame);
    EXPECT_FALSE(crosshair->enabled());
    gun.reloadState = false;
    gun.showAimingCrosshair = false;
    world->step(kFrame);
    // Here the crosshair is made transparent and not switched off, so the colour is checked
    // instead of enabled().
    EXPECT_EQ(crosshair->color.a, 0.0f);
}

// ---- hit marker ----

TEST_F(FPSPlayerTest, HitMarkerShowsBrieflyForRangedWeapons) {
    auto& v = makePlayer();
    v.UpdateHitTime();
    world->step(kFrame);
    EXPECT_FALSE(v.hitMarkerState);  // nothing in hand
    auto& gun = giveWeapon();
    v.UpdateHitTime();
    world->step(kFrame);
    EXPECT_TRUE(v.hitMarkerState);
    EXPECT_TRUE(hitmarker->enabled());
    run(0.1);
    EXPECT_EQ(played("hit"), 1);
    run(0.25);
    EXPECT_FALSE(v.hitMarkerState);
    EXPECT_FALSE(hitmarker->enabled());

    gun.meleeSwingDelay = 0.5f;  // a knife shows no marker
    v.UpdateHitTime();
    world->step(kFrame);
    EXPECT_FALSE(v.hitMarkerState);
}

// ---- automatic fire and use ray ----

TEST_F(FPSPlayerTest, AutomaticFireHoldsOnlyWhileAnEnemyIsInTheSights) {
    // In this mode the vitals set fireHold themselves as they run, from what the ray meets.
    eng::Prefs::instance().setString("isManualShoot", "NO");
    makePlayer();
    auto& enemy = box("Enemy", {0, 1.6f, 5}, 13);
    world->step(kFrame);
    EXPECT_TRUE(input->fireHold);

    enemy.setLayer(0);  // the same spot, but scenery
    world->step(kFrame);
    EXPECT_FALSE(input->fireHold);

    enemy.setLayer(13);
    world->step(kFrame);
    ASSERT_TRUE(input->fireHold);
    enemy.transform().setPosition({0, 1.6f, 150});  // beyond reach
    world->step(kFrame);
    EXPECT_FALSE(input->fireHold);

    // The ray follows where the weapon looks, not the body.
    enemy.transform().setPosition({5, 1.6f, 0});
    world->step(kFrame);
    EXPECT_FALSE(input->fireHold);
    // The weapon looks along x while the body still faces z. The enemy at (5, 1.6, 0) was missed a
    // frame earlier and is now hit without having moved.
    giveWeapon().weaponLookDirection = {1, 0, 0};
    world->step(kFrame);
    EXPECT_TRUE(input->fireHold);

    eng::Prefs::instance().setString("isManualShoot", "YES");
    input->fireHold = false;
    world->step(kFrame);
    EXPECT_FALSE(input->fireHold);  // left to the fire button
    input->fireHold = true;
    world->step(kFrame);
    EXPECT_TRUE(input->fireHold);
}

class FPSPlayerUseTest : public FPSPlayerTest {
protected:
    // A medical kit that stays after use, so that a second pick-up would show; the
    // player is hurt, so that a pick-up heals by its 25.
    sf::HealthPickup& makePickup() {
        auto& item = box("Medkit", {0, 1.6f, 1.5f}, 0);
        item.setTag("Usable");
        auto& kit = item.addComponent<sf::HealthPickup>();
        kit.removeOnUse = false;
        // Sixty below the maximum leaves room for two heals of 25, so a second one could not be
        // hidden by the upper limit.
        vitals->hitPoints = vitals->maximumHitPoints - 60.0f;
        return kit;
    }
    float healed() const { return vitals->hitPoints - (vitals->maximumHitPoints - 60.0f); }
};

TEST_F(FPSPlayerUseTest, AShortTapPicksUpOnTheFrameAfterTheRelease) {
    auto& v = makePlayer();
    auto& item = makePickup();
    run(0.5);
    EXPECT_TRUE(v.crosshairTextureState);  // the use button is offered
    input->useHold = true;
    world->step(kFrame);
    EXPECT_NEAR(v.usePressTime, now(), 1e-4);
    ASSERT_TRUE(v.objToPickup);
    run(0.2);
    input->useHold = false;
    // The release frame just stamps the time; the pick-up itself is left to the next frame, so
    // nothing is healed yet.
    world->step(kFrame);
    EXPECT_NEAR(v.useReleaseTime, now(), 1e-4);
    EXPECT_EQ(healed(), 0.0f);
    world->step(kFrame);
    EXPECT_EQ(healed(), item.healthToAdd) << "the kit heals the player who used it";
    // Back to the cleared value, so the same tap cannot be taken a second time in later frames.
    EXPECT_EQ(v.usePressTime, -8.0f);
    EXPECT_FALSE(v.objToPickup);
    run(0.5);
    EXPECT_EQ(healed(), item.healthToAdd) << "one tap, one pick-up";
}

TEST_F(FPSPlayerUseTest, AHeldUseButtonPicksNothingUp) {
    auto& v = makePlayer();
    makePickup();
    run(0.5);
    input->useHold = true;
    // A second is too long for a tap, while 0.2 s in the test above was short enough.
    run(1.0);
    input->useHold = false;
    run(0.5);
    EXPECT_EQ(healed(), 0.0f);
    EXPECT_TRUE(v.crosshairTextureState);
}

TEST_F(FPSPlayerUseTest, LookingAwayWithdrawsTheUseButton) {
    auto& v = makePlayer();
    auto& item = makePickup();
    run(0.2);
    ASSERT_TRUE(v.crosshairTextureState);
    item.gameObject().transform().setPosition({0, 1.6f, 4.0f});  // out of reach
    world->step(kFrame);
    EXPECT_FALSE(v.crosshairTextureState);
    item.gameObject().transform().setPosition({0, 1.6f, 1.5f});
    // Back within reach but without the tag, so it is the tag alone that now keeps the button
    // away.
    item.gameObject().setTag("Untagged");
    world->step(kFrame);
    EXPECT_FALSE(v.crosshairTextureState);
}

TEST_F(FPSPlayerUseTest, ABladeCanBackstabOnlyAnUnawareLivingSoldier) {
    makePlayer();
    auto& blade = giveWeapon();
    blade.meleeSwingDelay = 0.5f;
    // The use ray rests on a soldier's body part; the brain and damage sit on its root.
    auto& root = world->createObject("Soldier");
    // Far from the player, so that the ray meets the torso and has to go through its AI link to
    // reach the soldier's damage component.
    root.transform().setPosition({0, 0, 20});
    auto& brain = root.addComponent<sf::AI>();
    auto& body = root.addComponent<sf::CharacterDamage>();
    brain.CharacterDamageComponent = &body;
    auto& torso = box("Torso", {0, 1.6f, 1.5f}, 13);
    torso.addComponent<sf::LocationDamage>().AIComponent = &brain;
    brain.playerIsBehind = true;
    world->step(kFrame);
    EXPECT_TRUE(vitals->canBackstab);

    struct Case {
        // Each row breaks one condition, expects the backstab to be off, repairs it and expects it
        // on again. The second check shows that the row's own change was the cause and that the
        // next row starts from a good state.
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"soldier aware", [&] { brain.playerIsBehind = false; }, [&] { brain.playerIsBehind = true; }},
        {"gun in hand", [&] { blade.meleeSwingDelay = 0.0f; }, [&] { blade.meleeSwingDelay = 0.5f; }},
        {"soldier dead", [&] { body.hitPoints = 0.0f; }, [&] { body.hitPoints = 100.0f; }},
        {"not a character", [&] { torso.setLayer(0); }, [&] { torso.setLayer(13); }},
    };
    for (const auto& c : cases) {
        c.change();
        world->step(kFrame);
        EXPECT_FALSE(vitals->canBackstab) << c.name;
        c.undo();
        world->step(kFrame);
        EXPECT_TRUE(vitals->canBackstab) << c.name;
    }
}

// ---- the body, sights and camera ----

class FPSPlayerCompanionTest : public FPSPlayerDeathTest {
protected:
    // Dormant companions elsewhere in the scene: the vitals find them at start and
    // only their fields are used.
    void makeCompanions() {
        walker = &dormant<sf::FPSRigidBodyWalker>("Body");
        sights = &dormant<sf::Ironsights>("Sights");
        cameraCtl = &dormant<sf::CameraControl>("CameraController");
    }
    sf::FPSRigidBodyWalker* walker = nullptr;
    sf::Ironsights* sights = nullptr;
    sf::CameraControl* cameraCtl = nullptr;
};

TEST_F(FPSPlayerCompanionTest, CompanionsAreFoundAtStartAndSlowMotionSetsTheWalkSpeed) {
    makeCompanions();
    auto& v = makePlayer();
    EXPECT_EQ(v.FPSWalkerComponent.get(), walker);
    EXPECT_EQ(v.IronsightsComponent.get(), sights);
    EXPECT_EQ(v.CameraControlComponent.get(), cameraCtl);

    struct Case {
        // A factor below 1 is not passed on: 0.5 leaves the walker at 1, so slow motion can speed
        // the walk up but not slow it further.
        float sloMoMoveSpeed;
        float walkMult;  // while slow motion is on
    } cases[] = {{2.0f, 2.0f}, {0.5f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sloMoMoveSpeed);
        v.sloMoMoveSpeed = c.sloMoMoveSpeed;
        input->bulletTimePress = true;
        world->step(kFrame);
        input->bulletTimePress = false;
        ASSERT_TRUE(v.bulletTimeActive);
        EXPECT_FLOAT_EQ(walker->moveSpeedMult, c.walkMult);
        run(1.0);
        input->bulletTimePress = true;
        world->step(kFrame);
        input->bulletTimePress = false;
        // The walk speed is reset in the very frame of the toggle; the 2 s after it let the time
        // scale recover before the next row.
        EXPECT_FLOAT_EQ(walker->moveSpeedMult, 1.0f);
        run(2.0);
    }
    // A timed slow motion that runs out gives the walker its normal speed back.
    walker->moveSpeedMult = 2.0f;
    v.startBulletTime(0.3f);
    run(2.0);
    EXPECT_FALSE(v.bulletTimeActive);
    EXPECT_FLOAT_EQ(walker->moveSpeedMult, 1.0f);
}

TEST_F(FPSPlayerCompanionTest, OnlyTheFinalDeathAndARestartStopTheWalker) {
    makeCompanions();
    auto& v = makePlayer();
    auto& look = camera->addComponent<sf::SmoothMouseLook>();
    makeMission();
    // Sets all three fields to the opposite of what stopped() looks for, so a stop can be told
    // from a walker that was never moving.
    auto walking = [&] {
        walker->inputX = 0.5f;
        walker->inputY = 1.0f;
        walker->cancelSprint = false;
    };
    auto stopped = [&] { return walker->inputX == 0.0f && walker->inputY == 0.0f && walker->cancelSprint; };

    walking();
    v.ApplyDamage(200.0f);  // the continue offer: the body is left as it is
    EXPECT_FALSE(stopped());
    look.setEnabled(false);  // the body switches the look off while dead
    v.Revive();
    EXPECT_TRUE(look.enabled()) << "revival gives the look back";
    walking();
    v.ApplyDamage(200.0f);
    EXPECT_TRUE(stopped());

    walking();
    v.RestartMap();
    EXPECT_TRUE(stopped());
}

TEST_F(FPSPlayerCompanionTest, AimFollowsTheSightsModeAndReloadAndTheBody) {
    makeCompanions();
    auto& v = makePlayer();
    auto& gun = giveWeapon();
    gun.canZoom = true;
    struct Case {
        sf::zoomType mode;
        float delay;
    } cases[] = {{sf::zoomType::hold, 0.0f}, {sf::zoomType::toggle, 999.0f}, {sf::zoomType::both, 0.4f}};
    for (const auto& c : cases) {
        sights->zoomMode = c.mode;
        // An impossible delay, so the value checked after the step must have been written from the
        // sights' mode in that frame.
        v.zoomDelay = -1.0f;
        world->step(kFrame);
        EXPECT_FLOAT_EQ(v.zoomDelay, c.delay) << static_cast<int>(c.mode);
    }

    // Each of these keeps the aim down while the button is pressed.
    struct Block {
        // The rows hold the addresses of the companions' own flags, so one loop can set and clear
        // flags of different components.
        const char* name;
        bool* flag;
    } blocks[] = {{"sights reloading", &sights->reloading},
                  {"weapon hidden", &walker->hideWeapon},
                  {"prone moving", &walker->proneMove}};
    for (const auto& b : blocks) {
        *b.flag = true;
        input->zoomHold = true;
        world->step(kFrame);
        EXPECT_FALSE(v.zoomed) << b.name;
        input->zoomHold = false;
        *b.flag = false;
        run(0.1);
    }
    input->zoomHold = true;
    world->step(kFrame);
    EXPECT_TRUE(v.zoomed);
    walker->proneMove = true;  // going prone drops an aim already up
    world->step(kFrame);
    EXPECT_FALSE(v.zoomed);
}

TEST_F(FPSPlayerCompanionTest, UnderWaterOnlyTheDrowningPainPlaysAndTheDrownedCryDiffers) {
    eng::AudioSystem::of(*world).clips().add("dieDrown", 0.5f);
    makeCompanions();
    auto& v = makePlayer([](sf::FPSPlayer& p) {
        p.painDrown = "painDrown";
        p.dieDrown = "dieDrown";
    });
    // Holding the breath replaces the usual pain sound with the drowning one; the little pain must
    // stay silent, not play beside it.
    walker->holdingBreath = true;
    v.ApplyDamage(10.0f);
    EXPECT_EQ(played("painDrown"), 1);
    EXPECT_EQ(played("painLittle"), 0);
    // Drowning as well as holding the breath when the fatal hit lands, which selects the other
    // death sound.
    walker->drowning = true;
    v.ApplyDamage(200.0f);
    EXPECT_EQ(played("dieDrown"), 1);
    EXPECT_EQ(played("die"), 0);
}

TEST_F(FPSPlayerCompanionTest, TheBodysHeightAndBusyStatesRuleTheUseButton) {
    makeCompanions();
    auto& v = makePlayer();
    auto& item = box("Medkit", {0, 1.6f, 2.8f}, 0);  // just past the plain reach of 2.1
    item.setTag("Usable");
    run(0.2);
    EXPECT_FALSE(v.crosshairTextureState);
    walker->playerHeightMod = 0.5f;  // a taller body reaches further
    world->step(kFrame);
    EXPECT_TRUE(v.crosshairTextureState);

    struct Case {
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"carrying", [&] { walker->holdingObject = true; }, [&] { walker->holdingObject = false; }},
        {"running forward",
         [&] {
             // Running forward is a sprint together with forward input, so both are set here and
             // both are undone.
             walker->sprintActive = true;
             walker->inputY = 1.0f;
         },
         [&] {
             walker->sprintActive = false;
             walker->inputY = 0.0f;
         }},
        {"just stopped running", [&] { walker->sprintStopTime = now(); }, [&] { run(0.4); }},
    };
    // The last row has no flag to clear: its undo waits 0.4 s, until the end of the sprint is far
    // enough in the past.
    for (const auto& c : cases) {
        c.change();
        world->step(kFrame);
        EXPECT_FALSE(v.crosshairTextureState) << c.name;
        c.undo();
        world->step(kFrame);
        EXPECT_TRUE(v.crosshairTextureState) << c.name;
    }
}

}  // namespace
