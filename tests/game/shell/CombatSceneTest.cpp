// The story mission's fights on the real content, played through the HUD as a player
// plays them: the look pad turns the view, FIRE, AUTO, RELOAD and GRENADE are touches.
#include <algorithm>
#include <cmath>

#include "PlayFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/GrenadeObject.hpp"
#include "game/player/GunName.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace shelltest {
namespace {

class CombatSceneTest : public PlayTest {
protected:
    // The level's soldiers still standing.
    std::vector<eng::GameObject*> livingSoldiers() const {
        std::vector<eng::GameObject*> out;
        if (!gc() || !gc()->level) return out;
        for (auto* cd : gc()->level->gameObject().getComponentsInChildren<sf::CharacterDamage>())
            if (cd->hitPoints > 0) out.push_back(&cd->gameObject());
        return out;
    }
    // The nearest soldier the player can see (nothing between the eye and its body).
    eng::GameObject* nearestSoldier() const {
        eng::GameObject* best = nullptr;
        float bestD = 1e9f;
        for (auto* s : livingSoldiers()) {
            eng::RaycastHit hit;
            eng::Vec3 to = s->transform().position() - camera().position();
            if (!eng::Physics::Raycast(*world, camera().position(), to, hit, to.length() + 1.0f, kSight) ||
                !hit.gameObject || (hit.gameObject != s && !hit.gameObject->isChildOf(s)))
                continue;
            float d = eng::Vec3::distance(s->transform().position(), camera().position());
            if (d < bestD) bestD = d, best = s;
        }
        return best;
    }
};

// A player aims at a soldier's head with the look pad and fires with FIRE: the soldier
// dies, the kill and the head shot count, and the HUD's ammunition shows the gun in hand.
// Then one tap on AUTO switches automatic fire on, and the next soldier dies with
// the crosshair simply resting on it.
TEST_F(CombatSceneTest, AimedShotsKillASoldierAndAutoFireKillsTheNext) {
    reachStoryBriefing();
    startMission();
    ASSERT_EQ(sf::GameConfiguration::GetStringGameKeyValue("isManualShoot"), "YES");
    const std::string fire = std::string(kControls) + "ShootButton";
    const std::string ammoText = std::string(kControls) + "BulletInfo";
    auto* level = gc()->level.get();
    ASSERT_NE(level, nullptr);

    eng::Ref<eng::GameObject> first = nearestSoldier();
    ASSERT_TRUE(first);
    // The crosshair on the head meets the head part first, not the body around it.
    ASSERT_TRUE(aimAt(headOf(*first)));
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast(*world, camera().position(), camera().forward(), hit, 200.0f, kSight));
    EXPECT_EQ(hit.gameObject, headPartOf(*first)) << (hit.gameObject ? hit.gameObject->path() : "nothing");

    for (int burst = 0; burst < 10 && first; ++burst) {
        aimAt(headOf(*first));
        hold(fire, 0.3);
    }
    EXPECT_FALSE(first) << "the soldier survived ten aimed bursts";
    EXPECT_EQ(level->enemiesKilled, 1);
    EXPECT_GE(gc()->headShots, 1);

    // The HUD shows the AK's magazine and reserve, and the figures beside them.
    auto* gun = weaponInHand();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->gameObject().name(), "AK47");
    EXPECT_LT(gun->bulletsLeft, gun->bulletsPerClip);
    auto shown = [&] { return std::to_string(gun->bulletsLeft) + " / " + std::to_string(gun->ammo); };
    EXPECT_EQ(text(ammoText), shown());
    EXPECT_EQ(text(std::string(kControls) + "AmmoLeft"), std::to_string(gun->ammo));
    EXPECT_EQ(text(std::string(kControls) + "AmmoTotal"), std::to_string(gun->maxAmmo));
    const int reserve = gun->ammo;
    tap(std::string(kControls) + "ReloadButton");
    ASSERT_TRUE(runUntil([&] { return gun->bulletsLeft == gun->bulletsPerClip; }, 5.0));
    run(2 * kFrame);  // the gun reports the new figures, the HUD shows them
    EXPECT_LT(gun->ammo, reserve);
    EXPECT_EQ(text(ammoText), shown());
    EXPECT_EQ(text(std::string(kControls) + "AmmoLeft"), std::to_string(gun->ammo));

    // One tap on AUTO: automatic fire on, the FIRE button away.
    tap(std::string(kControls) + "AutoAimButton");
    EXPECT_EQ(sf::GameConfiguration::GetStringGameKeyValue("isManualShoot"), "NO");
    EXPECT_FALSE(object(fire)->activeSelf());

    // The shots were heard: another soldier comes into sight.
    eng::Ref<eng::GameObject> second;
    ASSERT_TRUE(runUntil([&] { return bool(second = nearestSoldier()); }, 20.0));
    // No finger on FIRE from here on: the sight alone pulls the trigger.
    auto* in = inputRecord();
    const int rounds = gun->bulletsLeft + gun->ammo;
    for (int look = 0; look < 20 && second; ++look) {
        aimAt(second->transform().position());
        run(0.4);
    }
    EXPECT_LT(gun->bulletsLeft + gun->ammo, rounds) << "the crosshair on a soldier never fired the gun";
    EXPECT_FALSE(second) << "automatic fire did not kill the soldier in sight";
    EXPECT_EQ(level->enemiesKilled, 2);

    // Off the soldiers (the sky), the trigger lets go at once.
    aimAt(camera().position() + eng::Vec3{0, 40, 30}, 2.0f);
    world->step(kFrame);
    EXPECT_FALSE(in->fireHold);

    // A second tap switches back to the FIRE button.
    tap(std::string(kControls) + "AutoAimButton");
    EXPECT_EQ(sf::GameConfiguration::GetStringGameKeyValue("isManualShoot"), "YES");
    EXPECT_TRUE(object(fire)->activeSelf());
}

// A pack bought in the menu leaves its bonus for the next mission: the AK and the
// sniper each get their own. The inventory order the bonus goes by is pinned for both
// player rigs: slot 1 the sniper, 2 the AK, 7 the grenade.
class PackBonusSceneTest : public CombatSceneTest {
protected:
    void beforeStory() override {
        // What a pack purchase writes (the menu has already cleared the last mission's).
        prefs().setInt("AK47Ammo", 40);
        prefs().setInt("SniperAmmo", 7);
    }
};

TEST_F(PackBonusSceneTest, EachGunGetsItsOwnBonusAndTheSlotsAreTheOnesTheRulesUse) {
    auto checkRig = [&](const char* rig) {
        auto* holder = object(std::string(rig) + "/Main Camera/WeaponPivot/GunSway/Weapons");
        ASSERT_NE(holder, nullptr) << rig;
        auto* inv = holder->getComponent<sf::PlayerWeapons>();
        ASSERT_NE(inv, nullptr) << rig;
        ASSERT_EQ(inv->weaponOrder.size(), 8u) << rig;
        auto slot = [&](int i) { return inv->weaponOrder[static_cast<std::size_t>(i)]->getComponent<sf::WeaponBehavior>(); };
        EXPECT_EQ(slot(1)->gunType, sf::GunName::sniper) << rig;
        EXPECT_EQ(slot(1)->weaponKey, "sniper") << rig;
        EXPECT_EQ(slot(2)->gunType, sf::GunName::ak47) << rig;
        EXPECT_EQ(slot(7)->gunNumber, 7) << rig;
        EXPECT_EQ(slot(7)->weaponKey, "grenade") << rig;
        ASSERT_EQ(inv->grenadeOrder.size(), 1u) << rig;
        EXPECT_EQ(inv->grenadeOrder[0].get(), inv->weaponOrder[7].get()) << rig;
    };
    reachStoryBriefing();
    checkRig("/StoryMode");
    auto* inv = inventory();
    auto* sniper = inv->weaponAt(1);
    auto* ak = inv->weaponAt(2);
    ASSERT_TRUE(sniper && ak);
    EXPECT_EQ(sniper->weaponNumber, 1);
    EXPECT_EQ(ak->weaponNumber, 2);
    const int akReserve = 150;  // the AK's reserve in the scene

    startMission();
    EXPECT_EQ(weaponInHand(), ak);
    EXPECT_EQ(ak->ammo, akReserve + 40);
    run(2 * kFrame);
    EXPECT_EQ(text(std::string(kControls) + "AmmoLeft"), std::to_string(akReserve + 40));

    // The level-mode rig, loaded with its own part.
    sf::GameConfiguration::SetIntegerGameKeyValue("typee", 1);
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(2));
    checkRig("/LevelMode");
}

// GRENADE then FIRE throws a grenade: it flies from the pool, goes off when its fuse
// runs out, shows the explosion there and hurts whoever is in the open within 7 units,
// the thrower included, by 200 x (1 - distance / 7).
TEST_F(CombatSceneTest, AThrownGrenadeFliesAndGoesOffOnItsFuseHurtingTheThrower) {
    reachStoryBriefing();
    startMission();
    // The soldier that comes at the start first, so only the grenade hurts the player.
    eng::Ref<eng::GameObject> soldier = nearestSoldier();
    ASSERT_TRUE(soldier);
    for (int burst = 0; burst < 10 && soldier; ++burst) {
        aimAt(headOf(*soldier));
        hold(std::string(kControls) + "ShootButton", 0.3);
    }
    ASSERT_FALSE(soldier);
    run(3.0);

    auto* effects = object("/Effects");
    auto* pool = effects->getComponent<sf::KelObjectPool>();
    auto* blastFx = object("/Effects/Explosion")->getComponent<eng::ParticleSystem>();
    ASSERT_TRUE(pool && blastFx);
    auto* grenades = inventory()->weaponAt(7);
    ASSERT_NE(grenades, nullptr);
    const int carried = grenades->ammo;
    ASSERT_GT(carried, 0);

    aimAt(camera().position() + eng::Vec3{0.5f, -1.9f, 2.5f}, 1.0f);  // at the ground just ahead
    tap(std::string(kControls) + "GrenadeButton");
    run(1.0);  // the grenade is drawn and pulled
    EXPECT_EQ(inventory()->currentWeapon, 7);
    tap(std::string(kControls) + "ShootButton");
    ASSERT_EQ(pool->activeCount(1), 1) << "no grenade left the hand";
    eng::GameObject* thrown = nullptr;
    for (auto* c : effects->children())
        if (c->activeSelf() && c->getComponent<sf::GrenadeObject>()) thrown = c;
    ASSERT_NE(thrown, nullptr);
    auto* fuse = thrown->getComponent<sf::GrenadeObject>();
    auto* bomb = thrown->getComponent<sf::ExplosiveObject>();
    EXPECT_EQ(grenades->ammo, carried - 1);
    EXPECT_EQ(text(std::string(kControls) + "GrenadeCount"), std::to_string(carried - 1));
    const eng::Vec3 from = thrown->transform().position();
    const double goesOff = fuse->startTime + fuse->fuseTimeAmt + bomb->damageDelay;

    // It flies and lands; nothing happens before the fuse and the blast delay are over.
    const int emitted = blastFx->totalEmitted();
    float hpBefore = player()->hitPoints;
    float distance = 0.0f;
    while (!bomb->audioPlayed && world->time().time() < goesOff + 1.0) {
        hpBefore = player()->hitPoints;
        distance = eng::Vec3::distance(thrown->transform().position(), player()->transform().position());
        world->step(kFrame);
    }
    ASSERT_TRUE(bomb->audioPlayed) << "the grenade never went off";
    EXPECT_NEAR(world->time().time(), goesOff, 2 * kFrame);
    EXPECT_GT(eng::Vec3::distance(thrown->transform().position(), from), 1.0f);
    EXPECT_GT(blastFx->totalEmitted(), emitted);
    EXPECT_LT(eng::Vec3::distance(object("/Effects/Explosion")->transform().position(), thrown->transform().position()),
              0.5f);
    ASSERT_LT(distance, 7.0f);
    EXPECT_NEAR(hpBefore - player()->hitPoints, 200.0f * (1.0f - distance / 7.0f), 1.0f);
    // Spent, it goes back to the pool for the next throw.
    EXPECT_TRUE(runUntil([&] { return pool->activeCount(1) == 0; }, 5.0));
}

// A soldier that loses sight of the player behind a building runs to where the player
// stands. It must stop short of him, not walk on into the camera.
TEST_F(CombatSceneTest, ASoldierRunningToAHiddenPlayerStopsShortOfHim) {
    reachStoryBriefing();
    startMission();
    // Against the back of the truck west of the start on the gate road: the gate guards
    // that come at the start lose sight of the player there and come round it.
    ASSERT_TRUE(walkTo({-7.5f, 0.0f, 83.4f}));
    aimAt(camera().position() + eng::Vec3{0, 10, 10}, 3.0f);
    hold(std::string(kControls) + "ShootButton", 0.2);  // and is heard

    float closest = 1e9f;
    for (int f = 0; f < 60 * 15; ++f) {
        world->step(kFrame);
        for (auto* s : livingSoldiers()) closest = std::min(closest, flatDistance(*s, player()->gameObject()));
    }
    EXPECT_LT(closest, 6.0f) << "no soldier came for the player";
    // Two bodies side by side are 0.8 apart; the soldier keeps a step more than that.
    EXPECT_GE(closest, 1.5f) << "a soldier walked into the player's view";
}

}  // namespace
}  // namespace shelltest
