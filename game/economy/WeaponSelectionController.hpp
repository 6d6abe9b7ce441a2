#pragma once
// The weapon carousel: cards in a row, one in the centre, moved with the next and
// previous buttons. Weapons are bought with the weapon cash (only when the balance is
// strictly more than the price) and one owned weapon is the chosen one.
//
// Scene data: `weapons` holds the cards in gunIndex order; mainMenu is the main menu
// controller (cash counter, spend burst, click sound).
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Button;
}

namespace sf {

class WeaponSelectionBtnController;

class WeaponSelectionController : public eng::Component {
    ENG_COMPONENT(WeaponSelectionController, eng::Component)
public:
    static inline const std::string selectedGunKey = "SelectedGunIndex";  // absent: -1
    static inline const std::string userFirstTimeKey = "UserFirstTime";
    static constexpr float kMoveTime = 0.4f;
    static constexpr float kRowX = -183.0f;
    static constexpr float kRowStep = 230.0f;
    static constexpr float kRowZ = -170.0f;

    int currentGunIndex = 0;
    eng::Ref<eng::Button> nextGunBtn;
    eng::Ref<eng::Button> previosGunBtn;
    eng::Ref<eng::GameObject> buttonsParent;
    std::vector<eng::Ref<WeaponSelectionBtnController>> weapons;
    eng::Ref<eng::GameObject> weaponsMainPopupObj;
    eng::Ref<eng::Component> mainMenu;

    static inline eng::Ref<WeaponSelectionController> instance;

    void OnEnable() override;

    void nextGunOnClick();
    void previosGunOnClick();
    void selectWeapon(int index);
    void purchaseWeapon(int index);
    // Records a weapon as bought and chosen without charging for it.
    void GunPurchased(int index);
    void doneSelection();
    void updateButtonsInfo();

    // Where the row of cards goes for a centre card (x, 230 x index, z).
    static eng::Vec3 rowPosition(int index);

private:
    WeaponSelectionBtnController* card(int index) const;
    void moveTo(int index);
    void markSelection(int index);
    void giveWeapon(int index);
};

}  // namespace sf
