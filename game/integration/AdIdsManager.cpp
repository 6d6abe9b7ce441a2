#include "game/integration/AdIdsManager.hpp"

namespace sf {

ENG_REGISTER_ENUM(BannerPosition, {"Top", 0}, {"Bottom", 1});

ENG_REGISTER_COMPONENT(AdIdsManager) {
    t.field("TestMode", &AdIdsManager::TestMode);
    t.field("UsingBanner", &AdIdsManager::UsingBanner);
    t.field("bannerPosition", &AdIdsManager::bannerPosition);
    t.field("mediationAppKey", &AdIdsManager::mediationAppKey);
    t.field("inAppKey", &AdIdsManager::inAppKey);
    t.field("sku", &AdIdsManager::sku);
    t.field("demoAppKey", &AdIdsManager::demoAppKey);
}

std::string AdIdsManager::appKey() const { return {}; }

bool AdIdsManager::isValidAppKey(const std::string&) { return true; }

}  // namespace sf
