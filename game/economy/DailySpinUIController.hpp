#pragma once
// The prize wheel screen of the main menu: one free spin per 23 hours (timed by the
// DailySpinManager) and paid spins for 1000 menu cash. It shows the countdown to the
// next free spin, starts the pointer, pays the prize when the pointer stops and
// restarts the free-spin timer when a free prize is collected.
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace sf {

class DailyBonusController;
class DailySpinManager;
class StoreManager;

class DailySpinUIController : public eng::Component {
    ENG_COMPONENT(DailySpinUIController, eng::Component)
public:
    static constexpr int kSpinPrice = 1000;  // menu cash

    // ---- scene data and state, in declaration order ----
    eng::Ref<DailyBonusController> refBonus;
    eng::Ref<eng::Button> playBtn;
    eng::Ref<eng::Button> buyspinBtn;
    eng::Ref<eng::GameObject> rewardPanel;
    eng::Ref<eng::GameObject> ClaimPanel;
    eng::Ref<DailySpinManager> manager;   // found at creation
    eng::Ref<StoreManager> storeManager;  // found at creation
    eng::Ref<eng::Text> rewardText2;
    int spinsAvailable = 0;
    eng::Ref<eng::Text> RemaingingSpins;
    eng::Ref<eng::GameObject> BuyPanel;
    eng::Ref<eng::GameObject> FreeSpinPanel;
    eng::Ref<eng::Text> HR;
    eng::Ref<eng::Text> Min;
    eng::Ref<eng::Text> Sec;
    eng::Ref<eng::GameObject> backSpin;  // the back button
    bool isFreeSpin = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ButtonPressed(std::string action);  // "Play", "buySpin" or "Exit"
    void checkAndSpin();
    void PurchaseSpingByPlay();
    void spinComplete(int choice, bool val);
    void showRewardPopUp(int id);
    void rewardOK();
    void ClaimPanelOff();
    void BackSpin();

    // The prize text of a code; null for a code outside the table.
    static const char* rewardText(int id);

private:
    void showSpinCount();
    void setBackButton(bool pressable);

    bool lastSpinFree_ = false;  // the prize last paid came from the free spin
};

}  // namespace sf
