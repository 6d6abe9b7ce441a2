#pragma once
// The pack store: three numbered packs of better equipment for the next mission, each
// unlocked by a purchase or by watching a number of rewarded videos. The same panel
// sits in the main menu and in the mission scene; during a mission a pack also goes to
// the live player at once and play resumes.
//
// A pack is the saved starting bonus ("SniperAmmo", "AK47Ammo", "health") plus one
// weapon marked as owned. The video counts live only in this component: every visit of
// the scene starts again from the scene values, and only the saved bonus outlasts it.
//
// Success actions of videos and purchases may arrive after the panel is gone; they hold
// a reference to the store and do nothing once it has left.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class Text;
}  // namespace eng

namespace sf {

class GenericPopUp;

class Store : public eng::Component {
    ENG_COMPONENT(Store, eng::Component)
public:
    static constexpr int kPackCount = 3;

    // What one pack gives; both ways of unlocking give the same.
    struct PackContents {
        int sniperAmmo;       // saved "SniperAmmo"
        int ak47Ammo;         // saved "AK47Ammo"
        int health;           // saved "health"
        const char* weaponKey;  // saved weapon key set to 1
        int liveAk47Ammo, liveAk47Loaded;
        int liveSniperAmmo, liveSniperLoaded;
        int liveHealth;  // added to the live player's hit points
        int weaponSlot;  // inventory slot made owned and selectable
    };
    // Pack 1..3; null otherwise.
    static const PackContents* contents(int packNum);
    // Writes the pack's saved bonus and weapon key (what outlasts the scene).
    static void savePack(const PackContents& pack);

    // ---- scene data and state, in declaration order ----
    int packNumber = 0;                        // pack of the purchase in progress
    eng::Ref<eng::GameObject> genericPopup;    // carries the popup of the result message
    std::vector<eng::Ref<eng::Text>> txt_price;  // index 0 = pack 1; becomes "Purchased"
    eng::Ref<eng::Text> price_Pack1;
    eng::Ref<eng::Text> price_Pack2;
    eng::Ref<eng::Text> price_Pack3;
    eng::Ref<eng::Text> remainingVids1;
    eng::Ref<eng::Text> remainingVids2;
    eng::Ref<eng::Text> remainingVids3;
    int adsRemaining1 = 0;  // videos still needed; 0 = unlocked by videos
    int adsRemaining2 = 0;
    int adsRemaining3 = 0;
    std::vector<std::string> pack_ids;  // product ids, index 0 = pack 1
    int currPackNum = 0;                // pack of the video offer in progress

    // The store whose video offer is open. The popup's confirmation reaches the first
    // store of the scene by type; the mission scene has one per HUD, so the first one
    // passes the confirmation on to the store that made the offer.
    static inline eng::Ref<Store> offering;

    void Start() override;

    void WatchRewardedAdd(int packNum);
    void WatchAddConfirmed();
    void VideoCompleteCallback(int packNum);
    void BuyAmmo(int packNum);
    void PurchaseSuccesfull(int packNum);
    void Instance_OnItemPurchased(bool result, const std::string& productID);

    // The video count of pack 1..3 (null otherwise).
    int* adsRemaining(int packNum);

private:
    eng::Sequence ShowPopupDelayed(float wait);
    void unlock(int packNum);
    void applyPack(const PackContents& pack);
    void markPurchased(int packNum);
    void resumeMission();
    eng::Text* priceLabel(int packNum) const;
    eng::Text* remainingLabel(int packNum) const;
};

}  // namespace sf
