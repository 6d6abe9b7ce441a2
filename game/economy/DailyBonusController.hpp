#pragma once
// The prize wheel's pointer: draws a sector by weighted chance and turns the pointer
// several full turns plus the sector's angle, fast at first and slowing down, with a
// tick per sector passed. At rest it hands the prize code to the wheel screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "game/economy/ProbabilityController.hpp"

namespace eng {
class AudioSource;
}  // namespace eng

namespace sf {

class DailyBonusController : public eng::Component {
    ENG_COMPONENT(DailyBonusController, eng::Component)
public:
    static constexpr int kMinTurns = 5;
    static constexpr int kMaxTurns = 8;  // inclusive
    static constexpr float kSpinSpeed = 30.0f;
    static constexpr float kStepWait = 0.02f;

    std::vector<BonusItem> BonusItems;  // the sectors (scene data)
    eng::Ref<eng::GameObject> Arrow;    // the pointer that turns
    eng::Ref<eng::AudioSource> SpineSound;
    eng::Ref<eng::AudioSource> ChoiceEndedSound;
    int BonusGanado = 0;        // index of the last drawn sector
    bool isRegularSpin = true;  // the last spin was the free one
    int id = 0;                 // prize code of the last drawn sector

    // Draws a sector and starts the pointer. False (logged) when the sectors cannot be
    // drawn from, the pointer is still turning or the wheel is switched off: nothing
    // (new) turns and nothing is paid.
    bool ChoiceRandom(bool isRegular);
    eng::Sequence RotateToAngle(eng::Vec3 rotateAxis, float currentAngle, float targetAngleValue, float speed,
                                std::function<void()> endFired);
    void EndRandomChoice();

    bool isSpinning() const { return isSequenceRunning("RotateToAngle"); }

private:
    void turnArrow(eng::Vec3 axis, float degrees);
};

}  // namespace sf
