// Level mode's fifteen levels in the real gameplay scene, each reached from the menu's
// level grid: the place it stands in, its opponents on the navigation mesh, the first
// levels' hints answered by the controls they point at, the bomb level's bomb and a wave
// level's waves.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "PlayFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/GoalMarker.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/ui/Button.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/enemies/TerroristController.hpp"
#include "game/enemies/WaveManager.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

constexpr int kCharacters = 13;

class LevelModeSceneTest : public PlayTest {
protected:
    static constexpr const char* kHud = "/LevelMode/HUD/";

    sf::FPSPlayer* player() const override { return world->findObjectOfType<sf::FPSPlayer>(); }
    std::string controls() const override { return std::string(kHud) + "Controls/"; }
    eng::GameObject& body() const { return player()->gameObject(); }
    bool shown(const std::string& path) const {
        auto* go = object(path);
        return go && go->activeInHierarchy();
    }
    sf::LevelControllerLevelMode* level() const {
        auto* gm = sf::GameManagerLevelMode::instance.get();
        return gm ? gm->level.get() : nullptr;
    }

    // Level n of a mission from the menu's grid (paging on as a player would), every
    // level of the mission unlocked, up to the gameplay scene's first frame (or, with
    // `loadedOnly`, to the moment it has loaded, before anything in it has moved).
    void openLevel(int mission, int n, bool loadedOnly = false) {
        restartWorld();
        eng::Log::clear();
        reachMenu();
        for (int k = 1; k <= 15; ++k)
            sf::GameConfiguration::SetIntegerGameKeyValue("lvlstaus" + std::to_string(mission) + std::to_string(k), 1);
        openLevelPage(mission);
        for (int page = 0; page < (n - 1) / 8; ++page) {
            press("/Canvas/UIRoot/LevelSelectionScreen/NextButton");
            run(0.2);
        }
        press(std::string(kGrid) + "LevelButton" + std::to_string((n - 1) % 8 + 1));
        waitForGameplay();
        if (!loadedOnly) world->step(kFrame);
    }
    void startLevel(int mission, int n) {
        openLevel(mission, n);
        tap(std::string(kHud) + "Briefing/StartMissionButton");
        ASSERT_EQ(world->time().timeScale, 1.0f);
    }

    // The opponents of the active level: what stands on the characters layer with a
    // head tagged "EnemyHead", spawner templates left out.
    std::vector<eng::GameObject*> opponents() const {
        std::vector<eng::GameObject*> out;
        auto* lvl = level();
        if (!lvl) return out;
        std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& go) {
            if (!go.activeSelf()) return;
            if (go.layer() == kCharacters)
                for (auto* child : go.children())
                    if (child->compareTag("EnemyHead")) {
                        out.push_back(&go);
                        return;
                    }
            for (auto* child : go.children()) walk(*child);
        };
        walk(lvl->gameObject());
        return out;
    }
    // What an opponent does: waits at its post, walks a route, comes for the player,
    // or watches from further off than the rest (a terrorist goes by its own name).
    static std::string kindOf(eng::GameObject& foe) {
        auto* ai = foe.getComponent<sf::AI>();
        if (!ai) return foe.name();
        if (ai->huntPlayer) return "hunter";
        if (!ai->waypointGroup.empty()) return "patrol";
        return ai->attackRange > 35.0f ? "marksman" : "guard";
    }
    // Where an opponent's feet stand on the mesh, false when off it (inside or against
    // geometry, or nowhere near a floor).
    bool onMesh(eng::Vec3 feet, eng::Vec3& on) const {
        auto& nav = world->system<eng::NavigationSystem>();
        return nav.samplePosition(feet, 1.0f, on) && std::hypot(on.x - feet.x, on.z - feet.z) < 0.1f &&
               std::fabs(on.y - feet.y) < 0.6f;
    }
    // The place a point stands in: the one whose walled square (60 m across) holds it.
    std::string placeOf(eng::Vec3 p) const {
        std::string best;
        float bestD = 1e9f;
        auto consider = [&](eng::GameObject* go) {
            if (!go) return;
            const eng::Vec3 o = go->transform().position();
            float d = std::max(std::fabs(o.x - p.x), std::fabs(o.z - p.z));
            if (d < bestD) bestD = d, best = go->name();
        };
        consider(object("/Environment/Yard"));
        for (auto* place : object("/LevelMode/Places")->children()) consider(place);
        return bestD < 31.0f ? best : "nowhere";
    }
};

// Every level of both missions stands in its own place, the player at its start point,
// every opponent on the navigation mesh with a way to the player (a box's hollow inside
// bakes as floor too, but as an island), and the level's mode manager shows its place
// alone, with the chosen mission's cover.
TEST_F(LevelModeSceneTest, EachLevelStandsInItsPlaceWithEveryOpponentOnTheMesh) {
    for (int mission : {1, 2}) {
        std::set<std::string> places;
        std::set<std::string> kinds;
        std::map<int, std::size_t> counts;
        int waveLevels = 0;
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE("mission " + std::to_string(mission) + " level " + std::to_string(n));
            // Where everyone stands as the level loads, before the navigation crowd could
            // pull anyone out of a wall onto the mesh; then the first frame, in which the
            // mode manager switches the mission's cover on.
            openLevel(mission, n, /*loadedOnly=*/true);
            std::map<eng::GameObject*, eng::Vec3> authored;
            for (auto* foe : opponents()) authored[foe] = foe->transform().position();
            world->step(kFrame);
            ASSERT_EQ(activeLevels(), std::vector<int>{n - 1});
            auto* lvl = level();
            ASSERT_NE(lvl, nullptr);
            auto* start = lvl->playerStartingPosition.get();
            ASSERT_NE(start, nullptr);
            const eng::Vec3 at = body().transform().position();
            EXPECT_LT(eng::Vec3::distance(at, start->transform().position()), 0.2f);
            const std::string place = placeOf(at);
            places.insert(place);
            // Only this level's place is live, with the chosen mission's cover in it.
            for (auto* other : object("/LevelMode/Places")->children())
                EXPECT_EQ(other->activeSelf(), other->name() == place) << other->name();
            EXPECT_EQ(shown("/Environment/Yard"), place == "Yard") << "the shared yard is live in the yard alone";
            const std::string here = "/LevelMode/Places/" + place + "/Mission";
            EXPECT_TRUE(shown(here + std::to_string(mission)));
            EXPECT_FALSE(shown(here + std::to_string(3 - mission)));
            eng::Vec3 playerOn;
            ASSERT_TRUE(onMesh(at - eng::Vec3{0, 1.0f, 0}, playerOn)) << "the player starts off the mesh";

            EXPECT_FALSE(eng::Log::contains("NPC can't find Navmesh")) << "a soldier woke off the mesh";
            auto foes = opponents();
            counts[n] = foes.size();
            if (lvl->gameObject().getComponentInChildren<sf::WaveManager>()) ++waveLevels;
            ASSERT_FALSE(foes.empty());
            auto& nav = world->system<eng::NavigationSystem>();
            for (auto* foe : foes) {
                SCOPED_TRACE(foe->path());
                ASSERT_EQ(authored.count(foe), 1u);
                const eng::Vec3 p = authored[foe];
                // Still at its post: the mesh of its place came in under it.
                EXPECT_LT(std::hypot(foe->transform().position().x - p.x, foe->transform().position().z - p.z), 0.5f);
                eng::Vec3 on;
                EXPECT_TRUE(onMesh(p - eng::Vec3{0, 0.9f, 0}, on)) << "stands off the mesh at " << p.x << ", " << p.y
                                                                    << ", " << p.z;
                EXPECT_EQ(placeOf(p), place);
                eng::NavPath path = nav.calculatePath(playerOn, on);
                EXPECT_EQ(path.status, eng::NavPathStatus::Complete) << "no way from the player to it";
                kinds.insert(kindOf(*foe));
            }
            // Pickups, barrels and mines lie where a player can walk up to them.
            for (auto* go : lvl->gameObject().children()) {
                if (!go->compareTag("Usable") && go->name() != "Mine" && go->name() != "ExplosiveBarrel") continue;
                SCOPED_TRACE(go->path());
                eng::Vec3 on;
                eng::Vec3 p = go->transform().position();
                ASSERT_TRUE(nav.samplePosition({p.x, p.y - 0.3f, p.z}, 2.0f, on));
                EXPECT_LT(std::hypot(on.x - p.x, on.z - p.z), 1.2f);
                EXPECT_EQ(nav.calculatePath(playerOn, on).status, eng::NavPathStatus::Complete);
            }
        }
        EXPECT_GE(places.size(), 5u);
        EXPECT_EQ(places.count("nowhere"), 0u);
        EXPECT_EQ(kinds, (std::set<std::string>{"guard", "hunter", "marksman", "patrol", "Terrorist"}));
        EXPECT_GE(waveLevels, 3);
        // The later levels field more than the first.
        EXPECT_LT(counts[1], counts[15]);
    }
}

// Levels 1, 2, 3 and 5 show their hint when START is pressed, and each hint goes with
// the first press of the control it points at; other levels show none. Level 5 opens on
// the flashbang instructions.
TEST_F(LevelModeSceneTest, FirstLevelsHintsGoWithTheControlsTheyPointAt) {
    const std::string controls = std::string(kHud) + "Controls/";
    const std::vector<std::string> tips = {"TipFire", "TipStick", "TipRun", "TipAuto", "TipGrenade"};
    auto hintsShown = [&] {
        std::vector<std::string> out;
        for (const auto& t : tips)
            if (shown(controls + t)) out.push_back(t);
        return out;
    };

    startLevel(1, 1);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{"TipFire"});
    lift(touchDown(controls + "ShootButton"));
    EXPECT_EQ(hintsShown(), std::vector<std::string>{});

    startLevel(1, 2);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{"TipStick"});
    int finger = touchDown(controls + "Joystick");
    slide(finger, {0, 90}, 10);
    lift(finger);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{"TipRun"});
    run(5.5);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{});

    startLevel(1, 3);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{"TipAuto"});
    tap(controls + "AutoAimButton");
    EXPECT_EQ(hintsShown(), std::vector<std::string>{});

    startLevel(1, 4);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{});

    // Level 5 first explains the flashbang over the hidden controls; GOT IT brings the
    // controls back with the FLASH button, and the grenade hint waits under them.
    startLevel(1, 5);
    const std::string help = std::string(kHud) + "FlashBangInstructions";
    EXPECT_TRUE(shown(help));
    EXPECT_FALSE(shown(std::string(kHud) + "Controls"));
    tap(help + "/GotItButton");
    EXPECT_FALSE(shown(help));
    EXPECT_TRUE(shown(controls + "FlashbangButton"));
    EXPECT_GT(sf::GameManagerLevelMode::instance->flashCount, 0);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{"TipGrenade"});
    int grenade = touchDown(controls + "GrenadeButton");
    run(0.3);
    lift(grenade);
    run(0.5);
    EXPECT_EQ(hintsShown(), std::vector<std::string>{});
}

// The camp level: the bomb lying by the barracks shows PLANT BOMB once taken, the fuel
// depot makes it pressable, the press plants it and starts the countdown, and the blast
// fells the guards while the player stands clear.
TEST_F(LevelModeSceneTest, BombLevelBombIsTakenPlantedAndBlowsTheCampApart) {
    startLevel(1, 12);
    player()->invulnerable = true;
    auto* lvl = level();
    ASSERT_NE(lvl, nullptr);
    std::map<int, eng::GameObject*> marks;
    for (auto* m : lvl->gameObject().getComponentsInChildren<eng::GoalMarker>()) marks[m->order] = &m->gameObject();
    ASSERT_EQ(marks.size(), 3u) << "pickup, plant zone and the safe spot";
    const std::string bombBtn = std::string(kHud) + "Controls/BombButton";
    EXPECT_FALSE(shown(bombBtn));

    // The player walks up to the bomb (carried there: the walking is the bot's own test).
    auto walkTo = [&](eng::GameObject* target) {
        eng::Vec3 p = target->transform().position();
        body().transform().setPosition({p.x, p.y + 0.1f, p.z});
        run(0.5);
    };
    walkTo(marks[1]);
    EXPECT_FALSE(marks[1]->activeSelf()) << "the bomb is taken";
    ASSERT_TRUE(shown(bombBtn));
    EXPECT_FALSE(object(bombBtn)->getComponent<eng::Button>()->interactable);
    walkTo(marks[2]);
    EXPECT_TRUE(object(bombBtn)->getComponent<eng::Button>()->interactable);

    const int killedBefore = lvl->enemiesKilled;
    int weak = 0;
    for (auto* cd : lvl->gameObject().getComponentsInChildren<sf::CharacterDamage>())
        if (cd->gameObject().activeInHierarchy() && cd->hitPoints <= sf::MissionController::kBombBlastDamage) ++weak;
    ASSERT_GT(weak, 0) << "some guards fall to the blast";
    tap(bombBtn);
    EXPECT_FALSE(shown(bombBtn));
    ASSERT_NE(lvl->plantedBomb.get(), nullptr);
    EXPECT_TRUE(lvl->plantedBomb->activeSelf());
    walkTo(marks[3]);
    EXPECT_GT(eng::Vec3::distance(body().transform().position(), lvl->plantedBomb->transform().position()),
              sf::MissionController::kBombSafeDistance);
    ASSERT_TRUE(runUntil([&] { return eng::Log::contains("timer ran out: bomb"); }, 20.0));
    run(0.5);
    EXPECT_TRUE(lvl->bombParticles->activeSelf());
    EXPECT_GE(lvl->enemiesKilled - killedBefore, weak);
}

// A camp level's terrorists fall to the player's shots as its soldiers do: the look pad
// puts the crosshair on one's head, FIRE is held, and the kill counts toward the level,
// which counts its terrorists among its opponents.
TEST_F(LevelModeSceneTest, TerroristsFallToThePlayersShotsAndCountTowardTheLevel) {
    startLevel(1, 8);
    run(2.5);  // the weapon is drawn and ready
    player()->invulnerable = true;
    auto* lvl = level();
    ASSERT_NE(lvl, nullptr);
    auto terrorists = lvl->gameObject().getComponentsInChildren<sf::TerroristController>();
    ASSERT_EQ(terrorists.size(), 2u);
    EXPECT_EQ(static_cast<std::size_t>(lvl->totalEnemiesCount), opponents().size());
    sf::TerroristController* foe = terrorists[0];
    eng::GameObject& target = foe->gameObject();
    // The player stands a few metres before it (carried there: the walking is the bot's own test).
    const eng::Vec3 spot = target.transform().position() + target.transform().forward() * 4.0f;
    body().transform().setPosition({spot.x, spot.y + 0.2f, spot.z});
    run(0.5);
    const int killedBefore = lvl->enemiesKilled;
    const std::string fire = controls() + "ShootButton";
    // Single shots, the crosshair back on the head before each (the recoil lifts it).
    eng::Ref<eng::GameObject> alive = &target;
    for (int shot = 0; shot < 12 && alive && !foe->dead; ++shot) {
        aimAt(headOf(target), 0.5f);
        tap(fire);
        run(0.3);
    }
    ASSERT_TRUE(!alive || foe->dead) << "the terrorist survived twelve aimed shots at " << foe->Health;
    EXPECT_EQ(lvl->enemiesKilled - killedBefore, 1);
    EXPECT_GE(sf::GameManagerLevelMode::instance->headShots, 1);
}

// A wave level: the waves' soldiers come from the spawners once the warm-up has run,
// and the next wave follows when the first is dead; every one counts toward the level.
TEST_F(LevelModeSceneTest, WaveLevelSendsItsWavesOneAfterTheOther) {
    startLevel(1, 7);
    player()->invulnerable = true;
    auto* lvl = level();
    ASSERT_NE(lvl, nullptr);
    auto* waves = lvl->gameObject().getComponentInChildren<sf::WaveManager>();
    ASSERT_NE(waves, nullptr);
    ASSERT_GE(waves->waves.size(), 2u);
    auto spawned = [&] {
        int n = 0;
        for (auto* ai : world->findObjectsOfType<sf::AI>())
            if (ai->spawned && ai->gameObject().activeInHierarchy()) ++n;
        return n;
    };
    EXPECT_EQ(spawned(), 0);
    ASSERT_TRUE(runUntil([&] { return spawned() > 0; }, 20.0)) << "the first wave comes";
    EXPECT_EQ(waves->waveNumber, 1);
    const int first = waves->waves[0].NpcCounts[0];
    ASSERT_TRUE(runUntil([&] { return waves->NpcsToSpawn >= first && spawned() >= first; }, 20.0));
    const int killedBefore = lvl->enemiesKilled;
    auto* gun = &body();
    for (auto* ai : world->findObjectsOfType<sf::AI>())
        if (ai->spawned && ai->gameObject().activeInHierarchy())
            if (auto* cd = ai->getComponent<sf::CharacterDamage>())
                cd->ApplyDamage(1000.0f, {}, gun->transform().position(), gun, true, false, nullptr, 0.0f);
    EXPECT_EQ(lvl->enemiesKilled - killedBefore, first);
    ASSERT_TRUE(runUntil([&] { return waves->waveNumber == 2 && spawned() > 0; }, 25.0)) << "the second wave comes";
}

}  // namespace
}  // namespace shelltest
