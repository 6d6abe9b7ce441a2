/*
 * Drives a simulated and a null advert backend and checks the exact order of the events they
 * deliver. Backends put their events on a shared main-thread queue, so a test advances time with
 * update() and then pumps before the recording listener sees them. start() initialises the backend
 * and throws away the start-up events, which lets later checks compare whole event lists. State
 * queries such as currentAdvert() answer at once, without waiting for the pump. Calls and events
 * also leave entries in a service log, which is read back near the end.
 */
#include <gtest/gtest.h>

#include "engine/services/GrantLedger.hpp"
#include "engine/services/NullAdMediation.hpp"
#include "engine/services/SimulatedAdMediation.hpp"

using namespace eng;

namespace {

// Length of one simulated step in seconds; 0.02 makes 50 frames a second, and no test waits on
// real time.
constexpr float kFrame = 0.02f;

// One backend, its queue and log, and every event it delivered by name.
template <class Backend>
struct AdsFixture : ::testing::Test {
    // Declaration order matters here: ads is built from queue and log, and the listener in sub
    // writes to events. Being last, sub is destroyed first, while everything it refers to still
    // exists.
    MainThreadQueue queue;
    ServiceLog log;
    Backend ads{queue, log};
    std::vector<AdEvent> events;
    Subscription sub = ads.subscribe([this](const AdEvent& e) { events.push_back(e); });

    // Updates before it pumps, so events raised during a step are delivered within that step.
    // Events queued by calls made beforehand go out in the first step too, which is why many tests
    // need just frames(1).
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ads.update(dt);
            queue.pump();
        }
    }
    // Rounds to the nearest whole frame: 4.9 s becomes 245 frames. Without the added 0.5, a
    // quotient that lands just under 245 would be cut to 244.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(adEventName(e.type));
        return out;
    }
    int count(AdEventType t) const {
        int n = 0;
        // The comparison counts as 0 or 1, so adding it tallies the matches.
        for (const auto& e : events) n += e.type == t;
        return n;
    }
    // Init only queues its events, so a frame has to pass before they can be cleared. Clearing
    // straight after init would let them turn up later in the test's own list.
    void start() {
        ads.init({});
        frames(1);
        events.clear();
    }
};

using SimAds = AdsFixture<SimulatedAdMediation>;
using NullAds = AdsFixture<NullAdMediation>;
using Names = std::vector<std::string>;

TEST_F(SimAds, InitReportsReadinessAndRewardedAvailability) {
    EXPECT_FALSE(ads.isRewardedVideoAvailable()) << "nothing before init";
    ads.init({"", "device-1", true, false});
    EXPECT_TRUE(events.empty()) << "events wait for the pump";
    frames(1);
    EXPECT_EQ(names(), (Names{"initialized", "rewardedAvailabilityChanged"}));
    EXPECT_TRUE(events[1].available);
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
}

TEST_F(SimAds, RewardedVideoThatRunsItsLengthRewardsThenCloses) {
    start();
    ads.showRewardedVideo("double_reward");
    ASSERT_TRUE(ads.currentAdvert());
    // A copy, because currentAdvert() is empty once the video ends and the reward id is still
    // compared after that.
    const AdvertView view = *ads.currentAdvert();
    EXPECT_EQ(view.kind, AdKind::RewardedVideo);
    EXPECT_NE(view.label.find("SIMULATED ADVERT"), std::string::npos);
    EXPECT_FLOAT_EQ(view.remainingSeconds, 5.0f);
    EXPECT_TRUE(view.closable);
    frames(1);
    EXPECT_EQ(names(), (Names{"rewardedOpened", "rewardedStarted"}));
    // One frame has already run, so this reaches 0.02 + 4.9 = 4.92 s of the 5 s video and leaves
    // about 0.08 s.
    seconds(4.9f);
    EXPECT_TRUE(ads.currentAdvert()) << "still showing just before its end";
    EXPECT_NEAR(ads.currentAdvert()->remainingSeconds, 0.08f, 0.03f);
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 0);
    // Ten more frames bring the total to 5.12 s, just past the end.
    seconds(0.2f);
    EXPECT_FALSE(ads.currentAdvert());
    EXPECT_EQ(names(), (Names{"rewardedOpened", "rewardedStarted", "rewardedEnded", "rewarded", "rewardedClosed"}));
    EXPECT_EQ(events[3].placement, "double_reward");
    // The view was copied before the first frame, so the id has to be settled when the showing
    // begins and stay the same until the reward is paid.
    EXPECT_EQ(events[3].rewardId, view.rewardId);
    EXPECT_FALSE(view.rewardId.empty());
}

TEST_F(SimAds, ClosingEarlyOrTheCloseOutcomeGivesNoReward) {
    start();
    ads.showRewardedVideo();
    seconds(2.0f);
    ads.closeAdvert();
    EXPECT_FALSE(ads.currentAdvert());
    // Runs well beyond the 5 s length, to show that a video closed at 2 s does not end later and
    // pay after all.
    seconds(10.0f);
    EXPECT_EQ(names(), (Names{"rewardedOpened", "rewardedStarted", "rewardedClosed"}));

    events.clear();
    // Settings are copied out, changed in one field and set back, so the rest keep the values
    // already in force.
    auto s = ads.settings();
    s.rewardedOutcome = SimulatedAdSettings::RewardedOutcome::Close;
    ads.setSettings(s);
    ads.showRewardedVideo();
    seconds(10.0f);
    EXPECT_EQ(names(), (Names{"rewardedOpened", "rewardedStarted", "rewardedClosed"}));
}

TEST_F(SimAds, FailuresNameTheirReason) {
    struct Case {
        std::function<void(SimulatedAdSettings&)> set;
        const char* reason;
    };
    const Case cases[] = {
        {[](SimulatedAdSettings& s) { s.rewardedOutcome = SimulatedAdSettings::RewardedOutcome::Fail; },
         "simulated show failure"},
        {[](SimulatedAdSettings& s) { s.rewardedAvailable = false; }, "no rewarded video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Fresh defaults for each case, so the failure set up by one does not carry over into the
        // next.
        SimulatedAdSettings s;
        c.set(s);
        ads.setSettings(s);
        // Comes after the settings are applied, so that whatever they and init queued is cleared
        // and the failed show is the only event left to compare.
        start();
        ads.showRewardedVideo("x");
        EXPECT_FALSE(ads.currentAdvert());
        frames(1);
        ASSERT_EQ(names(), (Names{"rewardedShowFailed"}));
        EXPECT_NE(events[0].reason.find(c.reason), std::string::npos) << events[0].reason;
        events.clear();
    }
    // Not initialised, and a second advert over the first.
    SimulatedAdMediation fresh(queue, log);
    // This second backend shares the fixture's queue, so frames() delivers its events through the
    // pump even though it updates only ads.
    auto freshSub = fresh.subscribe([this](const AdEvent& e) { events.push_back(e); });
    fresh.showRewardedVideo();
    frames(1);
    ASSERT_EQ(names(), (Names{"rewardedShowFailed"}));
    EXPECT_NE(events[0].reason.find("not initialised"), std::string::npos);
}

TEST_F(SimAds, AvailabilityChangesAreReported) {
    start();
    ads.setRewardedAvailable(false);
    ads.setRewardedAvailable(false);  // no change, no event
    // The query reflects the change at once, while the matching event still waits for the pump.
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    frames(1);
    ASSERT_EQ(names(), (Names{"rewardedAvailabilityChanged"}));
    EXPECT_FALSE(events[0].available);
}

TEST_F(SimAds, InterstitialLoadsShowsAndMustBeLoadedAgain) {
    start();
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.showInterstitial("home");
    frames(1);
    EXPECT_EQ(names(), (Names{"interstitialShowFailed"})) << "showing needs a loaded one";
    events.clear();
    ads.loadInterstitial();
    frames(1);
    EXPECT_EQ(names(), (Names{"interstitialReady"}));
    EXPECT_TRUE(ads.isInterstitialReady());
    ads.showInterstitial("home");
    ASSERT_TRUE(ads.currentAdvert());
    EXPECT_EQ(ads.currentAdvert()->kind, AdKind::Interstitial);
    EXPECT_FALSE(ads.isInterstitialReady()) << "used up";
    // 3.1 s is 155 frames, enough for the interstitial to close by itself with no closeAdvert()
    // call.
    seconds(3.1f);
    EXPECT_FALSE(ads.currentAdvert());
    EXPECT_EQ(names(), (Names{"interstitialReady", "interstitialOpened", "interstitialShowSucceeded", "interstitialClosed"}));
}

TEST_F(SimAds, FailingLoadsAreSlowSoRetriesCannotSpin) {
    auto s = ads.settings();
    s.interstitialAvailable = false;
    ads.setSettings(s);
    start();
    // A caller that reloads on every failure, as the integration manager does.
    Subscription retry = ads.subscribe([this](const AdEvent& e) {
        // Asks for the next load while the failure is still being delivered, so the backend has to
        // accept calls made from inside a pump.
        if (e.type == AdEventType::InterstitialLoadFailed) ads.loadInterstitial();
    });
    ads.loadInterstitial();
    // Failures fall at about 2, 4, 6, 8 and 10 s, which makes five; the extra 0.1 s keeps the
    // fifth clear of rounding.
    seconds(10.1f);
    EXPECT_EQ(count(AdEventType::InterstitialLoadFailed), 5) << "one failure per two seconds";
    // Fill comes back: the pending load succeeds on the next frame.
    ads.setInterstitialAvailable(true);
    frames(1);
    EXPECT_EQ(names().back(), "interstitialReady");
    EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(SimAds, BannerLoadsAtItsPositionAndHides) {
    start();
    ads.loadBanner(BannerPosition::Bottom);
    frames(1);
    EXPECT_EQ(names(), (Names{"bannerLoaded"}));
    EXPECT_FALSE(ads.banner().visible) << "loaded is not yet shown";
    ads.displayBanner();
    EXPECT_TRUE(ads.banner().visible);
    EXPECT_EQ(ads.banner().position, BannerPosition::Bottom);
    EXPECT_NE(ads.banner().label.find("SIMULATED"), std::string::npos);
    ads.hideBanner();
    EXPECT_FALSE(ads.banner().visible);
    ads.destroyBanner();
    // After a destroy, displaying alone no longer makes a banner visible.
    ads.displayBanner();
    EXPECT_FALSE(ads.banner().visible);

    auto s = ads.settings();
    s.bannerAvailable = false;
    ads.setSettings(s);
    // Drops the events of the first half, so the failed load stands alone in the list.
    events.clear();
    ads.loadBanner(BannerPosition::Top);
    frames(1);
    EXPECT_EQ(names(), (Names{"bannerLoadFailed"}));
}

TEST_F(SimAds, OfferWallIsOffUnlessSwitchedOnAndCreditsAtItsEnd) {
    start();
    EXPECT_FALSE(ads.isOfferWallAvailable());
    ads.showOfferWall();
    frames(1);
    EXPECT_EQ(names(), (Names{"offerWallShowFailed"}));
    events.clear();
    ads.setOfferWallAvailable(true);
    ads.showOfferWall();
    seconds(5.1f);
    // Switching the wall on is itself an event and heads the list, which puts the credit at index
    // 2.
    EXPECT_EQ(names(), (Names{"offerWallAvailabilityChanged", "offerWallOpened", "offerWallCredited", "offerWallClosed"}));
    EXPECT_EQ(events[2].credits, 100);
}

TEST_F(SimAds, RepeatedRewardPaysOnceThroughTheLedger) {
    auto s = ads.settings();
    s.repeatReward = true;
    ads.setSettings(s);
    start();
    GrantLedger rewards;
    int cash = 0;
    Subscription pay = ads.subscribe([&](const AdEvent& e) {
        // One showing reports its reward twice here, but cash is added through grantOnce() under
        // the reward id, so the repeat adds nothing: 1000 and not 2000.
        if (e.type == AdEventType::RewardedRewarded) rewards.grantOnce(e.rewardId, [&] { cash += 1000; });
    });
    ads.showRewardedVideo();
    seconds(6.0f);
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 2) << "the network reported it twice";
    EXPECT_EQ(cash, 1000);
    // The next video is a new reward.
    ads.showRewardedVideo();
    seconds(6.0f);
    EXPECT_EQ(cash, 2000);
}

TEST_F(SimAds, RemovedListenersAndReplacedBackendsAreNeverCalled) {
    start();
    int late = 0;
    {
        // The subscription ends with this block, while the opening events are still queued.
        // Delivery therefore has to look at who is subscribed when the pump runs, not when the
        // event was raised.
        Subscription gone = ads.subscribe([&](const AdEvent&) { ++late; });
        ads.showRewardedVideo();
    }  // the listener's owner went away before delivery
    seconds(6.0f);
    EXPECT_EQ(late, 0);
    // The fixture's own listener stayed subscribed and still gets its reward.
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 1);

    int fromDead = 0;
    {
        SimulatedAdMediation doomed(queue, log);
        Subscription s = doomed.subscribe([&](const AdEvent&) { ++fromDead; });
        s.reset();
        doomed.init({});
    }
    frames(1);  // its queued events find it gone
    EXPECT_EQ(fromDead, 0);
}

TEST_F(SimAds, CallsAndEventsAreRecorded) {
    start();
    ads.showRewardedVideo("continue");
    seconds(6.0f);
    bool sawCall = false, sawReward = false;
    for (const auto& e : log.recordedEvents()) {
        EXPECT_EQ(e["service"], "ads");
        EXPECT_EQ(e["backend"], "simulated");
        // Calls and events share one list, so value() with a default copes with entries that lack
        // the key. The placement is read only after the call name has matched.
        if (e.value("call", "") == "showRewardedVideo" && e["placement"] == "continue") sawCall = true;
        if (e.value("event", "") == "rewarded") sawReward = !e.value("rewardId", "").empty();
    }
    EXPECT_TRUE(sawCall);
    EXPECT_TRUE(sawReward);
}

// An interstitial load gets no answer at all, while the three show calls and the banner load each
// fail with the backend's constant reason, in the order they were called.
TEST_F(NullAds, NothingIsEverAvailable) {
    ads.init({});
    ads.loadInterstitial();
    // Two simulated seconds without an event: a load that cannot succeed is not reported, so a
    // caller that reloads on failure has nothing to loop on.
    frames(100);
    EXPECT_TRUE(events.empty()) << "loads stay silent";
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    EXPECT_FALSE(ads.isOfferWallAvailable());
    ads.showInterstitial();
    ads.showRewardedVideo();
    ads.showOfferWall();
    ads.loadBanner(BannerPosition::Top);
    EXPECT_FALSE(ads.currentAdvert());
    frames(1);
    EXPECT_EQ(names(), (Names{"interstitialShowFailed", "rewardedShowFailed", "offerWallShowFailed", "bannerLoadFailed"}));
    for (const auto& e : events) EXPECT_EQ(e.reason, NullAdMediation::kReason);
    EXPECT_FALSE(ads.banner().loaded);
    EXPECT_EQ(log.recordedEvents().front()["backend"], "null");
}

}  // namespace
