// The wallet: cash, spin and missile counters, the shared balance helpers, and the one
// manager that survives scene changes.
#include <climits>
#include <functional>

#include "EconomyFixture.hpp"

namespace econtest {
namespace {

// Adds nothing to the shared fixture. Most tests call the static StoreManager operations directly
// and need no component; only the last few put a manager into a world.
class StoreManagerTest : public EconomyTest {};

using sf::StoreManager;
const std::string& kCash = sf::GameConfiguration::cash_key;

// Each row starts from wiped settings, seeds one key, runs one operation, then checks that key and
// its three neighbours.
TEST_F(StoreManagerTest, EveryOperationReadsChangesAndWritesItsOwnKeyOnly) {
    struct Case {
        const char* name;
        std::string key;
        int before;
        std::function<void()> op;
        int after;
    };
    // INT_MIN in the before column is a marker for "leave the key missing", not a balance. Rows
    // with it check that a missing counter starts from 0, so adding 300 gives 300.
    const Case cases[] = {
        {"addCash", kCash, 250, [] { StoreManager::addCash(300); }, 550},
        {"addCash from absent", kCash, INT_MIN, [] { StoreManager::addCash(300); }, 300},
        {"consumeCash", kCash, 1000, [] { StoreManager::consumeCash(400); }, 600},
        {"consumeCash all", kCash, 400, [] { StoreManager::consumeCash(400); }, 0},
        {"consumeCash more than held", kCash, 30, [] { StoreManager::consumeCash(50); }, 0},
        {"consumeCash from damaged negative", kCash, -10, [] { StoreManager::consumeCash(50); }, 0},
        {"consumeCash negative credits", kCash, 10, [] { StoreManager::consumeCash(-5); }, 15},
        {"addMissile", "TotalMissile", 2, [] { StoreManager::addMissile(3); }, 5},
        {"addSpins", "TotalSpins", 1, [] { StoreManager::addSpins(2); }, 3},
        {"consumeSpin", "TotalSpins", 1, [] { StoreManager::consumeSpin(); }, 0},
        {"consumeSpin at zero", "TotalSpins", 0, [] { StoreManager::consumeSpin(); }, 0},
        {"consumeSpin absent", "TotalSpins", INT_MIN, [] { StoreManager::consumeSpin(); }, 0},
    };
    const std::string others[] = {kCash, "Dollars", "TotalSpins", "TotalMissile"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().deleteAll();
        if (c.before != INT_MIN) put(c.key, c.before);
        // The neighbours are seeded with 77, a value no row expects as its own result, so an
        // operation that writes to the wrong key is seen below.
        for (const auto& k : others)
            if (k != c.key) put(k, 77);
        c.op();
        // The fallback -999 matches no expected result. A key that was never written therefore
        // fails here instead of passing as 0, which means consumeSpin on a missing key has to
        // store a real 0.
        EXPECT_EQ(stored(c.key, -999), c.after);
        for (const auto& k : others) {
            if (k != c.key) {
                EXPECT_EQ(stored(k), 77) << k;
            }
        }
    }
}

// Runs through three states of the same keys: missing, holding plain counts, and damaged.
TEST_F(StoreManagerTest, ReadersReturnTheStoredCountsAndZeroWhenAbsentOrDamaged) {
    EXPECT_EQ(StoreManager::GetTotalCashCount(), 0);
    EXPECT_EQ(StoreManager::GetTotalSpins(), 0);
    EXPECT_EQ(StoreManager::GetTotalMissileCount(), 0);
    put(kCash, 1200);
    put("TotalSpins", 4);
    put("TotalMissile", 9);
    EXPECT_EQ(StoreManager::GetTotalCashCount(), 1200);
    EXPECT_EQ(StoreManager::GetTotalSpins(), 4);
    EXPECT_EQ(StoreManager::GetTotalMissileCount(), 9);
    // Two kinds of damage are tried, a negative number and a text where a number belongs. Both
    // must read as 0.
    put(kCash, -40);
    prefs().setString("TotalSpins", "lots");
    EXPECT_EQ(StoreManager::GetTotalCashCount(), 0);
    EXPECT_EQ(StoreManager::GetTotalSpins(), 0);
}

// Checks the returned balance as well as the stored one, so the two cannot drift apart. Here
// INT_MIN is a real stored value, unlike in the first table.
TEST_F(StoreManagerTest, CreditsSaturateAtTheIntegerMaximumAndDebitsAtZero) {
    struct Case {
        int before;
        int amount;
        int after;
    };
    // A damaged negative balance counts as 0 before the amount is added, so INT_MIN plus 5 gives
    // 5. At the upper end INT_MAX - 5 plus 100 stops at INT_MAX, and 10 plus INT_MIN stops at 0.
    const Case cases[] = {
        {INT_MAX - 5, 100, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {10, INT_MIN, 0},
        {0, -1, 0},                  {INT_MIN, 5, 5},             {5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.amount));
        put("Dollars", c.before);
        EXPECT_EQ(StoreManager::Credit("Dollars", c.amount), c.after);
        EXPECT_EQ(stored("Dollars"), c.after);
    }
    // The fixed operations take the same guard: the most negative debit cannot wrap.
    put(kCash, 10);
    // Consuming a negative amount credits it, but INT_MIN has no positive counterpart in an int.
    // The result has to stop at INT_MAX instead of wrapping round.
    StoreManager::consumeCash(INT_MIN);
    EXPECT_EQ(stored(kCash), INT_MAX);
    StoreManager::addCash(1);
    EXPECT_EQ(stored(kCash), INT_MAX);
}

// With strictlyMore set the balance must exceed the price; without it an equal balance is enough.
// A refused payment leaves the balance as it was.
TEST_F(StoreManagerTest, SpendPaysOnlyWhatTheBalanceCovers) {
    struct Case {
        const char* name;
        int balance;
        int price;
        bool strictlyMore;
        bool paid;
        int after;
    };
    // The strict rule refuses even a free item when nothing is held, since 0 is not more than 0. A
    // price of -25 passes it, because 0 is more than -25, and leaves 25. The damaged -50 counts as
    // 0, so it covers a price of 0 and is stored back as 0.
    const Case cases[] = {
        {"more than price", 700, 600, false, true, 100},
        {"exactly the price", 600, 600, false, true, 0},
        {"short by one", 599, 600, false, false, 599},
        {"strict, more", 601, 600, true, true, 1},
        {"strict, exactly", 600, 600, true, false, 600},
        {"strict, nothing held, free item", 0, 0, true, false, 0},
        {"negative price credits", 0, -25, true, true, 25},
        {"damaged negative balance", -50, 0, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("Dollars", c.balance);
        put(kCash, 5000);
        EXPECT_EQ(StoreManager::Spend("Dollars", c.price, c.strictlyMore), c.paid);
        EXPECT_EQ(stored("Dollars"), c.after);
        EXPECT_EQ(stored(kCash), 5000);  // the other balance never moves
    }
}

TEST_F(StoreManagerTest, OperationsAreCallableByName) {
    // Calling by name goes through a component, so this test needs a live manager although the
    // operations themselves are static.
    auto& sm = obj("Store").addComponent<StoreManager>();
    ASSERT_TRUE(sm.call("addCash", 300));
    ASSERT_TRUE(sm.call("addSpins", 2));
    ASSERT_TRUE(sm.call("consumeSpin"));
    eng::Value cash;
    // The result comes back through the Value argument. It is checked to hold an int before it is
    // read.
    ASSERT_TRUE(sm.call("GetTotalCashCount", {}, &cash, nullptr));
    ASSERT_TRUE(cash.as<int>());
    EXPECT_EQ(*cash.as<int>(), 300);
    EXPECT_EQ(stored("TotalSpins"), 1);
}

TEST_F(StoreManagerTest, TheFirstManagerSurvivesSceneChangesAndLaterCopiesLeave) {
    auto& first = obj("StoreManager").addComponent<StoreManager>();
    // The weak reference turns false once its object is destroyed, so survival can be tested
    // without touching a dead object through the plain reference.
    eng::Ref<StoreManager> kept = &first;
    EXPECT_TRUE(StoreManager::isCreated);
    EXPECT_TRUE(first.gameObject().survivesSceneChange());
    // Two rounds show that the first copy's departure does not let the second one take over.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        world->unloadSceneObjects();  // the menu scene is replaced by a new copy of itself
        world->beginLoad();
        eng::Ref<eng::GameObject> copy = &obj("StoreManager");
        copy->addComponent<StoreManager>();
        world->endLoad();
        // The copy is expected to be gone only after a frame has run, so the checks follow this
        // step.
        step();
        EXPECT_FALSE(copy);
        ASSERT_TRUE(kept);
        EXPECT_EQ(world->findObjectsOfType<StoreManager>().size(), 1u);
    }
    // The copies' departure left the registration alone.
    EXPECT_TRUE(StoreManager::isCreated);
}

TEST_F(StoreManagerTest, ANewRunMayRegisterAgainOnceTheKeptManagerIsGone) {
    obj("StoreManager").addComponent<StoreManager>();
    // The old world must be gone before the next is built. Assigning the new world straight away
    // would construct it while the old manager still held the static flag.
    world.reset();
    EXPECT_FALSE(StoreManager::isCreated);
    world = std::make_unique<eng::World>();
    auto& again = obj("StoreManager").addComponent<StoreManager>();
    // Gives a manager that took itself for a copy the chance to leave before it is checked.
    step();
    EXPECT_TRUE(StoreManager::isCreated);
    EXPECT_TRUE(again.gameObject().survivesSceneChange());
}

// Every site that moves a balance: which key changes and by how much, and that the
// other balance stays put.
TEST_F(StoreManagerTest, EachBalanceHasItsOwnCreditsAndDebits) {
    struct Case {
        const char* name;
        std::string key;
        int before;
        std::function<void()> move;
        int after;
    };
    // The lambdas marked [&] refer to this string, so it has to outlive the table.
    const std::string dollars = StoreManager::dollarsKey;
    const Case cases[] = {
        {"start reward", kCash, 0, [] { StoreManager::addCash(300); }, 300},
        {"free-cash video", kCash, 300, [] { StoreManager::addCash(1000); }, 1300},
        {"video reward", kCash, 0, [] { StoreManager::addCash(100); }, 100},
        {"paid wheel spin", kCash, 1000, [] { StoreManager::Spend(sf::GameConfiguration::cash_key, 1000); }, 0},
        {"level reward cash", kCash, 20, [] { StoreManager::addCash(500); }, 520},
        {"story task reward", dollars, 100, [&] { StoreManager::Credit(dollars, 700); }, 800},
        {"double reward", dollars, 800, [&] { StoreManager::Credit(dollars, StoreManager::Balance(dollars)); }, 1600},
        {"grenade bought", dollars, 600, [&] { StoreManager::Spend(dollars, 600); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both choices are existing strings, so this binds to one of them without a copy.
        const std::string& other = c.key == kCash ? dollars : kCash;
        // Settings are not wiped between rows; writing both balances here is what makes each row
        // independent.
        put(c.key, c.before);
        put(other, 4321);
        c.move();
        EXPECT_EQ(stored(c.key), c.after);
        EXPECT_EQ(stored(other), 4321);
    }
}

}  // namespace
}  // namespace econtest
