#pragma once
// The pre-mission weapon popup: the chosen weapon's icon, a warning when it is weak
// for the level ahead, the start button (only with a weapon chosen), and the grenade
// and flashbang counts with their purchases in weapon cash and a rewarded-video offer.
//
// Scene data: gunsIcons[0] stands for "no weapon chosen", gunsIcons[k + 1] for weapon
// k; mainMenu is the main menu controller (cash counter, spend burst, click sound).
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace sf {

class WeaponPopupController : public eng::Component {
    ENG_COMPONENT(WeaponPopupController, eng::Component)
public:
    static inline const std::string firstTimeKey = "FirstTime";
    static inline const std::string grenadesKey = "Grenades";
    static inline const std::string flashbangKey = "Flashbang";
    static inline const std::string levelsClearedKey = "LevelsCleared";
    static inline const std::string damageGrenadeKey = "DamageGrenade";
    static inline const std::string videoEvent = "grenade_add_video_clicked";
    static constexpr int kThrowablePrice = 600;
    static constexpr int kFirstGrenades = 3;
    static constexpr int kVideoGrenades = 3;

    eng::Ref<eng::Button> startButton;
    eng::Ref<eng::GameObject> gunsWarningSign;
    std::vector<eng::Ref<eng::GameObject>> gunsIcons;
    int selectedGunIndex = 0;
    eng::Ref<eng::GameObject> gunsSlector;
    eng::Ref<eng::GameObject> grenadesUnlockBlock;
    eng::Ref<eng::GameObject> grandesLockedBlock;
    eng::Ref<eng::Text> grenadeQuanityText;
    eng::Ref<eng::Text> flashbangQuantityText;
    eng::Ref<eng::Component> mainMenu;
    eng::Ref<eng::GameObject> noCashPanel;
    eng::Ref<eng::GameObject> noVideoEffect;

    static inline eng::Ref<WeaponPopupController> instance;

    void OnEnable() override;

    void openGunSelector();
    void checkGunStats();
    void buyGrenadeOnClick();
    void buyFlashbangOnClick();
    void WatchVideo(bool isFlashBang);
    // Adds throwables without charging (rewards).
    void AddGrenade(bool isFlash, int amount);
    // The grenade video's reward; needs no popup, so it is paid even after the menu has gone.
    static void GiveGrenades();
    void OffEffect();

private:
    void buyThrowable(bool isFlash);
    void showCount(bool isFlash, int count);
    bool checking_ = false;  // checkGunStats running: a block wired to the popup itself re-enters it
};

}  // namespace sf
