/*
 * Checks the settings holder and its static key accessors against the saved store. A holder does
 * its start-up work as soon as it is added: it registers as the instance if there is none, writes
 * the defaults if the store has not been set up yet, and resets two keys on each start. The store
 * outlives a world, so a later start is acted out by restartWorld() and a new holder, with the
 * player's changes written in between.
 */
#include <limits>

#include "ShellFixture.hpp"
#include "game/shell/GameConfiguration.hpp"

using sf::GameConfiguration;

namespace shelltest {
namespace {

class GameConfigurationTest : public ShellTest {
protected:
    // The world is not loading here, so the holder's start-up writes are done by the time
    // addComponent() returns and a test can check them at once.
    GameConfiguration& makeHolder(const char* name = "GameConfiguration") {
        return world->createObject(name).addComponent<GameConfiguration>();
    }
};

TEST_F(GameConfigurationTest, KeyFieldsHoldTheStoredKeyTexts) {
    // Saved data depends on these exact texts, misspellings included.
    const std::pair<const std::string&, const char*> table[] = {
        {GameConfiguration::levelSelected, "lvlSelected"}, {GameConfiguration::difficultyKey, "difficulty"},
        {GameConfiguration::levelstatus, "lvlstaus"},      {GameConfiguration::missionNum, "mss_num"},
        {GameConfiguration::grenadeAmo, "grenadeAmo"},     {GameConfiguration::inv_count, "inv_count"},
        {GameConfiguration::pistolAmo, "pistolAmo"},       {GameConfiguration::akSkin, "akSkin"},
        {GameConfiguration::smgAmo, "smgAmo"},             {GameConfiguration::sniperSkin, "snipSkin"},
        {GameConfiguration::sniperAmo, "sniperAmo"},       {GameConfiguration::shotgunSkin, "shotgunskin"},
        {GameConfiguration::PlayerHealth, "health"},       {GameConfiguration::radarKey, "radar"},
        {GameConfiguration::ak47Amo, "AK47Ammo"},          {GameConfiguration::pistolKey, "pistol"},
        {GameConfiguration::sniperAmmo, "SniperAmmo"},     {GameConfiguration::SMGKey, "smg"},
        {GameConfiguration::mp5, "mp5"},                   {GameConfiguration::SniperKey, "sniper"},
        {GameConfiguration::mp5Ammo, "mp5Ammo"},           {GameConfiguration::grenade, "grenade"},
        {GameConfiguration::shotgun, "shotgun"},           {GameConfiguration::selectedWeapon, "playerWeapon"},
        {GameConfiguration::shotgunrAmmo, "shotgunAmmo"},  {GameConfiguration::game_type, "typee"},
        {GameConfiguration::amSniper, "amSniper"},         {GameConfiguration::cash_key, "cashKey"},
        {GameConfiguration::amSniperAmmo, "amSniperAmmo"},
    };
    // Several fields differ by little but have their own keys: sniperAmo is stored as "sniperAmo"
    // and sniperAmmo as "SniperAmmo". Mixing them up would read another saved value without an
    // error.
    for (auto& [field, text] : table) EXPECT_EQ(field, text);
    // The unlock key is a plain concatenation: mission 2, level 10.
    EXPECT_EQ(GameConfiguration::levelstatus + "2" + "10", "lvlstaus210");
}

TEST_F(GameConfigurationTest, AccessorsReadAbsentValuesForMissingKeysAndOtherKinds) {
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("cashKey"), 0);
    // A missing text reads as the word "null", not as an empty string, so callers must compare
    // with that word.
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("radar"), "null");
    EXPECT_NE(GameConfiguration::GetStringGameKeyValue("radar"), "equipped");
    // A key written with one kind reads as the absent value of the other.
    GameConfiguration::SetStringGameKeyValue("grenade", "equipped");
    GameConfiguration::SetIntegerGameKeyValue("mp5", 1);
    // The text stored under "grenade" is not converted to a number, and the integer under "mp5" is
    // not turned into text.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("grenade"), 0);
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("mp5"), "null");
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("grenade"), "equipped");
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("mp5"), 1);
    // Readers of absent keys do not create them.
    EXPECT_FALSE(prefs().hasKey("cashKey"));
    EXPECT_FALSE(prefs().hasKey("radar"));
}

TEST_F(GameConfigurationTest, AddingNeverStoresBelowZero) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The expected value is the sum held between 0 and the largest int. So 5 - 8 gives 0 instead
    // of -3, -7 + 2 gives 0 instead of -5, and kMax - 1 + 10 stops at kMax. The kMin rows would
    // overflow if the sum were made in plain int.
    struct Case {
        const char* what;
        bool present;
        // Ignored when present is false, as the key is then left out of the store.
        int stored;
        int delta;
        int expected;
    } cases[] = {
        {"credit", true, 5, 3, 8},
        {"debit", true, 5, -2, 3},
        {"debit to exactly zero", true, 5, -5, 0},
        {"debit larger than the balance", true, 5, -8, 0},
        {"absent counts as zero", false, 0, 4, 4},
        {"debit of an absent key", false, 0, -1, 0},
        {"negative stored value is repaired", true, -7, 2, 0},
        {"huge credit saturates", true, kMax - 1, 10, kMax},
        // A damaged save at the bottom of the range must not wrap round to a fortune.
        {"debit past the smallest integer", true, kMin, -1, 0},
        {"smallest debit of a negative value", true, -5, kMin, 0},
        {"smallest debit of a positive value", true, 5, kMin, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the store so that the absent cases do not find the balance of the previous case.
        prefs().deleteAll();
        if (c.present) GameConfiguration::SetIntegerGameKeyValue("Dollars", c.stored);
        GameConfiguration::SetVariableIntegerGameKeyValue("Dollars", c.delta);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("Dollars"), c.expected);
        // The key is written even when the result is 0, as in the debit of an absent key.
        EXPECT_TRUE(prefs().hasKey("Dollars"));
    }
}

TEST_F(GameConfigurationTest, FirstHolderWritesExactlyTheFirstRunValues) {
    auto& holder = makeHolder();
    EXPECT_EQ(GameConfiguration::instance.get(), &holder);
    EXPECT_TRUE(holder.gameObject().survivesSceneChange());
    // Compares the whole store, so an extra or missing key fails the test as well as a wrong
    // value.
    EXPECT_EQ(prefs().all(), firstRunStore());
}

TEST_F(GameConfigurationTest, LaterStartsOnlyResetTheEveryStartKeys) {
    makeHolder();
    // The player plays: automatic fire on, grenades used, a level chosen, a key lost.
    GameConfiguration::SetStringGameKeyValue("isManualShoot", "NO");
    GameConfiguration::SetStringGameKeyValue("grenade", "sold");
    GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", 2);
    GameConfiguration::SetIntegerGameKeyValue("typee", 0);
    GameConfiguration::SetIntegerGameKeyValue("lvlSelected", 9);
    // Removing one default shows whether a later start fills gaps or leaves the store as it is.
    prefs().deleteKey("inv_count");

    // Replaces the world but keeps the saved values, which is what a new start of the game looks
    // like to the holder.
    restartWorld();
    auto& second = makeHolder();
    EXPECT_EQ(GameConfiguration::instance.get(), &second);  // the old one went with its world
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("isManualShoot"), "YES");
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("grenade"), "equipped");
    // The grenade state goes back to "equipped" but the amount stays at 2: the two are separate
    // keys, and the amount belongs to the first-run values.
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("grenadeAmo"), 2);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("typee"), 0);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("lvlSelected"), 9);
    // The deleted key stays absent, so defaults are written as a set on the first run and are not
    // repaired one by one later.
    EXPECT_FALSE(prefs().hasKey("inv_count"));
}

TEST_F(GameConfigurationTest, DuplicateHolderDestroysItsObjectButStillResetsTheEveryStartKeys) {
    auto& first = makeHolder("First");
    GameConfiguration::SetStringGameKeyValue("isManualShoot", "NO");
    prefs().deleteKey("grenade");
    GameConfiguration::SetIntegerGameKeyValue("grenadeAmo", 3);

    // A Ref reads empty once its object is destroyed, which a raw pointer could not show after the
    // step below.
    eng::Ref<eng::GameObject> dup = &world->createObject("Second");
    dup->addComponent<GameConfiguration>();
    // The resets have happened already, although the duplicate's object still exists until the end
    // of the frame.
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("isManualShoot"), "YES");
    EXPECT_EQ(GameConfiguration::GetStringGameKeyValue("grenade"), "equipped");
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("grenadeAmo"), 3);  // not a first run

    world->step(kFrame);
    EXPECT_FALSE(dup);
    // The duplicate must not have replaced the first holder, nor cleared the instance when it
    // went.
    EXPECT_EQ(GameConfiguration::instance.get(), &first);
}

TEST_F(GameConfigurationTest, InstanceReadsEmptyOnceItsObjectIsGone) {
    auto& holder = makeHolder();
    // Marks the object for destruction; the instance stays usable for the rest of this frame.
    world->destroy(&holder.gameObject());
    EXPECT_TRUE(GameConfiguration::instance);  // destruction happens at the end of the frame
    world->step(kFrame);
    EXPECT_FALSE(GameConfiguration::instance);
    // The next holder registers again and, the store being set up, writes no defaults.
    GameConfiguration::SetIntegerGameKeyValue("typee", 0);
    auto& next = makeHolder();
    EXPECT_EQ(GameConfiguration::instance.get(), &next);
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("typee"), 0);
}

TEST_F(GameConfigurationTest, DefaultsCanBeWrittenByName) {
    auto& holder = makeHolder();
    // Clears what the holder wrote at start-up, so the store afterwards shows the work of
    // SetDefaultVals alone.
    prefs().deleteAll();
    // Goes through the registered name, so it also fails if the operation is no longer registered.
    ASSERT_TRUE(holder.call("SetDefaultVals"));
    auto expected = firstRunStore();
    // These three keys belong to start-up itself and are not written by SetDefaultVals, so they
    // are taken out of the expected first-run store.
    for (const char* everyStart : {"isManualShoot", "grenade", "frsttime"}) expected.erase(everyStart);
    EXPECT_EQ(prefs().all(), expected);
}

}  // namespace
}  // namespace shelltest
