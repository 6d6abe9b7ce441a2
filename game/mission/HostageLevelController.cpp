/*
 * Drives the level through two timed sequences, each started once its guard flag allows it.
 * fireMolotove throws the bottle, sets molotovFired and starts the fires, which end by asking the
 * story controller for the hint menu. breakThePipe is accepted only after that flag is set; it
 * opens the water, puts the fires out and finally reports the level complete.
 */
#include "game/mission/HostageLevelController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/GameController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(HostageLevelController) {
    t.field("fireObjs", &HostageLevelController::fireObjs);
    t.field("molotovObj", &HostageLevelController::molotovObj);
    t.field("breakablePipObjs", &HostageLevelController::breakablePipObjs);
    t.field("waterStreams", &HostageLevelController::waterStreams);
    t.field("smokeObjs", &HostageLevelController::smokeObjs);
    t.field("hostages", &HostageLevelController::hostages);
    t.field("molotovFired", &HostageLevelController::molotovFired);
    t.op("fireMolotove", &HostageLevelController::fireMolotove);
    t.op("fireHostages", &HostageLevelController::fireHostages);
    t.op("breakThePipe", &HostageLevelController::breakThePipe);
    t.validate([](const HostageLevelController& h, std::vector<std::string>& errs) {
        if (h.waterStreams.size() < 4)
            errs.push_back("waterStreams has " + std::to_string(h.waterStreams.size()) +
                           " entries; the large jet is entry 3, so at least 4 are needed");
    });
}

namespace {
const eng::Vec3 kThrow{15, 50, -120};
const eng::Vec3 kSpin{5, 5, 5};
constexpr float kBurningHostageSpeed = 1.5f;
constexpr int kLargeJet = 3;

// Gives null past the end of the list, so lists that are paired by index may have different
// lengths.
template <class T>
T* at(const std::vector<eng::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}
}  // namespace

// Looked up afresh at each use and may be null, so callers test it and the effects still play
// without a story controller.
GameController* HostageLevelController::story() const { return GameController::instance.get(); }

void HostageLevelController::Start() {
    eng::show(molotovObj.get(), false);
    // Random starting points so the tied-up hostages do not move in step.
    for (auto& h : hostages)
        if (auto* a = h.get()) a->Play("TiedUp", 0, world().random().range(0.0f, 1.0f));
}

void HostageLevelController::fireMolotove() {
    // Walking through the arrival trigger again must not restart the fires and countdown.
    if (molotovFired) return;
    if (auto* s = story()) s->takePlayerInput();
    if (auto* bottle = molotovObj.get()) {
        bottle->setActive(true);
        if (auto* body = bottle->getComponent<eng::Rigidbody>()) {
            // Physics does not move a kinematic body by force, so this has to be off before the
            // two impulses below.
            body->isKinematic = false;
            body->AddForce(kThrow, eng::ForceMode::Impulse);
            body->AddTorque(kSpin, eng::ForceMode::Impulse);
        }
    }
    // Set even when there is no bottle to throw, because breakThePipe refuses to run until it is
    // true.
    molotovFired = true;
    fireHostages();
}

void HostageLevelController::fireHostages() { startSequence("fireHostages", fireHostagesSequence()); }

// The hint menu comes after the last fire: with 5 fires that is 1.5 + 5 * 0.2 = 2.5 s after the
// start. A fire without a hostage at the same index still burns.
eng::Sequence HostageLevelController::fireHostagesSequence() {
    co_await eng::Wait(1.5);
    for (std::size_t i = 0; i < fireObjs.size(); ++i) {
        eng::show(at(fireObjs, i), true);
        if (auto* hostage = at(hostages, i)) hostage->speed = kBurningHostageSpeed;
        co_await eng::Wait(0.2);
    }
    if (auto* s = story()) s->showHintMenu();
}

void HostageLevelController::breakThePipe() {
    if (!molotovFired || pipeBroken_) return;
    // Raised before the sequence starts, so a second call while the water is still opening is
    // ignored.
    pipeBroken_ = true;
    startSequence("breakThePipe", breakThePipeSequence());
}

// The number of pipe pieces sets the length of the first loop. With 3 pieces and 4 fires the whole
// run takes 0.3 + 2.5 + 2.4 + 1.5 = 6.7 s before completion is reported.
eng::Sequence HostageLevelController::breakThePipeSequence() {
    for (std::size_t i = 0; i < breakablePipObjs.size(); ++i) {
        eng::show(at(breakablePipObjs, i), false);
        eng::show(at(waterStreams, i), true);
        eng::show(at(smokeObjs, i), true);
        co_await eng::Wait(0.1);
    }
    // The loop above opens only as many jets as there are pipe pieces, so with 3 pieces it stops
    // at entry 2 and the large jet must be opened here.
    if (auto* jet = at(waterStreams, kLargeJet)) jet->setActive(true);
    else eng::Log::write(gameObject().path() + ": no large water jet (waterStreams entry 3)");
    co_await eng::Wait(2.5);
    // Fires go out in the reverse of the order they were lit. The test happens before the
    // decrement, so the unsigned index runs from size - 1 down to 0 and an empty list skips the
    // loop.
    for (std::size_t i = fireObjs.size(); i-- > 0;) {
        eng::show(at(fireObjs, i), false);
        co_await eng::Wait(0.6);
    }
    eng::show(molotovObj.get(), false);
    co_await eng::Wait(1.5);
    if (auto* s = story()) s->setHostageLevelCompleted();
}

}  // namespace sf
