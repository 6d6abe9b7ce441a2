#pragma once
// The rate-us prompt: opens on every few requests until the player rates the game,
// and survives scene changes (the first one created stays).
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class Text;
}

namespace sf {

class RateUS_Popup : public eng::Component {
    ENG_COMPONENT(RateUS_Popup, eng::Component)
public:
    // The store's details page; the application identifier is appended.
    static inline std::string storeDetailsAddress = "https://play.google.com/store/apps/details?id=";
    static inline std::string productName = "Strike Force";

    static inline eng::Ref<RateUS_Popup> instance;
    int displayPopupAfter = 3;
    eng::Ref<eng::GameObject> popUp;
    int rateUScount = 0;
    eng::Ref<eng::Text> textObject;
    static inline const std::string isRated = "isRated";
    static inline const std::string isPlayedOnce = "isPlayedOnce";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Defaultpopup();
    void CheckRateUS();
    void SetGameAsRated();
    void btnRateClick();
    void btnNoClick();
};

}  // namespace sf
