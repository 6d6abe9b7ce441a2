#pragma once
// Creates soldiers from templates at its position, keeping a number of them alive.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class AI;

class NPCSpawner : public eng::Component {
    ENG_COMPONENT(NPCSpawner, eng::Component)
public:
    eng::Ref<eng::GameObject> WaveManager;
    std::vector<eng::Ref<eng::GameObject>> NPCPrefab;
    float spawnDelay = 30.0f;
    float spawnTime = 0.0f;
    eng::Ref<eng::GameObject> NPCInstance;
    std::vector<eng::Ref<AI>> Npcs;
    std::vector<eng::Ref<eng::GameObject>> waypointGroup;
    int firstWaypoint = 1;
    bool unlimitedSpawning = true;
    bool huntPlayer = false;
    int maxActiveNpcs = 3;
    int NpcsToSpawn = 5;
    int spawnedNpcAmt = 0;
    bool pauseSpawning = false;

    void UnregisterSpawnedNPC(AI* ai);
};

}  // namespace sf
