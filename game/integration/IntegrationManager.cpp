/*
 * Connects the game to its advert, purchase and analytics services through one manager that
 * survives scene loads. Awake makes the newest manager the current Instance, and Start brings the
 * services up if an AdIdsManager sits on the same object. After that, requests go out through the
 * public methods, and answers return as advert events or through StoreListener, where they reload
 * adverts, show the banner or pay a stored action. Ledgers keep a reward or transaction id from
 * paying twice. The saved removal of adverts is checked before interstitials and banners are
 * shown, but not before rewarded videos or the offer wall.
 */
#include "game/integration/IntegrationManager.hpp"

#include <array>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AdTypes.hpp"
#include "engine/services/PurchaseService.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/initializer.hpp"

namespace sf {

namespace {
eng::Services& services() { return eng::Services::instance(); }
eng::AdMediation& ads() { return services().ads(); }
eng::AnalyticsService& analytics() { return services().analytics(); }

// The store wants its public key only on the phone's own store; the desktop build has
// none to give it.
constexpr bool kAndroidStore = false;
constexpr const char* kPlatformName = "Linux";

// Runs a reward at most once per id; an advert that reports no id is paid as it comes.
void payOnce(eng::GrantLedger& ledger, const std::string& id, const IntegrationManager::Action& action) {
    // Without an action the id is not entered in the ledger, so it is not used up by a payment
    // that did nothing.
    if (!action) return;
    if (id.empty()) action();
    else ledger.grantOnce(id, action);
}
}  // namespace

// Hands the purchase service's calls to the manager under the manager's own names.
class IntegrationManager::StoreListener : public eng::PurchaseListener {
public:
    // The manager owns this listener and creates it in its constructor, so the reference back to
    // the owner stays valid for the listener's whole life.
    explicit StoreListener(IntegrationManager& owner) : owner_(owner) {}

    void onInitialized() override {
        // One service plays both roles, controller and extension provider, so the same object is
        // passed twice.
        auto& store = services().purchases();
        owner_.OnInitialized(store, store);
    }
    void onInitializeFailed(const std::string& reason) override { owner_.OnInitializeFailed(reason); }
    eng::ProcessingResult processPurchase(const eng::PurchaseTransaction& t) override {
        return owner_.ProcessPurchase(t);
    }
    void onPurchaseFailed(const std::string& productId, eng::PurchaseFailureReason reason,
                          const std::string& /*message*/) override {
        owner_.OnPurchaseFailed(productId, reason);
    }
    void onRestoreFinished(bool ok, const std::string& /*message*/) override { owner_.onRestoreFinished(ok); }

private:
    IntegrationManager& owner_;
};

ENG_REGISTER_ENUM(EventName, {"OnLoading", 0}, {"OnHomeButton", 1}, {"OnNextButton", 2}, {"OnReplayButton", 3},
                  {"OnGamePause", 4}, {"OnGameFail", 5}, {"OnGameComplete", 6}, {"OnMoreGames", 7},
                  {"OnExitScreen", 8}, {"OnSettingsScreen", 9});
ENG_REGISTER_ENUM(isAvailable, {"EngineRewarded", 0}, {"EngineInterstitial", 1}, {"MediationInterstitial", 2},
                  {"MediationRewardedVideo", 3}, {"MediationOfferWall", 4}, {"NoAds", 5});
ENG_REGISTER_ENUM(adRequest, {"EngineAds", 0}, {"Mediation", 1}, {"None", 2});

ENG_REGISTER_RECORD(InitializeStatus) {
    r.field("PurchasesReady", &InitializeStatus::PurchasesReady);
    r.field("MediationReady", &InitializeStatus::MediationReady);
}

ENG_REGISTER_COMPONENT(IntegrationManager) {
    t.field("config", &IntegrationManager::config);
    t.field("isInitialized", &IntegrationManager::isInitialized);
    t.field("purchaseProduct", &IntegrationManager::purchaseProduct);
    t.field("currentLevel", &IntegrationManager::currentLevel);
    t.field("bannerHidden", &IntegrationManager::bannerHidden);
    t.field("BannerAppeared", &IntegrationManager::BannerAppeared);
    // The names that this code gives to invoke, LoadMainMenu, loadMediationInterstitial and
    // showBanner, match operations registered here. Keep the two in step.
    t.op("LoadMainMenu", &IntegrationManager::LoadMainMenu);
    t.op("loadMediationInterstitial", &IntegrationManager::loadMediationInterstitial);
    t.op("ShowInterstitial", &IntegrationManager::ShowInterstitial);
    t.op("ShowMediationInterstitial", &IntegrationManager::ShowMediationInterstitial);
    t.op("HasRewardedVideo", &IntegrationManager::HasRewardedVideo);
    t.op("showBanner", &IntegrationManager::showBanner);
    t.op("ShowMediationBanner", &IntegrationManager::ShowMediationBanner);
    t.op("HideBanner", &IntegrationManager::HideBanner);
    t.op("UnhideBanner", &IntegrationManager::UnhideBanner);
    t.op("OnBannerLoadFailedRetry", &IntegrationManager::OnBannerLoadFailedRetry);
    t.op("RemoveAds", &IntegrationManager::RemoveAds);
    t.op("RestorePurchases", &IntegrationManager::RestorePurchases);
    t.op("SetEvent", &IntegrationManager::SetEvent);
    t.op("PurchasedApplictaion", &IntegrationManager::PurchasedApplictaion);
}

IntegrationManager::IntegrationManager() : storeListener_(std::make_unique<StoreListener>(*this)) {}

// Defined here because the unique_ptr member can destroy a StoreListener only where that class is
// complete.
IntegrationManager::~IntegrationManager() = default;

// ---- lifecycle ----------------------------------------------------------------------

void IntegrationManager::Awake() {
    // Scheduled before the configuration is looked up, so the main menu is requested even when no
    // AdIdsManager is present.
    invoke("LoadMainMenu", kMainMenuDelay);
    config = getComponent<AdIdsManager>();
    world().dontDestroyOnLoad(&gameObject());
    // The latest manager wins. One left over from an earlier visit to the boot scene
    // would otherwise keep answering service events beside it.
    if (IntegrationManager* old = Instance.get(); old && old != this) {
        // Its subscriptions are dropped right now, so it stops answering no matter when destroy
        // gets round to its OnDestroy.
        old->releaseServices();
        world().destroy(&old->gameObject());
    }
    Instance = this;
    // Service callbacks reach components only through the world's pump.
    world().system<eng::ServicesSystem>();
}

void IntegrationManager::OnEnable() {
    // Tied to the enabled state, unlike the reward, offer wall, banner and store subscriptions,
    // which OnDisable leaves in place.
    adEvents_ = ads().subscribe([this](const eng::AdEvent& e) { onAdEvent(e); });
}

void IntegrationManager::OnDisable() { adEvents_.reset(); }

void IntegrationManager::Start() {
    isInitialized = InitializeStatus{};
    // Without a configuration MediationReady stays false, and the advert methods then return
    // without asking the service for anything.
    if (config) initializeServices();
}

void IntegrationManager::OnDestroy() {
    releaseServices();
    // A manager that has already been replaced must leave Instance alone, because it points at the
    // successor.
    if (Instance.get() == this) {
        Instance.reset();
        m_StoreController = nullptr;
        m_StoreExtensionProvider = nullptr;
    }
}

void IntegrationManager::OnApplicationQuit() {
    analytics().logEngineEvent("FORCEFULLY ... Game Shutdown at level of : " + std::to_string(currentLevel));
}

// The subscriptions hold callbacks that reach back into this manager, so they must all be gone
// before it is. A replaced manager comes through here twice, once from its successor's Awake and
// once from its own OnDestroy.
void IntegrationManager::releaseServices() {
    adEvents_.reset();
    rewardListener_.reset();
    offerWallListener_.reset();
    bannerLoadedListeners_.clear();
    bannerRetryListeners_.clear();
    storeSubscription_.reset();
}

void IntegrationManager::initializeServices() {
    const AdIdsManager& cfg = *config;

    // Mediation.
    eng::MediationConfig mediation;
    mediation.userId = services().identity().deviceId();
    mediation.consent = true;
    mediation.testMode = cfg.TestMode;
    mediation.appKey = cfg.appKey();
    // Only a message: init still runs with the key as it is. An empty key counts as valid and is
    // not reported.
    if (!AdIdsManager::isValidAppKey(mediation.appKey))
        eng::Log::write("[IntegrationManager] the mediation app key is not 8 lower-case hexadecimal characters");
    ads().init(mediation);
    // Set straight after init, without waiting for an event, and before the interstitial load and
    // showBanner below, which both do nothing while it is false.
    isInitialized.MediationReady = true;
    loadMediationInterstitial();

    // Purchases.
    const bool missingStoreKey = kAndroidStore && cfg.inAppKey.empty();
    // kAndroidStore is false in this build, so an empty inAppKey does not hold purchases back. The
    // second test avoids initializing a store that has already reported ready.
    if (!missingStoreKey && !isInitialized.PurchasesReady) {
        std::vector<eng::ProductDefinition> products;
        // All products are registered as consumable, so the lasting proof that adverts were
        // removed is the game's own saved key, not the store's record.
        for (const auto& id : cfg.sku) products.push_back({id, eng::ProductType::Consumable});
        auto& store = services().purchases();
        // The listener goes in before initialize, so that an answer given during that call is not
        // missed.
        storeSubscription_ = store.setListener(*storeListener_);
        store.initialize(products);
    }

    // Analytics.
    eng::Log::write("Enabling data collection.");
    auto& a = analytics();
    a.setCollectionEnabled(true);
    a.setUserProperty("sign_up_method", "Google");
    a.setVisitSettings(10.0f, 30.0f * 60.0f);
    a.logEvent("login");

    showBanner();
}

void IntegrationManager::onAdEvent(const eng::AdEvent& event) {
    // An interstitial is used up by being shown, so showing and closing both ask for the next one,
    // and a failed load is asked for again.
    switch (event.type) {
        case eng::AdEventType::InterstitialLoadFailed:
        case eng::AdEventType::InterstitialShowSucceeded:
        case eng::AdEventType::InterstitialClosed:
            loadMediationInterstitial();
            break;
        case eng::AdEventType::BannerLoaded:
            onBannerLoaded();
            break;
        default:
            break;
    }
}

// ---- adverts --------------------------------------------------------------------------

bool IntegrationManager::has(isAvailable _req) {
    // The engine's own advert sources and the offer wall are reported as unavailable here;
    // ShowOfferwalld asks the service about the wall directly. The mediation sources need both a
    // started service and an advert in stock.
    switch (_req) {
        case isAvailable::MediationInterstitial:
            return isInitialized.MediationReady && ads().isInterstitialReady();
        case isAvailable::MediationRewardedVideo:
            return isInitialized.MediationReady && ads().isRewardedVideoAvailable();
        case isAvailable::NoAds:
            return true;
        case isAvailable::EngineRewarded:
        case isAvailable::EngineInterstitial:
        case isAvailable::MediationOfferWall:
            return false;
    }
    return false;
}

void IntegrationManager::ShowInterstitial() { ShowMediationInterstitial(); }

bool IntegrationManager::ShowMediationInterstitial() {
    // Every interstitial of the game comes through here, so this is where a bought
    // removal of adverts has to hold; rewarded videos are the player's own choice and
    // stay.
    if (PurchasedApplictaion()) return false;
    if (has(isAvailable::MediationInterstitial)) {
        ads().showInterstitial();
        // A delayed reload in addition to the ones the advert events trigger, so a next load is
        // requested even if those events do not arrive.
        invoke("loadMediationInterstitial", kInterstitialReloadDelay);
        return true;
    }
    // Nothing is in stock: this request is for the benefit of a later call, and the caller gets
    // false now.
    loadMediationInterstitial();
    return false;
}

void IntegrationManager::loadMediationInterstitial() {
    // Without configuration the service was never started; asking it would only fail.
    if (!isInitialized.MediationReady) return;
    ads().loadInterstitial();
}

bool IntegrationManager::HasRewardedVideo() { return has(isAvailable::MediationRewardedVideo); }

void IntegrationManager::ShowRewardedVideo(Action _successCallBack) {
    ShowMediationRewardedVideo(std::move(_successCallBack));
}

bool IntegrationManager::ShowMediationRewardedVideo(Action _success) {
    // On false the action is neither stored nor called, and a reward action stored earlier stays
    // in place.
    if (!has(isAvailable::MediationRewardedVideo)) return false;
    // One listener is enough: the reward pays whichever action is current.
    if (!rewardListener_.active())
        rewardListener_ = ads().subscribe([this](const eng::AdEvent& e) {
            if (e.type == eng::AdEventType::RewardedRewarded) onRewarded(e);
        });
    // Stored before the video is shown, so that a reward reported during the show call already
    // finds its action.
    rewardCallBack = std::move(_success);
    ads().showRewardedVideo();
    return true;
}

void IntegrationManager::onRewarded(const eng::AdEvent& event) {
    // A copy: the action may ask for the next video and replace rewardCallBack.
    const Action action = rewardCallBack;
    // Dropped before paying, because the action may start another video. That call then subscribes
    // afresh; resetting after the action would remove the new video's listener and leave its
    // reward unpaid.
    rewardListener_.reset();
    payOnce(adRewards_, event.rewardId, action);
}

bool IntegrationManager::ShowOfferwalld(Action _success) {
    if (!isInitialized.MediationReady || !ads().isOfferWallAvailable()) return false;
    rewardCallBack = _success;
    offerWallCallBack_ = std::move(_success);
    // Unlike the video listener, this one is not dropped after a credit, since later credits must
    // still be heard. The check keeps a second opening of the wall from adding another listener
    // that would handle the same event.
    if (!offerWallListener_.active())
        offerWallListener_ = ads().subscribe([this](const eng::AdEvent& e) {
            if (e.type == eng::AdEventType::OfferWallCredited) onOfferWallCredited(e);
        });
    ads().showOfferWall();
    return true;
}

void IntegrationManager::onOfferWallCredited(const eng::AdEvent& event) {
    // The wall credits late and more than once: it pays the action given with the wall,
    // never the action of a video asked for since.
    const Action action = offerWallCallBack_;
    // A credit that repeats an id pays nothing, while one with a new id runs the same action
    // again.
    payOnce(adRewards_, event.rewardId, action);
}

void IntegrationManager::showBanner() {
    // The UsingBanner switch is tested here only; a direct call to ShowMediationBanner goes past
    // it.
    if (config && config->UsingBanner) ShowMediationBanner();
}

void IntegrationManager::ShowMediationBanner() {
    if (!config || !isInitialized.MediationReady || PurchasedApplictaion()) return;
    // Each call adds one loaded and one failed listener, subscribed before the load is requested
    // so that a quick answer is heard.
    bannerLoadedListeners_.push_back(ads().subscribe([this](const eng::AdEvent& e) {
        if (e.type == eng::AdEventType::BannerLoaded) onBannerLoaded();
    }));
    bannerRetryListeners_.push_back(ads().subscribe([this](const eng::AdEvent& e) {
        if (e.type == eng::AdEventType::BannerLoadFailed) OnBannerLoadFailedRetry();
    }));
    ads().loadBanner(config->bannerPosition == BannerPosition::Bottom ? eng::BannerPosition::Bottom
                                                                      : eng::BannerPosition::Top);
}

void IntegrationManager::onBannerLoaded() {
    // One BannerLoaded event can arrive here several times, from onAdEvent and from each banner
    // listener; the flag lets the first arrival display the banner. The purchase is tested again
    // because it may have gone through while the banner was loading.
    if (BannerAppeared || PurchasedApplictaion()) return;
    ads().displayBanner();
    BannerAppeared = true;
}

void IntegrationManager::OnBannerLoadFailedRetry() {
    // After the retry two failure listeners exist, so a second failure runs this method twice. The
    // first run removes the remaining loaded listener, and the second finds the list empty, where
    // pop_back would be undefined behaviour.
    if (!bannerLoadedListeners_.empty()) bannerLoadedListeners_.pop_back();
    if (BannerAppeared) return;
    // The one retry; a banner that loads after it is not displayed.
    BannerAppeared = true;
    showBanner();
}

void IntegrationManager::BannerCall(adRequest _bannerType) {
    if (BannerAppeared) return;
    // None does not mean no banner: it schedules showBanner, which still respects UsingBanner.
    // Mediation asks at once and skips that switch, and EngineAds does nothing.
    switch (_bannerType) {
        case adRequest::None:
            invoke("showBanner", kBannerCallDelay);
            break;
        case adRequest::Mediation:
            ShowMediationBanner();
            break;
        case adRequest::EngineAds:
            break;
    }
}

void IntegrationManager::HideBanner() {
    // The flag makes hide and unhide work as a pair, so repeated calls do not reach the service
    // again.
    if (bannerHidden) return;
    bannerHidden = true;
    ads().hideBanner();
}

void IntegrationManager::UnhideBanner() {
    if (!bannerHidden) return;
    bannerHidden = false;
    // The hidden state is cleared even for a player who removed adverts, but nothing is displayed
    // for them.
    if (!PurchasedApplictaion()) ads().displayBanner();
}

const std::vector<adRequest>* IntegrationManager::placement(EventName _request, int /*level*/) {
    // Built once, on the first call. All ten placements share the same order of sources and the
    // level plays no part yet in the choice.
    static const std::array<std::vector<adRequest>, 10> table = [] {
        std::array<std::vector<adRequest>, 10> t;
        for (auto& list : t) list = {adRequest::EngineAds, adRequest::Mediation};
        return t;
    }();
    const int index = static_cast<int>(_request);
    // Valid values run from 0 to 9; an integer cast to the enum from outside that range gives
    // null, which GameEvent treats as no advert.
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

// Whichever source the placement names, the advert shown is the mediation interstitial.
bool IntegrationManager::showAd(adRequest /*request*/) { return ShowMediationInterstitial(); }

void IntegrationManager::GameEvent(EventName _request, int onLevel) {
    const std::vector<adRequest>* list = placement(_request, onLevel);
    // Recorded before the early return, so the quit message names the right level even for players
    // who removed adverts.
    currentLevel = onLevel;
    if (PurchasedApplictaion() || !list) return;
    for (adRequest source : *list)
        if (showAd(source)) break;
}

// ---- purchases ------------------------------------------------------------------------

eng::PurchaseService* IntegrationManager::readyStore() const {
    // The handles go stale if the services were rebuilt since they were stored.
    eng::PurchaseService* store = m_StoreController;
    // The handle is null until the store has reported in. Comparing it with the current service's
    // address catches a rebuilt service without touching the old object.
    if (!store || store != &services().purchases() || !store->ready()) return nullptr;
    return store;
}

void IntegrationManager::PurchaseProduct(const std::string& _sku, Action _purchaseSuccessfulCallBack) {
    keepPreviousPurchase();
    // The caller's action is wrapped so that the stored one is never empty: even without a
    // callback, the transaction enters the ledger and the success is logged. It is set before
    // BuyProductID, so a purchase that completes at once finds it.
    purchaseCallBack = [cb = std::move(_purchaseSuccessfulCallBack), _sku] {
        if (cb) cb();
        analytics().logEngineEvent("IAP Successfull : " + _sku);
    };
    purchaseProduct = _sku;
    BuyProductID(_sku);
    // Logged whether or not the purchase could be started, so it counts attempts.
    analytics().logEngineEvent("IAP VISIT : " + _sku);
}

void IntegrationManager::RemoveAds() {
    keepPreviousPurchase();
    purchaseCallBack = [] { recordAdsRemoved(); };
    purchaseProduct = removeAdsKey;
    BuyProductID(removeAdsKey);
}

void IntegrationManager::BuyProductID(const std::string& productId) {
    eng::PurchaseService* store = readyStore();
    // When the store is not ready, or the product is unknown or unavailable, the request ends here
    // quietly and the stored action is not run.
    if (!store) return;
    const eng::Product* product = store->product(productId);
    if (product && product->availableToPurchase) store->purchase(productId);
}

eng::ProcessingResult IntegrationManager::ProcessPurchase(const eng::PurchaseTransaction& args) {
    // A store may hand the same transaction over twice; it pays once, in any run.
    eng::GrantLedger ledger(eng::Prefs::instance(), purchaseLedgerKey);
    if (args.productId == purchaseProduct) {
        const Action action = purchaseCallBack;  // it may start the next purchase
        // The product and its action stay set after payment, so buying the same product again
        // under a new transaction id pays again, while a repeated id does not.
        payOnce(ledger, args.transactionId, action);
    } else if (args.productId == removeAdsKey) {
        // Removing adverts needs no screen to pay it: one the store delivers late (after
        // another purchase began, or at the next start) is not lost although the
        // transaction is completed here.
        payOnce(ledger, args.transactionId, [] { recordAdsRemoved(); });
    }
    return eng::ProcessingResult::Complete;
}

void IntegrationManager::keepPreviousPurchase() {
    // Only one step back is remembered, and it must be saved before the new product and action
    // overwrite the current ones.
    previousProduct_ = purchaseProduct;
    previousCallBack_ = purchaseCallBack;
}

void IntegrationManager::OnPurchaseFailed(const std::string& product, eng::PurchaseFailureReason failureReason) {
    // The store refused a second purchase because the first is still open: the first
    // may yet be paid, so it must still find its own action when it completes.
    if (failureReason == eng::PurchaseFailureReason::ExistingPurchasePending && product == purchaseProduct &&
        !previousProduct_.empty()) {
        // Example: "coins" is still open when RemoveAds is called, so "coins" becomes the previous
        // product. If the store refuses the removal as pending, "coins" and its action return to
        // the current slot, and ProcessPurchase can match it later.
        purchaseProduct = previousProduct_;
        purchaseCallBack = previousCallBack_;
    }
    eng::Log::write("OnPurchaseFailed: " + product + ", PurchaseFailureReason: " +
                    eng::failureReasonName(failureReason));
}

void IntegrationManager::RestorePurchases() {
    if (!isInitialized.PurchasesReady) return;
    eng::PurchaseService* store = readyStore();
    if (store && store->restoreSupported()) {
        // The answer comes back through the store listener.
        store->restore();
        return;
    }
    // Reached both when the store cannot restore and when readyStore gives null, for example after
    // the services were rebuilt.
    eng::Log::write(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") + kPlatformName);
}

void IntegrationManager::onRestoreFinished(bool ok) {
    eng::Log::write(std::string("RestorePurchases continuing: ") + (ok ? "true" : "false") +
                    ". If no further messages, no purchases available to restore.");
}

// Each path without a price gives "0", so a label never receives an empty string.
std::string IntegrationManager::GetLocalizedPrice(const std::string& productId) {
    if (!isInitialized.PurchasesReady) return "0";
    eng::PurchaseService* store = readyStore();
    if (!store) return "0";
    std::string price = store->localizedPrice(productId);
    return price.empty() ? "0" : price;
}

void IntegrationManager::recordAdsRemoved() {
    // Saved first and without needing a manager, since this static method can run when Instance is
    // empty.
    GameConfiguration::SetIntegerGameKeyValue(removeAdsKey, 1);
    // A banner on screen goes at once.
    if (IntegrationManager* im = Instance.get(); im && im->BannerAppeared) ads().hideBanner();
}

bool IntegrationManager::PurchasedApplictaion() {
    // Read from the saved value on each call, so a purchase takes effect at the next advert
    // request. Only exactly 1 counts as bought.
    return GameConfiguration::GetIntegerGameKeyValue(removeAdsKey) == 1;
}

void IntegrationManager::OnInitialized(eng::PurchaseService& controller, eng::PurchaseService& extensions) {
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
    isInitialized.PurchasesReady = true;
}

void IntegrationManager::OnInitializeFailed(const std::string& error) {
    // The stored handles are left as they are; readyStore asks the service itself whether it is
    // ready.
    isInitialized.PurchasesReady = false;
    eng::Log::write("OnInitializeFailed InitializationFailureReason:" + error);
}

// ---- analytics ------------------------------------------------------------------------

void IntegrationManager::SetEvent(const std::string& name) {
    if (name.empty()) {
        eng::Log::write("[IntegrationManager] SetEvent: no event name given; nothing sent");
        return;
    }
    analytics().logEvent(name);
}

void IntegrationManager::SetEventWithParam(const std::string& ScreenName, const std::string& paramName, int value) {
    if (ScreenName.empty() || paramName.empty()) {
        // Both strings are quoted in the message, so the log shows which of them was empty.
        eng::Log::write("[IntegrationManager] SetEventWithParam: event \"" + ScreenName + "\" or parameter \"" +
                        paramName + "\" is empty; nothing sent");
        return;
    }
    analytics().logEvent(ScreenName, paramName, value);
}

// ---- other ----------------------------------------------------------------------------

void IntegrationManager::LoadMainMenu() { initializer::LoadMainMenuOnce(world()); }

}  // namespace sf
