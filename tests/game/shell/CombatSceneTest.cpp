// The story mission's fights on the real content, played through the HUD as a player
// plays them: the look pad turns the view, FIRE, AUTO, RELOAD and GRENADE are touches.
#include <algorithm>
#include <cmath>

#include "SceneFixture.hpp"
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

constexpr const char* kHud = "/StoryMode/HUD/";
constexpr const char* kControls = "/StoryMode/HUD/Controls/";
// What the player's eye stops at: everything but the player's own body.
constexpr std::uint32_t kSight = ~((1u << 2) | (1u << 11));

class CombatSceneTest : public SceneTest {
protected:
    eng::Input& touches() { return eng::Input::of(*world); }
    // A finger held on an element for a while, then lifted.
    void hold(const std::string& path, double seconds) {
        int id = touchDown(path);
        run(seconds);
        lift(id);
    }

    // Boot, the main menu, then a story mission at the easy difficulty through the menu's
    // buttons, up to its briefing.
    void reachStoryBriefing() {
        reachMenu();
        beforeStory();
        launchStory(true);
        world->step(kFrame);
        ASSERT_NE(gc(), nullptr);
    }
    // What the player did in the menu before starting (nothing by default).
    virtual void beforeStory() {}
    void startMission() {
        tap(std::string(kHud) + "Briefing/StartMissionButton");
        run(2.5);  // the weapon is drawn and ready
    }

    sf::GameController* gc() const { return sf::GameController::instance.get(); }
    sf::FPSPlayer* player() const { return gc() ? gc()->_fpsPlayer.get() : nullptr; }
    sf::InputControl* inputRecord() const { return player() ? player()->InputComponent.get() : nullptr; }
    sf::PlayerWeapons* inventory() const { return gc() ? gc()->playerWeapons.get() : nullptr; }
    sf::WeaponBehavior* weaponInHand() const { return inventory() ? inventory()->currentWeaponBehavior() : nullptr; }
    eng::Transform& camera() const { return player()->cameraObj->transform(); }
    std::string text(const std::string& path) const {
        auto* go = object(path);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    // The level's soldiers still standing.
    std::vector<eng::GameObject*> livingSoldiers() const {
        std::vector<eng::GameObject*> out;
        if (!gc() || !gc()->level) return out;
        for (auto& s : gc()->level->levelEnemies)
            if (auto* go = s.get(); go && go->activeInHierarchy())
                if (auto* cd = go->getComponent<sf::CharacterDamage>(); cd && cd->hitPoints > 0) out.push_back(go);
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
    static eng::GameObject* headPartOf(eng::GameObject& soldier) {
        for (auto* part : soldier.children())
            if (part->compareTag("EnemyHead")) return part;
        return nullptr;
    }
    static eng::Vec3 headOf(eng::GameObject& soldier) {
        auto* head = headPartOf(soldier);
        return head ? head->transform().position() : soldier.transform().position();
    }

    // Yaw and pitch (degrees) of a direction.
    static float yawOf(eng::Vec3 d) { return std::atan2(d.x, d.z) * 57.29578f; }
    static float pitchOf(eng::Vec3 d) { return std::asin(std::clamp(d.normalized().y, -1.0f, 1.0f)) * 57.29578f; }
    static float wrap(float a) {
        while (a > 180.0f) a -= 360.0f;
        while (a < -180.0f) a += 360.0f;
        return a;
    }

    // A finger on the look pad, clear of the buttons.
    eng::Vec2 lookPadPoint() {
        auto* rt = object(std::string(kControls) + "UI_Aim")->getComponent<eng::RectTransform>();
        eng::Rect r = rt->screenRect();
        return {r.min.x + r.size.x * 0.3f, r.min.y + r.size.y * 0.55f};
    }
    // One drag on the look pad: down, `pixels` spread over a few frames, held still while
    // the view catches up, then lifted.
    void drag(eng::Vec2 pixels) {
        eng::Vec2 at = lookPadPoint();
        int id = ++touchId_;
        touches().beginTouch(id, at);
        world->step(kFrame);
        const int steps = std::max(2, static_cast<int>(std::ceil(std::max(std::fabs(pixels.x), std::fabs(pixels.y)) / 12.0f)));
        for (int i = 0; i < steps; ++i) {
            at = at + pixels * (1.0f / static_cast<float>(steps));
            touches().moveTouch(id, at);
            world->step(kFrame);
        }
        // A resting finger trembles by less than the pad's dead band: the view settles.
        for (int i = 0; i < 40; ++i) {
            touches().moveTouch(id, at + eng::Vec2{i % 2 ? 0.05f : 0.0f, 0.0f});
            world->step(kFrame);
        }
        touches().endTouch(id, at);
        world->step(kFrame);
    }
    // Turns the view with look-pad drags until the crosshair rests on `point` (within
    // `tolerance` degrees), as a player lines up a shot. The pad's response is measured
    // on the way, so the test does not depend on the look sensitivity.
    bool aimAt(eng::Vec3 point, float tolerance = 0.3f, int maxDrags = 12) {
        for (int i = 0; i < maxDrags; ++i) {
            eng::Vec3 want = point - camera().position();
            eng::Vec3 fwd = camera().forward();
            float yawErr = wrap(yawOf(want) - yawOf(fwd));
            float pitchErr = pitchOf(want) - pitchOf(fwd);
            if (std::fabs(yawErr) < tolerance && std::fabs(pitchErr) < tolerance) return true;
            eng::Vec2 px{std::clamp(yawErr / degPerPixel_.x, -150.0f, 150.0f),
                         std::clamp(pitchErr / degPerPixel_.y, -150.0f, 150.0f)};
            // Tiny corrections still need a movement the pad takes for a drag.
            if (std::fabs(yawErr) >= tolerance && std::fabs(px.x) < 3.0f) px.x = px.x < 0 ? -3.0f : 3.0f;
            if (std::fabs(yawErr) < tolerance) px.x = 0;
            if (std::fabs(pitchErr) >= tolerance && std::fabs(px.y) < 3.0f) px.y = px.y < 0 ? -3.0f : 3.0f;
            if (std::fabs(pitchErr) < tolerance) px.y = 0;
            eng::Vec3 before = camera().forward();
            drag(px);
            eng::Vec3 after = camera().forward();
            float dYaw = wrap(yawOf(after) - yawOf(before));
            float dPitch = pitchOf(after) - pitchOf(before);
            if (std::fabs(px.x) >= 10.0f && std::fabs(dYaw) > 0.05f) degPerPixel_.x = dYaw / px.x;
            if (std::fabs(px.y) >= 10.0f && std::fabs(dPitch) > 0.05f) degPerPixel_.y = dPitch / px.y;
        }
        return false;
    }

    static float flatDistance(const eng::GameObject& a, const eng::GameObject& b) {
        eng::Vec3 d = a.transform().position() - b.transform().position();
        d.y = 0.0f;
        return d.length();
    }
    // Turns towards a spot on the ground with the look pad, then walks there with the
    // stick held forward (a straight line, so the way must be clear).
    bool walkTo(eng::Vec3 spot) {
        eng::Vec3 eye = camera().position();
        if (!aimAt({spot.x, eye.y, spot.z}, 1.0f)) return false;
        auto left = [&] {
            eng::Vec3 d = spot - player()->transform().position();
            d.y = 0.0f;
            return d.length();
        };
        int stick = touchDown(std::string(kControls) + "Joystick");
        slide(stick, {0.0f, 90.0f}, 5);
        float last = left();
        for (int f = 0; f < 60 * 20 && left() > 0.3f; ++f) {
            slide(stick, {f % 2 ? 0.01f : -0.01f, 0.0f}, 1);  // a finger never rests quite still
            if (left() > last + 0.5f) break;  // walked past it
            last = std::min(last, left());
        }
        lift(stick);
        run(0.5);
        return left() < 0.6f;
    }

    eng::Vec2 degPerPixel_{0.3f, 0.3f};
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
    // Against the south wall of the building east of the start, by its corner: the
    // soldier that comes at the start loses sight of the player there and comes round.
    ASSERT_TRUE(walkTo({9.6f, 0.0f, -18.6f}));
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
