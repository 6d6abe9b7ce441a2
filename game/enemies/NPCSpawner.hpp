#pragma once
// Creates soldiers from templates at its position, keeping a number of them alive.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class AI;
class WaveManager;

class NPCSpawner : public eng::Component {
    ENG_COMPONENT(NPCSpawner, eng::Component)
public:
    eng::Ref<sf::WaveManager> WaveManager;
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

    void Update() override;

    // Creates one soldier from a random template; null when there is none to use.
    AI* SpawnNPC();
    void UnregisterSpawnedNPC(AI* ai);
    int aliveCount() const;
};

}  // namespace sf
