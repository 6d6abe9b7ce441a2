/*
 * Swaps the player for a climbing figure and back again. EnableSecondaryCamAndClimb places the
 * camera and figure and raises player_moving; Update then watches the path follower and ends the
 * climb at the top. StopClimbing is a separate, timed exit that ends at the third-person body
 * instead of at targetPos. The mission controller is looked up afresh on each use, while stage
 * changes go through the cached gc and are skipped when it is empty.
 */
#include "game/mission/RopeClimp.hpp"

#include "game/mission/DeviceCommon.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/path/PathFollower.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/UIController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RopeClimp) {
    t.field("climbing", &RopeClimp::climbing);
    t.field("PlayerRopeModel", &RopeClimp::PlayerRopeModel);
    t.field("player_moving", &RopeClimp::player_moving);
    t.field("isClimbTrigger", &RopeClimp::isClimbTrigger);
    t.field("animOffset", &RopeClimp::animOffset);
    t.field("camPos", &RopeClimp::camPos);
    t.field("charPos", &RopeClimp::charPos);
    t.field("targetPos", &RopeClimp::targetPos);
    t.field("anim_time", &RopeClimp::anim_time);
    t.field("speed", &RopeClimp::speed);
    t.field("gc", &RopeClimp::gc);
    t.field("gm", &RopeClimp::gm);
    t.op("EnableSecondaryCamAndClimb", &RopeClimp::EnableSecondaryCamAndClimb);
    t.op("StopClimbing", &RopeClimp::StopClimbing);
    t.validate([](const RopeClimp& r, std::vector<std::string>& errs) {
        if (r.anim_time < 0) errs.push_back("anim_time cannot be negative");
    });
}

namespace {
// An index past the end is ignored: with three stages, index 3 changes nothing.
void showStage(GameController* story, std::size_t index, bool on) {
    if (!story || index >= story->stage.size()) return;
    show(story->stage[index].get(), on);
}
void placeAt(eng::GameObject* go, eng::GameObject* at) {
    if (!go || !at) return;
    go->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
}
}  // namespace

// Replaces whatever the scene stored in gc and gm with the live instances, either of which may be
// empty.
void RopeClimp::Start() {
    gc = GameController::instance;
    gm = GameManagerLevelMode::instance;
}

GameController* RopeClimp::story() const { return gc.get(); }

// The controller the rope works with, in either mode.
MissionController* RopeClimp::mission() const { return MissionController::live(); }

eng::GameObject* RopeClimp::thirdPersonBody() const {
    auto* m = mission();
    return m ? m->thirdPersonModel.get() : nullptr;
}

eng::GameObject* RopeClimp::thirdPersonCamera() const {
    auto* m = mission();
    return m ? m->thirdPersonCam.get() : nullptr;
}

// The rig the mission moves about, else the player's body.
eng::GameObject* RopeClimp::player() const {
    auto* m = mission();
    if (!m) return nullptr;
    return m->mainPlayer ? m->mainPlayer.get() : m->fpsPlayer.get();
}

void RopeClimp::backToFirstPerson() {
    if (auto* m = mission()) m->EnableFirstPerson();
}

void RopeClimp::climbSound(bool on) {
    auto* hud = UIController::instanse.get();
    if (!hud) return;
    auto sources = hud->gameObject().getComponents<eng::AudioSource>();
    // Needs at least five audio sources on the HUD object, since index 4 is used; their component
    // order decides which one sounds.
    if (sources.size() > static_cast<std::size_t>(kClimbSoundSource))
        sources[kClimbSoundSource]->setEnabled(on);
}

void RopeClimp::OnTriggerEnter(eng::Collider& other) {
    if (!other.compareTag("Player")) return;
    if (auto* hud = UIController::instanse.get()) {
        show(hud->btn_climb.get(), true);
        // Tells the HUD which rope the shared climb button belongs to.
        hud->RegisterRopeTrigger(this);
    }
}

void RopeClimp::OnTriggerExit(eng::Collider& other) {
    if (!other.compareTag("Player")) return;
    if (auto* hud = UIController::instanse.get()) show(hud->btn_climb.get(), false);
}

// Parts missing from the scene are skipped one by one; only a missing mission controller cancels
// the climb, before anything has been changed.
void RopeClimp::EnableSecondaryCamAndClimb() {
    auto* m = mission();
    if (!m) {
        eng::Log::write("RopeClimp on " + gameObject().path() + ": no mission controller to climb with");
        return;
    }
    show(m->controlsUI.get(), false);
    placeAt(thirdPersonBody(), charPos.get());
    auto* cam = thirdPersonCamera();
    placeAt(cam, camPos.get());
    show(cam, true);
    auto* model = PlayerRopeModel.get();
    show(model, true);
    if (cam && model) {
        // Once the camera is a child of the figure it rides up the rope with it. The local offsets
        // must be set after this call, because they are relative to the new parent.
        cam->setParent(model, false);
        cam->transform().setLocalPosition(kCamLocalPosition);
        cam->transform().setLocalEulerAngles(kCamLocalEuler);
    }
    // A follower that is already playing is left alone, so play is not called on it again.
    if (model)
        if (auto* follower = model->getComponent<eng::PathFollower>(); follower && !follower->isPlaying())
            follower->play();
    player_moving = true;
    climbing = true;
    climbSound(true);
    showStage(story(), 3, true);
}

// Polls the follower while player_moving is set: at 150.9 units it returns, at 151 or more it ends
// the climb. Without a follower the climb stays open.
void RopeClimp::Update() {
    if (!player_moving) return;
    auto* model = PlayerRopeModel.get();
    auto* follower = model ? model->getComponent<eng::PathFollower>() : nullptr;
    if (!follower || follower->distanceTravelled < kTopDistance) return;
    climbSound(false);
    // The player is moved before first person comes back, so that view starts from the top of the
    // rope.
    if (auto* p = player(); p && targetPos) p->transform().setPosition(targetPos->transform().position());
    model->setActive(false);
    backToFirstPerson();
    // Clearing this keeps the ending from running again on the next frame.
    player_moving = false;
    climbing = false;
    showStage(story(), 2, false);
}

void RopeClimp::StopClimbing() { startSequence("StopClimbing", stopClimbing()); }

// The whole exit takes 0.5 s plus anim_time: with anim_time 1.5 the player is moved after 2 s.
eng::Sequence RopeClimp::stopClimbing() {
    co_await eng::Wait(0.5);
    if (!mission()) co_return;
    // The state is one above animOffset, so an offset of 2 asks for state 3.
    if (auto* body = thirdPersonBody())
        if (auto* anim = body->getComponent<eng::Animator>()) devices::setBodyState(*anim, animOffset + 1);
    co_await eng::Wait(anim_time);
    // Body and player are fetched again because either may have gone during the wait.
    if (auto* body = thirdPersonBody(); body && player()) player()->transform().setPosition(body->transform().position());
    backToFirstPerson();
}

}  // namespace sf
