/*
 * Holds the advert and shop settings and settles which mediation key applies. The validator
 * reports malformed keys and blank product ids by field name without quoting the key.
 */
#include "game/integration/AdIdsManager.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/services/Services.hpp"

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
    // The keys themselves stay out of the messages.
    t.validate([](const AdIdsManager& c, std::vector<std::string>& errors) {
        if (!AdIdsManager::isValidAppKey(c.mediationAppKey))
            errors.push_back("mediationAppKey: expected 8 lower-case hexadecimal characters");
        if (!AdIdsManager::isValidAppKey(c.demoAppKey)) errors.push_back("demoAppKey: expected 8 lower-case hexadecimal characters");
        for (std::size_t i = 0; i < c.sku.size(); ++i)
            if (c.sku[i].empty()) errors.push_back("sku[" + std::to_string(i) + "]: empty product id");
    });
}

std::string AdIdsManager::appKey() const {
    // Test mode wins over everything, even when demoAppKey is empty; the services' setting is not
    // looked at then.
    if (TestMode) return demoAppKey;
    const std::string& fromSettings = eng::Services::instance().settings().mediationAppKey;
    return fromSettings.empty() ? mediationAppKey : fromSettings;
}

bool AdIdsManager::isValidAppKey(const std::string& key) {
    // An empty key passes, so a caller that needs a configured key must test for that itself.
    // Otherwise length and alphabet both count: "0a1b2c3d" passes, while "0A1B2C3D" and "0a1b2c"
    // fail.
    if (key.empty()) return true;
    if (key.size() != 8) return false;
    for (char ch : key)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    return true;
}

}  // namespace sf
