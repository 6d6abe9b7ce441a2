// The three pickups: weapons (new or as one more magazine), ammunition (grenades
// included) and health or the radar objective item, taken through "PickUpItem".
#include <initializer_list>
#include <string>
#include <vector>

#include "common/CaseName.hpp"
#include "engine/core/Reflect.hpp"
#include "game/player/AmmoPickup.hpp"
#include "game/player/HealthPickup.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/WeaponPickup.hpp"
#include "tests/game/player/PlayerWeaponsFixture.hpp"

namespace {

using invtest::keyOf;
using sf::GameConfiguration;

// Drives the three pickup kinds through the same message the player's use action sends, then
// checks the inventory, saved keys, sounds and the pickup's own fate. A test marks weapons as
// owned in the saved settings, builds the player, begins the inventory and lets it settle, in that
// order, because ownership is read from the saved keys during setup. It then creates a pickup and
// taps its child collider, from which the message climbs to the component. Checking whether a
// pickup is gone also steps the world a frame, so destruction has finished by the time the answer
// is given.
class WeaponPickupTest : public invtest::PlayerWeaponsFixture {
public:
    // Slots 1 (backup) and 2 owned, slot 2 drawn, past the first two seconds.
    void standardPlayer(int slots = 5) {
        own(1);
        own(2);
        buildPlayer(slots);
        // This has to come between buildPlayer and begin: the inventory sets itself up when begin
        // switches its holder on, and it needs the starting slot by then.
        inv->firstWeapon = 2;
        begin();
        settle();
    }
    sf::WeaponPickup& weaponPickup(int slot) {
        auto& p = makePickup<sf::WeaponPickup>("Pickup" + std::to_string(slot));
        // The object and the number name the same slot. The index is unchecked, so slot must be
        // below the count given to buildPlayer, which is 0 to 4 for the standard player.
        p.weaponObj = inv->weaponOrder[static_cast<std::size_t>(slot)];
        p.weaponNumber = slot;
        p.pickupSound = "pickup";
        p.fullSound = "full";
        return p;
    }
};
class AmmoPickupTest : public WeaponPickupTest {};
class HealthPickupTest : public WeaponPickupTest {};

struct OwnedWeaponTakesOneMagazineCase {
    const char* what;
    int ammo, maxAmmo, clip;
    bool removeOnUse;
    float meleeSwingDelay;
    int expectAmmo;
    bool removed;
};
// With 30 rounds a magazine, 900 becomes 930, while 995 would reach 1025 and stops at 999. The
// last three rows give nothing: the weapon is full, the pickup is one that stays, or the weapon
// has a melee swing delay. A refused pickup plays the full sound and remains.
const OwnedWeaponTakesOneMagazineCase kOwnedWeaponTakesOneMagazineCases[] = {
    {"room for a magazine", 900, 999, 30, true, 0, 930, true},
    {"capped at the maximum", 995, 999, 30, true, 0, 999, true},
    {"full", 999, 999, 30, true, 0, 999, false},
    {"pickup that stays", 100, 999, 30, false, 0, 100, false},
    {"melee weapon", 100, 999, 30, true, 0.4f, 100, false},
};
class OwnedWeaponTakesOneMagazine : public WeaponPickupTest,
                                    public ::testing::WithParamInterface<OwnedWeaponTakesOneMagazineCase> {};

TEST_P(OwnedWeaponTakesOneMagazine, EachCase) {
    const OwnedWeaponTakesOneMagazineCase& c = GetParam();
    standardPlayer();
    auto* w = weapons[2];
    w->ammo = c.ammo;
    w->maxAmmo = c.maxAmmo;
    w->bulletsPerClip = c.clip;
    w->meleeSwingDelay = c.meleeSwingDelay;
    auto& p = weaponPickup(2);
    p.removeOnUse = c.removeOnUse;
    // This reference empties when the object is destroyed, so it can be asked about afterwards,
    // whereas p would dangle.
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_EQ(w->ammo, c.expectAmmo);
    EXPECT_EQ(started("pickup"), c.removed ? 1 : 0);
    EXPECT_EQ(started("full"), c.removed ? 0 : 1);
    EXPECT_EQ(gone(obj), c.removed);
    EXPECT_EQ(inv->currentWeapon, 2);
}
INSTANTIATE_TEST_SUITE_P(WeaponPickupTest, OwnedWeaponTakesOneMagazine, ::testing::ValuesIn(kOwnedWeaponTakesOneMagazineCases),
                         testsupport::caseName<OwnedWeaponTakesOneMagazineCase>(&OwnedWeaponTakesOneMagazineCase::what));

TEST_F(WeaponPickupTest, NewWeaponIsSavedOwnedAndDrawnAndStaysOwnedNextMission) {
    standardPlayer();
    // The saved count starts at 5 and gains one magazine of 30, giving the 35 checked below.
    GameConfiguration::SetIntegerGameKeyValue("ak_ammo", 5);
    weapons[3]->bulletsPerClip = 30;
    auto& p = weaponPickup(3);
    p.weaponKey = keyOf(3);
    p.weaponAmoKey = "ak_ammo";
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);

    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue(keyOf(3)), "equipped");
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("ak_ammo"), 35);
    EXPECT_TRUE(weapons[3]->haveWeapon);
    EXPECT_FALSE(weapons[3]->dropWillDupe);
    // Slots 1, 2 and 3 are now owned, yet the total is 2, because the backup weapon in slot 1 is
    // not counted.
    EXPECT_EQ(inv->totalWeapons, 2);
    const eng::AudioVoice* v = lastVoice("pickup");
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->volume, 0.75f);
    EXPECT_FLOAT_EQ(v->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(v->minDistance, 1.0f);
    EXPECT_FLOAT_EQ(v->maxDistance, 500.0f);
    // The voice plays where the pickup lay, at the default z of 3 from makePickup, and not at the
    // player.
    EXPECT_NEAR(v->position.z, 3.0f, 1e-5);
    EXPECT_TRUE(gone(obj));
    // Taking the weapon only starts the switch. The new slot becomes the current and saved weapon
    // after a short run.
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 3);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("playerWeapon"), 3);

    // The saved settings outlive the world, so slot 3 is owned again here without a call to own().
    // All earlier object pointers are dead from this point, and buildPlayer replaces the fixture's
    // own.
    restartWorld();
    buildPlayer(5);
    inv->firstWeapon = 3;
    begin();
    EXPECT_TRUE(weapons[3]->haveWeapon);
    EXPECT_EQ(inv->currentWeapon, 3);
}

TEST_F(WeaponPickupTest, EmptyPickupKeysFallBackToWeaponKeys) {
    standardPlayer();
    weapons[4]->weaponAmoKey = "mp5Ammo";
    weapons[4]->bulletsPerClip = 25;
    // The pickup's own keys are left unset, so ownership and ammunition are saved under the keys
    // held by the weapon in slot 4. Its ammunition key starts at 0 and ends at one magazine, 25.
    auto& p = weaponPickup(4);
    tap(p);
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue(keyOf(4)), "equipped");
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("mp5Ammo"), 25);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("playerWeapon"), 4);
}

struct FullInventoryTradesAWeaponCase {
    const char* what;
    int current;
    bool newCounts;
    int expectDropped;  // -1: nothing dropped
};
// With slot 3 in hand, slot 3 is traded. With the backup in hand, the backup is kept and the
// search settles on slot 2. A new weapon that does not add to the total needs no trade at all.
const FullInventoryTradesAWeaponCase kFullInventoryTradesAWeaponCases[] = {
    {"weapon in hand goes", 3, true, 3},
    {"backup in hand: first droppable goes", 1, true, 2},
    {"new weapon that does not count", 3, false, -1},
};
class FullInventoryTradesAWeapon : public WeaponPickupTest,
                                   public ::testing::WithParamInterface<FullInventoryTradesAWeaponCase> {};

TEST_P(FullInventoryTradesAWeapon, EachCase) {
    const FullInventoryTradesAWeaponCase& c = GetParam();
    own(1);
    own(2);
    own(3);
    buildPlayer(5);
    // Slots 2 and 3 fill this limit exactly, since the backup in slot 1 does not count towards it.
    inv->maxWeapons = 2;
    inv->firstWeapon = c.current;
    begin();
    settle();
    ASSERT_EQ(inv->totalWeapons, 2);
    weapons[4]->addsToTotalWeaps = c.newCounts;
    auto& p = weaponPickup(4);
    // No slot has this number, so finding it unchanged afterwards proves that the pickup never
    // wrote a dropped slot.
    p.weaponToDrop = -7;
    tap(p);
    for (int s : {2, 3}) EXPECT_EQ(weapons[static_cast<std::size_t>(s)]->haveWeapon, s != c.expectDropped) << s;
    EXPECT_EQ(p.weaponToDrop, c.expectDropped < 0 ? -7 : c.expectDropped);
    EXPECT_TRUE(weapons[4]->haveWeapon);
    EXPECT_EQ(inv->totalWeapons, 2);  // one traded in, or the new one does not count
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, 4);
}
INSTANTIATE_TEST_SUITE_P(WeaponPickupTest, FullInventoryTradesAWeapon, ::testing::ValuesIn(kFullInventoryTradesAWeaponCases),
                         testsupport::caseName<FullInventoryTradesAWeaponCase>(&FullInventoryTradesAWeaponCase::what));

TEST_F(WeaponPickupTest, PickupThatStaysGivesWeaponAndRemains) {
    standardPlayer();
    auto& p = weaponPickup(3);
    p.removeOnUse = false;
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_TRUE(weapons[3]->haveWeapon);
    // Because this pickup stays in the world, the weapon is marked so that dropping it would make
    // a duplicate. The removed pickup in the earlier test leaves the flag false.
    EXPECT_TRUE(weapons[3]->dropWillDupe);
    EXPECT_FALSE(gone(obj));
}

TEST_F(WeaponPickupTest, WeaponByNumberWhenNoObjectIsGiven) {
    standardPlayer();
    auto& p = weaponPickup(3);
    // With no object given, the slot number set by weaponPickup is all that identifies the weapon.
    p.weaponObj = nullptr;
    tap(p);
    EXPECT_TRUE(weapons[3]->haveWeapon);
}

TEST_F(WeaponPickupTest, MissingInventoryOrWeaponIsLoggedAndChangesNothing) {
    standardPlayer();
    auto& p = weaponPickup(3);
    p.weaponObj = nullptr;
    p.weaponNumber = 42;
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_TRUE(eng::Log::contains("weapon 42 is not in the inventory"));
    EXPECT_FALSE(gone(obj));

    world->destroy(holder);
    // The destroy is only queued until a frame runs. The second pickup is made after it, so it
    // meets a world with no inventory.
    world->step(invtest::kFrame);
    auto& q = makePickup<sf::WeaponPickup>("Orphan");
    tap(q);
    EXPECT_TRUE(eng::Log::contains("Orphan\": no weapon inventory"));
    EXPECT_EQ(started("pickup") + started("full"), 0);
}

// ---- ammunition ------------------------------------------------------------

struct AddsAmmunitionUpToTheMaximumCase {
    const char* what;
    int ammo, add;
    bool removeOnUse;
    int poolIndex;
    int expectAmmo;
    int expectSaved;
    const char* sound;
    const char* after;  // "destroyed", "parked" (inactive), "stays"
};
// The saved count grows by the full amount even when the carried ammunition is capped: 990 + 20
// stops at 999, yet 20 is saved. A full weapon saves nothing. Unlike a weapon pickup, one that
// stays still gives its ammunition. A pool index of 0 means the pickup is destroyed, and a higher
// one that it is switched off.
const AddsAmmunitionUpToTheMaximumCase kAddsAmmunitionUpToTheMaximumCases[] = {
    {"room", 10, 20, true, 0, 30, 20, "pickup", "destroyed"},
    {"capped", 990, 20, true, 0, 999, 20, "pickup", "destroyed"},
    {"full", 999, 20, true, 0, 999, 0, "full", "stays"},
    {"pooled", 10, 5, true, 2, 15, 5, "pickup", "parked"},
    {"stays", 10, 5, false, 0, 15, 5, "pickup", "stays"},
};
class AddsAmmunitionUpToTheMaximum : public AmmoPickupTest,
                                     public ::testing::WithParamInterface<AddsAmmunitionUpToTheMaximumCase> {};

TEST_P(AddsAmmunitionUpToTheMaximum, EachCase) {
    const AddsAmmunitionUpToTheMaximumCase& c = GetParam();
    standardPlayer();
    weapons[2]->ammo = c.ammo;
    auto& p = makePickup<sf::AmmoPickup>("Ammo");
    p.weaponNumber = 2;
    p.ammoToAdd = c.add;
    p.removeOnUse = c.removeOnUse;
    p.objectPoolIndex = c.poolIndex;
    p.amoKey = "AK47Ammo";
    p.pickupSound = "pickup";
    p.fullSound = "full";
    // One frame lets the pickup's start run, which is when it looks up its weapon.
    world->step(invtest::kFrame);
    EXPECT_EQ(p.WeaponBehaviorComponent.get(), weapons[2]);  // found at start
    EXPECT_EQ(p.weaponObj.get(), inv->weaponOrder[2].get());
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_EQ(weapons[2]->ammo, c.expectAmmo);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("AK47Ammo"), c.expectSaved);
    EXPECT_EQ(started(c.sound), 1);
    EXPECT_EQ(started("pickup") + started("full"), 1);
    const std::string after = c.after;
    EXPECT_EQ(gone(obj), after == "destroyed");
    // A destroyed pickup leaves the reference empty, so only a surviving one can be asked whether
    // it is active.
    if (obj) {
        EXPECT_EQ(obj->activeSelf(), after == "stays");
    }
}
INSTANTIATE_TEST_SUITE_P(AmmoPickupTest, AddsAmmunitionUpToTheMaximum, ::testing::ValuesIn(kAddsAmmunitionUpToTheMaximumCases),
                         testsupport::caseName<AddsAmmunitionUpToTheMaximumCase>(&AddsAmmunitionUpToTheMaximumCase::what));

TEST_F(AmmoPickupTest, GrenadesGiveTheGrenadeWeaponMagazinesDoNot) {
    own(1);
    buildPlayer(3);
    // The throwable is added after slots 0 to 2, so it becomes slot 3, with no ammunition and not
    // owned.
    int g = addGrenade(0, false);
    weapons[static_cast<std::size_t>(g)]->cycleSelect = true;
    inv->firstWeapon = 1;
    begin();
    settle();

    auto& gren = makePickup<sf::AmmoPickup>("Grenades");
    gren.weaponNumber = g;
    gren.ammoToAdd = 3;
    auto& mags = makePickup<sf::AmmoPickup>("Mags");
    mags.weaponNumber = 2;  // a magazine weapon the player does not own
    world->step(invtest::kFrame);
    const int magAmmo = weapons[2]->ammo;

    tap(mags);
    EXPECT_FALSE(weapons[2]->haveWeapon);
    // The amount was left at its default of 1. Ammunition is added even though the weapon is not
    // owned, but ownership does not follow as it does for the grenades.
    EXPECT_EQ(weapons[2]->ammo, magAmmo + 1);

    tap(gren);
    EXPECT_TRUE(weapons[static_cast<std::size_t>(g)]->haveWeapon);
    EXPECT_EQ(weapons[static_cast<std::size_t>(g)]->ammo, 3);
    run(0.25);
    EXPECT_EQ(inv->currentWeapon, g);
}

TEST_F(AmmoPickupTest, PickupCreatedBeforeInventoryFindsItsWeaponWhenTaken) {
    auto& p = makePickup<sf::AmmoPickup>("Early");
    p.weaponNumber = 2;
    world->step(invtest::kFrame);  // its start: no inventory yet
    EXPECT_FALSE(p.WeaponBehaviorComponent);
    // The pickup's start has already run without finding a weapon and will not run again, so the
    // tap itself has to repeat the lookup.
    standardPlayer();
    weapons[2]->ammo = 10;
    tap(p);
    EXPECT_EQ(weapons[2]->ammo, 11);
}

TEST_F(AmmoPickupTest, APooledPickupGoesBackToTheSharedPool) {
    standardPlayer();
    // The shell only fills pool 0. The ammunition box has to use index 1, since an index of 0
    // marks a pickup that is destroyed instead of returned.
    auto& shell = world->createObject("Shell");
    shell.setActive(false);
    auto& box = world->createObject("AmmoBox");
    box.setTag("Usable");
    world->createObject("Collider", &box);
    auto& tmpl = box.addComponent<sf::AmmoPickup>();
    tmpl.weaponNumber = 2;
    tmpl.ammoToAdd = 5;
    tmpl.objectPoolIndex = 1;
    box.setActive(false);
    auto& poolObj = world->createObject("Pool");
    // The pool object stays off while its list is filled, because it creates its copies and
    // registers itself when it is switched on.
    poolObj.setActive(false);
    auto& pool = poolObj.addComponent<sf::KelObjectPool>();
    pool.pools = {{&shell, 1}, {&box, 1}};
    poolObj.setActive(true);
    ASSERT_EQ(sf::KelObjectPool::instance.get(), &pool);

    eng::GameObject* copy = pool.SpawnPooledObj(1, {0, 0, 3}, eng::Quat::identity());
    ASSERT_NE(copy, nullptr);
    world->step(invtest::kFrame);
    weapons[2]->ammo = 10;
    tap(*copy->getComponent<sf::AmmoPickup>());
    EXPECT_EQ(weapons[2]->ammo, 15);
    EXPECT_EQ(pool.activeCount(1), 0) << "back in its pool";
    EXPECT_EQ(pool.instanceCount(1), 1) << "and never destroyed";
    EXPECT_NE(pool.SpawnPooledObj(1, {0, 0, 3}, eng::Quat::identity()), nullptr) << "ready for reuse";
    // Still one instance after the second spawn, so the returned copy was handed out again and the
    // pool did not grow.
    EXPECT_EQ(pool.instanceCount(1), 1);
    // The instance is static and shared by the whole process, so it is cleared before this test's
    // world goes away.
    sf::KelObjectPool::instance.reset();
}

TEST_F(AmmoPickupTest, UnknownWeaponIsLogged) {
    standardPlayer();
    auto& p = makePickup<sf::AmmoPickup>("Stray");
    p.weaponNumber = 12;
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_TRUE(eng::Log::contains("weapon 12 is not in the inventory"));
    EXPECT_FALSE(gone(obj));
}

// ---- health and radar --------------------------------------------------------

TEST_F(HealthPickupTest, FullHealthLeavesPickupInTheWorld) {
    standardPlayer();
    auto& p = makePickup<sf::HealthPickup>("Medkit");
    p.pickupSound = "pickup";
    p.fullSound = "full";
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    vitals->hitPoints = vitals->maximumHitPoints;
    tap(p);
    EXPECT_EQ(started("full"), 1);
    EXPECT_EQ(started("pickup"), 0);
    EXPECT_FALSE(gone(obj));
}

struct HurtPlayerUsesItUpCase {
    const char* what;
    bool removeOnUse;
};
const HurtPlayerUsesItUpCase kHurtPlayerUsesItUpCases[] = {
    HurtPlayerUsesItUpCase{"removed", true}, HurtPlayerUsesItUpCase{"stays", false}
};
class HurtPlayerUsesItUp : public HealthPickupTest,
                           public ::testing::WithParamInterface<HurtPlayerUsesItUpCase> {};

TEST_P(HurtPlayerUsesItUp, EachCase) {
    const HurtPlayerUsesItUpCase& c = GetParam();
    standardPlayer();
    auto& p = makePickup<sf::HealthPickup>("Medkit");
    p.pickupSound = "pickup";
    p.fullSound = "full";
    p.removeOnUse = c.removeOnUse;
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    vitals->hitPoints = 60;
    tap(p);
    // The pickup sound plays in both cases, so a medkit that stays has still been used and not
    // refused.
    EXPECT_EQ(started("pickup"), 1);
    EXPECT_EQ(started("full"), 0);
    EXPECT_EQ(gone(obj), c.removeOnUse);
}
INSTANTIATE_TEST_SUITE_P(HealthPickupTest, HurtPlayerUsesItUp, ::testing::ValuesIn(kHurtPlayerUsesItUpCases),
                         testsupport::caseName<HurtPlayerUsesItUpCase>(&HurtPlayerUsesItUpCase::what));

TEST_F(HealthPickupTest, RadarItemIsSavedAndTakenAtAnyHealth) {
    standardPlayer();
    auto& p = makePickup<sf::HealthPickup>("Radar");
    p.isRadar = true;
    p.objectiveIndex = 2;
    p.pickupSound = "pickup";
    p.fullSound = "full";
    auto& glow = world->createObject("Glow", &p.gameObject());
    p.particle = &glow;
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    tap(p);
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("radar"), "equipped");
    // The glow is a child of the pickup and is destroyed along with it, so it must be read before
    // gone() steps the frame.
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_EQ(started("pickup"), 1);
    EXPECT_EQ(started("full"), 0);
    EXPECT_TRUE(gone(obj));
}

TEST_F(HealthPickupTest, SceneChecksNameBadValuesOfEveryPickup) {
    auto& h = makePickup<sf::HealthPickup>("Medkit");
    auto& a = makePickup<sf::AmmoPickup>("Ammo");
    auto& w = makePickup<sf::WeaponPickup>("Gun");
    // All three pass with their default values, so each message below comes from the field changed
    // here.
    for (eng::Component* c : std::initializer_list<eng::Component*>{&h, &a, &w})
        EXPECT_TRUE(c->typeInfo().validate(*c).empty()) << c->typeInfo().name;
    h.healthToAdd = -25;
    a.ammoToAdd = -1;
    a.objectPoolIndex = -2;
    w.weaponNumber = -1;
    EXPECT_EQ(h.typeInfo().validate(h), std::vector<std::string>{"healthToAdd must not be negative"});
    // Both faults are reported in one pass, and the comparison also fixes their order.
    EXPECT_EQ(a.typeInfo().validate(a),
              (std::vector<std::string>{"ammoToAdd must not be negative", "objectPoolIndex must not be negative"}));
    EXPECT_EQ(w.typeInfo().validate(w), std::vector<std::string>{"weaponNumber must not be negative"});
}

TEST_F(HealthPickupTest, NoPlayerIsLogged) {
    auto& p = makePickup<sf::HealthPickup>("Medkit");
    eng::Ref<eng::GameObject> obj = &p.gameObject();
    // Called directly with no player object, and no player was built in this world either, so the
    // pickup has nobody to heal and must remain.
    p.PickUpItem(nullptr);
    EXPECT_TRUE(eng::Log::contains("Medkit\": no player to heal"));
    EXPECT_FALSE(gone(obj));
}

}  // namespace
