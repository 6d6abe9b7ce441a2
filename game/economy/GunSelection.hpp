#pragma once
// The skin selection screen: a 3D preview of the weapon, three stat bars, a lock over
// locked skins, and the purchase / select buttons. Each skin entry (SkinItem) shows
// itself here when clicked; the purchase button buys the skin on show with menu cash.
//
// Scene data: the stat bars are sliders whose range holds the stat values (0..100).
// mainMenu is the main menu controller (its cash counter is refreshed after a
// purchase) and genericPopup the main menu's message popup ("Not Enough Cash").
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/player/GunName.hpp"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

namespace sf {

class SkinItem;

class GunSelection : public eng::Component {
    ENG_COMPONENT(GunSelection, eng::Component)
public:
    static constexpr float kInitDamage = 50;
    static constexpr float kInitFireRate = 45;
    static constexpr float kInitClip = 60;

    eng::Ref<SkinItem> currentSkin;  // the skin on show
    eng::Ref<eng::GameObject> gunsParent;
    std::vector<eng::Ref<eng::GameObject>> gunModels;
    eng::Ref<eng::GameObject> lockImg;
    eng::Ref<eng::GameObject> PurcahseButton;
    eng::Ref<eng::GameObject> SelectButton;
    eng::Ref<eng::Text> PriceText;
    eng::Ref<eng::Text> AmountText;
    eng::Ref<eng::Slider> damage;
    eng::Ref<eng::Slider> fireRate;
    eng::Ref<eng::Slider> clip;
    eng::Ref<SkinItem> Ak47;
    eng::Ref<SkinItem> M4;
    eng::Ref<SkinItem> SNIPER;
    eng::Ref<SkinItem> M1911;
    eng::Ref<SkinItem> SHOTGUN;
    eng::Ref<SkinItem> lastItem;
    float speed = 2;  // kept for the scene data; nothing reads it
    eng::Ref<eng::Component> mainMenu;
    eng::Ref<eng::GameObject> genericPopup;

    static inline eng::Ref<GunSelection> Instance;

    // Raised with one flag; skin entries listen from their creation until disabled.
    // The shop itself never raises it.
    using GunChangeListener = std::function<void(bool)>;
    int subscribeGunChange(GunChangeListener fn);
    void unsubscribeGunChange(int id);
    void OnGunChange(bool value);
    int gunChangeListenerCount() const { return static_cast<int>(gunChange_.size()); }

    void Awake() override;
    void OnDestroy() override;

    // Prepares the preview: first model only, stat bars at their opening values.
    void Init();
    // Shows a skin: its stats and model, and either the lock with its price or the
    // select button. `gun` is not needed for that.
    void SelectGun(GunName gun, int damag, int firerat, int clipsiz, int index, bool locked, int price,
                   SkinItem* item);
    // The purchase button: buys the skin on show.
    void BuySkin();
    // Remembers item as the entry of its weapon's slot; the entry it replaces can be
    // pressed again.
    void SetGun(GunName gun, SkinItem* item);

    // Shows the purchase button (locked) or the select button (owned), and the lock.
    void showLocked(bool locked);

private:
    struct Listener {
        int id;
        GunChangeListener fn;
    };
    std::vector<Listener> gunChange_;
    int nextListener_ = 1;
    int purchaseListener_ = 0;
    eng::Ref<eng::Button> purchaseWired_;
};

}  // namespace sf
