#include "game/integration/IntegrationManager.hpp"

#include "engine/services/AdTypes.hpp"
#include "engine/services/PurchaseService.hpp"

namespace sf {

class IntegrationManager::StoreListener : public eng::PurchaseListener {
public:
    explicit StoreListener(IntegrationManager& owner) : owner_(owner) {}
    eng::ProcessingResult processPurchase(const eng::PurchaseTransaction& t) override {
        return owner_.ProcessPurchase(t);
    }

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

IntegrationManager::IntegrationManager() = default;
IntegrationManager::~IntegrationManager() = default;

void IntegrationManager::Awake() {}
void IntegrationManager::OnEnable() {}
void IntegrationManager::OnDisable() {}
void IntegrationManager::Start() {}
void IntegrationManager::OnDestroy() {}
void IntegrationManager::OnApplicationQuit() {}

void IntegrationManager::ShowInterstitial() {}
bool IntegrationManager::ShowMediationInterstitial() { return false; }
void IntegrationManager::loadMediationInterstitial() {}
bool IntegrationManager::HasRewardedVideo() { return false; }
void IntegrationManager::ShowRewardedVideo(Action) {}
bool IntegrationManager::ShowMediationRewardedVideo(Action) { return false; }
bool IntegrationManager::ShowOfferwalld(Action) { return false; }
bool IntegrationManager::has(isAvailable) { return false; }
void IntegrationManager::showBanner() {}
void IntegrationManager::ShowMediationBanner() {}
void IntegrationManager::BannerCall(adRequest) {}
void IntegrationManager::HideBanner() {}
void IntegrationManager::UnhideBanner() {}
void IntegrationManager::OnBannerLoadFailedRetry() {}
const std::vector<adRequest>* IntegrationManager::placement(EventName, int) { return nullptr; }
bool IntegrationManager::showAd(adRequest) { return false; }
void IntegrationManager::GameEvent(EventName, int) {}

void IntegrationManager::PurchaseProduct(const std::string&, Action) {}
void IntegrationManager::RemoveAds() {}
void IntegrationManager::BuyProductID(const std::string&) {}
void IntegrationManager::RestorePurchases() {}
std::string IntegrationManager::GetLocalizedPrice(const std::string&) { return "0"; }
bool IntegrationManager::PurchasedApplictaion() { return false; }
void IntegrationManager::OnInitialized(eng::PurchaseService&, eng::PurchaseService&) {}
void IntegrationManager::OnInitializeFailed(const std::string&) {}
eng::ProcessingResult IntegrationManager::ProcessPurchase(const eng::PurchaseTransaction&) {
    return eng::ProcessingResult::Complete;
}
void IntegrationManager::OnPurchaseFailed(const std::string&, eng::PurchaseFailureReason) {}

void IntegrationManager::SetEvent(const std::string&) {}
void IntegrationManager::SetEventWithParam(const std::string&, const std::string&, int) {}

void IntegrationManager::LoadMainMenu() {}

void IntegrationManager::initializeServices() {}
void IntegrationManager::onAdEvent(const eng::AdEvent&) {}
void IntegrationManager::onBannerLoaded() {}
void IntegrationManager::onRewarded(const eng::AdEvent&) {}
void IntegrationManager::onOfferWallCredited(const eng::AdEvent&) {}
void IntegrationManager::onRestoreFinished(bool) {}

}  // namespace sf
