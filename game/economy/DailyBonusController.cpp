/*
 * Settles the prize first and acts it out afterwards: ChoiceRandom stores the drawn sector's code,
 * then starts a coroutine that turns the pointer to that sector, so the motion has no say in the
 * result. On arrival the coroutine calls EndRandomChoice, which hands the stored code and the kind
 * of spin to the wheel screen. Those fields must keep their values in between, which is why a
 * second spin is refused while one runs.
 */
#include "game/economy/DailyBonusController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "game/economy/DailySpinUIController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(DailyBonusController) {
    t.field("BonusItems", &DailyBonusController::BonusItems);
    t.field("Arrow", &DailyBonusController::Arrow);
    t.field("SpineSound", &DailyBonusController::SpineSound);
    t.field("ChoiceEndedSound", &DailyBonusController::ChoiceEndedSound);
    t.field("BonusGanado", &DailyBonusController::BonusGanado);
    t.field("isRegularSpin", &DailyBonusController::isRegularSpin);
    t.field("id", &DailyBonusController::id);
    t.op("ChoiceRandom", &DailyBonusController::ChoiceRandom);
    t.op("EndRandomChoice", &DailyBonusController::EndRandomChoice);
    t.validate([](const DailyBonusController& c, std::vector<std::string>& errs) {
        double total = 0;
        for (const auto& item : c.BonusItems) {
            if (item.ProbabilityPercent < 0) errs.push_back("BonusItems: sector " + std::to_string(item.ID) + " has a negative chance");
            total += item.ProbabilityPercent;
        }
        // The small allowance absorbs rounding in the sum; a total below 100 passes.
        if (total > 100.001) errs.push_back("BonusItems: the chances add up to more than 100 %");
    });
}

bool DailyBonusController::ChoiceRandom(bool isRegular) {
    // One spin at a time: a second pointer run would end in a second prize.
    if (isSpinning()) {
        eng::Log::write("DailyBonusController on " + name() + ": the pointer is still turning; no new spin");
        return false;
    }
    std::string error;
    const int index = ProbabilityController::ChoiceRandom(BonusItems, world().random(), &error);
    if (index < 0) {
        eng::Log::write("DailyBonusController on " + name() + ": cannot draw a sector: " + error);
        return false;
    }
    BonusGanado = index;
    isRegularSpin = isRegular;
    id = BonusItems[static_cast<std::size_t>(index)].ID;
    const float z = Arrow ? Arrow->transform().localEulerAngles().z : 0.0f;
    const int turns = world().random().range(kMinTurns, kMaxTurns + 1);
    // The target is absolute, not relative to the resting angle z, so leftovers of the last spin
    // cancel out: from z = 90 with 5 turns and Angle 45 the target is 1845, the pointer travels
    // 1755 degrees and rests at 45.
    const float target = 360.0f * static_cast<float>(turns) + BonusItems[static_cast<std::size_t>(index)].Angle;
    eng::Ref<DailyBonusController> self = this;
    // A wheel that is switched off cannot turn: no spin, so the caller charges nothing.
    return static_cast<bool>(startSequence("RotateToAngle", RotateToAngle(eng::Vec3{0, 0, 1}, z, target, kSpinSpeed, [self] {
                                               if (auto* c = self.get()) c->EndRandomChoice();
                                           })));
}

void DailyBonusController::turnArrow(eng::Vec3 axis, float degrees) {
    // Without an Arrow the spin still runs its course and ends in the prize, just with nothing
    // turning.
    if (auto* arrow = Arrow.get()) arrow->transform().rotate(axis * degrees);
}

eng::Sequence DailyBonusController::RotateToAngle(eng::Vec3 rotateAxis, float currentAngle, float targetAngleValue,
                                                  float speed, std::function<void()> endFired) {
    // One tick per sector passed (whole degrees per sector, as the art is laid out).
    const int sectors = static_cast<int>(BonusItems.size());
    const float tickStep = sectors > 0 ? static_cast<float>(360 / sectors) : 360.0f;
    float tickAngle = currentAngle + tickStep;
    for (;;) {
        // The step shrinks with the distance left, and speed keeps it above zero so the target is
        // really passed. With a delta time of 0.02 and speed 30, 1800 degrees left give a step of
        // 18.3, and 0 left still give 0.3.
        const float delta = ((targetAngleValue - currentAngle) + speed) * world().time().deltaTime() * 0.5f;
        const float next = currentAngle + delta;
        if (next > targetAngleValue) {
            // Turns only by the remainder, so the pointer stops exactly on the target instead of
            // overshooting.
            turnArrow(rotateAxis, targetAngleValue - currentAngle);
            if (endFired) endFired();
            co_return;
        }
        currentAngle = next;
        if (next >= tickAngle) {
            if (auto* tick = SpineSound.get()) tick->Play();
            // Counted from the angle reached, so a step spanning several sectors sounds one tick.
            tickAngle = next + tickStep;
        }
        turnArrow(rotateAxis, delta);
        co_await eng::Wait(kStepWait);
    }
}

void DailyBonusController::EndRandomChoice() {
    if (auto* sound = ChoiceEndedSound.get()) sound->Play();
    // With no wheel screen in the world the code is handed to nobody.
    if (auto* screen = world().findObjectOfType<DailySpinUIController>(true)) screen->spinComplete(id, isRegularSpin);
}

}  // namespace sf
