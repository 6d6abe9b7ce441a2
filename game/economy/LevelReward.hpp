#pragma once
// The level-reward panel of level mode: after some won levels it gives one of five
// bonuses at random (sniper rifle, shotgun, menu cash, health kits, grenades), shows
// its picture and saves it. A weapon already owned is never given again: the draw is
// repeated. Its close button hands control back to the level-mode controller, which
// shows the result screen.
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class Button;
}  // namespace eng

namespace sf {

class LevelReward : public eng::Component {
    ENG_COMPONENT(LevelReward, eng::Component)
public:
    static constexpr int kRewardCount = 5;
    static constexpr int kCashReward = 500;
    static constexpr int kHealthKits = 2;
    static constexpr int kGrenades = 3;
    static constexpr float kCloseDelay = 1.0f;

    // The pictures, in reward order: sniper, shotgun, cash, health kits, grenades.
    std::vector<eng::Ref<eng::GameObject>> levelRewards;
    eng::Ref<eng::Button> close;

    // Called by the level-mode controller once the panel is visible.
    void GiveReward();
    // Gives reward 1..5 (the order of levelRewards); false when the weapon of 1 or 2 is
    // already owned and nothing was given.
    bool giveByRoll(int roll);
    void GiveSniper();
    void GiveShotgun();
    void GiveCash();
    void GiveHealth();
    void GiveGrenade();
    void Close();
    void end();

    int lastRoll() const { return lastRoll_; }

private:
    void showPicture(int index);

    int lastRoll_ = 0;     // the reward given by the last GiveReward
    bool closing_ = false;  // Close was pressed for this opening
};

}  // namespace sf
