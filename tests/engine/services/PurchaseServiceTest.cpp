/*
 * Runs purchase stores against a shop that pays 100 cash per transaction through a ledger of
 * granted ids. Store calls queue their outcomes, and the shop hears of them when the
 * MainThreadQueue is pumped, so tests act, pump, then read the shop's log. Cash and granted ids
 * both live in Prefs and outlast any single shop or store, which is how a repeated delivery is
 * logged again but paid once. Later tests cover the store that refuses everything and the ledger
 * by itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ServicesTestSupport.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/GrantLedger.hpp"
#include "engine/services/NullPurchases.hpp"
#include "engine/services/SimulatedPurchases.hpp"
#include "engine/settings/Prefs.hpp"

using namespace eng;

namespace {

// What a game object that sells things looks like: it grants through the
// ledger and detaches itself when destroyed.
struct Shop : PurchaseListener {
    Prefs& prefs;
    GrantLedger ledger;
    // Owning the subscription ties it to the shop's lifetime: destroying the shop is what detaches
    // it from the store.
    Subscription attached;
    std::vector<std::string> log;
    ProcessingResult answer = ProcessingResult::Complete;

    Shop(PurchaseService& store, Prefs& p) : prefs(p), ledger(p), attached(store.setListener(*this)) {}

    void onInitialized() override { log.push_back("initialized"); }
    void onInitializeFailed(const std::string& reason) override { log.push_back("initializeFailed: " + reason); }
    // Each delivery is logged, while the ledger alone decides whether it pays. The answer does not
    // depend on whether the grant was new, so a repeat that pays nothing is still acknowledged to
    // the store.
    ProcessingResult processPurchase(const PurchaseTransaction& tx) override {
        log.push_back("process " + tx.productId + " " + tx.transactionId + (tx.restored ? " restored" : ""));
        ledger.grantOnce(tx.transactionId, [&] { prefs.setInt("cash", prefs.getInt("cash") + 100); });
        return answer;
    }
    void onPurchaseFailed(const std::string& id, PurchaseFailureReason r, const std::string& message) override {
        log.push_back(std::string("failed ") + id + " " + failureReasonName(r) + " (" + message + ")");
    }
    void onRestoreFinished(bool ok, const std::string& message) override {
        log.push_back(std::string("restored ") + (ok ? "ok" : "no") + ": " + message);
    }
};

struct SimStore : ::testing::Test {
    MainThreadQueue queue;
    ServiceLog log;
    Prefs prefs;
    // Only remove_ads gets a price here, which leaves pack1 to show the store's default price.
    SimulatedPurchaseSettings settings = [] {
        SimulatedPurchaseSettings s;
        s.prices["remove_ads"] = "$1.99";
        return s;
    }();
    // Declared after the queue, log, prefs and settings it is built from, so they exist before it
    // and are destroyed after it.
    SimulatedPurchases store{queue, log, &prefs, settings};
    const std::vector<ProductDefinition> products = {{"remove_ads", ProductType::NonConsumable},
                                                     {"pack1", ProductType::Consumable}};

    void pump() { queue.pump(); }
    // The shop must already be attached. Clearing its log afterwards drops the "initialized"
    // entry, so tests compare only what follows.
    void ready(Shop& shop) {
        store.initialize(products);
        pump();
        shop.log.clear();
    }
    // Leaves the outcome queued, so the caller must pump to see it. A failed ASSERT returns from
    // this helper only, and the calling test carries on.
    void buy(const std::string& id) {
        store.purchase(id);
        ASSERT_TRUE(store.pendingConfirmation());
        ASSERT_TRUE(store.confirm());
    }
};

TEST_F(SimStore, CatalogueAndPricesArriveWithInitialisation) {
    Shop shop(store, prefs);
    EXPECT_EQ(store.localizedPrice("remove_ads"), "") << "not ready yet";
    store.initialize(products);
    EXPECT_FALSE(store.ready()) << "ready comes with the callback";
    pump();
    EXPECT_TRUE(store.ready());
    EXPECT_EQ(shop.log, (std::vector<std::string>{"initialized"}));
    EXPECT_EQ(store.localizedPrice("remove_ads"), "$1.99");
    // pack1 has no entry in the settings, so this is the fallback price.
    EXPECT_EQ(store.localizedPrice("pack1"), "$0.99");
    EXPECT_EQ(store.localizedPrice("unknown"), "");
    ASSERT_EQ(store.catalogue().size(), 2u);
    EXPECT_EQ(store.product("remove_ads")->type, ProductType::NonConsumable);
    // Changing a copy keeps the remove_ads price and leaves the fixture's settings as they were
    // for later use.
    auto s = settings;
    s.prices["pack1"] = "2,49 EUR";
    store.setSettings(s);
    // New settings apply at once, with no pump in between.
    EXPECT_EQ(store.localizedPrice("pack1"), "2,49 EUR");
}

TEST_F(SimStore, PurchaseAsksForConfirmationAndChargesNothing) {
    Shop shop(store, prefs);
    ready(shop);
    store.purchase("remove_ads");
    ASSERT_TRUE(store.pendingConfirmation());
    const auto c = *store.pendingConfirmation();
    EXPECT_EQ(c.productId, "remove_ads");
    EXPECT_EQ(c.price, "$1.99");
    EXPECT_NE(c.label.find("nothing will be charged"), std::string::npos);
    pump();
    EXPECT_TRUE(shop.log.empty()) << "nothing happens until the player answers";
    EXPECT_TRUE(store.confirm());
    EXPECT_FALSE(store.pendingConfirmation());
    EXPECT_FALSE(store.confirm()) << "nothing left to confirm";
    // Confirming only queues the transaction; the listener hears of it at the pump below.
    EXPECT_TRUE(shop.log.empty());
    pump();
    EXPECT_EQ(shop.log, (std::vector<std::string>{"process remove_ads sim-1"}));
    EXPECT_EQ(prefs.getInt("cash"), 100);
    EXPECT_TRUE(store.unfinishedTransactions().empty()) << "completed transactions are consumed";
}

TEST_F(SimStore, OutcomesAndRefusals) {
    struct Case {
        std::function<void()> act;
        std::string expected;
    };
    Shop shop(store, prefs);
    ready(shop);
    // The cases run in order on one store, so a setting made by one carries into the next.
    const Case cases[] = {
        {[&] {
             auto s = settings;
             s.outcome = SimulatedPurchaseSettings::Outcome::Failure;
             store.setSettings(s);
             buy("pack1");
         },
         "failed pack1 PaymentDeclined (simulated payment failure)"},
        {[&] {
             auto s = settings;
             s.outcome = SimulatedPurchaseSettings::Outcome::Cancel;
             store.setSettings(s);
             buy("pack1");
         },
         "failed pack1 UserCancelled (the player cancelled)"},
        {[&] {
             // Puts back the fixture's settings, since the Cancel outcome from the case before
             // would otherwise still apply. Here the player cancels at the prompt instead of
             // confirming, and the log text is the same.
             store.setSettings(settings);
             store.purchase("pack1");
             store.cancel();
         },
         "failed pack1 UserCancelled (the player cancelled)"},
        {[&] { store.purchase("no_such_pack"); }, "failed no_such_pack ProductUnavailable"},
        {[&] {
             // The first purchase is left open, so the second is refused straight away. That
             // refusal is queued before the result of cancel(), which makes it the front entry
             // that gets compared.
             store.purchase("pack1");
             store.purchase("remove_ads");
             store.cancel();
         },
         "failed remove_ads ExistingPurchasePending (another purchase is open)"},
    };
    for (const auto& c : cases) {
        shop.log.clear();
        c.act();
        pump();
        ASSERT_FALSE(shop.log.empty()) << c.expected;
        // Only the first entry is compared, and only up to the expected length, so a case may
        // leave out the message, as no_such_pack does.
        EXPECT_EQ(shop.log.front().substr(0, c.expected.size()), c.expected);
    }
    EXPECT_EQ(prefs.getInt("cash"), 0) << "no failure pays";
}

TEST_F(SimStore, PurchaseBeforeInitialisationFails) {
    Shop shop(store, prefs);
    store.purchase("pack1");
    // A refused purchase opens no prompt, so there is nothing to confirm or cancel.
    EXPECT_FALSE(store.pendingConfirmation());
    pump();
    ASSERT_EQ(shop.log.size(), 1u);
    EXPECT_NE(shop.log[0].find("PurchasingUnavailable"), std::string::npos);
}

TEST_F(SimStore, LateCallbackAfterASceneChangeGrantsOnce) {
    auto first = std::make_unique<Shop>(store, prefs);
    ready(*first);
    buy("pack1");
    first.reset();  // the scene with the shop unloads before the store answers
    // The confirmed result comes out of the queue with no listener attached, so the store keeps
    // the transaction instead of dropping it.
    pump();
    EXPECT_EQ(store.unfinishedTransactions().size(), 1u) << "kept for the next listener";
    EXPECT_EQ(prefs.getInt("cash"), 0);

    Shop second(store, prefs);  // the next scene's shop
    // Attaching the new shop queues the kept transaction, and this pump delivers it under its
    // first id, sim-1.
    pump();
    EXPECT_EQ(second.log, (std::vector<std::string>{"process pack1 sim-1"}));
    EXPECT_EQ(prefs.getInt("cash"), 100);
    EXPECT_TRUE(store.unfinishedTransactions().empty());

    Shop third(store, prefs);
    pump();
    EXPECT_TRUE(third.log.empty()) << "a completed transaction is not offered again";
    EXPECT_EQ(prefs.getInt("cash"), 100);
}

TEST_F(SimStore, RestoredAndRepeatedTransactionsPayNothingMore) {
    Shop shop(store, prefs);
    ready(shop);
    buy("remove_ads");
    pump();
    EXPECT_EQ(prefs.getInt("cash"), 100);
    store.restore();
    // Two restores are queued before one pump, and each reports its own transaction and summary
    // line.
    store.restore();
    pump();
    EXPECT_EQ(shop.log, (std::vector<std::string>{"process remove_ads sim-1", "process remove_ads sim-1 restored",
                                                  "restored ok: restored 1 purchase(s)",
                                                  "process remove_ads sim-1 restored",
                                                  "restored ok: restored 1 purchase(s)"}));
    EXPECT_EQ(prefs.getInt("cash"), 100) << "the ledger blocks every repeat";
    // Consumables are not restored.
    buy("pack1");
    pump();
    shop.log.clear();
    store.restore();
    pump();
    // One "process" line for remove_ads and one summary. A restored pack1 would make it three.
    EXPECT_EQ(shop.log.size(), 2u);
}

TEST_F(SimStore, PendingTransactionsWaitForConfirmationOrTheNextStart) {
    Shop shop(store, prefs);
    ready(shop);
    // Pending does not hold back the cash: the shop grants first and then answers, so 100 is
    // already paid while the transaction stays unfinished.
    shop.answer = ProcessingResult::Pending;
    buy("pack1");
    pump();
    ASSERT_EQ(store.unfinishedTransactions().size(), 1u);
    const std::string txid = store.unfinishedTransactions()[0].transactionId;
    // Unlike the late callback test, where nobody had answered, this transaction was already
    // offered and answered Pending. A new listener alone does not bring it back; initialize()
    // does.
    Shop other(store, prefs);
    other.answer = ProcessingResult::Pending;
    pump();
    EXPECT_TRUE(other.log.empty()) << "a pending answer is not offered to every new listener";
    store.initialize(products);  // as at the next start
    pump();
    // The kept transaction follows "initialized", so a listener knows the store is ready before it
    // handles old purchases.
    EXPECT_EQ(other.log, (std::vector<std::string>{"initialized", "process pack1 " + txid}));
    EXPECT_EQ(prefs.getInt("cash"), 100) << "offered twice, paid once";
    EXPECT_TRUE(store.confirmPendingPurchase(txid));
    // The first confirmation removed the transaction, so its id no longer matches anything.
    EXPECT_FALSE(store.confirmPendingPurchase(txid));
    EXPECT_TRUE(store.unfinishedTransactions().empty());
}

TEST_F(SimStore, TransactionIdsStayUniqueAcrossRuns) {
    {
        // The inner scope destroys this shop before the next run begins, while the saved prefs
        // live on.
        Shop shop(store, prefs);
        ready(shop);
        buy("pack1");
        pump();
    }
    // The next run: a new store on the same saved settings.
    SimulatedPurchases nextRun(queue, log, &prefs);
    Shop shop(nextRun, prefs);
    nextRun.initialize(products);
    pump();
    nextRun.purchase("pack1");
    nextRun.confirm();
    pump();
    // The new store continues the numbering. Had it started again at sim-1, the ledger would take
    // the purchase for one already granted and cash would stay at 100.
    EXPECT_EQ(shop.log.back(), "process pack1 sim-2");
    EXPECT_EQ(prefs.getInt("cash"), 200);
}

TEST_F(SimStore, EveryCallAndResultIsRecorded) {
    Shop shop(store, prefs);
    ready(shop);
    buy("pack1");
    pump();
    std::vector<std::string> seen;
    // An entry names either a call made to the store or an event it produced, so this takes "call"
    // if present and otherwise "event". ready() clears only the shop's log, so the initialisation
    // entries are still here.
    for (const auto& e : log.entriesFor("purchases")) seen.push_back(e.value("call", e.value("event", "")));
    EXPECT_EQ(seen, (std::vector<std::string>{"initialize", "initialized", "purchase", "confirm", "transaction",
                                              "processed"}));
}

TEST(NullStore, EverythingFailsWithAReason) {
    MainThreadQueue queue;
    ServiceLog log;
    Prefs prefs;
    NullPurchases store(queue, log);
    Shop shop(store, prefs);
    store.initialize({{"pack1", ProductType::Consumable}});
    store.purchase("pack1");
    store.restore();
    queue.pump();
    // One callback for each of the three calls; even the refusals wait for the pump.
    ASSERT_EQ(shop.log.size(), 3u);
    EXPECT_NE(shop.log[0].find("initializeFailed: PurchasingUnavailable"), std::string::npos);
    EXPECT_NE(shop.log[1].find("failed pack1 PurchasingUnavailable"), std::string::npos);
    EXPECT_NE(shop.log[2].find("restored no"), std::string::npos);
    EXPECT_FALSE(store.ready());
    EXPECT_EQ(store.localizedPrice("pack1"), "");
    EXPECT_FALSE(store.pendingConfirmation());
}

TEST(GrantLedgerTest, GrantsEachIdOnceEvenAcrossInstancesAndRuns) {
    svc_test::TempDir dir;
    const std::string path = dir.file("prefs.json");
    {
        Prefs prefs;
        prefs.open(path);
        GrantLedger a(prefs);
        int paid = 0;
        EXPECT_TRUE(a.grantOnce("tx-1", [&] { ++paid; }));
        EXPECT_FALSE(a.grantOnce("tx-1", [&] { ++paid; }));
        GrantLedger b(prefs);  // a new manager after a scene change
        // Both ledgers share one Prefs, so the second instance sees what the first one granted.
        EXPECT_FALSE(b.grantOnce("tx-1", [&] { ++paid; }));
        EXPECT_TRUE(b.isGranted("tx-1"));
        EXPECT_EQ(paid, 1);
        EXPECT_FALSE(a.grantOnce("", [&] { ++paid; })) << "no id, no grant";
        // Ids are saved one per line, as the next test shows, so an id holding a line break would
        // read back as two.
        EXPECT_FALSE(a.grantOnce("bad\nid", [&] { ++paid; }));
        EXPECT_EQ(paid, 1);
        // Cash and id reach the file together. A grant left unsaved could be paid again after a
        // crash.
        EXPECT_FALSE(prefs.dirty()) << "flushed with the grant";
    }
    Prefs reopened;
    reopened.open(path);
    GrantLedger c(reopened);
    EXPECT_TRUE(c.isGranted("tx-1")) << "the next run remembers";
    EXPECT_FALSE(c.grantOnce("tx-1", [] { FAIL() << "paid twice"; }));
}

TEST(GrantLedgerTest, KeepsOnlyTheNewestIdsAndSurvivesReentry) {
    Prefs prefs;
    // A limit of three under its own key, so four grants are enough to push one out.
    GrantLedger ledger(prefs, "test.granted", 3);
    for (const char* id : {"a", "b", "c", "d"}) EXPECT_TRUE(ledger.grantOnce(id, [] {}));
    EXPECT_EQ(ledger.size(), 3u);
    EXPECT_FALSE(ledger.isGranted("a")) << "the oldest fell out";
    EXPECT_TRUE(ledger.isGranted("d"));
    // Saved oldest first with a line break after each id, so trimming drops from the front.
    EXPECT_EQ(prefs.getString("test.granted"), "b\nc\nd\n");

    int paid = 0;
    std::function<void()> grant = [&] {
        ++paid;
        // The inner call arrives while the outer grant is still running. The ledger has to claim
        // the id before it runs the callback, or this would recurse without end.
        ledger.grantOnce("e", grant);  // a grant that triggers the same delivery again
    };
    EXPECT_TRUE(ledger.grantOnce("e", grant));
    EXPECT_EQ(paid, 1);

    // Built without Prefs, this ledger remembers ids only for as long as it lives.
    GrantLedger memory;  // for advert rewards
    EXPECT_TRUE(memory.grantOnce("reward-1", [] {}));
    EXPECT_FALSE(memory.grantOnce("reward-1", [] {}));
    EXPECT_FALSE(prefs.hasKey(GrantLedger::kDefaultKey));
}

}  // namespace
