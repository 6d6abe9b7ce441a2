/*
 * Counts game time down, shows the whole seconds left and reports the expiry to a mission
 * controller. OnEnable loads the count from totalTime, so that field must be set before the object
 * is enabled; Update then reports, counts and redraws, in that order.
 */
#include "game/mission/TimerController.hpp"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MissionController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(TimerController) {
    t.field("timerText", &TimerController::timerText);
    t.field("totalTime", &TimerController::totalTime);
    t.field("timeLeft", &TimerController::timeLeft);
    t.field("tempTime", &TimerController::tempTime);
    t.field("previousTime", &TimerController::previousTime);
    t.field("gc", &TimerController::gc);
    t.field("addtionalText", &TimerController::addtionalText);
    t.field("detonateBomb", &TimerController::detonateBomb);
    t.validate([](const TimerController& c, std::vector<std::string>& errs) {
        if (!c.timerText) errs.push_back("timerText is not set: the countdown would never be shown");
        if (c.totalTime < 0) errs.push_back("totalTime cannot be negative");
    });
}

void TimerController::OnEnable() {
    if (auto* t = timerText.get()) t->text = std::to_string(totalTime) + " sec";
    timeLeft = static_cast<float>(totalTime);
    // Setting both values equal means Update leaves this first text alone until the whole second
    // changes. The additional text joins at that point: "15 sec" first, then "14 sec" followed by
    // it.
    tempTime = previousTime = totalTime;
    fired_ = false;
}

void TimerController::Update() {
    // Checked before counting: the whole second shown as 0 still gets its frame.
    if (!fired_ && tempTime <= 0) {
        // Keeps the report to one per enabling, since the count stays at or below zero afterwards.
        fired_ = true;
        // A controller assigned in the scene takes precedence over the live one.
        MissionController* mission = gc ? gc.get() : MissionController::live();
        eng::Log::write(detonateBomb ? "timer ran out: bomb" : "timer ran out: hostages");
        if (mission) {
            if (detonateBomb)
                mission->detotanteBomb();
            else
                mission->hostagesBurnt();
        } else {
            eng::Log::write("TimerController on " + gameObject().path() + ": no mission controller to tell");
        }
    }
    timeLeft -= world().time().deltaTime();
    // Whole seconds shown; a huge or non-finite time from content saturates instead of
    // overflowing the conversion.
    const double whole = std::trunc(static_cast<double>(timeLeft));
    // The negated comparison also catches NaN, which fails every ordering test and becomes 0 here.
    // Positive infinity becomes the largest int. Fractions are cut, not rounded, so 0.9 s left
    // already counts as 0.
    tempTime = !(whole < 2147483647.0) ? (std::isnan(whole) ? 0 : std::numeric_limits<int>::max())
               : whole <= -2147483648.0 ? std::numeric_limits<int>::min()
                                        : static_cast<int>(whole);
    if (tempTime != previousTime) {
        previousTime = tempTime;
        if (auto* t = timerText.get()) t->text = std::to_string(tempTime) + " sec " + addtionalText;
    }
}

}  // namespace sf
