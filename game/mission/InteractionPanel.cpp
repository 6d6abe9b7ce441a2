/*
 * Eases the panel's scale from frame to frame and, once it has fully grown, passes the stored
 * message to the registered GameController for typing. InitPanel stores the text and shows the
 * object, OnEnable sets the goal to 1, and Update does the rest. Scale, goal and speed live in
 * fields, so each frame continues from the last one.
 */
#include "game/mission/InteractionPanel.hpp"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(InteractionPanel) {
    t.field("description", &InteractionPanel::description);
    t.field("typeCharacterOffset", &InteractionPanel::typeCharacterOffset);
    t.field("message", &InteractionPanel::message);
    t.field("isScaling", &InteractionPanel::isScaling);
    t.field("targetScale", &InteractionPanel::targetScale);
    t.field("currentScale", &InteractionPanel::currentScale);
    t.field("currentVelocity", &InteractionPanel::currentVelocity);
    t.field("timeToScale", &InteractionPanel::timeToScale);
    t.op("InitPanel", &InteractionPanel::InitPanel);
    t.op("ResetPanel", &InteractionPanel::ResetPanel);
    t.validate([](const InteractionPanel& p, std::vector<std::string>& errs) {
        if (p.timeToScale < 0) errs.push_back("timeToScale is " + std::to_string(p.timeToScale) + "; it cannot be negative");
        if (p.typeCharacterOffset < 0)
            errs.push_back("typeCharacterOffset is " + std::to_string(p.typeCharacterOffset) + "; it cannot be negative");
    });
}

namespace {
constexpr float kSnapTolerance = 0.01f;
}

// The text is stored before the object is shown, because Update reads message when the growth
// ends.
void InteractionPanel::InitPanel(int index) {
    message = "Congrats!\n\nObjective " + std::to_string(index) + " is completed.";
    gameObject().setActive(true);
}

void InteractionPanel::OnEnable() {
    // Grow from the size the panel has now (the typewriter leaves it at zero).
    currentScale = transform().localScale().x;
    // Speed left over from an interrupted scaling would otherwise carry into the new one.
    currentVelocity = 0;
    targetScale = 1;
    isScaling = true;
    if (auto* a = getComponent<eng::AudioSource>()) a->Play();
}

void InteractionPanel::OnDisable() {
    targetScale = 0;
    isScaling = true;
}

void InteractionPanel::Update() {
    if (!isScaling) return;
    currentScale = eng::mathf::smoothDamp(currentScale, targetScale, currentVelocity, timeToScale,
                                          std::numeric_limits<float>::infinity(), world().time().deltaTime());
    // smoothDamp slows down as it nears its goal, so a gap under 0.01 counts as arrival: 0.995
    // becomes exactly 1. Clearing isScaling here also makes the typing below start once per
    // growth.
    if (IsApproximately(currentScale, targetScale, kSnapTolerance)) {
        currentScale = targetScale;
        isScaling = false;
        currentVelocity = 0;
    }
    // Written before the early return, so the snapped final size reaches the transform too.
    transform().setLocalScale(eng::Vec3::one() * currentScale);
    if (isScaling) return;
    if (targetScale == 0) {
        ResetPanel();
        return;
    }
    if (auto* gc = GameController::instance.get()) gc->TypeText(description.get(), message, typeCharacterOffset);
}

void InteractionPanel::ResetPanel() {
    if (auto* d = description.get()) d->text.clear();
}

bool InteractionPanel::IsApproximately(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

}  // namespace sf
