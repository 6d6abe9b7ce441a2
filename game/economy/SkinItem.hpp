#pragma once
// One entry of the skin selection screen: a skin of one weapon with its price in menu
// cash, the saved key that records it as owned (sku) and the skin number the weapon
// reads when a mission starts. Its button shows it in the preview; an owned skin is
// selected at once. The entry's second child is its lock badge.
#include <string>

#include "engine/core/Component.hpp"
#include "game/player/GunName.hpp"

namespace sf {

class GunSelection;

class SkinItem : public eng::Component {
    ENG_COMPONENT(SkinItem, eng::Component)
public:
    static inline const std::string kNotEnoughCashTitle = "Not Enough Cash";
    static inline const std::string kNotEnoughCashMessage = "Sorry, you dont have enough cash to buy this item.";

    GunName Name = GunName::none;
    int gunNum = 0;  // model index in the preview
    std::string image;
    std::string texture;
    int price = 0;
    std::string sku;
    int skinNum = 0;
    bool locked = false;  // not read by the shop
    int damage = 0;
    int fireRate = 0;
    int clipSize = 0;
    eng::Ref<eng::GameObject> selectedImage;
    eng::Ref<GunSelection> gunSelection;  // found at creation

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SkinClicked();
    void BuySkin();
    // The preview's change event: marks the entry selected when the weapon's highlight
    // code matches this skin's code.
    void OnGunChanged(bool value);

    bool owned() const;
    // The selected-skin key of a weapon ("akSkin", "snipSkin", "shotgunskin"); empty
    // for weapons without skins.
    static const std::string& selectedSkinKey(GunName gun);
    // The weapon's name in lower case ("ak47", "sniper"...).
    static std::string lowerName(GunName gun);

private:
    eng::GameObject* lockBadge() const;
    void stopListening();

    int gunChangeListener_ = 0;
    eng::Ref<GunSelection> listeningTo_;
    int clickListener_ = 0;
};

}  // namespace sf
