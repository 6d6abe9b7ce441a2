#pragma once
// A rope the player climbs in third person: entering its trigger offers the HUD's climb
// button; the button hides the touch controls, shows the climbing figure with the
// third-person camera on it and lets its path follower carry it up the rope. At the
// top (151 units along the path) the player is put at `targetPos` in first person.
// Works with the story controller when there is one, else with the level-mode one.
#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class GameController;
class GameManagerLevelMode;
class MissionController;

class RopeClimp : public eng::Component {
    ENG_COMPONENT(RopeClimp, eng::Component)
public:
    static constexpr float kTopDistance = 151;       // along the rope's path
    static constexpr int kClimbSoundSource = 4;      // HUD audio source of the climbing sound
    static constexpr eng::Vec3 kCamLocalPosition{-5.4f, -0.8f, -3.3f};
    static constexpr eng::Vec3 kCamLocalEuler{0, 40, -5};

    // ---- scene data and state, in declaration order ----
    bool climbing = false;
    eng::Ref<eng::GameObject> PlayerRopeModel;  // carries the PathFollower
    bool player_moving = false;
    bool isClimbTrigger = false;
    float animOffset = 0;
    eng::Ref<eng::GameObject> camPos;
    eng::Ref<eng::GameObject> charPos;
    eng::Ref<eng::GameObject> targetPos;
    float anim_time = 0;
    float speed = 0;
    eng::Ref<GameController> gc;
    eng::Ref<GameManagerLevelMode> gm;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    void EnableSecondaryCamAndClimb();
    void StopClimbing();  // starts the timed dismount

private:
    eng::Sequence stopClimbing();
    GameController* story() const;  // the stages are the story's
    MissionController* mission() const;
    eng::GameObject* thirdPersonBody() const;
    eng::GameObject* thirdPersonCamera() const;
    eng::GameObject* player() const;
    void backToFirstPerson();
    void climbSound(bool on);
};

}  // namespace sf
