/*
 * Shows and hides the hint objects of the level-mode tutorial. StartTutorial maps a level to a
 * step, applies that step's object lists and shows its first hint; HideHint and SwapStickHint
 * later take hints away through the same bounds-checked lookup.
 */
#include "game/mission/TutorialController.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_RECORD(Tutorial) {
    r.field("obj_to_deactive", &Tutorial::obj_to_deactive);
    r.field("obj_to_active", &Tutorial::obj_to_active);
    r.field("anim", &Tutorial::anim);
}

ENG_REGISTER_COMPONENT(TutorialController) {
    t.field("tut", &TutorialController::tut);
    t.field("fireBtn", &TutorialController::fireBtn);
    t.field("crouch", &TutorialController::crouch);
    t.field("jump", &TutorialController::jump);
    t.field("aimBtn", &TutorialController::aimBtn);
    t.field("reloadBtn", &TutorialController::reloadBtn);
    t.field("joystick", &TutorialController::joystick);
    t.field("gunChange", &TutorialController::gunChange);
    t.field("grenadeBtn", &TutorialController::grenadeBtn);
    t.field("autoShoot", &TutorialController::autoShoot);
    t.op("StartTutorial", &TutorialController::StartTutorial);
    t.op("HideHint", &TutorialController::HideHint);
    t.op("SwapStickHint", &TutorialController::SwapStickHint);
}

void TutorialController::Awake() {
    // A later controller leaves the first one in place, so callers keep talking to the same
    // object.
    if (!instance) instance = this;
}

int TutorialController::StepForLevel(int level) {
    if (level >= 0 && level <= 2) return level;
    // Level 3 has no step, so level 4 takes the next free index, 3, and level 3 falls through to
    // -1.
    if (level == 4) return 3;
    return -1;
}

// Gives null for a step or hint index out of range and for an empty reference, so callers need a
// single test and short scene data merely shows nothing.
eng::GameObject* TutorialController::hint(int step, int index) const {
    if (step < 0 || step >= static_cast<int>(tut.size())) return nullptr;
    const auto& anims = tut[static_cast<std::size_t>(step)].anim;
    if (index < 0 || index >= static_cast<int>(anims.size())) return nullptr;
    return anims[static_cast<std::size_t>(index)].get();
}

void TutorialController::StartTutorial(int i) {
    eng::Log::write("i= " + std::to_string(i));
    int step = StepForLevel(i);
    if (step < 0) return;
    if (step >= static_cast<int>(tut.size())) {
        eng::Log::write("TutorialController on " + gameObject().path() + ": no tutorial step " + std::to_string(step) +
                 " (it has " + std::to_string(tut.size()) + ")");
        return;
    }
    const Tutorial& s = tut[static_cast<std::size_t>(step)];
    // Hiding comes before showing, so an object named in both lists ends up active.
    for (auto& o : s.obj_to_deactive)
        if (auto* go = o.get()) go->setActive(false);
    for (auto& o : s.obj_to_active)
        if (auto* go = o.get()) go->setActive(true);
    // Shown last, so the first hint is visible even if one of the lists above switched it off.
    if (auto* first = hint(step, 0)) first->setActive(true);
}

void TutorialController::HideHint(int step) {
    if (auto* first = hint(step, 0)) first->setActive(false);
}

void TutorialController::SwapStickHint() {
    if (auto* first = hint(1, 0)) first->setActive(false);
    if (auto* second = hint(1, 1)) second->setActive(true);
    if (gameObject().activeInHierarchy()) startSequence("StickHint", stickHint());
}

eng::Sequence TutorialController::stickHint() {
    co_await eng::Wait(kStickHintSeconds);
    // The hint is looked up again after the wait because it may have been destroyed in the
    // meantime.
    if (auto* second = hint(1, 1)) second->setActive(false);
}

}  // namespace sf
