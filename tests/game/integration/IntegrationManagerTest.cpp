// The integration manager against the simulated advert, purchase and analytics
// services, frame by frame.
#include <algorithm>

#include "IntegrationManagerFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace integtest {
namespace {

using sf::adRequest;
using sf::EventName;
using sf::isAvailable;
using sf::IntegrationManager;

// ---- start-up ------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, StartsTheServicesInOrderBeforeItsFirstFrame) {
    // Adding the component is enough to set Instance; the services wait for the first frame.
    auto& im = makeManager();
    EXPECT_EQ(IntegrationManager::Instance.get(), &im);
    EXPECT_EQ(adCalls("init"), 0) << "nothing is started before the first frame";
    EXPECT_FALSE(im.isInitialized.MediationReady);
    EXPECT_FALSE(im.isInitialized.PurchasesReady);
    // One frame must be enough for everything below, the store's answer and the login event
    // included.
    step();

    // Mediation: consent, the device id as user id, then an interstitial load.
    auto inits = callsOf("ads", "init");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0]["consent"], true);
    EXPECT_EQ(inits[0]["testMode"], false);
    EXPECT_EQ(inits[0]["userId"], services().identity().deviceId());
    EXPECT_EQ(adCalls("loadInterstitial"), 1);
    EXPECT_TRUE(im.isInitialized.MediationReady);

    // Purchases: every product of the configuration, in order, as consumables.
    auto init = callsOf("purchases", "initialize");
    ASSERT_EQ(init.size(), 1u);
    nlohmann::json products = nlohmann::json::array();
    for (const char* id : {"remove_ads", "pack1", "pack2", "pack3"})
        products.push_back({{"id", id}, {"type", eng::productTypeName(eng::ProductType::Consumable)}});
    EXPECT_EQ(init[0]["products"], products);
    EXPECT_TRUE(im.isInitialized.PurchasesReady);  // the store answered within the frame
    // The controller is a plain pointer to the process-wide purchase service, not an object the
    // manager owns.
    EXPECT_EQ(IntegrationManager::m_StoreController, &services().purchases());

    // Analytics.
    EXPECT_TRUE(eng::Log::contains("Enabling data collection."));
    auto& a = services().analytics();
    EXPECT_TRUE(a.collectionEnabled());
    EXPECT_EQ(a.userProperties().at("sign_up_method"), "Google");
    EXPECT_FLOAT_EQ(a.minimumVisitSeconds(), 10.0f);
    EXPECT_FLOAT_EQ(a.idleTimeoutSeconds(), 1800.0f);
    EXPECT_EQ(sent(), std::vector<std::string>{"login"});
    // No banner unless asked for.
    EXPECT_EQ(adCalls("loadBanner"), 0);
}

// Goes through the public calls on a manager with no configuration component beside it. They must
// all be harmless: queries answer no, the price is "0", and no request reaches the advert or
// purchase service.
TEST_F(IntegrationManagerTest, WithoutConfigurationNothingStartsAndEveryAdvertIsUnavailable) {
    auto& im = makeManager(nullptr, /*withConfig=*/false);
    run(1.0);
    EXPECT_FALSE(im.config);
    EXPECT_EQ(adCalls("init"), 0);
    EXPECT_EQ(serviceCalls("purchases", "initialize"), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(im.has(isAvailable::MediationInterstitial));
    EXPECT_FALSE(im.HasRewardedVideo());
    EXPECT_FALSE(im.ShowMediationInterstitial());
    // One flag serves both actions, since neither may run.
    bool paid = false;
    im.ShowRewardedVideo([&] { paid = true; });
    im.PurchaseProduct("pack1", [&] { paid = true; });
    im.showBanner();
    im.BannerCall(adRequest::Mediation);
    // Ten seconds give a delayed request, such as the reload five seconds after an interstitial,
    // time to show up in the counts.
    run(10.0);
    EXPECT_FALSE(paid);
    for (const char* call : {"loadInterstitial", "showInterstitial", "showRewardedVideo", "loadBanner"})
        EXPECT_EQ(adCalls(call), 0) << call;
    EXPECT_EQ(serviceCalls("purchases", "purchase"), 0);
    EXPECT_EQ(im.GetLocalizedPrice("pack1"), "0");
}

TEST_F(IntegrationManagerTest, AvailabilityAnswersFollowTheServiceOnlyForMediationAdverts) {
    auto& im = startedManager();
    // whenFilled is the answer while the network has adverts to give, whenEmpty the answer once
    // interstitials and rewarded videos have run out.
    struct Case {
        isAvailable query;
        bool whenFilled;
        bool whenEmpty;
    };
    const Case cases[] = {
        {isAvailable::EngineRewarded, false, false},       {isAvailable::EngineInterstitial, false, false},
        {isAvailable::MediationInterstitial, true, false}, {isAvailable::MediationRewardedVideo, true, false},
        {isAvailable::MediationOfferWall, false, false},   {isAvailable::NoAds, true, true},
    };
    // The wall is made available at the service, so the false expected for MediationOfferWall
    // shows that has() does not pass on the service's answer for it.
    simAds([](auto& s) { s.offerWallAvailable = true; });
    for (const auto& c : cases) EXPECT_EQ(im.has(c.query), c.whenFilled) << static_cast<int>(c.query);
    simAds([](auto& s) {
        s.interstitialAvailable = false;
        s.rewardedAvailable = false;
    });
    for (const auto& c : cases) EXPECT_EQ(im.has(c.query), c.whenEmpty) << static_cast<int>(c.query);
    EXPECT_FALSE(im.HasRewardedVideo());
}

TEST_F(IntegrationManagerTest, TheLatestManagerWinsAndTheOlderOneLeaves) {
    auto& first = startedManager();
    eng::Ref<IntegrationManager> old = &first;
    auto& second = makeManager();
    // The newcomer takes Instance as soon as it is added, while the older manager still exists;
    // the older one is gone within the next two frames.
    EXPECT_EQ(IntegrationManager::Instance.get(), &second);
    step(2);
    EXPECT_FALSE(old);
    EXPECT_EQ(world->findObjectsOfType<IntegrationManager>(true).size(), 1u);
    // Only the new one reacts to the service: one failed load asks for one new load.
    simAds([](auto& s) { s.interstitialAvailable = false; });
    // Counted after both managers made their start-up loads. The request below adds one and the
    // retry after its failure adds another, giving before + 2. An older manager still listening
    // would answer the same failure with a third.
    const int before = adCalls("loadInterstitial");
    second.ShowMediationInterstitial();  // starts a load that will fail
    run(2.5);
    EXPECT_EQ(adCalls("loadInterstitial"), before + 2);
}

TEST_F(IntegrationManagerTest, InstanceClearsWhenItsObjectIsDestroyed) {
    auto& im = startedManager();
    world->destroy(&im.gameObject());
    step();
    // Both members are static, so a value left behind would outlast the manager and its world.
    EXPECT_FALSE(IntegrationManager::Instance);
    EXPECT_EQ(IntegrationManager::m_StoreController, nullptr);
}

// ---- interstitials -------------------------------------------------------------------

TEST_F(IntegrationManagerTest, ReadyInterstitialIsShownAndAnotherLoadedFiveSecondsLater) {
    auto& im = startedManager();
    ASSERT_TRUE(im.has(isAvailable::MediationInterstitial));
    // Closing an interstitial asks for a load of its own. Thirty seconds keep that event out of
    // the roughly five that are counted here.
    simAds([](auto& s) { s.interstitialSeconds = 30.0f; });  // still on show at the reload
    const int loads = adCalls("loadInterstitial");
    EXPECT_TRUE(im.ShowMediationInterstitial());
    EXPECT_EQ(adCalls("showInterstitial"), 1);
    step();  // the show-succeeded event asks for the next one at once
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 1);
    // The checks fall just before and just after five seconds: loads + 1 from the show event still
    // stands at about 4.9, and the timed reload makes it loads + 2 by 5.1.
    run(4.9);
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 1);
    run(0.2);
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 2);
}

TEST_F(IntegrationManagerTest, InterstitialWithoutFillOnlyStartsALoadAndRetriesAfterEachFailure) {
    // Set before the manager exists, so that its start-up load finds no advert either.
    simAds([](auto& s) {
        s.interstitialAvailable = false;
        s.failedLoadSeconds = 2.0f;
    });
    auto& im = startedManager();
    EXPECT_FALSE(im.ShowMediationInterstitial());
    im.ShowInterstitial();
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    const int loads = adCalls("loadInterstitial");
    EXPECT_EQ(loads, 3);  // start-up, then one per request
    // The count rises by one, not three: the overlapping loads end in a single failure after two
    // seconds, and the retry needs two more seconds before it can fail in turn.
    run(2.1);
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 1) << "the failed load asks again";
}

TEST_F(IntegrationManagerTest, ClosingAnInterstitialLoadsTheNextOne) {
    simAds([](auto& s) { s.interstitialSeconds = 1.0f; });
    auto& im = startedManager();
    im.ShowInterstitial();
    step();
    // Read after the frame that reports the show, so the load made by that event is already in the
    // count and the one added below belongs to the close.
    const int loads = adCalls("loadInterstitial");
    // 1.1 seconds is past the close but well short of the five-second reload, which would add a
    // load too.
    run(1.1);  // closed after its second
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 1);
}

// ---- placements ------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, EveryPlacementTriesEngineAdsThenMediationAndOthersHaveNoList) {
    // Events 0 to 9 have a list; 10 and -1, just past either end, must give null instead of
    // reading outside the table.
    for (int e = 0; e <= 9; ++e) {
        const auto* list = IntegrationManager::placement(static_cast<EventName>(e), 3);
        ASSERT_NE(list, nullptr) << e;
        EXPECT_EQ(*list, (std::vector<adRequest>{adRequest::EngineAds, adRequest::Mediation})) << e;
    }
    EXPECT_EQ(IntegrationManager::placement(static_cast<EventName>(10), 0), nullptr);
    EXPECT_EQ(IntegrationManager::placement(static_cast<EventName>(-1), 0), nullptr);
}

TEST_F(IntegrationManagerTest, GameEventShowsOneInterstitialWhenOneIsReady) {
    auto& im = startedManager();
    im.GameEvent(EventName::OnGameComplete, 4);
    // The placement names two sources, but one event may give one show at most, so the first
    // success has to end the walk through the list.
    EXPECT_EQ(adCalls("showInterstitial"), 1);
    EXPECT_EQ(im.currentLevel, 4);
}

TEST_F(IntegrationManagerTest, GameEventWithoutFillMakesTwoAttemptsThatOnlyLoad) {
    simAds([](auto& s) { s.interstitialAvailable = false; });
    auto& im = startedManager();
    const int loads = adCalls("loadInterstitial");
    im.GameEvent(EventName::OnGameFail, 2);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    // One load for each of the two entries in the placement list, as neither finds an advert
    // ready.
    EXPECT_EQ(adCalls("loadInterstitial"), loads + 2);
    EXPECT_EQ(im.currentLevel, 2);
}

TEST_F(IntegrationManagerTest, GameEventShowsNothingOnceAdvertsWereBoughtOffButKeepsTheLevel) {
    auto& im = startedManager();
    // Writes the saved flag directly instead of buying. It is the same key that a completed
    // RemoveAds purchase sets to 1.
    sf::GameConfiguration::SetIntegerGameKeyValue("remove_ads", 1);
    const int loads = adCalls("loadInterstitial");
    im.GameEvent(EventName::OnGameFail, 7);
    // The level is recorded even though the event shows nothing, because the shutdown note reports
    // it later.
    EXPECT_EQ(im.currentLevel, 7);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    // The purchase stops the event before an attempt is made, so not even a load goes out.
    EXPECT_EQ(adCalls("loadInterstitial"), loads);
    // Every other interstitial request holds to the purchase too: the game asks for
    // them all through ShowInterstitial.
    im.ShowInterstitial();
    EXPECT_FALSE(im.ShowMediationInterstitial());
    EXPECT_EQ(adCalls("showInterstitial"), 0);
}

TEST_F(IntegrationManagerTest, BuyingTheRemovalOfAdvertsEndsInterstitialsAndTheBannerButNotRewardedVideos) {
    auto& im = startedManager([](sf::AdIdsManager& cfg) { cfg.UsingBanner = true; });
    ASSERT_TRUE(sim().banner().visible);
    im.ShowInterstitial();
    ASSERT_EQ(adCalls("showInterstitial"), 1);
    im.RemoveAds();
    ASSERT_TRUE(store().confirm());
    // The dialog is answered by confirm(), but the manager hears of the purchase in the frames
    // that follow.
    step(2);
    ASSERT_TRUE(IntegrationManager::PurchasedApplictaion());
    EXPECT_FALSE(sim().banner().visible);
    // Six seconds pass the reload timer of the interstitial shown above, so the refusal below is
    // not just a matter of asking too soon.
    run(6.0);
    im.ShowInterstitial();
    EXPECT_FALSE(im.ShowMediationInterstitial());
    EXPECT_EQ(adCalls("showInterstitial"), 1);
    // The banner does not come back by any path.
    const int displays = adCalls("displayBanner");
    const int loads = static_cast<int>(callsOf("ads", "loadBanner").size());
    // Hiding first makes the unhide a real change of state; without it UnhideBanner would do
    // nothing anyway and prove little.
    im.HideBanner();
    im.UnhideBanner();
    im.BannerCall(sf::adRequest::Mediation);
    im.showBanner();
    EXPECT_EQ(adCalls("displayBanner"), displays);
    EXPECT_EQ(static_cast<int>(callsOf("ads", "loadBanner").size()), loads);
    EXPECT_FALSE(sim().banner().visible);
    // A rewarded video is the player's choice and still pays.
    int rewards = 0;
    ASSERT_TRUE(im.HasRewardedVideo());
    im.ShowRewardedVideo([&] { ++rewards; });
    // Long enough for the video to run to its end and report its reward.
    run(40.0);
    EXPECT_EQ(rewards, 1);
}

TEST_F(IntegrationManagerTest, GameEventOutsideThePlacementTableShowsNothing) {
    auto& im = startedManager();
    const int loads = adCalls("loadInterstitial");
    // 12 lies outside the 0 to 9 that have a list, so placement() gives null and no source is
    // tried. The level is still taken over.
    im.GameEvent(static_cast<EventName>(12), 5);
    EXPECT_EQ(adCalls("showInterstitial"), 0);
    EXPECT_EQ(adCalls("loadInterstitial"), loads);
    EXPECT_EQ(im.currentLevel, 5);
}

// ---- rewarded videos and the offer wall ------------------------------------------------

TEST_F(IntegrationManagerTest, RewardedVideoRunsTheActionOnlyWhenTheServiceReportsTheReward) {
    using Outcome = eng::SimulatedAdSettings::RewardedOutcome;
    // outcome is how the video ends at the network, and repeat makes the network report the same
    // reward twice. expectedShows counts the calls that reach the service, whatever came of them.
    struct Case {
        const char* name;
        bool available;
        Outcome outcome;
        bool repeat;
        int expectedRuns;
        int expectedShows;
    };
    const Case cases[] = {
        {"rewarded", true, Outcome::Reward, false, 1, 1},
        {"reported twice", true, Outcome::Reward, true, 1, 1},
        {"closed early", true, Outcome::Close, false, 0, 1},
        {"show failed", true, Outcome::Fail, false, 0, 1},
        {"no video", false, Outcome::Reward, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service log is process-wide, so without a fresh start the show counts of earlier
        // rows would add up. It also puts back the default advert settings, which is why the row's
        // own are applied after it.
        freshRun();
        simAds([&](auto& s) {
            s.rewardedAvailable = c.available;
            s.rewardedOutcome = c.outcome;
            s.repeatReward = c.repeat;
            s.rewardedSeconds = 5.0f;
        });
        auto& im = startedManager();
        EXPECT_EQ(im.HasRewardedVideo(), c.available);
        int runs = 0;
        im.ShowRewardedVideo([&] { ++runs; });
        EXPECT_EQ(adCalls("showRewardedVideo"), c.expectedShows);
        // One second more than the video lasts, so a reward, or its repetition, has arrived by
        // then.
        run(6.0);
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

TEST_F(IntegrationManagerTest, RewardArrivesWhileTheGameIsPaused) {
    auto& im = startedManager();
    // With a time scale of 0 scaled time stands still, so the reward must not depend on it: it is
    // due at five seconds of frame time, between the checks at 4.9 and 5.1.
    world->time().timeScale = 0;
    bool paid = false;
    EXPECT_TRUE(im.ShowMediationRewardedVideo([&] { paid = true; }));
    run(4.9);
    EXPECT_FALSE(paid);
    run(0.2);
    EXPECT_TRUE(paid);
}

TEST_F(IntegrationManagerTest, ASecondRewardedRequestReplacesTheFirstAction) {
    auto& im = startedManager();
    int first = 0, second = 0;
    im.ShowRewardedVideo([&] { ++first; });
    // The stored action is replaced although the show is refused. The reward of the video already
    // running therefore pays the second action, and the first is dropped.
    im.ShowRewardedVideo([&] { ++second; });  // refused by the network: one is on show
    run(6.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The next video pays the action given with it, once.
    int third = 0;
    im.ShowRewardedVideo([&] { ++third; });
    run(6.0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
}

TEST_F(IntegrationManagerTest, AnActionMayAskForTheNextVideo) {
    auto& im = startedManager();
    int runs = 0;
    // The lambda refers to itself, so it needs a named std::function captured by reference, and
    // that variable must live until the last video has paid.
    std::function<void()> again = [&] {
        // The new request arrives while the manager is still running the old action. It would be
        // lost if the manager emptied its stored action after the call instead of before it.
        if (++runs < 2) im.ShowRewardedVideo(again);
    };
    im.ShowRewardedVideo(again);
    // Room for two videos one after the other; the second starts when the first one pays.
    run(12.0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(adCalls("showRewardedVideo"), 2);
}

TEST_F(IntegrationManagerTest, OfferWallCreditsRunTheActionAndAnUnavailableWallReturnsFalse) {
    auto& im = startedManager();
    int runs = 0;
    // The wall is unavailable by default. The answer is false at once, and the service is not
    // asked to show anything.
    EXPECT_FALSE(im.ShowOfferwalld([&] { ++runs; }));
    EXPECT_EQ(adCalls("showOfferWall"), 0);
    simAds([](auto& s) {
        s.offerWallAvailable = true;
        s.offerWallSeconds = 2.0f;
        s.repeatReward = true;
    });
    // The credit is reported twice because repeatReward is set, yet the action may run once. The
    // action refused above must not run either, so the total is 1.
    EXPECT_TRUE(im.ShowOfferwalld([&] { ++runs; }));
    run(2.5);
    EXPECT_EQ(runs, 1);
}

TEST_F(IntegrationManagerTest, OfferWallCreditsPayTheWallsActionAndNeverAVideosAction) {
    auto& im = startedManager();
    simAds([](auto& s) {
        s.offerWallAvailable = true;
        s.offerWallSeconds = 2.0f;
        s.rewardedSeconds = 5.0f;
    });
    int wall = 0, video = 0;
    ASSERT_TRUE(im.ShowOfferwalld([&] { ++wall; }));
    // A video asked for while the wall's credit is still on its way.
    im.ShowRewardedVideo([&] { ++video; });
    run(6.0);
    // The wall and the video keep separate actions: the wall's credit pays its own exactly once.
    // Whether the video gets on show while the wall is open is left to the network, hence at most
    // one for it.
    EXPECT_EQ(wall, 1);
    EXPECT_LE(video, 1);
    // A video alone after the wall: its reward pays it once, the wall nothing more.
    wall = video = 0;
    // With the wall's action already used up, the reward of this video must find nothing of the
    // wall's left to run.
    im.ShowRewardedVideo([&] { ++video; });
    run(6.0);
    EXPECT_EQ(video, 1);
    EXPECT_EQ(wall, 0);
}

// ---- banner ----------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, BannerAtStartUpOnlyWhenConfiguredAndAtTheConfiguredEdge) {
    struct Case {
        bool using_;
        sf::BannerPosition position;
        int loads;
        const char* edge;
    };
    // The first row has a position but no use of banners, which shows that a position alone
    // requests nothing. Its edge is empty because there is no request to compare.
    const Case cases[] = {{false, sf::BannerPosition::Bottom, 0, ""},
                          {true, sf::BannerPosition::Top, 1, "top"},
                          {true, sf::BannerPosition::Bottom, 1, "bottom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        freshRun();
        auto& im = startedManager([&](sf::AdIdsManager& cfg) {
            cfg.UsingBanner = c.using_;
            cfg.bannerPosition = c.position;
        });
        auto loads = callsOf("ads", "loadBanner");
        ASSERT_EQ(static_cast<int>(loads.size()), c.loads);
        if (c.loads == 0) {
            EXPECT_FALSE(sim().banner().visible);
            // There is no loadBanner entry in this row, so loads[0] below must not be reached.
            continue;
        }
        EXPECT_EQ(loads[0]["position"], c.edge);
        EXPECT_TRUE(sim().banner().visible);
        EXPECT_TRUE(im.BannerAppeared);
        EXPECT_EQ(adCalls("displayBanner"), 1);
    }
}

TEST_F(IntegrationManagerTest, FailedBannerIsRequestedExactlyOnceMore) {
    simAds([](auto& s) { s.bannerAvailable = false; });
    auto& im = startedManager([](sf::AdIdsManager& cfg) { cfg.UsingBanner = true; });
    run(2.0);
    // The start-up request and one retry. If failures were always retried, as they are for
    // interstitials, this number would keep growing.
    EXPECT_EQ(adCalls("loadBanner"), 2);
    // True although displayBanner was not called: the flag also marks that no further banner may
    // be requested, not just that one is on screen.
    EXPECT_TRUE(im.BannerAppeared);
    EXPECT_EQ(adCalls("displayBanner"), 0);
    // Later requests are refused: the one retry is used.
    im.BannerCall(adRequest::Mediation);
    EXPECT_EQ(adCalls("loadBanner"), 2);
}

TEST_F(IntegrationManagerTest, BannerCallBySource) {
    auto& im = startedManager();  // no banner at start-up
    // Switched on after start-up, so the manager has already passed the point where it would have
    // requested a banner by itself.
    im.config->UsingBanner = true;

    im.BannerCall(adRequest::EngineAds);
    // EngineAds has no banner to give. 61 seconds also rule out a request that is merely late,
    // since the None case below waits 60.
    run(61.0);
    EXPECT_EQ(adCalls("loadBanner"), 0);

    im.BannerCall(adRequest::None);
    // With None the request goes out after a minute: none yet at 59.9 seconds, one at 60.1.
    run(59.9);
    EXPECT_EQ(adCalls("loadBanner"), 0);
    run(0.2);
    EXPECT_EQ(adCalls("loadBanner"), 1);
    EXPECT_TRUE(im.BannerAppeared);
    EXPECT_TRUE(sim().banner().visible);

    im.BannerCall(adRequest::Mediation);  // one has appeared: nothing more
    im.BannerCall(adRequest::None);
    // Longer than the one-minute delay, so a request that was scheduled in spite of the banner
    // already there would show in the count.
    run(61.0);
    EXPECT_EQ(adCalls("loadBanner"), 1);
}

TEST_F(IntegrationManagerTest, BannerCallMediationRequestsAtOnce) {
    // UsingBanner keeps its default, with which start-up loads no banner, so the single load found
    // below comes from the call itself.
    auto& im = startedManager([](sf::AdIdsManager& cfg) { cfg.bannerPosition = sf::BannerPosition::Bottom; });
    im.BannerCall(adRequest::Mediation);
    auto loads = callsOf("ads", "loadBanner");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["position"], "bottom");
    // The request is logged at once, but the manager learns that the banner has loaded in the next
    // frame.
    step();
    EXPECT_TRUE(im.BannerAppeared);
}

TEST_F(IntegrationManagerTest, HideAndUnhideOnlyActOnAChange) {
    auto& im = startedManager([](sf::AdIdsManager& cfg) { cfg.UsingBanner = true; });
    const int displays = adCalls("displayBanner");
    // Nothing has been hidden yet, so this must not display the banner a second time.
    im.UnhideBanner();
    EXPECT_EQ(adCalls("displayBanner"), displays);
    im.HideBanner();
    im.HideBanner();
    // Two calls reach the service as one, because the second finds bannerHidden already set. The
    // two unhides below likewise add a single display.
    EXPECT_EQ(adCalls("hideBanner"), 1);
    EXPECT_FALSE(sim().banner().visible);
    EXPECT_TRUE(im.bannerHidden);
    im.UnhideBanner();
    im.UnhideBanner();
    EXPECT_EQ(adCalls("displayBanner"), displays + 1);
    EXPECT_TRUE(sim().banner().visible);
}

// ---- purchases -------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, LocalizedPriceIsZeroUntilTheStoreKnowsTheProduct) {
    // Set before the first frame, when the manager hands its products to the store. pack1 gets no
    // price here and falls back to the simulated store's own $0.99.
    simStore([](auto& s) { s.prices = {{"pack2", "$4.99"}}; });
    auto& im = makeManager();
    // No frame has run, so the store has not started and the price is the same "0" that an unknown
    // product gets.
    EXPECT_EQ(im.GetLocalizedPrice("pack2"), "0");
    step(2);
    EXPECT_EQ(im.GetLocalizedPrice("pack2"), "$4.99");
    EXPECT_EQ(im.GetLocalizedPrice("pack1"), "$0.99");
    EXPECT_EQ(im.GetLocalizedPrice("not_sold"), "0");
}

TEST_F(IntegrationManagerTest, PurchaseRunsTheActionOnlyOnSuccess) {
    using Outcome = eng::SimulatedPurchaseSettings::Outcome;
    // outcome is the store's answer and confirm the player's. The cancelled row keeps
    // Outcome::Success, so the player's refusal is the one thing that stops it.
    struct Case {
        const char* name;
        Outcome outcome;
        bool confirm;
        int runs;
        std::vector<std::string> engineEvents;
    };
    const Case cases[] = {
        {"bought", Outcome::Success, true, 1, {"IAP VISIT : pack1", "IAP Successfull : pack1"}},
        {"declined", Outcome::Failure, true, 0, {"IAP VISIT : pack1"}},
        {"cancelled", Outcome::Success, false, 0, {"IAP VISIT : pack1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        simStore([&](auto& s) { s.outcome = c.outcome; });
        auto& im = startedManager();
        int runs = 0;
        im.PurchaseProduct("pack1", [&] { ++runs; });
        EXPECT_EQ(im.purchaseProduct, "pack1");
        // The dialog opens within the call itself, with no frame needed; its result takes the
        // frames stepped further down.
        ASSERT_TRUE(store().pendingConfirmation());
        EXPECT_EQ(store().pendingConfirmation()->productId, "pack1");
        if (c.confirm) store().confirm();
        else store().cancel();
        step(2);
        EXPECT_EQ(runs, c.runs);
        // The visit event goes out when the purchase is asked for and the success event when it is
        // paid, so declined and cancelled purchases leave the first one alone.
        EXPECT_EQ(sent("engine"), c.engineEvents);
    }
}

TEST_F(IntegrationManagerTest, UnknownProductOrUnreadyStoreStartsNoPurchase) {
    auto& im = makeManager();
    int runs = 0;
    // Stepping afterwards shows that the early request is dropped, not kept until the store is
    // ready.
    im.PurchaseProduct("pack1", [&] { ++runs; });  // the store has not answered yet
    step(2);
    im.PurchaseProduct("not_sold", [&] { ++runs; });
    step(2);
    EXPECT_EQ(serviceCalls("purchases", "purchase"), 0);
    EXPECT_EQ(runs, 0);
    // The visit event is sent before the store and the product are checked, so refused requests
    // still count as visits.
    EXPECT_EQ(sent("engine"), (std::vector<std::string>{"IAP VISIT : pack1", "IAP VISIT : not_sold"}));
}

TEST_F(IntegrationManagerTest, RemoveAdsStoresTheFlagWithoutEngineEvents) {
    auto& im = startedManager();
    EXPECT_FALSE(IntegrationManager::PurchasedApplictaion());
    im.RemoveAds();
    EXPECT_EQ(im.purchaseProduct, "remove_ads");
    ASSERT_TRUE(store().confirm());
    step(2);
    EXPECT_EQ(sf::GameConfiguration::GetIntegerGameKeyValue("remove_ads"), 1);
    EXPECT_TRUE(IntegrationManager::PurchasedApplictaion());
    // PurchaseProduct would have sent a visit and a success event for the same steps; RemoveAds
    // sends neither.
    EXPECT_TRUE(sent("engine").empty());
}

TEST_F(IntegrationManagerTest, TransactionsPayOnlyForTheProductInProgressAndOnlyOnce) {
    auto& im = startedManager();
    int runs = 0;
    // Makes pack2 the product in progress. The dialog stays unanswered, and the transactions below
    // are handed to the manager directly so that the test can choose their ids.
    im.PurchaseProduct("pack2", [&] { ++runs; });
    auto tx = [](const char* id, const char* product) {
        eng::PurchaseTransaction t;
        t.transactionId = id;
        t.productId = product;
        return t;
    };
    // pack1 is not the product in progress, so its transaction runs no action, but it is still
    // answered with Complete.
    EXPECT_EQ(im.ProcessPurchase(tx("late-1", "pack1")), eng::ProcessingResult::Complete);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(im.ProcessPurchase(tx("t-7", "pack2")), eng::ProcessingResult::Complete);
    // The same id a second time: answered with Complete again, but the action ran for the first
    // delivery and must not run twice.
    EXPECT_EQ(im.ProcessPurchase(tx("t-7", "pack2")), eng::ProcessingResult::Complete);
    EXPECT_EQ(runs, 1);
    // The ledger is in the saved settings: a fresh run does not pay that transaction again.
    world.reset();
    // A new world without freshRun: the services stay as they are, and the saved settings carry
    // the paid ids across to the next manager.
    world = std::make_unique<eng::World>();
    auto& next = startedManager();
    next.PurchaseProduct("pack2", [&] { ++runs; });
    // The product matches the one in progress and an action is waiting, so the known id t-7 is all
    // that holds the payment back.
    next.ProcessPurchase(tx("t-7", "pack2"));
    EXPECT_EQ(runs, 1);
    // A case that differs is another product.
    next.ProcessPurchase(tx("t-8", "Pack2"));
    EXPECT_EQ(runs, 1);
}

TEST_F(IntegrationManagerTest, RemovingAdvertsDeliveredLateIsStillRecordedOnce) {
    auto tx = [](const char* id, const char* product) {
        eng::PurchaseTransaction t;
        t.transactionId = id;
        t.productId = product;
        return t;
    };
    // Delivered at the next start, before anything was bought in this run.
    auto& im = startedManager();
    // No purchase was asked for in this run. The removal of adverts is recorded all the same,
    // since the flag does not depend on a product being in progress.
    EXPECT_EQ(im.ProcessPurchase(tx("ra-1", "remove_ads")), eng::ProcessingResult::Complete);
    EXPECT_TRUE(IntegrationManager::PurchasedApplictaion());
    // Delivered while a pack is being bought: the pack's action is not run for it.
    eng::Prefs::instance().deleteKey("remove_ads");
    int packs = 0;
    im.PurchaseProduct("pack1", [&] { ++packs; });
    im.ProcessPurchase(tx("ra-2", "remove_ads"));
    EXPECT_EQ(packs, 0);
    EXPECT_TRUE(IntegrationManager::PurchasedApplictaion());
    // The same transaction again is not a new payment.
    eng::Prefs::instance().deleteKey("remove_ads");
    // The flag was deleted just before, so it would reappear if this transaction were honoured
    // again. The id ra-2 is already recorded, and the flag stays off.
    im.ProcessPurchase(tx("ra-2", "remove_ads"));
    EXPECT_FALSE(IntegrationManager::PurchasedApplictaion());
    // Other late products still run nothing.
    im.ProcessPurchase(tx("p-9", "pack3"));
    EXPECT_EQ(packs, 0);
}

TEST_F(IntegrationManagerTest, ASecondPurchaseRefusedWhileTheFirstIsOpenLeavesTheFirstItsAction) {
    auto& im = startedManager();
    int first = 0, second = 0;
    im.PurchaseProduct("pack1", [&] { ++first; });
    ASSERT_TRUE(store().pendingConfirmation());
    // Another pack's button while the store's dialog is still open: the store refuses it.
    im.PurchaseProduct("pack2", [&] { ++second; });
    step(2);
    EXPECT_TRUE(eng::Log::contains("ExistingPurchasePending"));
    // The refused request must not take over the purchase in progress. If it did, the transaction
    // for pack1 would no longer match, and the player would pay without the first action running.
    EXPECT_EQ(im.purchaseProduct, "pack1");
    ASSERT_TRUE(store().pendingConfirmation());
    EXPECT_EQ(store().pendingConfirmation()->productId, "pack1");
    store().confirm();
    step(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // With nothing open the next purchase is the one in progress as usual.
    im.PurchaseProduct("pack2", [&] { ++second; });
    // The first purchase is finished by now, so pack2 is accepted and its action replaces the
    // earlier one; first stays at 1.
    store().confirm();
    step(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(IntegrationManagerTest, FailedPurchaseRunsNothingAndNothingIsLeftPending) {
    auto& im = startedManager();
    int runs = 0;
    im.PurchaseProduct("pack3", [&] { ++runs; });
    // Changed with the dialog already open: the simulated store reads the outcome when the
    // purchase is confirmed, not when it is asked for.
    simStore([](auto& s) { s.outcome = eng::SimulatedPurchaseSettings::Outcome::Failure; });
    store().confirm();
    step(2);
    EXPECT_EQ(runs, 0);
    // A transaction left unfinished here could be delivered again later, although nothing was
    // bought.
    EXPECT_TRUE(services().purchases().unfinishedTransactions().empty());
    // The fields keep the last purchase.
    EXPECT_EQ(im.purchaseProduct, "pack3");
}

TEST_F(IntegrationManagerTest, RestoreReportsTheStoresAnswer) {
    auto& im = makeManager();
    im.RestorePurchases();  // not ready: nothing at all
    EXPECT_EQ(serviceCalls("purchases", "restore"), 0);
    step(2);
    im.RestorePurchases();
    EXPECT_EQ(serviceCalls("purchases", "restore"), 1);
    // The store's answer arrives in the next frame, and the manager then logs it with the result
    // written into the text.
    step();
    EXPECT_TRUE(eng::Log::contains(
        "RestorePurchases continuing: true. If no further messages, no purchases available to restore."));
}

TEST_F(IntegrationManagerTest, StoreThatFailsToStartLeavesPurchasesOff) {
    // Must be set before the first frame, because the manager starts the store there.
    simStore([](auto& s) { s.available = false; });
    auto& im = startedManager();
    EXPECT_FALSE(im.isInitialized.PurchasesReady);
    EXPECT_TRUE(eng::Log::contains("OnInitializeFailed"));
    int runs = 0;
    im.PurchaseProduct("pack1", [&] { ++runs; });
    // Both calls have to stop at PurchasesReady, which a failed start leaves false; the counts
    // below show that neither reached the store.
    im.RestorePurchases();
    step(2);
    EXPECT_EQ(serviceCalls("purchases", "purchase"), 0);
    EXPECT_EQ(serviceCalls("purchases", "restore"), 0);
    EXPECT_EQ(im.GetLocalizedPrice("pack1"), "0");
}

TEST_F(IntegrationManagerTest, NullBackendsAnswerNoWithoutFailing) {
    eng::ServiceSettings s;
    s.backend = eng::ServiceSettings::Backend::Null;
    // Replaces the simulated services that SetUp put in place, before the manager starts. The
    // sim() and store() helpers dereference the simulated ones, so this test works through the
    // manager alone.
    configureServices(s);
    auto& im = startedManager();
    int runs = 0;
    EXPECT_FALSE(im.HasRewardedVideo());
    EXPECT_FALSE(im.ShowMediationInterstitial());
    im.ShowRewardedVideo([&] { ++runs; });
    im.PurchaseProduct("pack1", [&] { ++runs; });
    im.GameEvent(EventName::OnGameFail, 1);
    run(3.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(im.GetLocalizedPrice("pack1"), "0");
}

// ---- analytics -------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, EventsGoOutAsGivenAndTheShutdownNoteNamesTheLastLevel) {
    auto& im = startedManager();
    im.SetEvent("pause_clicked");
    im.SetEventWithParam("level_end", "score", 42);
    // Sets the level that the shutdown note reports; no other call in this test changes it.
    im.GameEvent(EventName::OnGameComplete, 9);
    // Quitting makes the manager send its shutdown note. The services are process-wide, so the
    // events can still be read afterwards.
    world->quit();
    const auto& events = services().analyticsEvents();
    ASSERT_GE(events.size(), 4u);
    // The note goes to the "engine" channel, so the "analytics" channel holds just the login and
    // the two events sent above.
    EXPECT_EQ(sent(), (std::vector<std::string>{"login", "pause_clicked", "level_end"}));
    auto withParam = std::find_if(events.begin(), events.end(), [](auto& e) { return e.value("name", "") == "level_end"; });
    // The iterator is dereferenced below, so a missing event has to end the test here.
    ASSERT_NE(withParam, events.end());
    EXPECT_EQ((*withParam)["param"], "score");
    EXPECT_EQ((*withParam)["value"], 42);
    EXPECT_EQ(sent("engine"), std::vector<std::string>{"FORCEFULLY ... Game Shutdown at level of : 9"});
}

TEST_F(IntegrationManagerTest, EventsCanBeSentByNameFromSceneData) {
    auto& im = startedManager();
    ASSERT_TRUE(im.call("SetEvent", eng::Value(std::string("settings_clicked"))));
    EXPECT_EQ(sent().back(), "settings_clicked");
}

TEST_F(IntegrationManagerTest, EventsWithoutANameAreRefusedWithADiagnostic) {
    auto& im = startedManager();
    // The call succeeds because the method is found by its name; the refusal happens inside
    // SetEvent and shows up as a log line.
    ASSERT_TRUE(im.call("SetEvent"));  // a button bound without its argument
    im.SetEventWithParam("", "score", 1);
    im.SetEventWithParam("level_end", "", 1);
    // The start-up login is still the one event: neither an empty name nor an empty parameter name
    // gets through.
    EXPECT_EQ(sent(), std::vector<std::string>{"login"});
    EXPECT_TRUE(eng::Log::contains("SetEvent: no event name given"));
    EXPECT_TRUE(eng::Log::contains("SetEventWithParam: event \"level_end\" or parameter \"\" is empty"));
}

// ---- keys ------------------------------------------------------------------------------

TEST_F(IntegrationManagerTest, MediationKeyNeverReachesAnyLog) {
    // Eight lower-case hex digits, the form isValidAppKey accepts, so the key is a usable one and
    // not something turned down for its shape.
    const std::string key = "0a1b2c3d";
    startedManager([&](sf::AdIdsManager& cfg) { cfg.mediationAppKey = key; });
    auto inits = callsOf("ads", "init");
    ASSERT_EQ(inits.size(), 1u);
    // The service log records that a key was set, not the key, which still lets a test tell a
    // configured start from an empty one.
    EXPECT_EQ(inits[0]["appKeySet"], true);
    for (const auto& line : eng::Log::lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    // Searching the whole dumped event covers every field, including ones added later.
    for (const auto& e : services().recordedEvents()) EXPECT_EQ(e.dump().find(key), std::string::npos) << e.dump();
}

}  // namespace
}  // namespace integtest
