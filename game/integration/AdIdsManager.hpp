#pragma once
// Configuration of the integration manager, on the same scene object: which
// mediation key to start with, whether a banner runs and where, and the products
// the purchase service sells. Keys are scene data or service settings; they are
// never written to the log.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

enum class BannerPosition { Top = 0, Bottom = 1 };

class AdIdsManager : public eng::Component {
    ENG_COMPONENT(AdIdsManager, eng::Component)
public:
    bool TestMode = false;  // start mediation with demoAppKey instead of mediationAppKey
    bool UsingBanner = false;
    BannerPosition bannerPosition = BannerPosition::Top;
    std::string mediationAppKey;  // 8 lower-case hexadecimal characters; the services' setting wins when set
    std::string inAppKey;         // the store's public key for purchase verification
    std::vector<std::string> sku;  // product ids registered with the purchase service, in order
    std::string demoAppKey;        // the mediation service's fixed demonstration key

    // The key mediation starts with: demoAppKey in test mode, otherwise the services'
    // "mediationAppKey" setting when it is set, else mediationAppKey.
    std::string appKey() const;

    // 8 lower-case hexadecimal characters (empty is allowed: not configured).
    static bool isValidAppKey(const std::string& key);
};

}  // namespace sf
