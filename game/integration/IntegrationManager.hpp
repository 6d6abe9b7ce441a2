#pragma once
// The one place the game talks to the outside services: adverts (interstitial,
// rewarded video, offer wall, banner), in-app purchases and analytics. It lives in
// the boot scene, survives every scene change and is reached through Instance;
// callers check that Instance is set and skip the advert or event otherwise.
//
// Callers decide when adverts run; the manager only runs the success action they
// pass when the service reports success (a reward, a credit, a processed purchase).
// Success actions may run after a scene change: capture eng::Ref, not raw pointers,
// and check them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/services/GrantLedger.hpp"
#include "engine/services/PurchaseListener.hpp"
#include "engine/services/PurchaseTypes.hpp"
#include "engine/services/Subscription.hpp"
#include "game/integration/AdIdsManager.hpp"
#include "game/integration/EventName.hpp"

namespace eng {
class PurchaseService;
struct AdEvent;
}  // namespace eng

namespace sf {

// Which services are ready.
struct InitializeStatus {
    bool PurchasesReady = false;
    bool MediationReady = false;
};

// Availability queries of has().
enum class isAvailable {
    EngineRewarded = 0,
    EngineInterstitial = 1,
    MediationInterstitial = 2,
    MediationRewardedVideo = 3,
    MediationOfferWall = 4,
    NoAds = 5,
};

// Advert sources a placement tries.
enum class adRequest { EngineAds = 0, Mediation = 1, None = 2 };

class IntegrationManager : public eng::Component {
    ENG_COMPONENT(IntegrationManager, eng::Component)
public:
    using Action = std::function<void()>;

    static constexpr float kMainMenuDelay = 5.0f;
    static constexpr float kInterstitialReloadDelay = 5.0f;
    static constexpr float kBannerCallDelay = 60.0f;
    static inline const std::string removeAdsKey = "remove_ads";
    // Saved-settings key of the purchase ledger (transactions already granted).
    static inline const std::string purchaseLedgerKey = "iap.granted";

    // The latest manager created; an older one leaves when a newer one wakes.
    static inline eng::Ref<IntegrationManager> Instance;

    eng::Ref<AdIdsManager> config;    // on the same object, found at creation
    InitializeStatus isInitialized;   // set up before the first frame
    Action rewardCallBack;            // rewarded video or offer wall on show
    Action purchaseCallBack;          // purchase in progress
    std::string purchaseProduct;      // product id of the purchase in progress
    int currentLevel = 0;             // last level given to GameEvent
    bool bannerHidden = false;
    // The purchase service and its extensions (restore), once it is ready.
    static inline eng::PurchaseService* m_StoreController = nullptr;
    static inline eng::PurchaseService* m_StoreExtensionProvider = nullptr;
    bool BannerAppeared = false;  // a banner was displayed, or its one retry used

    IntegrationManager();
    ~IntegrationManager() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // ---- adverts ----
    void ShowInterstitial();
    // Shows a ready interstitial (true) or starts loading one (false).
    bool ShowMediationInterstitial();
    void loadMediationInterstitial();
    bool HasRewardedVideo();
    // The action runs once the service reports the reward; without a video nothing
    // happens and nothing is reported.
    void ShowRewardedVideo(Action _successCallBack);
    bool ShowMediationRewardedVideo(Action _success);
    bool ShowOfferwalld(Action _success);
    bool has(isAvailable _req);
    void showBanner();
    void ShowMediationBanner();
    void BannerCall(adRequest _bannerType);
    void HideBanner();
    void UnhideBanner();
    void OnBannerLoadFailedRetry();
    // The sources of a placement, in order; null for a value outside the table.
    static const std::vector<adRequest>* placement(EventName _request, int level);
    bool showAd(adRequest request);
    // Placement-driven interstitial. Once adverts were bought off ("remove_ads") no
    // interstitial or banner is shown by any path; rewarded videos still are.
    void GameEvent(EventName _request, int onLevel);

    // ---- purchases ----
    void PurchaseProduct(const std::string& _sku, Action _purchaseSuccessfulCallBack);
    void RemoveAds();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    std::string GetLocalizedPrice(const std::string& productId);
    static bool PurchasedApplictaion();
    // The purchase service's listener calls.
    void OnInitialized(eng::PurchaseService& controller, eng::PurchaseService& extensions);
    void OnInitializeFailed(const std::string& error);
    eng::ProcessingResult ProcessPurchase(const eng::PurchaseTransaction& args);
    void OnPurchaseFailed(const std::string& product, eng::PurchaseFailureReason failureReason);

    // ---- analytics ----
    void SetEvent(const std::string& name);
    void SetEventWithParam(const std::string& ScreenName, const std::string& paramName, int value);

    // ---- other ----
    void LoadMainMenu();
    static bool isEditor() { return false; }

private:
    class StoreListener;

    void initializeServices();
    // Drops every service listener (on destroy, or when a newer manager takes over).
    void releaseServices();
    // The stored purchase service when it is ready and still the current one.
    eng::PurchaseService* readyStore() const;
    void onAdEvent(const eng::AdEvent& event);
    void onBannerLoaded();
    void onRewarded(const eng::AdEvent& event);
    void onOfferWallCredited(const eng::AdEvent& event);
    void onRestoreFinished(bool ok);
    // Stores "remove_ads" = 1 and takes a displayed banner away.
    static void recordAdsRemoved();
    // Remembers the purchase in progress before a new one replaces it.
    void keepPreviousPurchase();

    std::unique_ptr<StoreListener> storeListener_;
    eng::Subscription storeSubscription_;
    eng::Subscription adEvents_;
    eng::Subscription rewardListener_;
    eng::Subscription offerWallListener_;
    std::vector<eng::Subscription> bannerLoadedListeners_;
    std::vector<eng::Subscription> bannerRetryListeners_;
    eng::GrantLedger adRewards_;  // advert reward ids paid this run
    // The purchase that was in progress before the current one (put back when the
    // store refuses the current one because that one is still open).
    std::string previousProduct_;
    Action previousCallBack_;
    Action offerWallCallBack_;  // the action given with the offer wall last shown
};

}  // namespace sf
