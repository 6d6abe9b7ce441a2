#pragma once
// The hostage level's script. As the player arrives a molotov is thrown at the tied-up
// hostages, fires spread one by one and a countdown starts; breaking the water pipe
// before it runs out puts the fires out and clears the level.
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class Animator;
}

namespace sf {

class GameController;

class HostageLevelController : public eng::Component {
    ENG_COMPONENT(HostageLevelController, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    std::vector<eng::Ref<eng::GameObject>> fireObjs;          // shown one by one
    eng::Ref<eng::GameObject> molotovObj;                     // the thrown bottle (has a physics body)
    std::vector<eng::Ref<eng::GameObject>> breakablePipObjs;  // intact pipe pieces
    std::vector<eng::Ref<eng::GameObject>> waterStreams;      // jets; entry 3 is the large one
    std::vector<eng::Ref<eng::GameObject>> smokeObjs;         // steam with each jet
    std::vector<eng::Ref<eng::Animator>> hostages;            // paired by index with fireObjs
    bool molotovFired = false;  // the pipe can be broken from now on

    void Start() override;

    void fireMolotove();   // the arrival trigger; the bottle is thrown once
    void fireHostages();   // starts the spreading fires
    // Starts the extinguishing; nothing before the molotov, and the pipe breaks once.
    void breakThePipe();

private:
    eng::Sequence fireHostagesSequence();
    eng::Sequence breakThePipeSequence();
    GameController* story() const;

    bool pipeBroken_ = false;
};

}  // namespace sf
