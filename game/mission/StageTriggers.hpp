#pragma once
// Trigger volumes of the story and level maps that report progress when the player
// walks in: objective triggers, range and script triggers of a level, the stage
// trigger that retires a finished stage's radar markers, and the exit trigger.
// Each reacts only to colliders tagged "Player" unless stated otherwise.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

// Completes one objective of the story mission.
class TriggerController : public eng::Component {
    ENG_COMPONENT(TriggerController, eng::Component)
public:
    int objectiveIndex = 0;  // 1-based
    eng::Ref<eng::GameObject> particleEffect;  // hidden once reached

    void OnTriggerEnter(eng::Collider& other) override;
};

// A level's own trigger: starts the hostage script, opens the bomb plant zone, wakes
// chosen enemies or wakes the whole level, reported to the level object above it.
class PlayerTriggerController : public eng::Component {
    ENG_COMPONENT(PlayerTriggerController, eng::Component)
public:
    bool isHostageLevel = false;
    bool isPlantBombLevel = false;
    bool isSpecialTrigger = false;
    std::vector<eng::Ref<eng::GameObject>> enemiesToActivate;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;  // any collider
};

// Switches off the radar markers of the stage the player has left.
class PreviousStageTrigger : public eng::Component {
    ENG_COMPONENT(PreviousStageTrigger, eng::Component)
public:
    // The story controller's stage to retire (and hide); 0: the markers under this
    // trigger's parent.
    int prevStageNum = 0;

    void OnTriggerEnter(eng::Collider& other) override;
};

// The mission exit: objective 5 of the level, then the mission when all are done.
class GameEnd : public eng::Component {
    ENG_COMPONENT(GameEnd, eng::Component)
public:
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace sf
