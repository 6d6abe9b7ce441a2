#include "game/enemies/NPCSpawner.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

#include "game/enemies/AI.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(NPCSpawner) {
    t.field("WaveManager", &NPCSpawner::WaveManager);
    t.field("NPCPrefab", &NPCSpawner::NPCPrefab);
    t.field("spawnDelay", &NPCSpawner::spawnDelay);
    t.field("waypointGroup", &NPCSpawner::waypointGroup);
    t.field("firstWaypoint", &NPCSpawner::firstWaypoint);
    t.field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning);
    t.field("huntPlayer", &NPCSpawner::huntPlayer);
    t.field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs);
    t.field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn);
    t.field("pauseSpawning", &NPCSpawner::pauseSpawning);
}

void NPCSpawner::UnregisterSpawnedNPC(AI* ai) {
    Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [ai](const eng::Ref<AI>& n) { return !n || n.get() == ai; }),
               Npcs.end());
}

}  // namespace sf
