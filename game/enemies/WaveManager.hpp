#pragma once
// Runs numbered waves over the scene's spawners: each wave loads every spawner's
// count, load and delay, counts a warm-up down on screen and then lets them spawn;
// once the wave's soldiers are all dead the next wave starts.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"

namespace eng {
class Text;
}

namespace sf {

class NPCSpawner;

// One wave: per spawner index, the soldiers to spawn, the most alive at once, the
// seconds between spawns and the template to use.
struct MultiDimensionalInt {
    std::vector<int> NpcCounts;
    std::vector<int> NpcLoads;
    std::vector<float> NpcDelay;
    std::vector<eng::Ref<eng::GameObject>> NpcTypes;
};

class WaveManager : public eng::Component {
    ENG_COMPONENT(WaveManager, eng::Component)
public:
    std::vector<eng::Ref<NPCSpawner>> NpcSpawners;
    std::vector<MultiDimensionalInt> waves;
    float warmupTime = 30.0f;
    float startTime = -512.0f;
    float countDown = 0.0f;
    int NpcsToSpawn = 0;
    int killedNpcs = 0;
    int waveNumber = 0;
    std::string waveStartFx, waveEndFx;
    float waveEndSloMoTime = 1.0f;  // slow motion at a wave's end
    eng::Ref<eng::Text> waveText, warmupText;
    bool warmingUp = false;

    void Start() override;

    // Ends the running wave (if any) and starts the next one.
    void NextWave();
    eng::Sequence StartWave();
    // A spawned soldier of the running wave died.
    void NpcKilled();
};

}  // namespace sf
