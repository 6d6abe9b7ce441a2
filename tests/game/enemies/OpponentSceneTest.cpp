// The opponents and items missions place, played on the shipped gameplay scene with one
// more story level object: an arena that tools/gen_opponent_arena.py builds with the
// missions' own builders. The player meets each case from the menu, with look-pad drags,
// the stick, FIRE and USE.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestFolder.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyKinds.hpp"
#include "game/enemies/EnemyLocator.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/enemies/TerroristController.hpp"
#include "game/enemies/WaveManager.hpp"
#include "game/enemies/terroristMaterial.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/MineExplosion.hpp"
#include "game/player/RemoveBody.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"
#include "game/shell/PlayFixture.hpp"

namespace shelltest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kArena = "/StoryMode/Levels/ArenaLevel/";

class OpponentSceneTest : public PlayTest {
protected:
    // The game's content with the arena of `args` (a case of the generator) as its
    // gameplay scene, then the story mission from the menu up to its first steps.
    void play(const std::string& args) {
        const fs::path src = fs::path(SF_SOURCE_DIR) / "content";
        root_ = dir_.path() / "content";
        fs::create_directories(root_ / "scenes");
        for (auto& e : fs::directory_iterator(src))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root_ / e.path().filename());
        for (auto& e : fs::directory_iterator(src / "scenes"))
            // The scene and its part folder are the arena's own, written below.
            if (e.path().stem() != "Gameplay") fs::create_symlink(e.path(), root_ / "scenes" / e.path().filename());
        const std::string cmd = "python3 " + (fs::path(SF_SOURCE_DIR) / "tools" / "gen_opponent_arena.py").string() +
                                " " + (root_ / "scenes" / "Gameplay.json").string() + " " + args;
        // The generator names the arena's level object; the story controller plays that one.
        std::FILE* out = ::popen(cmd.c_str(), "r");
        ASSERT_NE(out, nullptr) << cmd;
        int levelObject = 0;
        const bool read = std::fscanf(out, "%d", &levelObject) == 1;
        ASSERT_EQ(::pclose(out), 0) << cmd;
        ASSERT_TRUE(read && levelObject > 0) << cmd;
        sf::Globals::storyLevelObject = levelObject;
        reachStoryBriefing();
        startMission();
        ASSERT_NE(level(), nullptr);
    }
    std::string contentRoot() const override { return root_.string(); }
    // The development option is process-wide: later tests play the shipped level.
    void TearDown() override {
        sf::Globals::storyLevelObject = 0;
        PlayTest::TearDown();
    }

    // The first T in the arena (the shipped levels around it hold their own).
    template <class T>
    T* inArena() const {
        auto* arena = object(std::string(kArena).substr(0, std::string(kArena).size() - 1));
        return arena ? arena->getComponentInChildren<T>(true) : nullptr;
    }
    sf::LevelController* level() const { return gc() ? gc()->level.get() : nullptr; }
    float health() const { return player()->hitPoints; }
    const std::string fire = std::string(kControls) + "ShootButton";
    const std::string use = std::string(kControls) + "PickButton";

    // Lines up the crosshair on `target` (its body, or the point given) and fires short
    // bursts until `done` holds or the bursts run out.
    template <class Done>
    bool shootUntil(eng::Ref<eng::GameObject> target, Done done, int bursts = 30, eng::Vec3 lift = {0, 0, 0}) {
        for (int i = 0; i < bursts && !done(); ++i) {
            if (!target) return done();
            aimAt(target->transform().position() + lift, 0.5f, 6);
            hold(fire, 0.25);
        }
        return done();
    }
    // Looks at a pickup and takes it with a tap on USE, once the button offers it.
    bool takeWithUse(const std::string& name) {
        auto* item = object(std::string(kArena) + name);
        if (!item) return false;
        if (!aimAt(item->transform().position(), 1.0f)) return false;
        if (!runUntil([&] { return object(use)->activeSelf(); }, 2.0)) return false;
        tap(use);
        run(0.3);
        return true;
    }

    test::TestFolder dir_;
    fs::path root_;
};

// ---- terrorists ----------------------------------------------------------------

struct TerroristCase {
    const char* kind;
    const char* behave;
    bool shoots;  // the rocket launcher only poses; its attack is its animation's
};

class TerroristSceneTest : public OpponentSceneTest, public ::testing::WithParamInterface<TerroristCase> {};

// A terrorist of each kind, in one idle mode or another, keeps its mode with its health
// bar hidden until the first shot; that shot alerts it (its bar shows and drops), its bullets then hurt the
// player, and enough shots kill it: it leaves a corpse, its bar goes and the level
// counts the kill.
TEST_P(TerroristSceneTest, AlertedByTheFirstHitItShootsBackAndDies) {
    const TerroristCase c = GetParam();
    play(std::string("terrorist ") + c.kind + " " + c.behave);
    auto* t = inArena<sf::TerroristController>();
    ASSERT_NE(t, nullptr);
    eng::Ref<eng::GameObject> body = &t->gameObject();
    const eng::Vec3 start = body->transform().position();
    run(1.5);  // set up a second after it wakes
    auto* bar = t->HealthLocator.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->HP) << "the health bar was not put on the HUD";
    EXPECT_EQ(bar->HP->parent(), object("/StoryMode/HUD"));
    EXPECT_FLOAT_EQ(bar->opacity(), 0.0f);
    EXPECT_TRUE(t->canAlertOther);
    if (std::string(c.behave) == "WALKING") {
        run(3.0);
        EXPECT_GT(eng::Vec3::distance(body->transform().position(), start), 0.5f) << "the patrol did not walk";
    }

    const float before = health();
    ASSERT_TRUE(shootUntil(body, [&] { return t->Health < t->totalhealth; }, 10));
    EXPECT_FALSE(t->canAlertOther) << "the first hit did not alert it";
    EXPECT_LT(bar->Bar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(bar->Bar->fillAmount, t->Health / t->totalhealth);
    EXPECT_GT(bar->opacity(), 0.5f);

    if (c.shoots) {
        EXPECT_TRUE(runUntil([&] { return health() < before; }, 15.0)) << "no bullet reached the player";
    } else {
        run(8.0);
        EXPECT_EQ(health(), before);
    }
    ASSERT_TRUE(body);
    eng::Ref<eng::GameObject> panel = bar->HP.get();
    EXPECT_TRUE(shootUntil(body, [&] { return !body; }, 40)) << "it survived forty bursts";
    EXPECT_FALSE(panel) << "its health bar outlived it";
    EXPECT_EQ(level()->enemiesKilled, 1);
    bool corpse = false;
    for (auto* r : world->findObjectsOfType<sf::RemoveBody>())
        corpse = corpse || (r->isActiveAndEnabled() && r->getComponent<sf::terroristMaterial>());
    EXPECT_TRUE(corpse) << "no corpse where it fell";
}

INSTANTIATE_TEST_SUITE_P(EachKind, TerroristSceneTest,
                         ::testing::Values(TerroristCase{"Soldier", "STANDING", true},
                                           TerroristCase{"Chief", "AIMING_RANDOM", true},
                                           TerroristCase{"Commandor", "WALKING", true},
                                           TerroristCase{"Ranger", "STANDING", true},
                                           TerroristCase{"Roof", "StandingRoof", true},
                                           TerroristCase{"Tactical", "STANDING", true},
                                           TerroristCase{"TacticalExpert", "AIMING_RANDOM", true},
                                           TerroristCase{"rocketLauncher", "STANDING", false},
                                           TerroristCase{"Soldier", "RUNING", true},
                                           TerroristCase{"Chief", "AIMING_WALKING_PLAYER", true}),
                         [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.behave; });

// A flashbang thrown with the FLASH button at a terrorist blinds it and leaves it unhurt.
TEST_F(OpponentSceneTest, AFlashbangBlindsATerroristWithoutHurtingIt) {
    play("terrorist Soldier STANDING");
    auto* t = inArena<sf::TerroristController>();
    ASSERT_NE(t, nullptr);
    run(1.5);
    gc()->flashCount = 1;  // one bought before the mission
    // A throw lands a few metres ahead: within reach of it, looking at its feet.
    ASSERT_TRUE(walkTo({0.0f, 1.0f, -17.0f}));
    ASSERT_TRUE(aimAt(t->transform().position() + eng::Vec3{0, -0.9f, 0}, 1.0f));
    tap(std::string(kControls) + "FlashbangButton");
    run(1.0);
    tap(fire);
    EXPECT_TRUE(runUntil([&] { return t->isFlashed; }, 5.0)) << "the flashbang did not blind it";
    EXPECT_EQ(t->Health, t->totalhealth);
}

// ---- the simple enemy family ------------------------------------------------------

class SimpleEnemySceneTest : public OpponentSceneTest, public ::testing::WithParamInterface<const char*> {};

// A simple enemy of each kind sleeps until the player walks into its range, then moves
// as its kind does (the stationary one stays put, the hider ducks), shoots the player,
// and dies of enough shots, counted by the level.
TEST_P(SimpleEnemySceneTest, WokenByThePlayerItMovesShootsAndDies) {
    const std::string kind = GetParam();
    play("simple " + kind);
    auto* base = inArena<sf::EnemyBase>();
    auto* walker = inArena<sf::EnemyController>();
    ASSERT_TRUE(base || walker);
    eng::Ref<eng::GameObject> body = base ? &base->gameObject() : &walker->gameObject();
    auto awake = [&] { return base ? bool(base->target) : bool(walker->target); };
    auto dead = [&] { return base ? base->isDead : walker->isDead; };
    run(1.0);
    EXPECT_FALSE(awake()) << "woken from 16 m";

    ASSERT_TRUE(walkTo({0.0f, 1.0f, -17.0f}));
    ASSERT_TRUE(runUntil(awake, 2.0)) << "not woken within its range";
    const eng::Vec3 at = body->transform().position();
    if (kind == "hider") {
        auto* anim = body->getComponent<eng::Animator>();
        EXPECT_TRUE(runUntil([&] { return anim->GetBool("crouch"); }, 3.0));
        EXPECT_TRUE(runUntil([&] { return !anim->GetBool("crouch"); }, 4.0)) << "it never came up to fire";
    } else if (kind == "stationary") {
        run(3.0);
        EXPECT_LT(eng::Vec3::distance(body->transform().position(), at), 0.01f);
    } else {
        EXPECT_TRUE(runUntil([&] { return eng::Vec3::distance(body->transform().position(), at) > 0.5f; }, 8.0))
            << "it never moved";
    }
    const float before = health();
    EXPECT_TRUE(runUntil([&] { return health() < before; }, 15.0)) << "its shots never hurt the player";

    EXPECT_TRUE(shootUntil(body, dead, 40, {0, 0.2f, 0})) << "it survived forty bursts";
    EXPECT_EQ(level()->enemiesKilled, 1);
}

INSTANTIATE_TEST_SUITE_P(EachKind, SimpleEnemySceneTest,
                         ::testing::Values("stationary", "strafer", "runner", "hider", "walker"),
                         [](const auto& info) { return std::string(info.param); });

// ---- spawner and waves ---------------------------------------------------------------

// The waves come one after another: wave 1 counts its warm-up down on the HUD and sends
// one soldier, its death starts wave 2 with two; their kills count like placed ones.
TEST_F(OpponentSceneTest, ASpawnersWavesComeOneAfterAnother) {
    play("waves");
    auto* waves = inArena<sf::WaveManager>();
    auto* spawner = inArena<sf::NPCSpawner>();
    ASSERT_TRUE(waves && spawner);
    EXPECT_EQ(waves->waveNumber, 1);
    EXPECT_EQ(waves->waveText->text, "Wave 1");
    EXPECT_TRUE(runUntil([&] { return waves->warmupText->text.rfind("Warmup: ", 0) == 0; }, 4.0));
    EXPECT_TRUE(runUntil([&] { return waves->warmupText->text == "Fight!"; }, 5.0));

    auto kill = [&](int wave, int soldiers) {
        for (int n = 0; n < soldiers; ++n) {
            eng::Ref<eng::GameObject> s;
            ASSERT_TRUE(runUntil([&] {
                for (auto& ai : spawner->Npcs)
                    if (ai && ai->gameObject().activeInHierarchy()) s = &ai->gameObject();
                return bool(s);
            }, 12.0)) << "wave " << wave << " sent no soldier";
            EXPECT_TRUE(shootUntil(s, [&] { return !s || s->getComponent<sf::CharacterDamage>()->hitPoints <= 0; },
                                   40, {0, 0.3f, 0}))
                << "a soldier of wave " << wave << " survived";
            run(0.5);
        }
    };
    kill(1, 1);
    ASSERT_TRUE(runUntil([&] { return waves->waveNumber == 2; }, 2.0)) << "the second wave did not come";
    EXPECT_EQ(waves->waveText->text, "Wave 2");
    EXPECT_EQ(level()->enemiesKilled, 1);
    kill(2, 2);
    EXPECT_EQ(level()->enemiesKilled, 3);
}

// ---- pickups --------------------------------------------------------------------------

// Each pickup is taken by looking at it and tapping USE: the weapon becomes the player's
// and is drawn, the rounds go to the AK's reserve, the kit heals, and the radar completes
// its objective.
TEST_F(OpponentSceneTest, PickupsAreTakenWithTheUseButton) {
    play("pickups");
    ASSERT_NE(sf::GameConfiguration::GetStringGameKeyValue("mp5"), "equipped");
    eng::Ref<eng::GameObject> weapon = object(std::string(kArena) + "WeaponPickup");
    ASSERT_TRUE(takeWithUse("WeaponPickup"));
    EXPECT_FALSE(weapon) << "the weapon pickup stayed";
    EXPECT_EQ(sf::GameConfiguration::GetStringGameKeyValue("mp5"), "equipped");
    ASSERT_TRUE(runUntil([&] { return weaponInHand() && weaponInHand()->gameObject().name() == "MP5"; }, 2.0));

    auto* ak = inventory()->weaponOrder[2]->getComponent<sf::WeaponBehavior>();
    ASSERT_EQ(ak->gameObject().name(), "AK47");
    const int reserve = ak->ammo;
    ASSERT_TRUE(takeWithUse("AmmoPickup"));
    EXPECT_EQ(ak->ammo, reserve + 60);

    player()->ApplyDamage(40.0f, nullptr, false);
    const float hurt = health();
    ASSERT_LT(hurt, player()->maximumHitPoints);
    ASSERT_TRUE(takeWithUse("HealthPickup"));
    EXPECT_FLOAT_EQ(health(), std::min(player()->maximumHitPoints, hurt + 25.0f));

    ASSERT_TRUE(takeWithUse("RadarPickup"));
    EXPECT_EQ(sf::GameConfiguration::GetStringGameKeyValue("radar"), "equipped");
    EXPECT_TRUE(level()->objectives[1].objectiveStatus);
}

// ---- explosives -----------------------------------------------------------------------

// A shot barrel blows up: the barrel beside it goes off too, and the soldier standing
// next to them dies of the blast and counts; the player, out of reach, is unhurt.
TEST_F(OpponentSceneTest, AShotBarrelExplodesAndHurtsAroundIt) {
    play("barrels");
    auto* barrel = object(std::string(kArena) + "ExplosiveBarrel")->getComponent<sf::ExplosiveObject>();
    eng::Ref<eng::GameObject> guard = object(std::string(kArena) + "Soldier");
    ASSERT_TRUE(barrel && guard);
    std::vector<sf::ExplosiveObject*> barrels;
    for (auto* e : world->findObjectsOfType<sf::ExplosiveObject>())
        if (e->gameObject().name() == "ExplosiveBarrel" && e->gameObject().activeInHierarchy()) barrels.push_back(e);
    ASSERT_EQ(barrels.size(), 2u);
    const float before = health();
    ASSERT_TRUE(shootUntil(&barrel->gameObject(), [&] { return barrel->detonated; }, 10));
    run(1.0);
    for (auto* b : barrels) EXPECT_TRUE(b->detonated);
    EXPECT_TRUE(!guard || guard->getComponent<sf::CharacterDamage>()->hitPoints <= 0);
    EXPECT_EQ(level()->enemiesKilled, 1);
    EXPECT_EQ(health(), before);
}

// Walking onto a mine sets it off once: the player takes its full damage, and nothing
// more as he walks on over the spot.
TEST_F(OpponentSceneTest, SteppingOnAMineSetsItOffOnce) {
    play("mine");
    auto* mine = inArena<sf::MineExplosion>();
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->inPosition);
    ASSERT_TRUE(walkTo({0.0f, 1.0f, -22.5f}));
    EXPECT_FALSE(mine->detonated);
    const float before = health();
    walkTo({0.0f, 1.0f, -18.0f});
    run(0.5);
    EXPECT_TRUE(mine->detonated);
    EXPECT_FLOAT_EQ(health(), before - 40.0f);
    const float after = health();
    walkTo({0.0f, 1.0f, -20.0f});
    run(1.0);
    EXPECT_EQ(health(), after);
}

}  // namespace
}  // namespace shelltest
