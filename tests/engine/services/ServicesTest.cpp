/*
 * Checks the game's services through their public calls, with JSON steps standing in for the
 * player, the shop and the clock. The shared fixture builds services from default settings and
 * collects the advert events it is sent. A step passed to applyServiceStep sets simulated state,
 * answers an open advert or purchase, or moves time on with "advance", so tests follow an action
 * with an advance before they look at its outcome. The later tests build their own Services to
 * cover the null backend, settings files, the log and device id on disk, posted work and the
 * process-wide instance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ServicesTestSupport.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"

using namespace eng;
using json = nlohmann::json;

namespace {

// Member order matters here. Services receives the address of prefs, so prefs is declared first,
// and events exists before the subscription whose callback fills it. Members are destroyed in
// reverse, so sub goes away before the vector it writes to and the services it came from.
struct ServicesFixture : ::testing::Test {
    Prefs prefs;
    Services services{ServiceSettings{}, &prefs};
    std::vector<AdEvent> events;
    Subscription sub = services.ads().subscribe([this](const AdEvent& e) { events.push_back(e); });

    // ASSERT_TRUE only returns from this helper. When a step is refused the test is marked as
    // failed with the error text, but its body carries on with the next line.
    void step(const json& j) {
        std::string error;
        ASSERT_TRUE(services.applyServiceStep(j, error)) << error;
    }
    // Each comparison adds 1 or 0. Events are not cleared between adverts, so tests expect running
    // totals, such as 1 close after the first advert and 2 after the second.
    int count(AdEventType t) const {
        int n = 0;
        for (const auto& e : events) n += e.type == t;
        return n;
    }
};

TEST_F(ServicesFixture, DefaultsAreSimulatedAndWriteNothing) {
    EXPECT_STREQ(services.ads().backendName(), "simulated");
    EXPECT_STREQ(services.purchases().backendName(), "simulated");
    EXPECT_STREQ(services.analytics().backendName(), "simulated");
    EXPECT_NE(services.simulatedAds(), nullptr);
    EXPECT_EQ(services.log().path(), "");
    EXPECT_EQ(services.identity().deviceIdPath(), "");
    EXPECT_EQ(services.identity().applicationId(), "com.strikeforce.game");
    // Launch has to be asked for, as the settings file test does with "urlOpener".
    EXPECT_EQ(services.urls().mode(), UrlOpener::Mode::Record);
    EXPECT_TRUE(services.settings().mediationAppKey.empty()) << "no vendor keys built in";
    EXPECT_TRUE(services.settings().purchasePublicKey.empty());
    EXPECT_TRUE(services.settings().analyticsKey.empty());
}

TEST_F(ServicesFixture, StepsDriveAvailabilityOutcomesAndTime) {
    services.ads().init({});
    step({{"rewardedAvailable", false}});
    EXPECT_FALSE(services.ads().isRewardedVideoAvailable());
    // The advert lasts 2 seconds and ends in a reward. The first advance reaches 1.0, short of the
    // end, so there is no reward yet. The second reaches 2.5, past the end, and the reward and the
    // close arrive once each.
    step({{"rewardedAvailable", true}, {"rewardedOutcome", "reward"}, {"rewardedSeconds", 2}});
    services.ads().showRewardedVideo("continue");
    step({{"advance", 1.0}});
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 0);
    step({{"advance", 1.5}});
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 1);
    EXPECT_EQ(count(AdEventType::RewardedClosed), 1);
    // Only "advance" moves the clock: 1.0 + 1.5 = 2.5, and the steps that only set state add
    // nothing.
    EXPECT_NEAR(services.time(), 2.5, 1e-6);

    // The second advert is closed in a step that advances by 0, so none of its time has played.
    // Closes rise from 1 to 2 while rewards stay at 1.
    services.ads().showRewardedVideo();
    step({{"closeAdvert", true}, {"advance", 0}});
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 1) << "closed early";
    EXPECT_EQ(count(AdEventType::RewardedClosed), 2);

    // The load is requested while no interstitial is available. One later step makes one available
    // and advances half a second, and the advert must then be ready without a second load call.
    step({{"interstitialAvailable", false}});
    services.ads().loadInterstitial();
    step({{"advance", 0.5}, {"interstitialAvailable", true}});
    EXPECT_TRUE(services.ads().isInterstitialReady());
}

TEST_F(ServicesFixture, StepsAnswerThePurchaseDialog) {
    // Both kinds of answer go into one list, so the final comparison checks the order of the
    // outcomes as well as their content. The unnamed message argument is left out of the record.
    struct Recorder : PurchaseListener {
        std::vector<std::string> got;
        ProcessingResult processPurchase(const PurchaseTransaction& tx) override {
            got.push_back("bought " + tx.productId);
            return ProcessingResult::Complete;
        }
        void onPurchaseFailed(const std::string& id, PurchaseFailureReason r, const std::string&) override {
            got.push_back(std::string("failed ") + id + " " + failureReasonName(r));
        }
    } recorder;
    // The recorder is declared before its subscription, so the subscription is destroyed first and
    // the listener outlives it.
    Subscription s = services.purchases().setListener(recorder);
    services.purchases().initialize({{"pack2", ProductType::Consumable}});
    // The price is set after initialize was called, and must still be the one reported once this
    // step is done.
    step({{"prices", {{"pack2", "$4.99"}}}, {"advance", 0}});
    EXPECT_EQ(services.purchases().localizedPrice("pack2"), "$4.99");

    services.purchases().purchase("pack2");
    // The dereference relies on purchase() opening a confirmation straight away, with no step in
    // between.
    EXPECT_EQ(services.purchases().pendingConfirmation()->price, "$4.99");
    step({{"confirmPurchase", true}, {"advance", 0}});
    // The outcome applies to purchases confirmed from here on, so the second one is confirmed and
    // still ends in PaymentDeclined. The third is cancelled and ends in UserCancelled, although
    // the failure outcome is still set.
    step({{"purchaseOutcome", "failure"}});
    services.purchases().purchase("pack2");
    step({{"confirmPurchase", true}, {"advance", 0}});
    services.purchases().purchase("pack2");
    step({{"cancelPurchase", true}, {"advance", 0}});
    EXPECT_EQ(recorder.got, (std::vector<std::string>{"bought pack2", "failed pack2 PaymentDeclined",
                                                      "failed pack2 UserCancelled"}));
}

TEST_F(ServicesFixture, BadStepsAreRefusedWithAReasonAndChangeNothing) {
    // The reason is a fragment looked up inside the error, so the wording around it may change
    // without breaking a case.
    struct Case {
        json step;
        const char* reason;
    };
    // Rows cover unknown keys, wrong types, values out of range and actions with nothing to act
    // on. 1e9 is a valid number and is still refused, so "advance" has an upper limit as well as a
    // lower one. The close and purchase rows depend on this test never starting an advert or a
    // purchase.
    const Case cases[] = {
        {{{"rewardedAvailble", true}}, "unknown key 'rewardedAvailble'"},
        {json::array(), "expected an object"},
        {{{"rewardedAvailable", "yes"}}, "'rewardedAvailable' must be true or false"},
        {{{"rewardedOutcome", "win"}}, "'rewardedOutcome' must be"},
        {{{"purchaseOutcome", true}}, "'purchaseOutcome' must be"},
        {{{"advance", -1}}, "'advance' must be a number of seconds"},
        {{{"advance", 1e9}}, "'advance' must be a number of seconds"},
        {{{"advance", "1"}}, "'advance' must be a number of seconds"},
        {{{"rewardedSeconds", -2}}, "'rewardedSeconds' must be"},
        {{{"offerWallCredits", 1.5}}, "'offerWallCredits' must be"},
        {{{"prices", {{"pack1", 3}}}}, "'prices.pack1' must be text"},
        {{{"closeAdvert", true}}, "no advert is showing"},
        {{{"confirmPurchase", true}}, "no purchase is waiting"},
        {{{"cancelPurchase", true}}, "no purchase is waiting"},
        {{{"confirmPurchase", true}, {"cancelPurchase", true}}, "cannot both be true"},
        {{{"closeAdvert", 1}}, "'closeAdvert' must be true or false"},
        // A bad key spoils the whole step, also its good keys.
        {{{"rewardedAvailable", false}, {"nonsense", 1}}, "unknown key 'nonsense'"},
    };
    // Adverts are initialised so that the check after the loop can find a rewarded video
    // available, which it is by default.
    services.ads().init({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step.dump());
        std::string error;
        EXPECT_FALSE(services.applyServiceStep(c.step, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // With position 0, rfind can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("service step: ", 0), 0u) << error;
    }
    // The last case carried a valid "rewardedAvailable": false beside a bad key, so a video that
    // is still available proves the good key was not applied. A time of exactly 0 proves that no
    // refused step moved the clock.
    EXPECT_TRUE(services.ads().isRewardedVideoAvailable());
    EXPECT_EQ(services.time(), 0.0);
}

// The null backend has no simulated adverts to steer, so a step about them is refused with the
// backend named in the error. A plain advance still works and takes the clock to 2 seconds.
// Analytics events are still recorded, but marked as not sent.
TEST(ServicesNull, NullBackendRefusesSimulationStepsButAdvances) {
    Prefs prefs;
    ServiceSettings s;
    s.backend = ServiceSettings::Backend::Null;
    Services services(s, &prefs);
    EXPECT_EQ(services.simulatedAds(), nullptr);
    EXPECT_FALSE(services.ads().isRewardedVideoAvailable());
    std::string error;
    EXPECT_FALSE(services.applyServiceStep({{"rewardedAvailable", true}}, error));
    EXPECT_NE(error.find("null backend"), std::string::npos) << error;
    EXPECT_TRUE(services.applyServiceStep({{"advance", 2}}, error)) << error;
    EXPECT_NEAR(services.time(), 2.0, 1e-6);
    services.analytics().logEvent("dropped_here");
    EXPECT_FALSE(services.analyticsEvents().back()["sent"]);
}

// Keys in the file replace the defaults and the others stay, as the text limit shows by remaining
// 1 << 20, which is 1,048,576 bytes. The second half builds Services from the loaded settings, to
// show that the values reach the HTTP client, the identity, the adverts and the prices.
TEST(ServiceSettingsTest, LoadsFromAFileOverDefaults) {
    svc_test::TempDir dir;
    const std::string path = dir.file("services.json");
    svc_test::writeFile(path, json{{"backend", "null"},
                                   {"applicationId", "com.example.test"},
                                   {"mediationAppKey", "0123abcd"},
                                   {"urlOpener", "launch"},
                                   {"http", {{"connectTimeout", 0.5}, {"totalTimeout", 1}, {"maxRedirects", 2}}},
                                   {"simulated", {{"rewardedAvailable", false}, {"prices", {{"remove_ads", "$2"}}}}}}
                                  .dump());
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(ServiceSettings::loadFile(path, s, error)) << error;
    EXPECT_EQ(s.backend, ServiceSettings::Backend::Null);
    EXPECT_EQ(s.applicationId, "com.example.test");
    EXPECT_EQ(s.mediationAppKey, "0123abcd");
    EXPECT_EQ(s.urlMode, UrlOpener::Mode::Launch);
    EXPECT_DOUBLE_EQ(s.http.connectTimeoutSeconds, 0.5);
    EXPECT_DOUBLE_EQ(s.http.totalTimeoutSeconds, 1.0);
    EXPECT_EQ(s.http.maxRedirects, 2);
    EXPECT_EQ(s.http.maxTextBytes, 1u << 20) << "untouched keys keep their defaults";
    EXPECT_EQ(s.simulated.rewardedAvailable, false);

    Prefs prefs;
    // The file chose the null backend, which has no simulated adverts, so the backend is switched
    // before the effect of the "simulated" section can be seen.
    s.backend = ServiceSettings::Backend::Simulated;
    Services services(s, &prefs);
    EXPECT_EQ(services.http().options().maxRedirects, 2);
    EXPECT_EQ(services.identity().applicationId(), "com.example.test");
    services.ads().init({});
    EXPECT_FALSE(services.ads().isRewardedVideoAvailable()) << "the simulated section applies";
    services.purchases().initialize({{"remove_ads", ProductType::NonConsumable}});
    services.pump(0);
    EXPECT_EQ(services.purchases().localizedPrice("remove_ads"), "$2");
}

// A failed load must name both the reason and the file, and leave the caller's settings alone.
// Nested keys are reported with their section, as in 'http.timeout'. "advance" is valid in a step
// but not in a settings file, so the "simulated" section refuses it.
TEST(ServiceSettingsTest, BadFilesNameWhatAndWhere) {
    svc_test::TempDir dir;
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"backend\": \"real\"}", "'backend' must be"},
        {"{\"colour\": 1}", "unknown key 'colour'"},
        {"{\"http\": {\"timeout\": 1}}", "unknown key 'http.timeout'"},
        {"{\"http\": {\"totalTimeout\": 0}}", "'http.totalTimeout' must be"},
        {"{\"http\": {\"maxRedirects\": 99}}", "'http.maxRedirects' must be"},
        {"{\"simulated\": {\"advance\": 1}}", "in 'simulated': unknown key 'advance'"},
        {"{\"persist\": \"yes\"}", "'persist' must be"},
        {"[1]", "must be a JSON object"},
        {"{", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file name serves each case. writeFile truncates, so no text of the case before
        // is left behind.
        const std::string path = dir.file("bad.json");
        svc_test::writeFile(path, c.text);
        ServiceSettings s;
        // A marker value: if a failed load reset the struct to its defaults, "kept" would be lost.
        s.applicationId = "kept";
        std::string error;
        EXPECT_FALSE(ServiceSettings::loadFile(path, s, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(s.applicationId, "kept") << "unchanged on error";
    }
    // A missing settings file is an error, unlike a missing prefs file, which counts as a fresh
    // start.
    ServiceSettings s;
    std::string error;
    EXPECT_FALSE(ServiceSettings::loadFile(dir.file("missing.json"), s, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// With persist on, the log and the device id go below dataDir, a folder that does not exist when
// the test starts. The file is read while services is still alive, so log lines must reach the
// disk without waiting for the destructor.
TEST(ServicesPersist, LogLinesAndDeviceIdLiveInTheDataFolder) {
    svc_test::TempDir dir;
    Prefs prefs;
    ServiceSettings s;
    s.persist = true;
    s.dataDir = dir.file("strikeforce");
    Services services(s, &prefs);
    services.ads().init({"", services.identity().deviceId(), true, false});
    services.ads().showRewardedVideo("free_cash");
    services.analytics().logEvent("settings_clicked");
    services.analytics().logEvent("level_start", "level", 3);
    std::string error;
    ASSERT_TRUE(services.applyServiceStep({{"advance", 6}}, error)) << error;

    // A UUID is 36 characters as text, 32 hex digits and 4 hyphens, so substr leaves out anything
    // after it, such as a newline.
    EXPECT_TRUE(AppIdentity::isUuidV4(svc_test::readFile(dir.file("strikeforce/device-id")).substr(0, 36)));
    const std::string logPath = dir.file("strikeforce/services-log.jsonl");
    EXPECT_EQ(services.log().path(), logPath);
    std::istringstream lines(svc_test::readFile(logPath));
    std::vector<json> fromFile;
    // The log holds one JSON document per line. json::parse throws on a torn or blank line, which
    // fails the test.
    for (std::string line; std::getline(lines, line);) fromFile.push_back(json::parse(line));
    // This must be an ASSERT, because the loop below indexes both lists with the same i and needs
    // equal sizes.
    ASSERT_EQ(fromFile.size(), services.recordedEvents().size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) EXPECT_EQ(fromFile[i], services.recordedEvents()[i]);

    bool rewarded = false;
    for (const auto& e : fromFile) rewarded |= e.value("event", "") == "rewarded";
    EXPECT_TRUE(rewarded);
    ASSERT_EQ(services.analyticsEvents().size(), 2u);
    EXPECT_EQ(services.analyticsEvents()[1]["value"], 3);
}

// One pump has to run the work posted to the queue given to the constructor and also complete the
// fetch. The ftp address is refused, so the request finishes without any transfer to wait for.
TEST(ServicesPump, CompletesDownloadsAndDeliversPostedWork) {
    Prefs prefs;
    MainThreadQueue queue;
    Services services(ServiceSettings{}, &prefs, &queue);
    bool ran = false;
    queue.post([&] { ran = true; });
    auto refused = services.http().fetchText("ftp://example.com/");
    services.pump(0.016f);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(refused->done());
}

// Addresses are compared, not contents: the shared object must use the very queue and store that
// other code reaches through main() and instance().
TEST(ServicesInstance, IsOneProcessWideObjectOnTheMainQueue) {
    Services& a = Services::instance();
    EXPECT_EQ(&a, &Services::instance());
    EXPECT_EQ(&a.queue(), &MainThreadQueue::main());
    EXPECT_EQ(&a.prefs(), &Prefs::instance());
}

}  // namespace
